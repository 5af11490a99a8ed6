#include "progression/DailyRewardsCalendar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "foundation/GameDataManager.h"
#include "foundation/TimeUtil.h"
#include "progression/PlayerRewards.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

TEST(DailyRewardsCalendarDecide, TheDayOfTheCycleFromTheStoredDates) {
    struct Row {
        const char* name;
        const char* today;
        const char* last;
        const char* start;
        int day;
        bool restart;
        bool storeToday;
    };
    const Row rows[] = {
        {"first evaluation ever", "2026-03-10", "", "", 1, true, true},
        {"same day", "2026-03-10", "2026-03-10", "2026-03-10", -1, false, true},
        {"next day", "2026-03-11", "2026-03-10", "2026-03-10", 2, false, true},
        {"day 7", "2026-03-16", "2026-03-15", "2026-03-10", 7, false, true},
        {"after day 7", "2026-03-17", "2026-03-16", "2026-03-10", 1, true, true},
        {"missed a day", "2026-03-13", "2026-03-11", "2026-03-10", 1, true, true},
        {"missed a year", "2027-03-13", "2026-03-11", "2026-03-10", 1, true, true},
        {"across a month end", "2026-03-01", "2026-02-28", "2026-02-27", 3, false, true},
        {"clock moved back", "2026-03-09", "2026-03-10", "2026-03-10", -1, false, false},
        {"clock moved back a year", "2025-03-11", "2026-03-10", "2026-03-10", -1, false, false},
        // Damaged stores: a broken cycle start restarts; a broken last visit pays nothing and is repaired.
        {"cycle start not a date", "2026-03-11", "2026-03-10", "garbage", 1, true, true},
        {"cycle start after today", "2026-03-11", "2026-03-10", "2026-03-20", 1, true, true},
        {"last visit not a date", "2026-03-11", "03/10/2026", "2026-03-10", -1, false, true},
        {"today not a date", "", "2026-03-10", "2026-03-10", -1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const DailyRewardsCalendar::Decision d = DailyRewardsCalendar::Decide(row.today, row.last, row.start);
        EXPECT_EQ(d.Day, row.day);
        EXPECT_EQ(d.RestartCycle, row.restart);
        EXPECT_EQ(d.StoreToday, row.storeToday);
    }
}

class DailyRewardsCalendarTest : public ::testing::Test {
protected:
    // Noon, so the local date is the same in every time zone a test machine is likely to use.
    static constexpr int64_t kDayMs = 86'400'000;
    static constexpr int64_t kFirstNoonMs = 1'773'144'000'000;  // 2026-03-10 12:00 UTC

    void SetUp() override {
        engine::Log::SetQuiet(true);
        auto clock = std::make_unique<engine::VirtualClock>(kFirstNoonMs);
        clock_ = clock.get();
        ctx.SetClock(std::move(clock));
    }
    // The day shown on a visit `day` days after the first one; its gift is collected unless `collect` is false.
    int VisitOnDay(int day, bool collect = true) {
        clock_->SetMs(kFirstNoonMs + day * kDayMs);
        const int shown = DailyRewardsCalendar::ProcessDay();
        if (collect && shown > 0) DailyRewardsCalendar::Collect(shown, ZembrikGames::TimeUtil::GetDate());
        return shown;
    }

    engine::Context ctx;
    engine::VirtualClock* clock_ = nullptr;
    GameDataManager& data = GameDataManager::Instance();
};

TEST_F(DailyRewardsCalendarTest, ConsecutiveDaysWalkTheCycleAndAGapOrDaySevenRestartIt) {
    std::vector<int> shown;
    for (int day = 0; day < 8; ++day) shown.push_back(VisitOnDay(day));
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
    EXPECT_EQ(data.GetStringValue(Key::DailyRewardsDate), "2026-03-17");
    // A second visit on the same day shows nothing.
    EXPECT_EQ(VisitOnDay(7), -1);
    EXPECT_EQ(VisitOnDay(8), 2);
    // Two days away: back to day 1.
    EXPECT_EQ(VisitOnDay(10), 1);
    EXPECT_EQ(data.GetStringValue(Key::LastLoginDate), "2026-03-20");
}

TEST_F(DailyRewardsCalendarTest, AGiftLeftUncollectedIsOfferedAgainTheSameDayAndPaidOnce) {
    EXPECT_EQ(VisitOnDay(0), 1);
    const int coins = data.GetIntValue(Key::Currency);
    // The game closed with day 2's calendar open: the next start that day offers it again.
    EXPECT_EQ(VisitOnDay(1, false), 2);
    EXPECT_EQ(data.GetStringValue(Key::LastLoginDate), "2026-03-10");
    EXPECT_EQ(VisitOnDay(1, false), 2);
    EXPECT_EQ(data.GetIntValue(Key::Currency), coins);
    EXPECT_EQ(VisitOnDay(1), 2);
    EXPECT_EQ(data.GetIntValue(Key::Currency), coins + DailyRewardsCalendar::Gifts[1].Coins);
    EXPECT_EQ(VisitOnDay(1), -1);
    // A gift collected after midnight belongs to the day it was offered: the next day's gift still comes.
    clock_->SetMs(kFirstNoonMs + 2 * kDayMs);
    ASSERT_EQ(DailyRewardsCalendar::ProcessDay(), 3);
    DailyRewardsCalendar::Collect(3, "2026-03-12");
    EXPECT_EQ(data.GetStringValue(Key::LastLoginDate), "2026-03-12");
    EXPECT_EQ(VisitOnDay(3), 4);
}

TEST_F(DailyRewardsCalendarTest, AClockMovedBackNeverPaysADateTwice) {
    EXPECT_EQ(VisitOnDay(0), 1);
    EXPECT_EQ(VisitOnDay(1), 2);
    // Back three days, then forward again day by day: the dates already evaluated show nothing.
    for (int day : {-2, -1, 0, 1}) EXPECT_EQ(VisitOnDay(day), -1) << day;
    EXPECT_EQ(data.GetStringValue(Key::LastLoginDate), "2026-03-11");
    // The first new date continues the cycle.
    EXPECT_EQ(VisitOnDay(2), 3);
}

TEST_F(DailyRewardsCalendarTest, EachDayPaysItsGift) {
    struct Row {
        int day;
        int coins;
        BufferType buffer;
        int buffers;
    };
    const Row rows[] = {
        {1, 200, BufferType::Hint, 0},          {2, 400, BufferType::Hint, 0},
        {3, 0, BufferType::TurnOverColumn, 3},  {4, 600, BufferType::Hint, 0},
        {5, 0, BufferType::Robot, 3},           {6, 800, BufferType::Hint, 0},
        {7, 1000, BufferType::FlipTiles, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.day);
        const int coins = data.GetIntValue(Key::Currency);
        const int stock = PlayerRewards::GetBufferCount(row.buffer);
        DailyRewardsCalendar::Grant(row.day);
        EXPECT_EQ(data.GetIntValue(Key::Currency) - coins, row.coins);
        EXPECT_EQ(PlayerRewards::GetBufferCount(row.buffer) - stock, row.buffers);
    }
    EXPECT_EQ(PlayerRewards::GetBufferCount(BufferType::ReplaceTheTile), 0);
    const int coins = data.GetIntValue(Key::Currency);
    for (int day : {0, 8, -1}) DailyRewardsCalendar::Grant(day);
    EXPECT_EQ(data.GetIntValue(Key::Currency), coins);
}

}  // namespace
