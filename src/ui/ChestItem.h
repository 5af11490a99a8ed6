#pragma once
#include "engine/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// One chest of the chest screen: closed until a key opens it, then the reward it held.
class ChestItem : public engine::Component {
public:
    static constexpr float RewardAnimationTime = 1.0f;

    engine::GameObject* ChestIcon = nullptr;
    engine::GameObject* RewardContent = nullptr;
    engine::Image* RewardIcon = nullptr;
    engine::Text* RewardText = nullptr;
    bool Opened = false;

    // The closed chest shrinks away and the reward grows in with a springy bounce.
    void PlayRewardAnimation();
};
