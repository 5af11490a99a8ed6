/*
 * Drops coins onto a pile, or passes them between piles, through staggered delayed callbacks,
 * while a displayed number walks toward the pile's value. A coin joins CurrentCoins when its own
 * delay fires, not when it is asked for, so the size of the list at that moment gives its height.
 * Update moves the number by one per frame while UpdateNumberInCoinText is set.
 */
#include "match/CoinStack.h"

#include <string>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "match/rules/CoinPot.h"

using ZembrikGames::DelayUtil;

int CoinStack::CoinRate = rules::CoinPot::DefaultCoinRate;

namespace {
constexpr float kCoinInterval = 0.1f;
constexpr float kCoinSeconds = 0.5f;
constexpr float kDropHeight = 8.0f;
constexpr float kCountingPause = 0.5f;
constexpr float kScatter = 0.05f;
}  // namespace

void CoinStack::GenerateCoins(int count, std::function<void()> onCoin) {
    UpdateNumberInCoinText = true;
    for (int i = 0; i < count; ++i) {
        StartCoroutine(DelayUtil::Delay(kCoinInterval * static_cast<float>(i), [this, onCoin] {
            if (onCoin) onCoin();
            if (!CoinTemplate || !CoinsContainer) return;
            engine::GameObject* coin = engine::Instantiate(*CoinTemplate, CoinsContainer, true);
            if (!coin) return;
            engine::Random& random = engine::Context::Current().random();
            // The coins already listed set the height: the fourth coin finds three before it and
            // rests at 3 * 0.1 = 0.3 on the container's up axis.
            const glm::vec3 local(random.Range(-kScatter, kScatter), static_cast<float>(CoinCount()) * CoinHeight,
                                  random.Range(-kScatter, kScatter));
            coin->transform().localPosition = local;
            // The world resting place is read before the coin is lifted, so the fall ends exactly
            // there.
            const glm::vec3 place = coin->transform().position();
            CurrentCoins.push_back(coin);
            coin->transform().SetPosition(place + glm::vec3(0.0f, kDropHeight, 0.0f));
            engine::tween::Move(coin, place, kCoinSeconds).SetEase(engine::Ease::OutBounce);
        }));
    }
}

void CoinStack::MoveCoins(CoinStack& target) {
    UpdateNumberInCoinText = false;
    target.UpdateNumberInCoinText = false;
    StartCoroutine(DelayUtil::Delay(kCountingPause, [this, &target] {
        UpdateNumberInCoinText = true;
        target.UpdateNumberInCoinText = true;
    }));
    // The list is copied and emptied before the hand-over, so this pile counts 0 coins at once
    // while the target grows coin by coin. The delays run on the target.
    const std::vector<engine::GameObject*> coins = CurrentCoins;
    CurrentCoins.clear();
    target.AcceptCoins(coins);
}

void CoinStack::AcceptCoins(const std::vector<engine::GameObject*>& coins) {
    for (size_t k = 0; k < coins.size(); ++k) {
        engine::GameObject* coin = coins[coins.size() - 1 - k];
        StartCoroutine(DelayUtil::Delay(kCoinInterval * static_cast<float>(k), [this, coin] {
            if (!CoinsContainer) return;
            coin->SetParent(CoinsContainer, true);
            const glm::vec3 place(0.0f, static_cast<float>(CoinCount()) * CoinHeight, 0.0f);
            CurrentCoins.push_back(coin);
            engine::tween::MoveLocal(coin, place, kCoinSeconds).SetEase(engine::Ease::InBack);
        }));
    }
}

void CoinStack::Update() {
    if (!UpdateNumberInCoinText) return;
    const int target = CountToCoins(CoinCount());
    // A step up ends at the target at most, so the test below cannot take it back in the same
    // frame.
    if (NumberInCoinText < target) ++NumberInCoinText;
    if (NumberInCoinText > target) --NumberInCoinText;
    RefreshLabel();
}

void CoinStack::RefreshLabel() {
    // The text is rebuilt only when the number changed.
    if (NumberInCoinText == shownNumber_) return;
    shownNumber_ = NumberInCoinText;
    const std::string number = std::to_string(NumberInCoinText);
    if (CoinText) CoinText->text = number;
    if (UICoinText) UICoinText->text = "$" + number;
    if (Label) Label->SetActive(NumberInCoinText > 0);
}
