#include "progression/DailyRewardsCalendar.h"

#include <string>

#include "engine/Log.h"
#include "foundation/GameDataManager.h"
#include "foundation/TimeUtil.h"
#include "progression/PlayerRewards.h"

using ZembrikGames::GameDataManager;
using ZembrikGames::TimeUtil;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

using Decision = DailyRewardsCalendar::Decision;

// The decision for day `now` judged from the last visit `last` and the cycle's first day.
Decision FromLastVisit(int32_t now, int32_t last, std::optional<int32_t> start) {
    Decision decision;
    if (now == last) return decision;
    if (now < last) {
        decision.StoreToday = false;
        return decision;
    }
    if (now - last > 1) {
        decision.Day = 1;
        decision.RestartCycle = true;
        return decision;
    }
    const int32_t d = start ? now - *start : -1;
    // A cycle that began after today (or never began) cannot be continued: it starts again.
    if (d < 0 || d + 1 > DailyRewardsCalendar::Days) {
        decision.Day = 1;
        decision.RestartCycle = true;
        return decision;
    }
    decision.Day = d + 1;
    return decision;
}

}  // namespace

DailyRewardsCalendar::Decision DailyRewardsCalendar::Decide(std::string_view today, std::string_view lastLoginDate,
                                                            std::string_view dailyRewardsDate,
                                                            std::string_view pendingLoginDate) {
    Decision decision;
    const std::optional<int32_t> now = TimeUtil::ParseDay(today);
    if (!now) {
        decision.StoreToday = false;
        return decision;
    }
    if (lastLoginDate.empty()) {
        decision.Day = 1;
        decision.RestartCycle = true;
        decision.PendingDate = pendingLoginDate.empty() ? Decision::Pending::Keep : Decision::Pending::Clear;
        return decision;
    }
    const std::optional<int32_t> last = TimeUtil::ParseDay(lastLoginDate);
    if (!last) return decision;
    const std::optional<int32_t> pending = TimeUtil::ParseDay(pendingLoginDate);
    if (pending && *pending != *last) {
        if (*now == *pending) {
            decision.StoreToday = false;
            return decision;
        }
        if (*now > *pending && *now - *pending <= JumpDays) {
            // Seen on a second day: the unconfirmed date is the last visit. A date that was ahead began a
            // cycle there (it paid day 1); one that was behind paid nothing and leaves the cycle alone.
            const std::optional<int32_t> start = *pending > *last ? pending : TimeUtil::ParseDay(dailyRewardsDate);
            decision = FromLastVisit(*now, *pending, start);
            decision.PendingDate = Decision::Pending::Confirm;
            return decision;
        }
    }
    if (*now - *last > JumpDays || *last - *now > JumpDays) {
        decision.Day = *now > *last ? 1 : -1;
        decision.StoreToday = false;
        decision.PendingDate = Decision::Pending::SetToday;
        return decision;
    }
    decision = FromLastVisit(*now, *last, TimeUtil::ParseDay(dailyRewardsDate));
    // An unconfirmed date still ahead is kept (a visit on it pays nothing again); one passed is dropped.
    if (decision.StoreToday && !pendingLoginDate.empty() && !(pending && *pending > *now)) {
        decision.PendingDate = Decision::Pending::Clear;
    }
    return decision;
}

int DailyRewardsCalendar::ProcessDay() {
    GameDataManager& data = GameDataManager::Instance();
    const std::string today = TimeUtil::GetDate();
    const std::string last = data.GetStringValue(DataKey::LastLoginDate);
    const std::string start = data.GetStringValue(DataKey::DailyRewardsDate);
    const std::string pending = data.GetStringValue(DataKey::PendingLoginDate);
    const Decision decision = Decide(today, last, start, pending);
    if (!last.empty() && !TimeUtil::ParseDay(last)) {
        engine::Log::Error("DailyRewards: the stored last visit \"" + last + "\" is not a date; no gift today");
    } else if (decision.PendingDate == Decision::Pending::SetToday) {
        engine::Log::Info("DailyRewards: today " + today + " is more than " + std::to_string(JumpDays) +
                          " days from the last visit " + last +
                          " (the clock jumped?); it counts once seen on a"
                          " second day");
    } else if (decision.PendingDate == Decision::Pending::Confirm) {
        engine::Log::Info("DailyRewards: the date " + pending + " was seen again on " + today +
                          "; it is the last visit now");
    } else if (!decision.StoreToday && decision.Day < 0) {
        engine::Log::Info("DailyRewards: today " + today + " comes before the last visit " + last +
                          " (the clock went back); no gift until a later day");
    }
    using Pending = Decision::Pending;
    // A far date with a gift is kept as unconfirmed when its gift is collected (Collect); one without is
    // kept now.
    if (decision.PendingDate == Pending::SetToday && decision.Day < 0)
        data.SetStringValue(DataKey::PendingLoginDate, today);
    if (decision.PendingDate == Pending::Confirm) {
        if (!decision.RestartCycle && TimeUtil::ParseDay(pending) > TimeUtil::ParseDay(last)) {
            data.SetStringValue(DataKey::DailyRewardsDate, pending);
        }
        data.SetStringValue(DataKey::LastLoginDate, pending);
        data.SetStringValue(DataKey::PendingLoginDate, "");
    }
    if (decision.PendingDate == Pending::Clear) data.SetStringValue(DataKey::PendingLoginDate, "");
    if (decision.RestartCycle) data.SetStringValue(DataKey::DailyRewardsDate, today);
    // A day with a gift is marked visited only when its gift is collected (Collect): a game closed before
    // that offers the gift again the same day. Headless runs are sessions like any other here, with no
    // exception for them: the built-in player (--autoplay) collects the gift as a person taps it, so its
    // run marks the day visited; a run that nobody plays (--frames, a test's steps) leaves the calendar open
    // and the day unvisited, so the player's own next start still gets the gift. A run begun at level 1
    // evaluates no day at all.
    if (decision.StoreToday && decision.Day < 0) data.SetStringValue(DataKey::LastLoginDate, today);
    return decision.Day;
}

void DailyRewardsCalendar::Collect(int day, std::string_view date) {
    if (day < 1 || day > Days) return;
    Grant(day);
    if (!TimeUtil::ParseDay(date)) return;
    GameDataManager& data = GameDataManager::Instance();
    // A date far from the last visit is only the unconfirmed date until seen on a second day (Decide).
    const Decision decision =
        Decide(date, data.GetStringValue(DataKey::LastLoginDate), data.GetStringValue(DataKey::DailyRewardsDate),
               data.GetStringValue(DataKey::PendingLoginDate));
    if (decision.PendingDate == Decision::Pending::SetToday) {
        data.SetStringValue(DataKey::PendingLoginDate, std::string(date));
    } else {
        data.SetStringValue(DataKey::LastLoginDate, std::string(date));
    }
}

void DailyRewardsCalendar::Grant(int day) {
    if (day < 1 || day > Days) return;
    const DailyGift& gift = Gifts[static_cast<size_t>(day - 1)];
    if (gift.BufferCount > 0) PlayerRewards::AddBuffers(gift.Buffer, gift.BufferCount);
    if (gift.Coins > 0) PlayerRewards::AddCoins(gift.Coins);
}
