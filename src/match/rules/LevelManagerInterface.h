#pragma once

#include "match/rules/RandomSource.h"
#include "match/rules/Vector2Int.h"

namespace rules {

// The level policy: table size and difficulty of a regular level. A tournament level's
// difficulty follows the persisted tournament stage, which the caller passes in.
class LevelManagerInterface {
public:
    static constexpr float StaticWinRate = 0.9f;

    virtual ~LevelManagerInterface() = default;

    // The WinControlFactor of a level: the chance, per computer tile dealt into a human column,
    // that it is turned into a human tile.
    virtual float GetDifficulty(int levelIndex, bool isTournament, int tournamentStage,
                                RandomSource& random) const = 0;
    // Columns per side (x) and tiles per column (y), after a fresh difficulty draw: fixed sizes for
    // levels 1, 2, 3, 4, 7 and 10, otherwise 3 to 7 columns (3 to 5 on a fair level) of 3 or 4
    // tiles; the tournament size on a tournament level.
    virtual Vector2Int GetTileCount(int levelIndex, bool isTournament, int tournamentStage,
                                    RandomSource& random) const;

    // 0.2 in the quarter-final (stage 0), 0.1 in the semi-final (1), 0 in the final and beyond.
    static float GetTournamentDifficulty(int status);
    static Vector2Int GetTournamentTileCount() { return {7, 3}; }

protected:
    // The draw every variant makes first: with chance 0.7 a difficulty in [0.1, 0.5], else 0.
    static float BaseDraw(RandomSource& random);
    // The difficulty of levels 2 to 8 shared by LevelManagerDefault and LevelManagerB: 0.5, 0.4,
    // 0.3, 0.2, 0.1, 0.1, 0.1. False outside those levels.
    static bool EarlyDifficulty(int levelIndex, float& difficulty);
};

}  // namespace rules
