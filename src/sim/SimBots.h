#pragma once

#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/Side.h"
#include "match/rules/TileValue.h"

namespace sim {

// What a player sees when it picks a column: its side, the other side and the current tile.
struct TableView {
    const rules::Side& Me;
    const rules::Side& Opponent;
    const rules::TileValue& Current;
    const rules::RuleSwitches& Switches;
    int LevelIndex = 0;
};

// The automatic push (the human controller's hint and robot push, and the computer's choice):
// the forced column, else a random accepting column (the second one on level 1). -1 when none accepts.
int CarelessColumn(const TableView& view, rules::RandomSource& random);

// A player who looks one push ahead: the forced column when there is one; otherwise the accepting
// column that finishes a column, lengthens its own run of one pattern, keeps the turn (a face-up
// own or blank tile falls out) or at least hands the opponent nothing it can use, ties drawn at
// random. Face-down tiles are not peeked at. -1 when no column accepts.
int CarefulColumn(const TableView& view, rules::RandomSource& random);

}  // namespace sim
