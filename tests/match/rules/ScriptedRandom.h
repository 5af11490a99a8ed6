/*
 * Plays back draws queued by a test, front first, and counts the requests, so a test can pin both
 * the result and the number of draws. An empty queue yields the lowest value instead of failing.
 */
#pragma once
#include <deque>
#include <stdexcept>

#include "match/rules/RandomSource.h"

namespace rules::test_support {

// A random source that plays back given draws and counts what was asked of it.
class ScriptedRandom final : public RandomSource {
public:
    using RandomSource::Range;

    std::deque<int> Ints;
    std::deque<float> Floats;
    int RangeCalls = 0;
    int ValueCalls = 0;

    int Range(int minInclusive, int maxExclusive) override {
        ++RangeCalls;
        if (Ints.empty()) return minInclusive;
        const int value = Ints.front();
        Ints.pop_front();
        // The upper bound is skipped for an empty range, so a scripted 0 passes Range(0, 0).
        if (value < minInclusive || (maxExclusive > minInclusive && value >= maxExclusive)) {
            throw std::out_of_range("scripted draw outside the asked range");
        }
        return value;
    }

    float Value01() override {
        ++ValueCalls;
        if (Floats.empty()) return 0.0f;
        const float value = Floats.front();
        Floats.pop_front();
        return value;
    }
};

}  // namespace rules::test_support
