#pragma once

#include "match/rules/LevelManagerInterface.h"

namespace rules {

// The variant in force: a fixed difficulty over levels 2 to 9, then a drawn one, fair on every
// third level from 10.
class LevelManagerA final : public LevelManagerInterface {
public:
    float GetDifficulty(int levelIndex, bool isTournament, int tournamentStage,
                        RandomSource& random) const override;
};

}  // namespace rules
