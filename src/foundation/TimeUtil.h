#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZembrikGames {

// The game clock and calendar. Every reading of the wall clock goes through here, moved on by the
// developer offsets (process-wide, 0 at start, never persisted).
class TimeUtil {
public:
    static int& HourOffset();
    static int& MinuteOffset();

    // Milliseconds since 1970-01-01 00:00 UTC, plus the offsets.
    static int64_t GetTimestamp();
    // GetTimestamp() in whole seconds. 64 bits, so arithmetic on times past 2038 stays right; a time is
    // stored through GameDataManager::SetTimeValue, which keeps the 32-bit stored format.
    static int64_t GetTimestampSeconds();
    // The local date of GetTimestamp(), "yyyy-MM-dd".
    static std::string GetDate();
    // The local date of a timestamp in milliseconds, "yyyy-MM-dd".
    static std::string FormatDate(int64_t timestampMs);

    // Days since 1970-01-01 of a "yyyy-MM-dd" text (its midnight); nullopt when the text is not one.
    static std::optional<int32_t> ParseDay(std::string_view date);
    // The day number of GetDate().
    static int32_t GetDay();
};

}  // namespace ZembrikGames
