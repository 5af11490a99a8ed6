#pragma once
#include <cstdint>

#include "match/rules/XoshiroRandom.h"

namespace sim {

using rules::SplitMix64;

// The seed of one play: depends only on the run's seed, the level and the play number, so a
// play's result is the same whatever thread plays it and in whatever order.
inline uint64_t PlaySeed(uint64_t runSeed, int level, int play) {
    return SplitMix64(SplitMix64(runSeed) ^
                      (static_cast<uint64_t>(static_cast<uint32_t>(level)) << 32 | static_cast<uint32_t>(play)));
}

// The generator of every play: the rules run its draws inlined (rules::WithConcreteRandom).
using SimRandom = rules::XoshiroRandom;

}  // namespace sim
