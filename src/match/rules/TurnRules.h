#pragma once

#include "match/rules/RandomSource.h"
#include "match/rules/Side.h"
#include "match/rules/TileValue.h"

namespace rules {

// Side indexes of the table: the human side first.
inline constexpr int HumanSide = 0;
inline constexpr int ComputerSide = 1;

// Who moves in a duel.
struct TurnRules {
    // The side that moves first: drawn uniformly, except that the human side always opens level 1.
    static int FirstSide(int levelIndex, RandomSource& random);

    // The side that moves after a push, from the flag of the new current tile: the side playing that
    // flag (the later one when both do), the same side again for a blank tile, -1 when no side plays it.
    static int NextOne(int currentTileFlagId, int currentSide, int humanFlagId, int computerFlagId) {
        // Arithmetic rather than branches: which flag falls out is what no predictor guesses.
        // Computer 1, else human 0, else -1 (HumanSide is 0 and ComputerSide 1).
        const int computer = currentTileFlagId == computerFlagId ? 1 : 0;
        const int human = currentTileFlagId == humanFlagId ? 1 : 0;
        const int side = computer + (computer | human) - 1;
        return currentTileFlagId == 0 ? currentSide : side;
    }

    // The opening of a face-up-entry table: the current tile takes the first side's flag and pattern 0,
    // and the first table tile (sides, columns, rows in order) of that flag and pattern turns blank.
    // Returns where that tile lies (the current place when there was none).
    static TilePlace ShowTopTileStart(Side& human, Side& computer, TileValue& currentTile, int firstSide);
};

}  // namespace rules
