#pragma once
#include <array>
#include <cstdint>

#include "match/rules/LevelManager.h"
#include "match/rules/PatternRecycler.h"
#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/Side.h"
#include "match/rules/TileDealer.h"
#include "sim/SimOptions.h"
#include "sim/SimRandom.h"
#include "sim/SimStats.h"

namespace sim {

// A duel longer than this is counted as a stall: the longest duels of the regular levels end
// well under a tenth of it.
inline constexpr int PushLimit = 5000;

// Plays one regular level at a time on the table rules alone, as the game sets it up: the policy
// in force draws difficulty and table size, tournament levels at the stage a player who won every
// earlier one meets. Buffers are kept between plays, so a warmed-up duel allocates nothing.
class SimDuel {
public:
    // One play from its own seed: the deal and the duel follow from it.
    PlayRecord Play(int level, Bot bot, bool boosters, uint64_t playSeed);

private:
    int ChooseFor(int sideIndex, Bot bot, int level, rules::RandomSource& random) const;

    rules::LevelManager levels_;
    rules::RuleSwitches switches_;
    rules::TileDealer dealer_;
    rules::DealResult deal_;
    std::array<rules::Side, 2> sides_;
    rules::PatternRecycler recycler_;
    rules::TileValue current_;
    SimRandom random_;
};

}  // namespace sim
