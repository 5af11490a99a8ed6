/*
 * Reads the engine clock, shifts it by the offsets and turns the result into local dates and day
 * numbers. Date text and day number both come from LocalDate, so they agree for the same moment.
 * ParseDay goes the other way, from text to the same day count, without involving a time zone.
 */
#include "foundation/TimeUtil.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/Clock.h"
#include "engine/Context.h"

namespace ZembrikGames {

namespace {
struct Offsets {
    int hours = 0;
    int minutes = 0;
};
Offsets& CurrentOffsets() { return engine::Context::Current().Service<Offsets>(); }

// The local calendar date of a moment; 1970-01-01 if the moment is outside the C library's range.
std::chrono::year_month_day LocalDate(int64_t timestampMs) {
    // Floor division, so a moment before 1970 still falls on the right second.
    const int64_t seconds = timestampMs / 1000 - (timestampMs % 1000 < 0 ? 1 : 0);
    // For example, −1 ms gives 0 − 1 = −1 s, the last second of 1969 in UTC, while −1000 ms has no
    // remainder and stays −1 s.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::chrono::year{1970} / 1 / 1;
    // The C library counts years from 1900 and months from 0.
    return std::chrono::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
}

int32_t DayNumber(const std::chrono::year_month_day& date) {
    return static_cast<int32_t>(std::chrono::sys_days{date}.time_since_epoch().count());
}
}  // namespace

int& TimeUtil::HourOffset() { return CurrentOffsets().hours; }
int& TimeUtil::MinuteOffset() { return CurrentOffsets().minutes; }

int64_t TimeUtil::GetTimestamp() {
    const Offsets& offsets = CurrentOffsets();
    // Widened before multiplying: in 32 bits, 597 hours would already overflow as milliseconds.
    return engine::Context::Current().clock().NowMs() + int64_t{offsets.hours} * 3'600'000 +
           int64_t{offsets.minutes} * 60'000;
}

int64_t TimeUtil::GetTimestampSeconds() { return GetTimestamp() / 1000; }

std::string TimeUtil::GetDate() { return FormatDate(GetTimestamp()); }

std::string TimeUtil::FormatDate(int64_t timestampMs) {
    const std::chrono::year_month_day date = LocalDate(timestampMs);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::optional<int32_t> TimeUtil::ParseDay(std::string_view date) {
    // The exact length also keeps each index below within the text.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    // Reads the decimal digits of date[begin, end); -1 when one of them is not a digit.
    const auto number = [date](std::size_t begin, std::size_t end) {
        int value = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (date[i] < '0' || date[i] > '9') return -1;
            value = value * 10 + (date[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4);
    const int month = number(5, 7);
    const int day = number(8, 10);
    if (year < 0 || month < 0 || day < 0) return std::nullopt;
    const std::chrono::year_month_day ymd{std::chrono::year{year} / month / day};
    // Digits alone are not enough: 2023-02-29 passes the checks above and is rejected here.
    if (!ymd.ok()) return std::nullopt;
    return DayNumber(ymd);
}

int32_t TimeUtil::GetDay() { return DayNumber(LocalDate(GetTimestamp())); }

}  // namespace ZembrikGames
