#pragma once
#include <cstdint>

namespace rules {

// The five boosters, and None for no booster. The game knows them as BufferType; the enumerator names are
// part of the persisted keys: never rename them.
enum class Booster : int32_t { Hint = 0, TurnOverColumn = 1, Robot = 2, FlipTiles = 3, ReplaceTheTile = 4, None = -1 };

}  // namespace rules
