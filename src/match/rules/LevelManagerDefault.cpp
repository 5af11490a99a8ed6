/*
 * Starts from the base draw and overrides it by the early table, by zero on levels 10, 15, 20 and
 * so on, and last by the tournament value.
 */
#include "match/rules/LevelManagerDefault.h"

namespace rules {

float LevelManagerDefault::GetDifficulty(int levelIndex, bool isTournament, int tournamentStage,
                                         RandomSource& random) const {
    float d = BaseDraw(random);
    if (!EarlyDifficulty(levelIndex, d) && levelIndex >= 9 && levelIndex % 5 == 0) {
        d = 0.0f;
    }
    if (isTournament) d = GetTournamentDifficulty(tournamentStage);
    return d;
}

}  // namespace rules
