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

// A column of tiles; index 0 is the front end, nearest the table centre, where tiles enter.
using Column = std::vector<TileValue>;

}  // namespace rules
