#include "progression/DailyRewardsCalendar.h"

#include <string>

#include "engine/Log.h"
#include "foundation/GameDataManager.h"
#include "foundation/TimeUtil.h"
#include "progression/PlayerRewards.h"

using ZembrikGames::GameDataManager;
using ZembrikGames::TimeUtil;
using DataKey = ZembrikGames::GameDataManager::DataKey;

DailyRewardsCalendar::Decision DailyRewardsCalendar::Decide(std::string_view today, std::string_view lastLoginDate,
                                                            std::string_view dailyRewardsDate) {
    Decision decision;
    const std::optional<int32_t> now = TimeUtil::ParseDay(today);
    if (!now) {
        decision.StoreToday = false;
        return decision;
    }
    if (lastLoginDate.empty()) {
        decision.Day = 1;
        decision.RestartCycle = true;
        return decision;
    }
    const std::optional<int32_t> last = TimeUtil::ParseDay(lastLoginDate);
    if (!last || *now == *last) return decision;
    if (*now < *last) {
        decision.StoreToday = false;
        return decision;
    }
    if (*now - *last > 1) {
        decision.Day = 1;
        decision.RestartCycle = true;
        return decision;
    }
    const std::optional<int32_t> start = TimeUtil::ParseDay(dailyRewardsDate);
    const int32_t d = start ? *now - *start : -1;
    // A cycle that began after today (or never began) cannot be continued: it starts again.
    if (d < 0 || d + 1 > Days) {
        decision.Day = 1;
        decision.RestartCycle = true;
        return decision;
    }
    decision.Day = d + 1;
    return decision;
}

int DailyRewardsCalendar::ProcessDay() {
    GameDataManager& data = GameDataManager::Instance();
    const std::string today = TimeUtil::GetDate();
    const std::string last = data.GetStringValue(DataKey::LastLoginDate);
    const std::string start = data.GetStringValue(DataKey::DailyRewardsDate);
    const Decision decision = Decide(today, last, start);
    if (!last.empty() && !TimeUtil::ParseDay(last)) {
        engine::Log::Error("DailyRewards: the stored last visit \"" + last + "\" is not a date; no gift today");
    } else if (!decision.StoreToday) {
        engine::Log::Info("DailyRewards: today " + today + " comes before the last visit " + last +
                             " (the clock went back); no gift until a later day");
    }
    if (decision.RestartCycle) data.SetStringValue(DataKey::DailyRewardsDate, today);
    // A day with a gift is marked visited only when its gift is collected (Collect): a game closed before
    // that offers the gift again the same day.
    if (decision.StoreToday && decision.Day < 0) data.SetStringValue(DataKey::LastLoginDate, today);
    return decision.Day;
}

void DailyRewardsCalendar::Collect(int day, std::string_view date) {
    if (day < 1 || day > Days) return;
    Grant(day);
    if (TimeUtil::ParseDay(date)) GameDataManager::Instance().SetStringValue(DataKey::LastLoginDate, std::string(date));
}

void DailyRewardsCalendar::Grant(int day) {
    if (day < 1 || day > Days) return;
    const DailyGift& gift = Gifts[static_cast<size_t>(day - 1)];
    if (gift.BufferCount > 0) PlayerRewards::AddBuffers(gift.Buffer, gift.BufferCount);
    if (gift.Coins > 0) PlayerRewards::AddCoins(gift.Coins);
}
