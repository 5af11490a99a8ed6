#pragma once
#include <cstdint>
#include <typeinfo>

#include "match/rules/RandomSource.h"

namespace rules {

// SplitMix64: turns a seed into well-spread 64-bit states.
inline uint64_t SplitMix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// xoshiro256**: a cheap generator that can be re-seeded for every duel (a Mersenne twister's
// seeding alone would cost more than a small duel). The balance simulator plays on it.
class XoshiroRandom final : public RandomSource {
public:
    explicit XoshiroRandom(uint64_t seed = 1) { Seed(seed); }

    void Seed(uint64_t seed) {
        for (uint64_t& s : s_) {
            seed = SplitMix64(seed);
            s = seed;
        }
    }

    uint64_t Next() {
        const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }

    using RandomSource::Range;

    int Range(int minInclusive, int maxExclusive) override {
        if (maxExclusive <= minInclusive) return minInclusive;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
        // Multiply-shift on 32 random bits: the bias is below 2^-32 * span, far under sampling noise.
        return minInclusive + static_cast<int>(((Next() >> 32) * span) >> 32);
    }

    float Value01() override {
        // 24 random bits spread over [0, 1] with both ends reachable, as the game's generators do.
        return static_cast<float>(Next() >> 40) * (1.0f / 16777215.0f);
    }

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t s_[4]{};
};

// Calls f with the generator as its own type when it is the xoshiro generator, so that the draws of
// a rule's loop are inlined instead of called through the interface one by one; else with the
// interface. Either way the same draws in the same order.
template <class F>
decltype(auto) WithConcreteRandom(RandomSource& random, F&& f) {
    if (typeid(random) == typeid(XoshiroRandom)) return f(static_cast<XoshiroRandom&>(random));
    return f(random);
}

}  // namespace rules
