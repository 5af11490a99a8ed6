#pragma once

#include "match/rules/LevelManagerInterface.h"

namespace rules {

// A gentle start: difficulty 0.8 down to 0.1 over levels 2 to 9 on smaller tables.
class LevelManagerC final : public LevelManagerInterface {
public:
    float GetDifficulty(int levelIndex, bool isTournament, int tournamentStage,
                        RandomSource& random) const override;
    Vector2Int GetTileCount(int levelIndex, bool isTournament, int tournamentStage,
                            RandomSource& random) const override;
};

}  // namespace rules
