#pragma once
#include <string_view>

#include "match/rules/Side.h"
#include "match/rules/TileValue.h"

namespace rules::test_support {

inline constexpr int Me = 3;   // the human side's flag in these tables
inline constexpr int Foe = 5;  // the computer side's flag

// Tile shorthand: face-up tile of a flag and pattern, or a face-down one.
inline TileValue Up(int flag, int pattern) { return {flag, pattern, true}; }
inline TileValue Down(int flag, int pattern) { return {flag, pattern, false}; }
inline TileValue Blank(bool up = true) { return {0, 0, up}; }

inline Side MakeSide(int flag, std::vector<Column> columns) {
    Side side;
    side.FlagId = flag;
    side.CurrentTiles = std::move(columns);
    return side;
}

}  // namespace rules::test_support
