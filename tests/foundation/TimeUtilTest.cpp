/*
 * Checks the date and timestamp helpers against a virtual clock standing at 23:30 UTC, where half
 * an hour more changes the date. The local date also depends on the TZ variable of the process, so
 * the fixture pins it for each test and puts the old value back afterwards.
 */
#include "foundation/TimeUtil.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/Clock.h"
#include "engine/Context.h"

namespace {

using ZembrikGames::TimeUtil;

// 2024-03-09 23:30:00 UTC.
constexpr int64_t kLateEvening = 1710027000000;

class TimeUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because a later setenv may invalidate the pointer that getenv
        // returned.
        if (const char* tz = ::getenv("TZ")) savedTz_ = tz;
        UseZone("UTC0");
        ctx.SetClock(std::make_unique<engine::VirtualClock>(kLateEvening));
    }
    void TearDown() override {
        // An empty optional means TZ was not set at all, which calls for unsetenv and not for an
        // empty value.
        if (savedTz_) {
            ::setenv("TZ", savedTz_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    static void UseZone(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }

    engine::Context ctx;
    std::optional<std::string> savedTz_;
};

TEST_F(TimeUtilTest, OffsetsMoveTheDateAndTheTimestampTogether) {
    EXPECT_EQ(TimeUtil::GetTimestamp(), kLateEvening);
    EXPECT_EQ(TimeUtil::GetDate(), "2024-03-09");
    EXPECT_EQ(TimeUtil::GetTimestampSeconds(), kLateEvening / 1000);

    TimeUtil::HourOffset() += 1;
    EXPECT_EQ(TimeUtil::GetTimestamp(), kLateEvening + 3'600'000);
    EXPECT_EQ(TimeUtil::GetDate(), "2024-03-10");
    EXPECT_EQ(TimeUtil::GetDay() - *TimeUtil::ParseDay("2024-03-09"), 1);

    TimeUtil::HourOffset() = 0;
    // 23:30 plus 29 minutes is 23:59, still the 9th, and one minute more reaches midnight.
    TimeUtil::MinuteOffset() = 29;
    EXPECT_EQ(TimeUtil::GetDate(), "2024-03-09");
    TimeUtil::MinuteOffset() = 30;
    EXPECT_EQ(TimeUtil::GetDate(), "2024-03-10");
    EXPECT_EQ(TimeUtil::GetTimestamp(), kLateEvening + 30 * 60'000);
}

TEST_F(TimeUtilTest, TheDateFollowsTheLocalZoneWhileTheTimestampStaysUtc) {
    // POSIX zone strings count westwards, so minus ten lies east: 23:30 UTC is 09:30 on the 10th
    // there, and 18:30 on the 9th in the zone below.
    UseZone("XXT-10");  // ten hours east of UTC
    EXPECT_EQ(TimeUtil::GetDate(), "2024-03-10");
    EXPECT_EQ(TimeUtil::GetTimestamp(), kLateEvening);
    UseZone("YYT5");  // five hours west
    EXPECT_EQ(TimeUtil::GetDate(), "2024-03-09");
}

TEST_F(TimeUtilTest, ParseDayReadsOnlyWellFormedDates) {
    const std::pair<const char*, std::optional<int32_t>> rows[] = {
        {"1970-01-01", 0},
        {"1970-01-02", 1},
        {"1969-12-31", -1},
        {"2024-02-29", 19782},
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-3-09", std::nullopt},
        {"2024-03-09 ", std::nullopt},
        {"2024/03/09", std::nullopt},
        {"20a4-03-09", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, day] : rows) EXPECT_EQ(TimeUtil::ParseDay(text), day) << '"' << text << '"';
    // Nine days after 2024-02-29, which the table above puts at 19782.
    EXPECT_EQ(TimeUtil::ParseDay(TimeUtil::FormatDate(kLateEvening)), 19791);
}

}  // namespace
