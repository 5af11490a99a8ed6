/*
 * How a match stands: in play, lost or won.
 */
#pragma once
#include <cstdint>

enum class GameStatus : int32_t {
    Playing = 0,
    Fail = 1,
    Win = 2,
};
