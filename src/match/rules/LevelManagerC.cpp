/*
 * Takes difficulty and table size from fixed tables on the early levels and falls back on drawn
 * values beyond them, with the tournament values overriding both.
 */
#include "match/rules/LevelManagerC.h"

namespace rules {

namespace {
constexpr float DifficultyByLevel[] = {0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f};  // levels 2 to 9
constexpr Vector2Int EarlyTileCount[] = {{2, 2}, {3, 2}, {3, 3}, {4, 3}, {5, 3},
                                         {6, 3}, {4, 4}, {7, 3}, {7, 4}, {3, 3}};  // levels 1 to 10
}  // namespace

float LevelManagerC::GetDifficulty(int levelIndex, bool isTournament, int tournamentStage,
                                   RandomSource& random) const {
    float d = BaseDraw(random);
    if (levelIndex >= 2 && levelIndex <= 9) {
        d = DifficultyByLevel[levelIndex - 2];
    } else if (levelIndex >= 9 && levelIndex % 5 == 0) {
        d = 0.0f;
    }
    if (isTournament) d = GetTournamentDifficulty(tournamentStage);
    return d;
}

Vector2Int LevelManagerC::GetTileCount(int levelIndex, bool isTournament, int tournamentStage,
                                       RandomSource& random) const {
    // Also keeps the table index in range: level 1 reads entry 0 and level 10 entry 9.
    if (levelIndex < 1 || levelIndex > 10) {
        return LevelManagerInterface::GetTileCount(levelIndex, isTournament, tournamentStage, random);
    }
    GetDifficulty(levelIndex, isTournament, tournamentStage, random);  // drawn as in every variant
    // Tested before the table, so a tournament level 10 gets 7 by 3 rather than the 3 by 3 entry.
    if (isTournament) return GetTournamentTileCount();
    return EarlyTileCount[levelIndex - 1];
}

}  // namespace rules
