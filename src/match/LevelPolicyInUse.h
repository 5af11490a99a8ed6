#pragma once
#include <memory>

#include "match/rules/LevelManager.h"
#include "match/rules/LevelTables.h"

// The level policy the table deals by, one per process (a context service): on the tables the program
// read and checked at start (--level-tables FILE or the shipped assets/level_tables.json); where none
// were handed in (tests of the scene), on the shipped file found among the assets.
class LevelPolicyInUse {
public:
    void Use(const rules::LevelTables& tables) { manager_ = std::make_unique<rules::LevelManager>(tables); }
    const rules::LevelManager& Manager();

private:
    std::unique_ptr<rules::LevelManager> manager_;
};
