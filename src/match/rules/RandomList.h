#pragma once
#include <span>
#include <utility>

#include "match/rules/RandomSource.h"

namespace rules {

// In-place list shuffle of the rules: Fisher-Yates from the end.
struct RandomList {
    // Draws exactly n - 1 numbers for n elements; 0 or 1 elements draw nothing.
    // R is RandomSource or a generator's own type (its draws then inline).
    template <class T, class R>
    static void Shuffle(std::span<T> list, R& random) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = random.Range(0, n);
            n -= 1;
            std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
        }
    }
};

}  // namespace rules
