#pragma once
#include <cstdint>

#include "match/rules/CoinPot.h"
#include "match/rules/Duel.h"
#include "match/rules/DuelRunner.h"
#include "match/rules/LevelManager.h"
#include "match/rules/SortColorsRules.h"
#include "sim/SimBots.h"
#include "sim/SimOptions.h"
#include "sim/SimRandom.h"
#include "sim/SimStats.h"

namespace sim {

// A duel longer than this is counted as a stall: the longest duels of the regular levels end
// well under a tenth of it.
inline constexpr int PushLimit = 5000;

// The coin mode's pot on the rules of rules::CoinPot, as the table scene plays it: refilled at the start
// of a turn when empty, paid whole to the side that pushes. The coins of a refill are all in when the
// push comes (in the game they land 0.1 s apart, over before a side has pushed).
class SimCoinPot final : public rules::DuelObserver {
public:
    void Begin(uint64_t seed) {
        pot_ = {};
        random_.Seed(seed);
    }
    void OnTurn(const rules::Duel& /*duel*/, int /*side*/) override {
        if (pot_.NeedsRefill()) pot_.AddToPot(rules::CoinPot::DrawRefill(rules::CoinPot::DefaultRefillRange, random_));
    }
    void OnPushed(const rules::Duel& /*duel*/, int side) override { pot_.PayTo(side); }
    const rules::CoinPot& Pot() const { return pot_; }

private:
    rules::CoinPot pot_;
    // A stream of its own: the pot changes nothing of the deal or the duel.
    SimRandom random_;
};

// Plays one regular level at a time on the duel model, as the game sets it up: the policy in force
// draws difficulty and table size, tournament levels at the stage a player who won every earlier
// one meets; the computer side plays the computer's own choice. Buffers are kept between plays, so
// a warmed-up duel allocates nothing.
class SimDuel {
public:
    // Levels set up by the given level tables, or by the shipped ones.
    explicit SimDuel(const rules::LevelTables& tables);
    SimDuel();

    // One play from its own seed: the deal, the duel and (with boosters) the stock all follow from it.
    PlayRecord Play(int level, Bot bot, bool boosters, uint64_t playSeed);
    // One play of the level type: sort-colors and coin levels, or a regular level as Play.
    PlayRecord Play(SimMode mode, bool limitedMoves, int level, Bot bot, bool boosters, uint64_t playSeed);

private:
    // Sort-colors level `level` of a player who completes every challenge in time.
    PlayRecord PlaySortColors(int level, bool limitedMoves, uint64_t playSeed);
    // A coin level: the regular duel on a 4 x 3 table at the coin mode's difficulty, with its pot.
    PlayRecord PlayCoins(Bot bot, bool boosters, uint64_t playSeed);
    PlayRecord PlayDealt(int level, Bot bot, bool boosters, uint64_t playSeed, rules::Vector2Int size, float difficulty,
                         rules::DuelObserver* observer = nullptr);

    rules::LevelManager levels_;
    rules::SortColorsDeal sortColors_;
    rules::SortColorsSolver solver_;
    rules::DealResult sortColorsTable_;
    rules::Duel duel_;
    SimPlayer human_;
    rules::DuelPolicy computer_;
    SimRandom random_;
    // The stock is drawn from a stream of its own, so that a play with boosters deals the same table
    // as the same play without.
    SimRandom stockRandom_;
    SimCoinPot pot_;
};

}  // namespace sim
