/*
 * Clears the results of one level before another begins.
 */
#include "foundation/GameSceneData.h"

void GameSceneData::Reset() {
    CurrentLevelIndex = 0;
    OriginRank = 0;
    NewRank = 0;
    Mark = 0;
    LevelRewardCoins = 0;
    TournamentMode = false;
}
