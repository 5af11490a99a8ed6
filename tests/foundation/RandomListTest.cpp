#include "foundation/RandomList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/Context.h"
#include "engine/Random.h"

namespace {

using ZembrikGames::RandomList;

// The next draw of a generator seeded like the context's after `draws` draws.
uint32_t DrawAfter(uint64_t seed, int draws) {
    engine::Random reference;
    reference.Seed(seed);
    for (int i = 0; i < draws; ++i) reference.NextU32();
    return reference.NextU32();
}

TEST(RandomListTest, ShufflingZeroOrOneElementDrawsNothing) {
    engine::Context ctx;
    ctx.random().Seed(3);
    std::vector<int> none;
    std::vector<int> one{42};
    RandomList::Shuffle(none);
    RandomList::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{42});
    EXPECT_EQ(ctx.random().NextU32(), DrawAfter(3, 0));
}

TEST(RandomListTest, NElementsArePermutedWithNMinusOneDraws) {
    engine::Context ctx;
    ctx.random().Seed(3);
    std::vector<int> list(10);
    std::iota(list.begin(), list.end(), 0);
    RandomList::Shuffle(list);
    EXPECT_EQ(ctx.random().NextU32(), DrawAfter(3, 9));
    EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}.begin()));

    // The same seed gives the same order, the game's replays rely on that.
    ctx.random().Seed(3);
    std::vector<int> again(10);
    std::iota(again.begin(), again.end(), 0);
    RandomList::Shuffle(again);
    EXPECT_EQ(again, list);
}

}  // namespace
