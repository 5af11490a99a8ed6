/*
 * Tests how a table is dealt: which flags the two sides get, how tile numbers are mixed over the
 * columns, and how the win-control factor turns computer tiles into human ones. Regular deals are
 * checked by counting tiles per flag and pattern, so the expectations do not depend on the order a
 * seed happens to give. Scripted and counting random sources check the number of draws too, so a
 * draw added to or dropped from the dealer fails here even when the tiles still look right.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ScriptedRandom.h"
#include "match/rules/MtRandomSource.h"
#include "match/rules/RandomList.h"
#include "match/rules/TileDealer.h"

namespace rules::test_support {
namespace {

const RuleSwitches Plain{};
const RuleSwitches TopTile{.ShowTopTile = true};

// Tiles per (flag, pattern) over both sides.
std::map<std::pair<int, int>, int> CountTiles(const DealResult& deal) {
    // A flag and pattern that was not dealt gets no entry at all, so the size of the map is the
    // number of different tiles on the table.
    std::map<std::pair<int, int>, int> counts;
    for (const DealColumns* side : {&deal.Human, &deal.Computer}) {
        for (const auto& column : *side) {
            for (const Vector2Int& tile : column) ++counts[{tile.x, tile.y}];
        }
    }
    return counts;
}

int CountFlag(const DealColumns& columns, int flag) {
    int count = 0;
    for (const auto& column : columns) {
        for (const Vector2Int& tile : column) count += tile.x == flag ? 1 : 0;
    }
    return count;
}

// x is the number of columns per side and also the number of patterns; y is the number of tiles in
// a column. Both wide and square tables are covered.
const Vector2Int Sizes[] = {{2, 2}, {3, 3}, {4, 4}, {6, 4}, {7, 3}, {5, 3}};

TEST(TileDealerTest, FairDealGivesEachSideYTilesOfEachPattern) {
    TileDealer dealer;
    DealResult deal;
    MtRandomSource random(11);
    // One dealer and one result serve all the deals, so tiles left over from a larger earlier deal
    // would break the counts of the next one.
    for (const RuleSwitches& switches : {Plain, TopTile}) {
        for (const Vector2Int size : Sizes) {
            const DealSettings settings{.TileCount = size, .WinControlFactor = 0.0f, .MeFlagId = 4};
            dealer.InitTilesForRegularGameplay(settings, switches, random, deal);
            // An assertion that stops the test, because the next line indexes the first column.
            ASSERT_EQ(deal.Human.size(), static_cast<size_t>(size.x));
            ASSERT_EQ(deal.Human[0].size(), static_cast<size_t>(size.y));
            EXPECT_FALSE(deal.TowardUp);
            EXPECT_EQ(deal.FlagIds[0], 4);
            const auto counts = CountTiles(deal);
            // Two flags times x patterns: a 7x3 deal has 14 different tiles with 3 copies of each,
            // which makes the 42 tiles of both sides.
            EXPECT_EQ(counts.size(), static_cast<size_t>(2 * size.x)) << size.x << "x" << size.y;
            for (int p = 0; p < size.x; ++p) {
                EXPECT_EQ(counts.at({deal.FlagIds[0], p}), size.y);
                EXPECT_EQ(counts.at({deal.FlagIds[1], p}), size.y);
            }
        }
    }
}

TEST(TileDealerTest, FullFactorTurnsEveryComputerTileInHumanColumns) {
    TileDealer dealer;
    DealResult deal;
    MtRandomSource random(12);
    for (const Vector2Int size : Sizes) {
        const DealSettings settings{.TileCount = size, .WinControlFactor = 1.0f, .MeFlagId = 2};
        dealer.InitTilesForRegularGameplay(settings, Plain, random, deal);
        const int me = deal.FlagIds[0];
        const int foe = deal.FlagIds[1];
        EXPECT_EQ(CountFlag(deal.Human, foe), 0);
        // The computer's columns are untouched: the computer tiles left are all there, and every
        // computer number dealt to the human side became a human tile of the same pattern.
        const int converted = size.x * size.y - CountFlag(deal.Computer, foe);
        // With no computer tile left in them, the human columns hold x * y human tiles. If a 2x2
        // deal leaves 3 computer tiles in the computer's columns, converted is 1 and the human
        // flag totals 4 + 1 = 5.
        EXPECT_EQ(CountFlag(deal.Human, me), size.x * size.y);
        EXPECT_EQ(CountFlag(deal.Human, me) + CountFlag(deal.Computer, me), size.x * size.y + converted);
        const auto counts = CountTiles(deal);
        for (int p = 0; p < size.x; ++p) {
            // At factor 1 a pattern can lose all its computer tiles, and map::at throws on a
            // missing key, so an absent tile counts as 0. Conversion changes the flag but not the
            // pattern, which keeps the sum at 2 * y.
            const auto at = [&](int flag) { return counts.count({flag, p}) ? counts.at({flag, p}) : 0; };
            EXPECT_EQ(at(me) + at(foe), 2 * size.y);
        }
    }
}

TEST(TileDealerTest, ConvertedTilesCountsTheComputerTilesTurned) {
    TileDealer dealer;
    DealResult deal;
    MtRandomSource random(14);
    for (const RuleSwitches& switches : {Plain, TopTile}) {
        // Between 0 and 1 the number of turned tiles depends on the draws, so the expected value
        // is worked out from the computer tiles that remain, not from the factor.
        for (const float factor : {0.0f, 0.3f, 0.7f, 1.0f}) {
            for (const Vector2Int size : Sizes) {
                const DealSettings settings{.TileCount = size, .WinControlFactor = factor, .MeFlagId = 3};
                dealer.InitTilesForRegularGameplay(settings, switches, random, deal);
                // Every computer number not dealt as a computer tile was turned.
                const int foe = deal.FlagIds[1];
                const int kept = CountFlag(deal.Human, foe) + CountFlag(deal.Computer, foe);
                EXPECT_EQ(deal.ConvertedTiles, size.x * size.y - kept) << size.x << "x" << size.y << " " << factor;
            }
        }
    }
}

TEST(TileDealerTest, ShowTopTileKeepsEntryTilesAndConvertsBehindThem) {
    TileDealer dealer;
    DealResult deal;
    MtRandomSource random(13);
    const DealSettings settings{.TileCount = {4, 3}, .WinControlFactor = 1.0f, .MeFlagId = 6};
    dealer.InitTilesForRegularGameplay(settings, TopTile, random, deal);
    // Index 0 of a column is its entry tile. It keeps its side's flag and takes the column index
    // as its pattern; at factor 1 each tile behind it ends up with the human flag, on the computer
    // side too.
    for (int i = 0; i < 4; ++i) {
        const auto& human = deal.Human[static_cast<size_t>(i)];
        const auto& computer = deal.Computer[static_cast<size_t>(i)];
        EXPECT_EQ(human[0], (Vector2Int{deal.FlagIds[0], i}));
        EXPECT_EQ(computer[0], (Vector2Int{deal.FlagIds[1], i}));
        for (size_t j = 1; j < 3; ++j) {
            EXPECT_EQ(human[j].x, deal.FlagIds[0]);
            EXPECT_EQ(computer[j].x, deal.FlagIds[0]);
        }
    }
}

TEST(TileDealerTest, TutorialDealIsFixedWhateverTheDraws) {
    TileDealer dealer;
    DealResult deal;
    for (uint32_t seed : {1u, 2u, 3u}) {
        MtRandomSource random(seed);
        // The 4x4 size and the factor of 0.5 are there to be ignored: the tutorial table has two
        // columns of two tiles per side and converts nothing.
        const DealSettings settings{
            .TileCount = {4, 4}, .WinControlFactor = 0.5f, .MeFlagId = 9, .NewPlayerLevel = true};
        dealer.InitTilesForRegularGameplay(settings, Plain, random, deal);
        const int me = 9;
        // The computer's flag is not fixed by the tutorial settings here, so it is read back from
        // the deal.
        const int foe = deal.FlagIds[1];
        const DealColumns expected{{{foe, 0}, {me, 0}}, {{foe, 1}, {me, 1}}};
        EXPECT_EQ(deal.Human, expected);
        EXPECT_EQ(deal.Computer, expected);
        EXPECT_EQ(deal.ConvertedTiles, 0);
    }
}

TEST(TileDealerTest, FlagChoice) {
    struct Case {
        int meFlagId;
        int expectedMe;
        int flagDraws;  // a shuffle of the other flags: one draw less than their number
    };
    // Flags run from 1 to 15. A human flag of 7 leaves 14 others and so 13 draws; 20 is outside
    // the range, removes none of the 15 and costs 14 draws. Zero and negative values fall back to
    // flag 1.
    const Case cases[] = {{7, 7, 13}, {20, 20, 14}, {0, 1, 13}, {-3, 1, 13}};
    for (const Case& c : cases) {
        ScriptedRandom random;
        const auto flags = TileDealer::ChooseFlagIds(c.meFlagId, random);
        EXPECT_EQ(flags[0], c.expectedMe);
        EXPECT_EQ(random.RangeCalls, c.flagDraws) << c.meFlagId;
        EXPECT_NE(flags[1], flags[0]);
        EXPECT_GE(flags[1], 1);
        EXPECT_LE(flags[1], 15);
    }
    // Above 15 every flag from 1 to 15 stays open for the computer, 15 included.
    MtRandomSource random(5);
    // Sixteen slots let a flag index the vector directly; slot 0 stays unused.
    std::vector<int> seen(16, 0);
    // An even choice gives each flag about 40 of the 600 picks, so a flag with none points to a
    // range that is too short, not to bad luck.
    for (int i = 0; i < 600; ++i) ++seen[static_cast<size_t>(TileDealer::ChooseFlagIds(20, random)[1])];
    for (int f = 1; f <= 15; ++f) EXPECT_GT(seen[static_cast<size_t>(f)], 0) << f;

    // Flags set on the table are used as they are.
    TileDealer dealer;
    DealResult deal;
    const int given[] = {4, 9};
    ScriptedRandom scripted;
    dealer.InitTilesForRegularGameplay({.TileCount = {2, 2}, .FlagIds = given}, Plain, scripted, deal);
    EXPECT_EQ(deal.FlagIds, (std::array<int, 2>{4, 9}));
    EXPECT_EQ(scripted.RangeCalls, 2 * 2 * 2 * 2);  // two draws per mixed position, no flag draws
}

// Counts the draws of a seeded source.
class CountingRandom final : public RandomSource {
public:
    using RandomSource::Range;
    // Forwards to a seeded source, so counting does not change the values the dealer sees.
    explicit CountingRandom(uint32_t seed) : inner_(seed) {}
    int Range(int minInclusive, int maxExclusive) override {
        ++RangeCalls;
        return inner_.Range(minInclusive, maxExclusive);
    }
    float Value01() override {
        ++ValueCalls;
        return inner_.Value01();
    }
    int RangeCalls = 0;
    int ValueCalls = 0;

private:
    MtRandomSource inner_;
};

TEST(TileDealerTest, MixingDrawsAndConversionDraws) {
    TileDealer dealer;
    DealResult deal;
    const int given[] = {4, 9};
    for (const RuleSwitches& switches : {Plain, TopTile}) {
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            // A new source for each deal starts both counters at zero.
            CountingRandom random(seed);
            // Factor 0 converts nothing, so the deal shows where every computer number went.
            dealer.InitTilesForRegularGameplay({.TileCount = {3, 3}, .FlagIds = given}, switches, random, deal);
            // Two sides of three columns: all 3 tiles of a column are mixed normally, giving 18
            // positions, but only the 2 behind the entry tile with ShowTopTile, giving 12.
            const int mixedPositions = switches.ShowTopTile ? 2 * 3 * 2 : 2 * 3 * 3;
            // The flags are given, so no flag shuffle adds to the integer draws: 36 for the plain
            // deal, 24 with ShowTopTile.
            EXPECT_EQ(random.RangeCalls, 2 * mixedPositions);
            // One conversion draw per computer tile in a human column, and with ShowTopTile also per
            // computer tile behind the entry tile of a computer column.
            int expectedDraws = CountFlag(deal.Human, 9);
            if (switches.ShowTopTile) {
                for (const auto& column : deal.Computer) {
                    // Starts at 1 because the entry tile is placed without a conversion draw.
                    for (size_t j = 1; j < column.size(); ++j) expectedDraws += column[j].x == 9 ? 1 : 0;
                }
            }
            EXPECT_EQ(random.ValueCalls, expectedDraws) << seed;
        }
    }
}

TEST(TileDealerTest, TileNumberToVector2Int) {
    const std::array<int, 2> flags{4, 9};
    struct Case {
        int n;
        bool magic;
        float draw;
        Vector2Int tile;
        int draws;
    };
    const Case cases[] = {
        {1, true, 0.0f, {4, 1}, 0},   // a human number is never drawn for
        {4, true, 0.29f, {4, 1}, 1},  // computer pattern 1, below the factor: converted
        {4, true, 0.3f, {9, 1}, 1},   // at the factor: kept
        {5, false, 0.0f, {9, 2}, 0},  // no magic, no draw
    };
    // With 3 patterns, numbers 0 to 2 are human and 3 to 5 are computer tiles; subtracting 3 gives
    // the computer pattern, so 4 becomes pattern 1.
    for (const Case& c : cases) {
        ScriptedRandom random;
        random.Floats = {c.draw};
        EXPECT_EQ(TileDealer::TileNumberToVector2Int(c.n, c.magic, 3, flags, 0.3f, random), c.tile) << c.n;
        EXPECT_EQ(random.ValueCalls, c.draws) << c.n;
    }
    // A factor of 1 converts even on a draw of exactly 1.
    ScriptedRandom one;
    one.Floats = {1.0f};
    // A bare test for a draw below the factor would keep this tile, since 1 is not below 1; a full
    // factor has to convert regardless of the draw.
    EXPECT_EQ(TileDealer::TileNumberToVector2Int(3, true, 3, flags, 1.0f, one), (Vector2Int{4, 0}));
}

TEST(TileDealerTest, SortedDealIsFaceUpByPattern) {
    TileDealer dealer;
    DealResult deal;
    MtRandomSource random(3);
    const int given[] = {4, 9};
    dealer.GenerateSortedTiles({.TileCount = {3, 2}, .FlagIds = given}, Plain, random, deal);
    // The regular deal reports false here.
    EXPECT_TRUE(deal.TowardUp);
    EXPECT_EQ(deal.Human, (DealColumns{{{4, 0}, {4, 0}}, {{4, 1}, {4, 1}}, {{4, 2}, {4, 2}}}));
    EXPECT_EQ(deal.Computer, (DealColumns{{{9, 0}, {9, 0}}, {{9, 1}, {9, 1}}, {{9, 2}, {9, 2}}}));
}

TEST(TileDealerTest, PickTileShiftsTheList) {
    std::vector<Vector2Int> tiles{{1, 0}, {1, 1}, {0, 2}};
    EXPECT_EQ(TileDealer::PickTile(tiles), (Vector2Int{1, 0}));
    // The list keeps its length: the rest moves one place forward and the last tile stays behind
    // as a duplicate. Callers therefore cannot use the size to tell how many tiles are left.
    EXPECT_EQ(tiles, (std::vector<Vector2Int>{{1, 1}, {0, 2}, {0, 2}}));
    std::vector<Vector2Int> empty;
    EXPECT_EQ(TileDealer::PickTile(empty), (Vector2Int{}));
}

TEST(TileDealerTest, ShuffleIsFisherYatesFromTheEnd) {
    std::vector<int> list{10, 20, 30, 40};
    ScriptedRandom random;
    random.Ints = {1, 0, 1};  // k for n = 4, 3, 2: swap(1, 3), swap(0, 2), swap(1, 1)
    RandomList::Shuffle(std::span<int>(list), random);
    // Step by step: 10 40 30 20 after the first swap, 30 40 10 20 after the second, and the third
    // swaps an element with itself.
    EXPECT_EQ(list, (std::vector<int>{30, 40, 10, 20}));
    EXPECT_EQ(random.RangeCalls, 3);
    std::vector<int> one{7};
    RandomList::Shuffle(std::span<int>(one), random);
    RandomList::Shuffle(std::span<int>(), random);
    // Still 3, because lists of one or no elements need no draw.
    EXPECT_EQ(random.RangeCalls, 3);
}

}  // namespace
}  // namespace rules::test_support
