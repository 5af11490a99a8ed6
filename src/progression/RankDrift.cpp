/*
 * Reads the stored rank, repairs one below 1, and worsens it once when the stored date differs
 * from today's. The new date is stored along with the drift, so later calls on the same day return
 * the rank unchanged.
 */
#include "progression/RankDrift.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "foundation/GameDataManager.h"
#include "foundation/TimeUtil.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

int RankDrift::InitRankData() {
    GameDataManager& data = GameDataManager::Instance();
    const std::string today = ZembrikGames::TimeUtil::GetDate();
    const std::string stored = data.GetStringValue(DataKey::LastUpdateRankDate);
    int rank = data.GetIntValue(DataKey::Rank);
    if (rank < 1) {
        engine::Log::Error("RankDrift: the stored rank " + std::to_string(rank) + " is below the top; it reads as 1");
        rank = 1;
        data.SetIntValue(DataKey::Rank, rank);
    }
    if (stored.empty()) {
        data.SetStringValue(DataKey::LastUpdateRankDate, today);
    } else if (stored != today) {
        data.SetStringValue(DataKey::LastUpdateRankDate, today);
        // A larger number is a worse rank: a draw of 700 takes 15000 to 15700. The draw can be 500
        // but not 1000.
        const int drift = engine::Context::Current().random().Range(RankRange.x, RankRange.y);
        rank = data.AddIntSaturating(DataKey::Rank, drift);
    }
    return rank;
}
