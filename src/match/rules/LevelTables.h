#pragma once
#include <string>
#include <vector>

#include "match/rules/Vector2Int.h"

namespace rules {

// A level's fixed value in a table: its difficulty or its table size.
template <class T>
struct LevelValue {
    int Level = 0;
    T Value{};
};

// The tables a designer tunes for the level policy: difficulties, table sizes, the variants and the
// tournament stages. The rules hold none of these values; they are read from assets/level_tables.json
// by the level-tables loader (src/leveltables), which checks every entry before the rules see it.
struct LevelTables {
    // One variant of the policy.
    struct Variant {
        // Fixed difficulty (the WinControlFactor) of the levels that have one, in level order.
        std::vector<LevelValue<float>> Difficulty;
        // Levels FairFrom, FairFrom + FairEvery, … are fair (difficulty 0) unless they have a fixed one.
        int FairFrom = 0;
        int FairEvery = 0;
        // Fixed table sizes of this variant; empty: the shared ones.
        std::vector<LevelValue<Vector2Int>> TableSizes;
        // From this level on a drawn chance of a hard level replaces the base draw (0: never); the
        // chance falls from LevelManagerInterface::StaticWinRate by one point a level to HardChanceFloor.
        int HardChanceFrom = 0;
        float HardChanceFloor = 0.0f;
    };

    // The draw every variant makes first: with chance DrawnChance a difficulty in [DrawnMin, DrawnMax], else 0.
    float DrawnChance = 0.0f;
    float DrawnMin = 0.0f;
    float DrawnMax = 0.0f;
    // A level without a fixed size: columns from DrawnColumns.x to .y (FairColumns on a fair level), rows
    // from DrawnRows.x to .y, all inclusive.
    Vector2Int DrawnColumns;
    Vector2Int FairColumns;
    Vector2Int DrawnRows;
    // Fixed table sizes shared by the variants that have none of their own.
    std::vector<LevelValue<Vector2Int>> TableSizes;
    // The difficulty of each tournament stage (quarter-final, semi-final, final); a later stage plays as
    // the last one.
    std::vector<float> StageDifficulty;
    Vector2Int TournamentTableSize;

    Variant Default;
    Variant A;
    Variant B;
    Variant C;
    // The variant in force: "default", "A", "B" or "C".
    std::string InForce = "A";
};

}  // namespace rules
