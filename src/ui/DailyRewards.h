#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Tween.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// The seven-day calendar dialog: past days ticked, today's cell calling for attention, and the collect
// button that pays today's gift. It closes 2 s after the collection and publishes "Game.OnHideDailyRewards".
class DailyRewards : public engine::Component {
public:
    static constexpr float TickGrowTime = 1.0f;
    static constexpr float HideDelay = 2.0f;

    // The seven day cells in day order; each has a child named "Tick".
    std::vector<engine::GameObject*> Items;
    engine::GameObject* CollectButton = nullptr;
    // Day 7's line on what its wand does, shown the first time the calendar opens in a run.
    engine::GameObject* WandNote = nullptr;
    // Day 7's gift (title, pictures, amount) and its tick, moved aside while the note shows.
    engine::RectTransform* WandGift = nullptr;
    engine::RectTransform* WandTick = nullptr;
    float WandGiftShift = 0.0f;
    // The day shown, 1 ... 7.
    int RewardDayIndex = 0;
    // The local date the gift was offered on, stored as the last visit when it is collected.
    std::string RewardDate;
    bool GotReward = false;

    // Opens the dialog on a day of the cycle.
    void Show(int rewardDayIndex);
    // A day cell pressed, with its day number: today's cell collects, the others do nothing.
    void OnClickItem(int index);
    void OnClickCollect();

private:
    engine::GameObject* Tick(int day) const;
    // The cell of today bobs while the gift waits.
    void SetAttention(int day, bool on);

    engine::Tween attention_;
};

// Creates the dialog (inactive) under the scene's canvas, its cells showing the calendar's gifts.
DailyRewards* BuildDailyRewards(engine::GameObject* canvasParent);
