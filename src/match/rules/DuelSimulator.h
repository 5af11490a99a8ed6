#pragma once
#include <array>

#include "match/rules/Duel.h"
#include "match/rules/DuelRunner.h"
#include "match/rules/LevelManagerInterface.h"
#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/Vector2Int.h"

namespace rules {

// How a simulated side picks its column.
enum class SidePolicy {
    // The game's automatic push (forced column, else level-1 second / OrderInsert / random): the
    // computer opponent, and the human side's robot and hint.
    Computer,
    // A player who taps the forced column when there is one, else any accepting column.
    HumanLike,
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

// Plays whole duels of a set-up on the duel model (Duel, PlayDuel) with one of two fixed column
// policies per side. The model's buffers are kept between duels, so a warmed-up simulator
// allocates nothing.
class DuelSimulator {
public:
    DuelOutcome Play(const DuelSetup& setup, RandomSource& random);

    // A regular level as the policy sets it up: difficulty, then table size, then the duel.
    // Every tenth level is a tournament level at the given stage.
    DuelOutcome PlayLevel(const LevelManagerInterface& policy, DuelSetup setup, int tournamentStage,
                          RandomSource& random);

    const Side& GetSide(int index) const { return duel_.Sides()[static_cast<size_t>(index)]; }
    const DealResult& LastDeal() const { return duel_.LastDeal(); }
    const Duel& GetDuel() const { return duel_; }

private:
    Duel duel_;
};

}  // namespace rules
