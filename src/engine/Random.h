#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one engine random generator; every random draw of the game goes through it.
class Random {
public:
    Random() : engine_(std::random_device{}()) {}
    void Seed(uint64_t seed) { engine_.seed(static_cast<std::mt19937::result_type>(seed ^ (seed >> 32))); }

    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        return static_cast<int>(minInclusive + static_cast<int64_t>(Bounded(span)));
    }
    // Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive) {
        return minInclusive + (maxInclusive - minInclusive) * Value();
    }
    // Uniform float in [0, 1].
    float Value() { return static_cast<float>(engine_() >> 8) * (1.0f / 16777215.0f); }
    uint32_t NextU32() { return engine_(); }

private:
    // Lemire's unbiased bounded draw.
    uint32_t Bounded(uint32_t span) {
        uint64_t m = static_cast<uint64_t>(engine_()) * span;
        uint32_t low = static_cast<uint32_t>(m);
        if (low < span) {
            const uint32_t threshold = static_cast<uint32_t>(-span) % span;
            while (low < threshold) {
                m = static_cast<uint64_t>(engine_()) * span;
                low = static_cast<uint32_t>(m);
            }
        }
        return static_cast<uint32_t>(m >> 32);
    }
    std::mt19937 engine_;
};

}  // namespace engine
