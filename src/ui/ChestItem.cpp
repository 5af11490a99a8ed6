/*
 * Opens a chest by shrinking its picture while the whole cell grows in with the reward.
 */
#include "ui/ChestItem.h"

#include "engine/GameObject.h"
#include "engine/Tween.h"

void ChestItem::PlayRewardAnimation() {
    Opened = true;
    if (ChestIcon) engine::tween::Scale(ChestIcon, glm::vec3(0.0f), RewardAnimationTime);
    if (RewardContent) RewardContent->SetActive(true);
    engine::GameObject* cell = gameObject();
    // The size is read before the scale is zeroed because it is the tween's target.
    const glm::vec3 size = cell->transform().localScale;
    cell->transform().localScale = glm::vec3(0.0f);
    engine::tween::Scale(cell, size, RewardAnimationTime).SetEase(engine::Ease::OutElastic);
}
