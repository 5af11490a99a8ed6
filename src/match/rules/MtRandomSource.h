#pragma once
#include <cstdint>
#include <random>

#include "match/rules/RandomSource.h"

namespace rules {

// A seeded Mersenne-twister source for bots, tests, benchmarks and the balance simulator.
class MtRandomSource final : public RandomSource {
public:
    explicit MtRandomSource(uint32_t seed = 5489u) : generator_(seed) {}

    void Seed(uint32_t seed) { generator_.seed(seed); }

    using RandomSource::Range;

    int Range(int minInclusive, int maxExclusive) override {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(generator_);
    }

    float Value01() override {
        // 24 random bits spread over [0, 1] with both ends reachable.
        return static_cast<float>(generator_() >> 8) * (1.0f / 16777215.0f);
    }

private:
    std::mt19937 generator_;
};

}  // namespace rules
