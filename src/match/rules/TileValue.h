#pragma once
#include <vector>

namespace rules {

// One tile on the table as the rules see it: its tile set, its pattern and which face shows.
struct TileValue {
    int FlagId = 0;  // 0 = blank tile
    int TextureId = 0;
    bool TowardUp = true;

    bool IsBlank() const { return FlagId == 0; }
    friend bool operator==(const TileValue&, const TileValue&) = default;
};

// Where a tile lies: a side's column and row, or (Side = -1) the current tile in the centre.
struct TilePlace {
    int Side = -1;
    int Column = 0;
    int Row = 0;

    bool IsCurrent() const { return Side < 0; }
    static TilePlace Current() { return {}; }
    friend bool operator==(const TilePlace&, const TilePlace&) = default;
};

// A column of tiles; index 0 is the front end, nearest the table centre, where tiles enter.
using Column = std::vector<TileValue>;

}  // namespace rules
