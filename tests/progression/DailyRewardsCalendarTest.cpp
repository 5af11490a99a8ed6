#include "progression/DailyRewardsCalendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "foundation/GameDataManager.h"
#include "foundation/TimeUtil.h"
#include "progression/PlayerRewards.h"

namespace {

using namespace std::chrono_literals;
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
        {"missed a few days", "2026-03-14", "2026-03-11", "2026-03-10", 1, true, true},
        // More than three days: day 1, but today becomes the last visit only when seen on a second day.
        {"missed a year", "2027-03-13", "2026-03-11", "2026-03-10", 1, false, false},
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
    static int DaysFromFirst(std::chrono::year_month_day date) {
        return static_cast<int>((std::chrono::sys_days{date} - std::chrono::sys_days{2026y / 3 / 10}).count());
    }

    // Declared before data, so the context exists by the time the data manager's instance is
    // fetched.
    engine::Context ctx;
    engine::VirtualClock* clock_ = nullptr;
    GameDataManager& data = GameDataManager::Instance();
};

TEST_F(DailyRewardsCalendarTest, ConsecutiveDaysWalkTheCycleAndAGapOrDaySevenRestartIt) {
    std::vector<int> shown;
    // Days 0 to 7 are March 10 to 17. The eighth visit follows day 7 and starts a new cycle, so
    // the stored cycle start becomes the 17th.
    for (int day = 0; day < 8; ++day) shown.push_back(VisitOnDay(day));
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 1}));
    EXPECT_EQ(data.GetStringValue(Key::DailyRewardsDate), "2026-03-17");
    // A second visit on the same day shows nothing.
    EXPECT_EQ(VisitOnDay(7), -1);
    // March 18 is one day after the new start, so 1 + 1 = 2.
    EXPECT_EQ(VisitOnDay(8), 2);
    // Two days away: back to day 1.
    EXPECT_EQ(VisitOnDay(10), 1);
    // The last visit is stored on a restart too: day 10 is March 20, two days after the visit on
    // the 18th.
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
    // The earlier dates did not overwrite the last visit. March 12 therefore still follows it
    // directly, and with the start on the 10th it is day 3.
    EXPECT_EQ(data.GetStringValue(Key::LastLoginDate), "2026-03-11");
    // The first new date continues the cycle.
    EXPECT_EQ(VisitOnDay(2), 3);
}

// One run with the clock far ahead (2030, or 2100) among real days: the gifts of the real days go on.
// The date far ahead pays day 1 like any long absence, but becomes the last visit only when a second
// day near it is seen.
TEST_F(DailyRewardsCalendarTest, ARunFarAheadDoesNotStopTheNextDaysGifts) {
    const int farAhead2030 = DaysFromFirst(2030y / 6 / 1), farAhead2100 = DaysFromFirst(2100y / 1 / 1);
    struct Visit {
        int day;
        int shown;
    };
    const Visit visits[] = {
        {0, 1},
        {1, 2},
        {farAhead2030, 1},  // far ahead: day 1, unconfirmed
        {2, 3},
        {3, 4},              // the next real days carry on with the cycle
        {farAhead2030, -1},  // the far date again pays nothing a second time
        {4, 5},
        {farAhead2100, 1},  // another jump replaces the unconfirmed date
        {5, 6},
        {6, 7},
        {7, 1},
        {8, 2},
        {370, 1},
        {371, 2},  // a year later (a real long absence): day 1, then day 2 on the next day
        {DaysFromFirst(2028y / 12 / 30), 1},
        {DaysFromFirst(2028y / 12 / 31), 2},
    };
    for (const Visit& visit : visits) EXPECT_EQ(VisitOnDay(visit.day), visit.shown) << "day " << visit.day;
    EXPECT_EQ(data.GetStringValue(Key::LastLoginDate), "2028-12-31");
    EXPECT_EQ(data.GetStringValue(Key::PendingLoginDate), "");
}

// A store whose last visit is itself far ahead (written by a build without the rule above): a date before
// it pays nothing, and once the real date has been seen on two separate days the gifts start again.
TEST_F(DailyRewardsCalendarTest, ALastVisitFarAheadGivesWayToTheRealDateSeenTwice) {
    data.SetStringValue(Key::LastLoginDate, "2030-06-01");
    data.SetStringValue(Key::DailyRewardsDate, "2030-06-01");
    EXPECT_EQ(VisitOnDay(0), -1);
    EXPECT_EQ(VisitOnDay(0), -1);
    EXPECT_EQ(VisitOnDay(1), 1);
    EXPECT_EQ(VisitOnDay(2), 2);
    EXPECT_EQ(data.GetStringValue(Key::LastLoginDate), "2026-03-12");
    // A clock set back a day or two still pays nothing twice.
    EXPECT_EQ(VisitOnDay(1), -1);
    EXPECT_EQ(VisitOnDay(3), 3);
}

TEST_F(DailyRewardsCalendarTest, EachDayPaysItsGift) {
    struct Row {
        int day;
        int coins;
        BufferType buffer;
        int buffers;
    };
    const Row rows[] = {
        {1, 200, BufferType::Hint, 0},       {2, 400, BufferType::Hint, 0}, {3, 0, BufferType::TurnOverColumn, 3},
        {4, 600, BufferType::Hint, 0},       {5, 0, BufferType::Robot, 3},  {6, 800, BufferType::Hint, 0},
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
