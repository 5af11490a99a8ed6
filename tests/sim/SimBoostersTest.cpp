#include <gtest/gtest.h>

#include "leveltables/LevelTablesFile.h"
#include "match/rules/BoosterChoice.h"
#include "match/rules/Duel.h"
#include "match/rules/DuelRunner.h"
#include "match/rules/LevelManager.h"
#include "sim/SimBots.h"
#include "sim/SimRandom.h"
#include "sim/SimRunner.h"
#include "sim/SimStats.h"

namespace sim {
namespace {

int Held(const std::array<int, 5>& stock, rules::Booster type) { return stock[static_cast<size_t>(type)]; }

TEST(SimBoostersTest, NormalStockFollowsTheUnlockLevels) {
    // Levels where no other booster can be drawn yet: the stock is fixed.
    struct Row {
        int level;
        std::array<int, 5> stock;  // Hint, TurnOverColumn, Robot, FlipTiles, ReplaceTheTile
    };
    const Row rows[] = {
        {1, {0, 0, 0, 0, 0}}, {2, {0, 0, 0, 0, 0}}, {3, {1, 0, 0, 0, 0}}, {4, {1, 0, 0, 0, 0}}, {5, {1, 1, 0, 0, 0}}};
    for (const Row& row : rows) {
        for (uint64_t seed = 0; seed < 50; ++seed) {
            SimRandom random(seed);
            EXPECT_EQ(NormalBoosterStock(row.level, random), row.stock) << row.level;
        }
    }
    // The free first uses at their guide levels, whatever else is drawn.
    for (uint64_t seed = 0; seed < 50; ++seed) {
        SimRandom random(seed);
        EXPECT_GE(Held(NormalBoosterStock(7, random), rules::Booster::FlipTiles), 1);
        EXPECT_GE(Held(NormalBoosterStock(8, random), rules::Booster::ReplaceTheTile), 1);
        EXPECT_GE(Held(NormalBoosterStock(10, random), rules::Booster::Robot), 1);
    }
    // Later on: one hint, and one other booster in about a quarter of the levels, spread over all four.
    std::array<int, 5> totals{};
    constexpr int Levels = 20000;
    for (int i = 0; i < Levels; ++i) {
        SimRandom random(static_cast<uint64_t>(i));
        const std::array<int, 5> stock = NormalBoosterStock(50, random);
        EXPECT_EQ(Held(stock, rules::Booster::Hint), 1);
        for (size_t t = 0; t < 5; ++t) totals[t] += stock[t];
    }
    const int others = totals[1] + totals[2] + totals[3] + totals[4];
    EXPECT_NEAR(others / static_cast<double>(Levels), BigBoosterChance, 0.01);
    for (const rules::Booster type : {rules::Booster::TurnOverColumn, rules::Booster::Robot, rules::Booster::FlipTiles,
                                      rules::Booster::ReplaceTheTile}) {
        EXPECT_NEAR(Held(totals, type) / static_cast<double>(Levels), BigBoosterChance / 4, 0.01)
            << static_cast<int>(type);
    }
}

// Presses every booster it may whenever the buttons are enabled, in turn, with a stock that never ends:
// the hardest use the boosters can get. No duel may then be left that nobody can finish.
struct EagerPlayer final : rules::DuelPolicy {
    int next = 0;
    std::optional<rules::Booster> ChooseBooster(const rules::Duel& duel, rules::RandomSource&) override {
        for (int i = 0; i < 5; ++i) {
            const auto type = static_cast<rules::Booster>((next + i) % 5);
            if (duel.CanUse(type)) {
                next = (next + i + 1) % 5;
                return type;
            }
        }
        return std::nullopt;
    }
};

TEST(SimBoostersTest, BoostersPressedAtEveryTurnNeverStallADuel) {
    const rules::LevelManager levels(leveltables::Shipped());
    rules::Duel duel;
    rules::DuelPolicy computer;
    int stalls = 0, boosters = 0;
    for (int level = 1; level <= 100; ++level) {
        for (int play = 0; play < 20; ++play) {
            SimRandom random(PlaySeed(3, level, play));
            const int stage = TournamentStage(level);
            rules::DealSettings settings;
            settings.WinControlFactor = levels.Manager->GetDifficulty(level, stage >= 0, stage, random);
            settings.TileCount = levels.Manager->GetTileCount(level, stage >= 0, stage, random);
            settings.NewPlayerLevel = level == 1;
            rules::DuelConfig config;
            config.LevelIndex = level;
            duel.Deal(config, settings, random);
            EagerPlayer human;
            const rules::DuelRun run = rules::PlayDuel(duel, human, computer, random, 5000);
            const bool ended = run.Result == rules::DuelResult::Win || run.Result == rules::DuelResult::Fail;
            EXPECT_TRUE(ended) << "level " << level << " play " << play << " (seed PlaySeed(3, level, play))";
            stalls += ended ? 0 : 1;
            for (const int used : run.BoostersUsed) boosters += used;
        }
    }
    EXPECT_EQ(stalls, 0);
    EXPECT_GT(boosters, 2000) << "the boosters were pressed";
}

TEST(SimBoostersTest, ARunWithBoostersUsesThemAndRepeats) {
    SimOptions o;
    o.LevelFrom = 3;
    o.LevelTo = 12;
    o.Plays = 200;
    o.Seed = 9;
    o.Bots = {Bot::Careless, Bot::Careful};
    o.Boosters = true;
    o.Threads = 1;
    const SimRun one = RunSimulation(o);
    o.Threads = 3;
    const SimRun three = RunSimulation(o);
    ASSERT_EQ(one.Levels.size(), three.Levels.size());
    for (size_t i = 0; i < one.Levels.size(); ++i) {
        const LevelStats& s = one.Levels[i];
        EXPECT_EQ(s.Wins, three.Levels[i].Wins) << s.Level;
        EXPECT_EQ(s.MeanPushes, three.Levels[i].MeanPushes) << s.Level;
        EXPECT_EQ(s.Stalls, 0) << s.Level;
        EXPECT_TRUE(s.Boosters);
        // The guide levels teach a booster with a free use, and the hint is there from level 3 on.
        EXPECT_GT(s.MeanBoosters, 0.3) << s.Level;
    }
}

}  // namespace
}  // namespace sim
