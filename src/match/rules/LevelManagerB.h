#pragma once

#include "match/rules/LevelManagerInterface.h"

namespace rules {

// As LevelManagerDefault up to level 8; from 10 on the chance of a hard level drops by one point
// a level from StaticWinRate to 0.75.
class LevelManagerB final : public LevelManagerInterface {
public:
    float GetDifficulty(int levelIndex, bool isTournament, int tournamentStage,
                        RandomSource& random) const override;
};

}  // namespace rules
