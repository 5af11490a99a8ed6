/*
 * When a row is cloned, points its references at the clone's own parts through the clone map.
 */
#include "ui/RankItem.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"

void RankItem::RemapReferences(const engine::CloneMap& map) {
    engine::RemapReference(Content, map);
    engine::RemapReference(TextInLeft, map);
    engine::RemapReference(TextInRight, map);
    engine::RemapReference(ItemBg, map);
}
