#pragma once

#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/Side.h"
#include "match/rules/TileValue.h"

namespace rules {

// How a side that plays by itself picks a column (the computer side, and the human side's robot
// and hint pushes).
struct ColumnChoice {
    // Regular level index; level 1 takes the second acceptable column when there are several.
    int LevelIndex = 0;
    // Take the lowest acceptable column instead of a random one (computer side only).
    bool OrderInsert = false;
};

// Which of count (> 0) accepting columns, in index order, a side that plays by itself takes: on
// level 1 with more than one the second, with OrderInsert the first, else a uniform draw.
// R is RandomSource or a generator's own type (its draws then inline).
template <class R>
int PickAccepting(int count, const ColumnChoice& choice, R& random) {
    if (choice.LevelIndex == 1 && count > 1) return 1;
    if (choice.OrderInsert) return 0;
    return random.Range(0, count);
}

// The forced column for the tile when there is one; otherwise the acceptable columns in index
// order: on level 1 with more than one the second, with OrderInsert the first, else a uniform draw.
// A finished forced column refuses every tile; it is passed over for the accepting columns.
// -1 when no column accepts the tile.
int ChooseColumn(const Side& side, const TileValue& tile, const ColumnChoice& choice, RandomSource& random,
                 const RuleSwitches& switches);

}  // namespace rules
