#pragma once

#include "match/rules/LevelManagerA.h"
#include "match/rules/LevelManagerB.h"
#include "match/rules/LevelManagerC.h"
#include "match/rules/LevelManagerDefault.h"
#include "match/rules/LevelManagerInterface.h"

namespace rules {

// The level policy: one instance of each variant, and the one in force (A, never changed). The
// game keeps one LevelManager per process.
class LevelManager {
public:
    LevelManager() = default;
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    LevelManagerDefault Default;
    LevelManagerA A;
    LevelManagerB B;
    LevelManagerC C;
    const LevelManagerInterface* const Manager = &A;
};

}  // namespace rules
