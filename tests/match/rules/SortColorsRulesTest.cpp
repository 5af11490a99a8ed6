/*
 * Covers the colour-sorting mode's table sizes, move budgets, deals and solver, and then the coin
 * pot. A deal holds the columns and a move limit, where -1 means none, plus the scramble steps
 * that produced the table. Play is simulated on a real Side: the loose tile is pushed into a
 * column, and the tile that falls out becomes the next loose one. Replaying the scramble backwards
 * shows that a dealt table can be solved within its budget, and the solver is then measured
 * against the same limit.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "match/rules/CoinPot.h"
#include "match/rules/MtRandomSource.h"
#include "match/rules/SortColorsRules.h"

namespace rules {
namespace {

const RuleSwitches Plain{};

// Counts tiles by colour, which is the pair's y. A colour that does not occur has no key, so
// callers use count() to test for absence, while at() throws if an expected colour is missing.
std::map<int, int> CountColours(const DealColumns& columns) {
    std::map<int, int> counts;
    for (const auto& column : columns) {
        for (const Vector2Int& tile : column) ++counts[tile.y];
    }
    return counts;
}

TEST(SortColorsRulesTest, TableSizeFollowsTheStepTheLimitAndTheFirstChallenge) {
    struct Row {
        int level, step, begin;
        bool limited;
        Vector2Int size;
    };
    // In every row level equals begin plus step. The two step-3 rows show that begin matters too:
    // 6 x 4 when it is 1 and 7 x 5 when it is 6. Rows with a move limit keep three tiles per
    // column.
    const Row rows[] = {
        {1, 0, 1, true, {2, 3}},  {1, 0, 1, false, {2, 3}}, {7, 2, 5, true, {5, 3}},  {10, 4, 6, true, {8, 3}},
        {3, 2, 1, true, {4, 3}},  {2, 1, 1, true, {3, 3}},  {5, 4, 1, false, {8, 4}}, {4, 3, 1, false, {6, 4}},
        {6, 0, 6, false, {4, 4}}, {9, 3, 6, false, {7, 5}},
    };
    for (const Row& row : rows) {
        const SortColorsLevel level{row.level, row.step, row.begin, 0, row.limited};
        EXPECT_EQ(SortColorsRules::TileCount(level), row.size) << "level " << row.level;
    }
}

TEST(SortColorsRulesTest, BudgetCountsTheScrambleAColumnAndTheShrinkingMargin) {
    // Begin level 5, level 7 (step 2), no challenge completed: 5 + 0 + 3 + 5 x 3 + 1.
    const SortColorsLevel level{7, 2, 5, 0, true};
    EXPECT_EQ(SortColorsRules::ScrambleSteps(5, 0, 0), 5);
    EXPECT_EQ(SortColorsRules::MoveBudget({5, 3}, level, 0), 24);
    // Twelve completed challenges add eight.
    EXPECT_EQ(SortColorsRules::ScrambleSteps(5, 12, 0), 13);
    EXPECT_EQ(SortColorsRules::MoveBudget({5, 3}, {7, 2, 5, 12, true}, 0), 32);
    // A non-zero last argument replaces the computed value: 7 instead of 13 here, and 40 instead
    // of 24 moves below. Zero means compute it.
    EXPECT_EQ(SortColorsRules::ScrambleSteps(5, 12, 7), 7);
    EXPECT_EQ(SortColorsRules::MoveBudget({5, 3}, level, 40), 40);
}

TEST(SortColorsRulesTest, FirstLevelsAreTheTutorialTableWithoutALimit) {
    MtRandomSource random(3);
    // The same deal object is passed to each call, so Deal has to replace whatever the previous
    // one left in it.
    SortColorsDeal deal;
    for (const bool limited : {false, true}) {
        SortColorsSettings settings;
        settings.Level = {1, 0, 1, 0, limited};
        settings.TileCount = {2, 3};
        SortColorsRules::Deal(settings, random, deal);
        // The table is fixed, so both passes must match although the generator is not reseeded.
        // Each column holds two tiles of one colour and one of the other.
        const DealColumns expected{{{0, 1}, {0, 1}, {0, 2}}, {{0, 2}, {0, 2}, {0, 1}}};
        EXPECT_EQ(deal.Columns, expected);
        EXPECT_EQ(deal.Moves, -1);
    }
    SortColorsSettings second;
    second.Level = {2, 1, 1, 0, true};
    SortColorsRules::Deal(second, random, deal);
    // The second level still gets no budget although its limit flag is set, but unlike a fixed
    // table it does record a scramble.
    EXPECT_EQ(deal.Moves, -1);
    EXPECT_FALSE(deal.Scramble.empty());
}

// Over many seeds and sizes: the scrambled table holds Y tiles of each colour, is not sorted, and
// pushing the loose tile into the scramble's columns in the opposite order is accepted push by push,
// sorts every column and leaves the colour-0 tile loose, within the level's budget.
TEST(SortColorsRulesTest, ReplayingTheScrambleForwardSolvesTheTableWithinTheBudget) {
    const Vector2Int sizes[] = {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {8, 3}, {4, 4}, {7, 5}, {8, 5}, {2, 2}};
    MtRandomSource random(11);
    SortColorsDeal deal;
    Side side;
    int games = 0;
    for (const Vector2Int size : sizes) {
        for (int completed : {0, 3, 12}) {
            for (int seed = 0; seed < 60; ++seed) {
                // Reseeding for each game makes a failure reproducible from its own seed, size and
                // completed count, without replaying the games before it.
                random.Seed(static_cast<uint32_t>(seed * 977 + size.x * 31 + size.y + completed));
                SortColorsSettings settings;
                // Levels run from 3 to 7 with begin 2, which keeps the tutorial levels without a
                // limit out of the sample; the budget check below needs a real limit.
                settings.Level = {3 + seed % 5, seed % 5, 2, completed, true};
                settings.TileCount = size;
                SortColorsRules::Deal(settings, random, deal);
                ASSERT_EQ(deal.Columns.size(), static_cast<size_t>(size.x));
                const auto counts = CountColours(deal.Columns);
                EXPECT_EQ(counts.count(0), 0u) << "the colour-0 tile is loose, not on the table";
                for (int c = 1; c <= size.x; ++c) EXPECT_EQ(counts.at(c), size.y);
                EXPECT_FALSE(SortColorsRules::IsSolved(deal.Columns));
                // This is a lower bound, since the scramble may take more steps than the computed
                // number.
                EXPECT_GE(static_cast<int>(deal.Scramble.size()), SortColorsRules::ScrambleSteps(size.x, completed, 0));
                side.Init(0, deal.Columns, true, Plain);
                TileValue loose{0, 0, true};
                // The scramble's last step has to be undone first, hence the reverse iteration.
                for (auto it = deal.Scramble.rbegin(); it != deal.Scramble.rend(); ++it) {
                    // ASSERT ends the test at once, because a finished column refuses pushes and
                    // the rest of the replay would mean nothing.
                    ASSERT_FALSE(side.CheckFinished(Plain)) << "sorted before the replay's end";
                    const PushOutcome outcome = side.PushTile(*it, loose, Plain);
                    ASSERT_TRUE(outcome.Accepted) << size.x << "x" << size.y << " seed " << seed;
                    // Passing the fallen tile on keeps the tile set complete: the colour-0 tile
                    // enters with the first push and has to be the one that falls out of the last.
                    loose = outcome.PushedOut;
                }
                EXPECT_TRUE(side.CheckFinished(Plain));
                EXPECT_EQ(loose.TextureId, 0);
                // The replay makes one move per scramble step, so this proves that a solution fits
                // within the budget.
                EXPECT_LE(static_cast<int>(deal.Scramble.size()), deal.Moves);
                ++games;
            }
        }
    }
    // Guards against a loop that silently runs fewer games than the 1800 intended.
    EXPECT_EQ(games, 10 * 3 * 60);
}

TEST(SortColorsRulesTest, PlainDealShufflesYOfEachColourAndNeverDealsASortedTable) {
    MtRandomSource random(5);
    SortColorsDeal deal;
    for (int seed = 0; seed < 200; ++seed) {
        SortColorsSettings settings;
        settings.Level = {4, 1, 1, 0, false};
        // The smallest table puts the most strain on the rule: two tiles each of two colours can
        // be laid out in 6 ways, and 2 of those have one-colour columns, so 200 deals would soon
        // show a sorted one.
        settings.TileCount = {2, 2};
        SortColorsRules::Deal(settings, random, deal);
        EXPECT_FALSE(SortColorsRules::IsSolved(deal.Columns));
        EXPECT_EQ(deal.Moves, -1);
        const auto counts = CountColours(deal.Columns);
        EXPECT_EQ(counts.at(1), 2);
        EXPECT_EQ(counts.at(2), 2);
    }
    SortColorsSettings unshuffled;
    unshuffled.Level = {4, 1, 1, 0, true};
    unshuffled.TileCount = {3, 3};
    // DontShuffle leaves the table sorted and drops the budget even though the level has its limit
    // flag set.
    unshuffled.DontShuffle = true;
    SortColorsRules::Deal(unshuffled, random, deal);
    EXPECT_TRUE(SortColorsRules::IsSolved(deal.Columns));
    EXPECT_EQ(deal.Moves, -1);
}

// The built-in player solves scrambled tables well inside the budget, so autoplay never stalls.
TEST(SortColorsRulesTest, SolverSortsScrambledTablesWithinTheBudget) {
    const Vector2Int sizes[] = {{3, 3}, {5, 3}, {8, 3}, {4, 4}, {8, 5}};
    MtRandomSource random(17);
    SortColorsSolver solver;
    SortColorsDeal deal;
    Side side;
    int solved = 0;
    int games = 0;
    for (const Vector2Int size : sizes) {
        for (int seed = 0; seed < 20; ++seed) {
            SortColorsSettings settings;
            settings.Level = {5, 4, 2, 0, true};
            settings.TileCount = size;
            SortColorsRules::Deal(settings, random, deal);
            side.Init(0, deal.Columns, true, Plain);
            TileValue loose{0, 0, true};
            int moves = 0;
            // The loop stops at the budget or at a sorted table, whichever comes first, so the
            // finished state has to be checked again afterwards.
            while (moves < deal.Moves && !side.CheckFinished(Plain)) {
                const int column = solver.ChooseColumn(side.CurrentTiles, loose, random);
                // Checked before the push, since a negative column is no valid index.
                ASSERT_GE(column, 0);
                const PushOutcome outcome = side.PushTile(column, loose, Plain);
                ASSERT_TRUE(outcome.Accepted);
                loose = outcome.PushedOut;
                ++moves;
            }
            solved += side.CheckFinished(Plain) ? 1 : 0;
            ++games;
        }
    }
    // Whole numbers keep the comparison exact: 5 sizes x 20 seeds make 100 games, so at least 90
    // must be solved.
    EXPECT_GE(solved * 10, games * 9) << solved << " of " << games;
}

TEST(CoinPotTest, RefillPayoutAndReward) {
    MtRandomSource random(2);
    std::map<int, int> seen;
    // Both ends of the range can be drawn, so {3, 6} must produce exactly the four values 3, 4, 5
    // and 6.
    for (int i = 0; i < 400; ++i) ++seen[CoinPot::DrawRefill({3, 6}, random)];
    EXPECT_EQ(seen.begin()->first, 3);
    EXPECT_EQ(seen.rbegin()->first, 6);
    EXPECT_EQ(seen.size(), 4u);

    CoinPot pot;
    EXPECT_TRUE(pot.NeedsRefill());
    EXPECT_EQ(pot.PayTo(0), 0) << "the start's announcement finds the pot empty";
    pot.AddToPot(7);
    EXPECT_FALSE(pot.NeedsRefill());
    // Paying out moves the whole pot to one stack and leaves it empty, which is why a refill is
    // needed right after.
    EXPECT_EQ(pot.PayTo(0), 7);
    EXPECT_TRUE(pot.NeedsRefill());
    pot.AddToPot(4);
    EXPECT_EQ(pot.PayTo(1), 4);
    EXPECT_EQ(pot.Stacks[0], 7);
    EXPECT_EQ(pot.Stacks[1], 4);
    // Here 35 is 5 x the 7 coins in Stacks[0].
    EXPECT_EQ(pot.Reward(), 35);
}

TEST(CoinPotTest, PilesSitBesideTheTableAndMirror) {
    // With w = 2.05 and d = 1.95 the pot sits at (-w, 0), the own pile at (w, -d) and the
    // opponent's at (-w, d).
    const CoinPilePlaces places = CoinPot::PilePlaces(CoinPot::DefaultTileCount, false);
    // w = 0.6 x 4 / 2 + 0.85, d = 0.8 x 3 / 2 + 0.75.
    EXPECT_FLOAT_EQ(places.PotX, -2.05f);
    EXPECT_FLOAT_EQ(places.PotZ, 0.0f);
    EXPECT_FLOAT_EQ(places.MeX, 2.05f);
    EXPECT_FLOAT_EQ(places.MeZ, -1.95f);
    EXPECT_FLOAT_EQ(places.OpponentX, -2.05f);
    EXPECT_FLOAT_EQ(places.OpponentZ, 1.95f);
    // Mirroring swaps left and right: the pot's and the own pile's x change sign while the z
    // values stay.
    const CoinPilePlaces mirrored = CoinPot::PilePlaces(CoinPot::DefaultTileCount, true);
    EXPECT_FLOAT_EQ(mirrored.PotX, 2.05f);
    EXPECT_FLOAT_EQ(mirrored.MeX, -2.05f);
    EXPECT_FLOAT_EQ(mirrored.MeZ, places.MeZ);
    EXPECT_FLOAT_EQ(mirrored.OpponentZ, places.OpponentZ);
}

}  // namespace
}  // namespace rules
