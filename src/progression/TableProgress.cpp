#include "progression/TableProgress.h"

#include "progression/MatchManager.h"
#include "progression/RankDrift.h"

void TableProgress::InitTournament() { MatchManager::Instance().Init(); }

int TableProgress::InitRankData() { return RankDrift::InitRankData(); }

void TableProgress::OnTournamentLevelWin() { MatchManager::Instance().OnStageWon(); }
