#pragma once
#include <array>

#include "match/rules/Booster.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/Side.h"
#include "match/rules/TileValue.h"

namespace rules {

// What a player sees before a push when deciding on a booster.
struct BoosterView {
    const Side* Me = nullptr;
    const Side* Opponent = nullptr;
    TileValue Current;
    // Which boosters can be pressed now: shown, not masked, and payable the way this player pays.
    std::array<bool, 5> Available{};
    // The player's own turns since the last booster (or since the level began).
    int TurnsSinceLastBooster = 0;
};

// A player's own turns between two boosters at the least.
inline constexpr int kTurnsBetweenBoosters = 3;
// Turns without any booster after which a player lets the robot play for a while.
inline constexpr int kTurnsBeforeRobot = 8;

// The booster a player with a normal stock presses before this push, or None. In order of preference:
// turn over a column when one of the player's columns is one tile from done or the opponent has finished
// half of its columns; flip the opponent's tiles when half of them lie face up; arm the replacement when the
// opponent has a finished column; a hint when the current tile fits nowhere by its pattern (the push would be
// a guess); the robot after a long stretch without boosters. At most one every kTurnsBetweenBoosters turns.
Booster ChooseBooster(const BoosterView& view, const RuleSwitches& switches);

}  // namespace rules
