/*
 * Passes the match's progression calls straight on to the tournament singleton and the static rank
 * code, adding no state or checks.
 */
#include "progression/TableProgress.h"

#include "progression/MatchManager.h"
#include "progression/RankManager.h"

void TableProgress::InitTournament() { MatchManager::Instance().Init(); }

int TableProgress::InitRankData() { return RankManager::InitRankData(); }

void TableProgress::OnTournamentLevelWin() { MatchManager::Instance().OnStageWon(); }
