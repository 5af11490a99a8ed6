#pragma once
#include "engine/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// One step of the challenge panel: its coin reward, the mark of a step done, and the coin icon the coin
// rain copies.
class ChallengeProgressItem : public engine::Cloneable<ChallengeProgressItem> {
public:
    engine::Text* RewardCoinText = nullptr;
    engine::GameObject* StatusOn = nullptr;
    engine::GameObject* CoinIcon = nullptr;
};
