#pragma once

namespace rules {

// Two integers: a table size (x = columns per side, y = tiles per column) or a dealt tile
// (x = flag id, y = pattern id).
struct Vector2Int {
    int x = 0;
    int y = 0;

    friend bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

}  // namespace rules
