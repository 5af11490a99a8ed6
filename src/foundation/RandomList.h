#pragma once
#include <iterator>
#include <utility>

#include "engine/Context.h"
#include "engine/Random.h"

namespace ZembrikGames {

class RandomList {
public:
    // Shuffles the list in place (Fisher–Yates from the end) with the engine's generator; n elements
    // draw n − 1 numbers, so 0 or 1 elements draw nothing.
    template <class List>
    static void Shuffle(List& list) {
        engine::Random& rng = engine::Context::Current().random();
        int n = static_cast<int>(std::size(list));
        while (n > 1) {
            const int k = rng.Range(0, n);
            n -= 1;
            using std::swap;
            swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
};

}  // namespace ZembrikGames
