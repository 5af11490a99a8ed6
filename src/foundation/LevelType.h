#pragma once
#include <cstdint>

// The kinds of level the table scene sets up.
enum class LevelType : int32_t {
    Default = 0,      // the regular duel against the computer
    SortColors = 1,   // the sort-colors puzzle
    DoubleMoney = 2,  // the coin mode
};
