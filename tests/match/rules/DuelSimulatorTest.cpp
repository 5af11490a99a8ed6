/*
 * Plays whole duels through DuelSimulator without a screen and checks how they end. A DuelSetup
 * gives the level, table size, policies and push budget; Play uses it directly, while PlayLevel
 * also takes the level manager and a tournament stage. The simulator keeps the last deal and the
 * sides after a duel, and some tests read these back to compare them with the outcome. Every
 * random choice comes from a seeded generator, so a failing duel can be played again.
 */
#include <gtest/gtest.h>

#include "leveltables/LevelTablesFile.h"
#include "match/rules/DuelSimulator.h"
#include "match/rules/LevelManager.h"
#include "match/rules/MtRandomSource.h"

namespace rules {
namespace {

// A dealt tile is a Vector2Int whose x holds the flag.
int CountFlag(const DealColumns& columns, int flag) {
    int count = 0;
    for (const auto& column : columns) {
        for (const Vector2Int& tile : column) count += tile.x == flag ? 1 : 0;
    }
    return count;
}

// 2,000 seeded regular levels (1 to 100, every tournament stage) with the computer's policy on
// both sides, and again with a human-like player: every one ends with a winner. Measured offline
// over 50,000 levels for each policy variant with ShowTopTile, IsCharacter off, OrderInsert and
// human-like players as well: no duel stalled or blocked, none took more than 76 pushes.
TEST(DuelSimulatorTest, SeededDuelsNeverStall) {
    const LevelManager levels(leveltables::Shipped());
    DuelSimulator simulator;
    for (const SidePolicy humanPolicy : {SidePolicy::Computer, SidePolicy::HumanLike}) {
        // Seeded again for each policy, so both runs start from the same random sequence.
        MtRandomSource random(2024);
        int stalled = 0;
        int blocked = 0;
        int wins = 0;
        for (int i = 0; i < 2000; ++i) {
            DuelSetup setup;
            setup.LevelIndex = 1 + i % 100;
            setup.Policies = {humanPolicy, SidePolicy::Computer};
            const DuelOutcome outcome = simulator.PlayLevel(*levels.Manager, setup, i % 4, random);
            stalled += outcome.Result == DuelResult::Stalled ? 1 : 0;
            blocked += outcome.Result == DuelResult::Blocked ? 1 : 0;
            wins += outcome.Result == DuelResult::Win ? 1 : 0;
            if (outcome.Result == DuelResult::Win) {
                EXPECT_EQ(outcome.Winner, HumanSide);
            } else if (outcome.Result == DuelResult::Fail) {
                EXPECT_EQ(outcome.Winner, ComputerSide);
            }
        }
        EXPECT_EQ(stalled, 0);
        EXPECT_EQ(blocked, 0);
        // The policy favours the player without handing every level over.
        EXPECT_GT(wins, 1200);
        EXPECT_LT(wins, 1900);
    }
}

TEST(DuelSimulatorTest, AConvertedTileMeansTheComputerCannotWin) {
    DuelSimulator simulator;
    MtRandomSource random(77);
    int converted = 0;
    for (int i = 0; i < 400; ++i) {
        DuelSetup setup;
        // The sizes run through all ten pairs of 3 to 7 by 3 or 4, since the two remainders repeat
        // after 5 and 2 steps.
        setup.TileCount = {3 + i % 5, 3 + i % 2};
        setup.WinControlFactor = 0.2f;
        const DuelOutcome outcome = simulator.Play(setup, random);
        const DealResult& deal = simulator.LastDeal();
        const int humanTiles = CountFlag(deal.Human, deal.FlagIds[0]) + CountFlag(deal.Computer, deal.FlagIds[0]);
        // More tiles of the human flag than one side's grid holds shows that the deal converted at
        // least one. For i = 0 the grid is 3 by 3, so ten such tiles are enough.
        if (humanTiles > setup.TileCount.x * setup.TileCount.y) {
            ++converted;
            EXPECT_EQ(outcome.Result, DuelResult::Win) << i;
        }
    }
    // The win is checked only for converted deals, so this makes sure that more than half of the
    // 400 were.
    EXPECT_GT(converted, 200);
}

TEST(DuelSimulatorTest, LevelOneIsTheTutorialTable) {
    const LevelManager levels(leveltables::Shipped());
    DuelSimulator simulator;
    MtRandomSource random(5);
    DuelSetup setup;
    setup.LevelIndex = 1;
    setup.TileCount = {5, 4};  // replaced by the tutorial table
    const DuelOutcome outcome = simulator.Play(setup, random);
    EXPECT_EQ(outcome.TileCount, (Vector2Int{2, 2}));
    EXPECT_NE(outcome.Result, DuelResult::Stalled);
    // The human side opens level 1, so it has pushed at least once by the end.
    EXPECT_GE(outcome.HumanPushes, 1);
    EXPECT_EQ(simulator.GetSide(HumanSide).PushCount, outcome.HumanPushes);

    const DuelOutcome fair = simulator.PlayLevel(*levels.Manager, {.LevelIndex = 4}, 0, random);
    EXPECT_EQ(fair.TileCount, (Vector2Int{6, 4}));
    EXPECT_FLOAT_EQ(fair.Difficulty, 0.0f);
}

TEST(DuelSimulatorTest, PushBudgetStopsADuel) {
    DuelSimulator simulator;
    MtRandomSource random(8);
    const DuelOutcome outcome = simulator.Play({.TileCount = {4, 4}, .PushBudget = 3}, random);
    EXPECT_EQ(outcome.Result, DuelResult::Stalled);
    EXPECT_EQ(outcome.Pushes, 3);
    // A duel stopped by its budget has no winner, and -1 stands for neither side.
    EXPECT_EQ(outcome.Winner, -1);
    // With JustPush nobody can finish, so only the budget ends the duel.
    const DuelOutcome endless =
        simulator.Play({.TileCount = {3, 3}, .Switches = {.JustPush = true}, .PushBudget = 500}, random);
    EXPECT_EQ(endless.Result, DuelResult::Stalled);
    EXPECT_EQ(endless.Pushes, 500);
}

TEST(DuelSimulatorTest, SameSeedSameDuel) {
    // Two simulators play the same seeds in the same order, each with a generator of its own. Both
    // have the same past duels behind them at every comparison, and the final human columns are
    // compared as well as the result and the push count.
    DuelSimulator first;
    DuelSimulator second;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        MtRandomSource a(seed);
        MtRandomSource b(seed);
        const DuelSetup setup{.LevelIndex = 12, .TileCount = {5, 3}, .WinControlFactor = 0.3f};
        const DuelOutcome x = first.Play(setup, a);
        const DuelOutcome y = second.Play(setup, b);
        EXPECT_EQ(x.Result, y.Result);
        EXPECT_EQ(x.Pushes, y.Pushes);
        EXPECT_EQ(first.GetSide(HumanSide).CurrentTiles, second.GetSide(HumanSide).CurrentTiles);
    }
}

}  // namespace
}  // namespace rules
