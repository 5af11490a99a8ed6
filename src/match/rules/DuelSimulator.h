#pragma once
#include <array>

#include "match/rules/ColumnChoice.h"
#include "match/rules/LevelManagerInterface.h"
#include "match/rules/PatternRecycler.h"
#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/Side.h"
#include "match/rules/TileDealer.h"
#include "match/rules/TurnRules.h"
#include "match/rules/Vector2Int.h"

namespace rules {

// How a simulated side picks its column.
enum class SidePolicy {
    // The computer opponent's choice (forced column, else level-1 second / OrderInsert / random).
    Computer,
    // A player who taps the forced column when there is one, else any accepting column.
    HumanLike,
};

// How a simulated duel ended.
enum class DuelResult {
    Win,      // the human side finished all its columns
    Fail,     // the computer side finished all its columns
    Stalled,  // the push budget ran out
    Blocked,  // the side to move could not push: no column accepts the tile, or its forced column refuses
};

struct DuelSetup {
    int LevelIndex = 2;
    Vector2Int TileCount{3, 3};
    float WinControlFactor = 0.0f;
    int MeFlagId = 1;
    RuleSwitches Switches;
    std::array<SidePolicy, 2> Policies{SidePolicy::Computer, SidePolicy::Computer};
    bool OrderInsert = false;
    // The computer side's finished columns are recycled too (the opponent as a character).
    bool IsCharacter = true;
    int PushBudget = 5000;
};

struct DuelOutcome {
    DuelResult Result = DuelResult::Stalled;
    int Pushes = 0;
    int HumanPushes = 0;
    // HumanSide, ComputerSide, or -1 when nobody won.
    int Winner = -1;
    Vector2Int TileCount;
    float Difficulty = 0.0f;
};

// Plays whole duels on pure data: deal, first side, turns until one side has finished all its
// columns. Buffers are kept between duels, so a warmed-up simulator allocates nothing.
class DuelSimulator {
public:
    DuelOutcome Play(const DuelSetup& setup, RandomSource& random);

    // A regular level as the policy sets it up: difficulty, then table size, then the duel.
    // Every tenth level is a tournament level at the given stage.
    DuelOutcome PlayLevel(const LevelManagerInterface& policy, DuelSetup setup, int tournamentStage,
                          RandomSource& random);

    const Side& GetSide(int index) const { return sides_[static_cast<size_t>(index)]; }
    const DealResult& LastDeal() const { return deal_; }

private:
    int ChooseFor(int sideIndex, const DuelSetup& setup, RandomSource& random) const;

    TileDealer dealer_;
    DealResult deal_;
    std::array<Side, 2> sides_;
    PatternRecycler recycler_;
    TileValue currentTile_;
};

}  // namespace rules
