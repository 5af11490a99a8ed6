#pragma once

namespace rules {

// Every random draw of the table rules goes through this, so the game can feed its engine
// generator and bots, tests and benchmarks a seeded one.
struct RandomSource {
    virtual ~RandomSource() = default;
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    virtual int Range(int minInclusive, int maxExclusive) = 0;
    // Uniform float in [0, 1], both ends included.
    virtual float Value01() = 0;

    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        return minInclusive + (maxInclusive - minInclusive) * Value01();
    }
};

}  // namespace rules
