#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sim/SimDuel.h"
#include "sim/SimRunner.h"

namespace sim {
namespace {

std::string Csv(const SimOptions& options) {
    const SimRun run = RunSimulation(options);
    std::ostringstream out;
    for (const LevelStats& s : run.Levels) WriteCsvRow(out, s);
    return out.str();
}

SimOptions SmallRun() {
    SimOptions o;
    o.LevelFrom = 1;
    o.LevelTo = 12;  // the tutorial, the fixed early tables and the first tournament level
    o.Plays = 300;   // more than two work units per level
    o.Seed = 77;
    o.Bots = {Bot::Careless, Bot::Careful};
    return o;
}

TEST(SimRunnerTest, ASeededRunRepeatsWhateverTheThreadCount) {
    SimOptions one = SmallRun();
    one.Threads = 1;
    SimOptions four = SmallRun();
    four.Threads = 4;
    const std::string first = Csv(one);
    EXPECT_EQ(first, Csv(one));
    EXPECT_EQ(first, Csv(four));
    SimOptions other = SmallRun();
    other.Seed = 78;
    EXPECT_NE(first, Csv(other));
}

TEST(SimRunnerTest, LevelsComeOutAsTheGameSetsThemUp) {
    SimOptions o = SmallRun();
    o.Threads = 2;
    const SimRun run = RunSimulation(o);
    ASSERT_EQ(run.Levels.size(), 24u);
    EXPECT_EQ(run.Plays, 2 * 12 * 300);
    for (const LevelStats& s : run.Levels) {
        EXPECT_EQ(s.Plays, 300);
        EXPECT_EQ(s.Wins + s.Fails + s.Stalls, s.Plays) << s.Level;
        EXPECT_EQ(s.Stalls, 0) << s.Level;
        EXPECT_LE(s.WinInterval.Lo, s.WinRate);
        EXPECT_GE(s.WinInterval.Hi, s.WinRate);
    }
    const LevelStats& tutorial = run.Levels[0];
    EXPECT_EQ(tutorial.TableText(), "2x2");
    EXPECT_EQ(tutorial.Wins, 300) << "the tutorial table is a sure win";
    EXPECT_EQ(run.Levels[3].TableText(), "6x4");
    EXPECT_DOUBLE_EQ(run.Levels[3].ConversionShare, 0.0) << "level 4 is a fair deal";
    const LevelStats& quarterFinal = run.Levels[9];
    EXPECT_EQ(quarterFinal.Stage, 0);
    EXPECT_EQ(quarterFinal.TableText(), "7x3");
    EXPECT_NEAR(quarterFinal.MeanDifficulty, 0.2, 1e-6);
    EXPECT_EQ(run.Levels[12].BotKind, Bot::Careful);
}

// The other level types: the sort-colors tables by challenge step, solved by the built-in player (under
// the budget with limited moves), and the coin level's 4 x 3 duel at its own difficulty.
TEST(SimRunnerTest, SortColorsAndCoinLevelsPlayWithoutStalls) {
    SimOptions o;
    o.LevelFrom = 1;
    o.LevelTo = 10;
    o.Plays = 8;
    o.Bots = {Bot::Careless};
    o.Threads = 2;
    for (const bool limited : {false, true}) {
        o.Mode = SimMode::SortColors;
        o.LimitedMoves = limited;
        const SimRun run = RunSimulation(o);
        ASSERT_EQ(run.Levels.size(), 10u);
        for (const LevelStats& s : run.Levels) {
            EXPECT_EQ(s.Stalls, 0) << s.Level;
            EXPECT_EQ(s.Stage, -1) << "no tournament among sort-colors levels";
            EXPECT_GE(s.WinRate, 0.9) << s.Level;
        }
        EXPECT_EQ(run.Levels[0].TableText(), "2x3");
        EXPECT_EQ(run.Levels[4].TableText(), limited ? "6x3" : "8x4");
        EXPECT_EQ(run.Levels[9].TableText(), limited ? "8x3" : "8x5");
    }
    o.Mode = SimMode::Coins;
    const SimRun coins = RunSimulation(o);
    for (const LevelStats& s : coins.Levels) {
        EXPECT_EQ(s.TableText(), "4x3");
        EXPECT_NEAR(s.MeanDifficulty, 0.1, 1e-6);
        EXPECT_EQ(s.Stage, -1);
        EXPECT_EQ(s.Stalls, 0);
    }
}

// The coin level's pot: refilled when a turn finds it empty, paid whole to the pusher; a won level pays the
// human's stack, a lost one nothing.
TEST(SimRunnerTest, CoinLevelsPayTheHumansStackOfThePotOnAWin) {
    SimCoinPot pot;
    pot.Begin(5);
    rules::Duel duel;
    pot.OnTurn(duel, rules::HumanSide);
    const int first = pot.Pot().Pot;
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 6);
    pot.OnTurn(duel, rules::ComputerSide);  // a pass: the full pot waits
    EXPECT_EQ(pot.Pot().Pot, first);
    pot.OnPushed(duel, rules::ComputerSide);
    EXPECT_EQ(pot.Pot().Stacks[rules::ComputerSide], first);
    EXPECT_EQ(pot.Pot().Pot, 0);

    SimDuel sim;
    int wins = 0;
    for (int play = 0; play < 200; ++play) {
        const PlayRecord r = sim.Play(SimMode::Coins, false, 1, Bot::Careless, false, PlaySeed(3, 1, play));
        EXPECT_TRUE(r.CoinLevel);
        if (r.Result != PlayResult::Win) {
            EXPECT_EQ(r.RewardCoins, 0);
            continue;
        }
        ++wins;
        // At least one push of the human side, at most every push of the level, 3 to 6 coins of 5 each.
        EXPECT_EQ(r.RewardCoins % 5, 0);
        EXPECT_GE(r.RewardCoins, 15);
        EXPECT_LE(r.RewardCoins, r.Pushes * 6 * 5);
    }
    EXPECT_GT(wins, 0);

    SimOptions o;
    o.LevelFrom = o.LevelTo = 1;
    o.Plays = 200;
    o.Seed = 3;
    o.Bots = {Bot::Careless};
    o.Mode = SimMode::Coins;
    const LevelStats s = RunSimulation(o).Levels.at(0);
    EXPECT_TRUE(s.CoinLevel);
    EXPECT_GT(s.MeanRewardWon, s.MeanReward);
    EXPECT_NEAR(s.MeanReward, s.MeanRewardWon * s.WinRate, 1e-6);
    std::ostringstream csv;
    WriteCsvRow(csv, s);
    std::string row = csv.str();
    row.pop_back();
    EXPECT_NEAR(std::stod(row.substr(row.rfind(',') + 1)), s.MeanRewardWon, 0.01) << row;
}

}  // namespace
}  // namespace sim
