#pragma once
#include <cstdint>

#include "match/rules/Duel.h"
#include "match/rules/DuelRunner.h"
#include "match/rules/LevelManager.h"
#include "sim/SimBots.h"
#include "sim/SimOptions.h"
#include "sim/SimRandom.h"
#include "sim/SimStats.h"

namespace sim {

// A duel longer than this is counted as a stall: the longest duels of the regular levels end
// well under a tenth of it.
inline constexpr int PushLimit = 5000;

// Plays one regular level at a time on the duel model, as the game sets it up: the policy in force
// draws difficulty and table size, tournament levels at the stage a player who won every earlier
// one meets; the computer side plays the computer's own choice. Buffers are kept between plays, so
// a warmed-up duel allocates nothing.
class SimDuel {
public:
    // One play from its own seed: the deal, the duel and (with boosters) the stock all follow from it.
    PlayRecord Play(int level, Bot bot, bool boosters, uint64_t playSeed);

private:
    rules::LevelManager levels_;
    rules::Duel duel_;
    SimPlayer human_;
    rules::DuelPolicy computer_;
    SimRandom random_;
    // The stock is drawn from a stream of its own, so that a play with boosters deals the same table
    // as the same play without.
    SimRandom stockRandom_;
};

}  // namespace sim
