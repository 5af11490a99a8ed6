#include "progression/TableProgress.h"

#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "progression/MatchManager.h"
#include "progression/RankDrift.h"

void TableProgress::InitTournament() { MatchManager::Instance().Init(); }

int TableProgress::InitRankData() { return RankDrift::InitRankData(); }

void TableProgress::OnTournamentLevelWin() {
    MatchManager::Instance().OnStageWon();
    // The final's reward replaces the table's, from the booking on (so an unpaid one is owed in full).
    if (ZembrikGames::GameDataManager::Instance().GetIntValue(
            ZembrikGames::GameDataManager::DataKey::PlayerMatchStatus) == MatchManager::StatusChampion) {
        GameSceneData::Instance().LevelRewardCoins = MatchManager::ChampionRewardCoins;
    }
}
