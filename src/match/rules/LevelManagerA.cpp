#include "match/rules/LevelManagerA.h"

namespace rules {

namespace {
constexpr float DifficultyByLevel[] = {0.5f, 0.4f, 0.0f, 0.2f, 0.1f, 0.1f, 0.1f, 0.0f};  // levels 2 to 9
}

float LevelManagerA::GetDifficulty(int levelIndex, bool isTournament, int tournamentStage,
                                   RandomSource& random) const {
    // The base draw is made on every call, also when a fixed value replaces it.
    float d = BaseDraw(random);
    if (levelIndex >= 2 && levelIndex <= 9) {
        d = DifficultyByLevel[levelIndex - 2];
    } else if (levelIndex >= 10 && (levelIndex - 10) % 3 == 0) {
        d = 0.0f;
    }
    if (isTournament) d = GetTournamentDifficulty(tournamentStage);
    return d;
}

}  // namespace rules
