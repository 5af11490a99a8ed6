#pragma once

#include "match/rules/LevelTables.h"
#include "match/rules/RandomSource.h"
#include "match/rules/Vector2Int.h"

namespace rules {

// Every tenth regular level is a tournament level.
constexpr int TournamentLevelEvery = 10;
constexpr bool IsTournamentLevel(int levelIndex) { return levelIndex % TournamentLevelEvery == 0; }
// A regular level lays a key behind one of the human columns: the odd levels from 3 on, outside the tournament.
constexpr bool LaysKey(int levelIndex, bool tournament) { return levelIndex > 2 && !tournament && levelIndex % 2 == 1; }

// The level policy: table size and difficulty of a regular level. A tournament level's
// difficulty follows the persisted tournament stage, which the caller passes in.
class LevelManagerInterface {
public:
    static constexpr float StaticWinRate = 0.9f;

    virtual ~LevelManagerInterface() = default;

    // The WinControlFactor of a level: the chance, per computer tile dealt into a human column,
    // that it is turned into a human tile.
    virtual float GetDifficulty(int levelIndex, bool isTournament, int tournamentStage, RandomSource& random) const = 0;
    // Columns per side (x) and tiles per column (y), after a fresh difficulty draw: the level's fixed
    // size when it has one, otherwise drawn (fewer columns on a fair level); the tournament size on a
    // tournament level.
    virtual Vector2Int GetTileCount(int levelIndex, bool isTournament, int tournamentStage,
                                    RandomSource& random) const = 0;
};

// One variant of the policy, on its tables. Every call first makes the base draw (with the tables'
// chance a difficulty in their range, else 0), also when a fixed value replaces it; then the level's
// fixed difficulty, else (from the variant's level on) a drawn hard or fair level, and fair levels at
// the variant's spacing; a tournament level takes its stage's difficulty.
class LevelPolicy final : public LevelManagerInterface {
public:
    LevelPolicy(const LevelTables& tables, const LevelTables::Variant& variant) : tables_(tables), variant_(variant) {}

    float GetDifficulty(int levelIndex, bool isTournament, int tournamentStage, RandomSource& random) const override;
    Vector2Int GetTileCount(int levelIndex, bool isTournament, int tournamentStage,
                            RandomSource& random) const override;

    // The stage's difficulty; a stage past the last (or before the first) plays as the last.
    float GetTournamentDifficulty(int stage) const;
    Vector2Int GetTournamentTileCount() const { return tables_.TournamentTableSize; }

private:
    const LevelTables& tables_;
    const LevelTables::Variant& variant_;
};

}  // namespace rules
