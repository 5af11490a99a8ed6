#pragma once

#include "match/rules/LevelManagerInterface.h"

namespace rules {

// Difficulty falls 0.5, 0.4, 0.3, 0.2, 0.1, 0.1, 0.1 over levels 2 to 8; from 9 on a drawn
// difficulty, fair on every multiple of 5.
class LevelManagerDefault final : public LevelManagerInterface {
public:
    float GetDifficulty(int levelIndex, bool isTournament, int tournamentStage,
                        RandomSource& random) const override;
};

}  // namespace rules
