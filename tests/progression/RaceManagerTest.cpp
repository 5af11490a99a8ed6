/*
 * Runs races against a clock moved by hand and a next level written straight into the store.
 * LayOut sends the checkout event, on which the manager judges the race, and its verdict comes
 * back through the race-ended event, whose flag is collected in ended_. Changing the level or the
 * clock must therefore be followed by LayOut before a verdict is expected.
 */
#include <gtest/gtest.h>

#include "../services/ServicesTestFixture.h"
#include "engine/PreferencesStore.h"
#include "foundation/EventHandler.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"
#include "progression/RaceManager.h"

using DataKey = ZembrikGames::GameDataManager::DataKey;
using Events = EasyMessageSystem::MessageSystemEvents::Game;

class RaceManagerTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        std::string error;
        context_->SetPrefs(engine::PreferencesStore::Open(dir_, &error));
        ASSERT_TRUE(error.empty()) << error;
        // Called early so the manager exists before any event is sent; LayOut reaches it only
        // through the event bus.
        RaceManager::Instance();
        EasyMessageSystem::EventManager::Instance().Register(
            Events::ShowRaceEndedDialog,
            EasyMessageSystem::EventHandler::FromFunction(
                [this](const EasyMessageSystem::EventMessage& msg) { ended_.push_back(msg.GetParam<bool>()); }, this,
                0));
    }
    void LayOut() { EasyMessageSystem::EventManager::Instance().Notify(Events::CheckoutRaceEvent); }
    void Advance(double seconds) { clock_->AdvanceMs(static_cast<int64_t>(seconds * 1000.0)); }
    ZembrikGames::GameDataManager& Data() { return ZembrikGames::GameDataManager::Instance(); }
    // One entry per race-ended event, true for a win, so its size also shows that a race ended
    // only once.
    std::vector<bool> ended_;
};

TEST_F(RaceManagerTest, TwentyLevelsWonInTimeWinTheRaceAndExactlyOneCounts) {
    RaceManager& race = RaceManager::Instance();
    EXPECT_FALSE(race.Racing());
    Data().SetIntValue(DataKey::NextLevel, 37);
    race.NewRace(37);
    EXPECT_TRUE(race.Racing());
    for (int n = 1; n <= 5; ++n) EXPECT_FLOAT_EQ(race.GetPlayerRaceProgress(n), 0.0f) << n;
    Data().SetIntValue(DataKey::NextLevel, 47);
    // From level 37 to 47 is 10 of 20 levels, so index 1 stands at 0.5. The clock has not been
    // advanced, so the other indices moved with the level too; index 6 is past the five racers and
    // gives 0.
    EXPECT_FLOAT_EQ(race.GetPlayerRaceProgress(1), 0.5f);
    EXPECT_FLOAT_EQ(race.GetPlayerRaceProgress(2), 0.45f);
    EXPECT_FLOAT_EQ(race.GetPlayerRaceProgress(5), 0.1f);
    EXPECT_FLOAT_EQ(race.GetPlayerRaceProgress(6), 0.0f);
    LayOut();
    EXPECT_TRUE(ended_.empty());
    Data().SetIntValue(DataKey::NextLevel, 57);
    LayOut();
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_TRUE(ended_[0]);
    EXPECT_FALSE(race.Racing());
    EXPECT_TRUE(race.EndedAtLastCheck);
}

TEST_F(RaceManagerTest, SixHoursPassedLoseTheRaceEvenWithTheGoalReached) {
    RaceManager& race = RaceManager::Instance();
    Data().SetIntValue(DataKey::NextLevel, 12);
    race.NewRace(12);
    Advance(RaceManager::LastTime - 10);
    EXPECT_NEAR(race.CurrentTimer(), 10.0f, 1.0f);
    Data().SetIntValue(DataKey::NextLevel, 40);
    // Level 40 is 28 past the start, beyond the goal of 20, but these 20 seconds put the clock 10
    // seconds over the limit before the check, and the time decides.
    Advance(20);
    LayOut();
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_FALSE(ended_[0]);
    EXPECT_EQ(Data().GetIntValue(DataKey::RaceBeginTime), -1);
}

// Past 2038 a race runs its six hours like any other (the start time is stored whole, not clamped).
TEST_F(RaceManagerTest, ARaceIn2040Or2099RunsItsFullTime) {
    // In seconds the first start is 2,214,294,400, above the signed 32-bit maximum of
    // 2,147,483,647. Clamped to that, it would lie over 66 million seconds in the past and the
    // race would be lost at the first check.
    for (const int64_t startMs : {int64_t{2'214'294'400'000}, int64_t{4'084'473'600'000}}) {  // 2040-03-01, 2099-06-08
        SCOPED_TRACE(startMs);
        // Both start times share one fixture, so the first race's verdict must go before the
        // second is counted.
        ended_.clear();
        clock_->SetMs(startMs);
        RaceManager& race = RaceManager::Instance();
        Data().SetIntValue(DataKey::NextLevel, 12);
        race.NewRace(12);
        EXPECT_TRUE(race.Racing());
        EXPECT_NEAR(race.CurrentTimer(), static_cast<float>(RaceManager::LastTime), 1.0f);
        Advance(RaceManager::LastTime - 10);
        LayOut();
        EXPECT_TRUE(ended_.empty()) << "not lost right after starting";
        EXPECT_NEAR(race.CurrentTimer(), 10.0f, 1.0f);
        Advance(20);
        LayOut();
        ASSERT_EQ(ended_.size(), 1u);
        EXPECT_FALSE(ended_[0]);
    }
}
