#pragma once
#include <array>
#include <string>
#include <vector>

#include "foundation/GameStatus.h"
#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class ChallengeProgressItem;

// The sort-colors challenge panel: the five steps with their rewards, a marker over the current step, the
// entry fee on the Play button, the time left, and after a win the step's reward with a coin rain, then
// Next (the next step) or, after the fifth, Back with the trophy.
class ChallengeDialog : public EasyMessageSystem::MessageSystemBehaviour {
public:
    static constexpr float CurrencyFlyTime = 0.3f;
    static constexpr float CurrencyFlyDelay = 0.6f;
    static constexpr int RainCoins = 16;
    static constexpr const char* TimerPrefix = "Remaining time   ";
    static constexpr const char* NotEnoughCoins = "Not Enough Coins!";
    // The coin reward of each step; the entry fee is half of it.
    static constexpr std::array<int, 5> DefaultRewardValues{40, 60, 80, 120, 200};

    // --- scene-set ---
    std::vector<int> RewardValues{DefaultRewardValues.begin(), DefaultRewardValues.end()};
    std::vector<ChallengeProgressItem*> Items;
    engine::Text* PriceText = nullptr;
    engine::RectTransform* Arrow = nullptr;
    engine::RectTransform* CoinIconInCoinsLabel = nullptr;
    engine::GameObject* PlayButton = nullptr;
    engine::GameObject* BackButton = nullptr;
    engine::GameObject* NextButton = nullptr;
    engine::GameObject* Trophy = nullptr;
    engine::Text* Timer = nullptr;

    int Price = 0;
    GameStatus CurrentGameStatus = GameStatus::Playing;

    // The entry fee of a step's reward.
    static int FeeFor(int reward) { return reward / 2; }

    // --- bound to the buttons ---
    void Play();
    void Next();
    void Back();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void ChangeGameStatus(const EasyMessageSystem::EventMessage& msg);
    int Step() const;
    void PlaceArrowOver(int step, float seconds);
    void Reward();
    void CoinRain(ChallengeProgressItem& item);

    bool started_ = false;
    // The last time text shown, so the label is rebuilt once a second.
    std::string shownTimeText_;
};

// Builds the panel on the canvas (inactive), above the publisher's banner; coinIcon is the coin counter's
// icon, where the coin rain lands.
ChallengeDialog* BuildChallengeDialog(engine::GameObject* canvas, engine::RectTransform* coinIcon);
