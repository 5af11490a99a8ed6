/*
 * Settles a level's difficulty in steps, later ones overriding earlier ones: base draw, early
 * table or falling chance, zero on multiples of 5 from 10, tournament value.
 */
#include "match/rules/LevelManagerB.h"

#include <algorithm>

namespace rules {

float LevelManagerB::GetDifficulty(int levelIndex, bool isTournament, int tournamentStage,
                                   RandomSource& random) const {
    float d = BaseDraw(random);
    if (!EarlyDifficulty(levelIndex, d) && levelIndex >= 10) {
        const float p = std::max(0.75f, StaticWinRate - static_cast<float>(levelIndex - 10) / 100.0f);
        const float v = random.Value01();
        // The threshold equals 3p - 2: 0.7 at level 10, 0.4 at level 20, and 0.25 from level 25
        // on.
        d = v <= p - 2.0f * (1.0f - p) ? random.Range(0.1f, 0.5f) : 0.0f;
    }
    if (levelIndex >= 9 && levelIndex % 5 == 0) d = 0.0f;
    if (isTournament) d = GetTournamentDifficulty(tournamentStage);
    return d;
}

}  // namespace rules
