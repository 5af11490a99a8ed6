#pragma once
#include "engine/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// One row of the rank ladder: the rank at its left, a name at its right, on a background.
class RankItem : public engine::Cloneable<RankItem> {
public:
    // Everything the row shows; hidden for the place the player will take and for ranks below 1.
    engine::GameObject* Content = nullptr;
    engine::Text* TextInLeft = nullptr;
    engine::Text* TextInRight = nullptr;
    engine::Image* ItemBg = nullptr;

    void RemapReferences(const engine::CloneMap& map) override;
};
