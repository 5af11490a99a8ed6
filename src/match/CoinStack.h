#pragma once
#include <functional>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Text;
class TextMesh;
}  // namespace engine

// One visible pile of coins beside a coin level's table, with a number that counts toward the pile's
// value: the pot, the human's stack or the opponent's. Coins drop onto it, fly from one pile to
// another, and stack up along its container's up axis.
class CoinStack : public engine::Cloneable<CoinStack> {
public:
    // Height of one coin in the pile, world units.
    static constexpr float CoinHeight = 0.1f;
    // Value of one coin; the capture configuration may set it.
    static int CoinRate;

    // --- scene-set ---
    const engine::GameObject* CoinTemplate = nullptr;
    engine::GameObject* CoinsContainer = nullptr;
    // Shown while the displayed number is above 0.
    engine::GameObject* Label = nullptr;
    engine::TextMesh* CoinText = nullptr;
    // Optional: shows "$" and the number.
    engine::Text* UICoinText = nullptr;

    // --- state ---
    int NumberInCoinText = 0;
    bool UpdateNumberInCoinText = false;
    std::vector<engine::GameObject*> CurrentCoins;

    // Turns counting on and drops `count` new coins onto the pile, 0.1 s apart; `onCoin` is told of each
    // coin as it lands in the pile (the rules' pot counts it then, with or without coin art).
    void GenerateCoins(int count, std::function<void()> onCoin = {});
    // Hands every coin of this pile to target; both piles pause counting for 0.5 s.
    void MoveCoins(CoinStack& target);
    // Stacks the given coins onto this pile, the last first, 0.1 s apart.
    void AcceptCoins(const std::vector<engine::GameObject*>& coins);
    int CoinCount() const { return static_cast<int>(CurrentCoins.size()); }
    static int CountToCoins(int count) { return count * CoinRate; }

protected:
    void Update() override;

private:
    void RefreshLabel();
    int shownNumber_ = -1;
};
