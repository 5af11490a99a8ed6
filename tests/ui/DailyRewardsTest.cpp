/*
 * Shows the daily reward dialog for a given day, collects, and checks what was paid and when it
 * closes. Show ticks the days before the given one; collecting pays boosters and coins into the
 * stored counts, and about two seconds later the dialog hides and sends the event that hidden_
 * counts.
 */
#include <gtest/gtest.h>

#include "DialogsTestFixture.h"
#include "foundation/GameDataManager.h"
#include "progression/PlayerRewards.h"
#include "ui/DailyRewards.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class DailyRewardsTest : public DialogsTest {
protected:
    void SetUp() override {
        // The base SetUp comes first, and the handler is registered last because Build replaces
        // the context.
        DialogsTest::SetUp();
        Build([this](engine::GameObject* canvas) { dialog_ = BuildDailyRewards(canvas); });
        InitProvider();
        EasyMessageSystem::EventManager::Instance().Register(
            Events::OnHideDailyRewards, EasyMessageSystem::EventHandler::FromFunction(
                                            [this](const EasyMessageSystem::EventMessage&) { ++hidden_; }, this, 1));
    }
    // Days count from 1 and the cells from 0, so day 3 is Items[2]; day 0 would be out of range.
    bool Ticked(int day) const { return dialog_->Items[static_cast<size_t>(day - 1)]->Find("Tick")->activeSelf(); }
    void PressDay(int day) { dialog_->Items[static_cast<size_t>(day - 1)]->GetComponent<engine::Button>()->Click(); }

    DailyRewards* dialog_ = nullptr;
    int hidden_ = 0;
};

TEST_F(DailyRewardsTest, TodaysCellCollectsOnceAndTheDialogClosesTwoSecondsLater) {
    dialog_->Show(3);
    RunSeconds(0.1);
    ASSERT_TRUE(dialog_->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Ticked(1));
    EXPECT_TRUE(Ticked(2));
    EXPECT_FALSE(Ticked(3));
    // Another day's cell does nothing.
    PressDay(4);
    PressDay(2);
    EXPECT_FALSE(dialog_->GotReward);
    EXPECT_EQ(PlayerRewards::GetBufferCount(BufferType::TurnOverColumn), 0);

    // Three tries, two on the cell and one straight at the handler, must pay once: 3 boosters and
    // 250 coins, not 6 and 500.
    PressDay(3);
    PressDay(3);
    dialog_->OnClickCollect();
    EXPECT_TRUE(dialog_->GotReward);
    EXPECT_TRUE(Ticked(3));
    EXPECT_EQ(PlayerRewards::GetBufferCount(BufferType::TurnOverColumn), 3);
    EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::Currency), 250);
    // 1.9 and then 0.2 seconds bracket the two-second delay from both sides.
    RunSeconds(1.9);
    EXPECT_EQ(hidden_, 0);
    RunSeconds(0.2);
    EXPECT_FALSE(dialog_->gameObject()->activeSelf());
    EXPECT_EQ(hidden_, 1);
}

TEST_F(DailyRewardsTest, DaySevenPaysCoinsAndFlipBoosters) {
    dialog_->Show(7);
    RunSeconds(0.1);
    EXPECT_TRUE(Shown(dialog_->gameObject(), "WandNote")) << "the wand is explained the first time it shows";
    for (int day = 1; day < 7; ++day) EXPECT_TRUE(Ticked(day)) << day;
    Control(dialog_->gameObject(), "CollectButton")->Click();
    EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::Currency), 1250);
    EXPECT_EQ(PlayerRewards::GetBufferCount(BufferType::FlipTiles), 3);
    EXPECT_FALSE(Shown(dialog_->gameObject(), "CollectButton"));
    RunSeconds(2.1);
    EXPECT_EQ(hidden_, 1);
    // Shown again without a restart, so what the run remembers still holds.
    dialog_->Show(1);
    RunSeconds(0.1);
    EXPECT_FALSE(Shown(dialog_->gameObject(), "WandNote")) << "and only then in a run";
}

}  // namespace
