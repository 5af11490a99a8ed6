#pragma once

#include "match/rules/LevelManagerInterface.h"
#include "match/rules/LevelTables.h"

namespace rules {

// The level policy: one instance of each variant on the given tables, and the one in force (the
// tables name it; an unknown name is A, which the loader never lets through). The game keeps one
// LevelManager per process.
class LevelManager {
public:
    explicit LevelManager(LevelTables tables);
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    const LevelTables& Tables() const { return tables_; }

private:
    // First, so that the variants' references to it are bound to a built object.
    const LevelTables tables_;

public:
    const LevelPolicy Default;
    const LevelPolicy A;
    const LevelPolicy B;
    const LevelPolicy C;
    const LevelManagerInterface* const Manager;
};

}  // namespace rules
