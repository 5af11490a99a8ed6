/*
 * Feeds hand-made play records to Summarize and checks both the LevelStats that come back and the
 * CSV row written from them, so no simulation runs here. The tournament stage lookup and the
 * Wilson interval are also checked directly, and their results turn up again in the summary as the
 * stage and the win rate bounds. CSV checks go through CsvCells, which pairs the header with the
 * row by position so that the tests can ask for a column by its name.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "sim/SimStats.h"

namespace sim {
namespace {

// The cells of a CSV header and one row, by column name.
std::map<std::string, std::string> CsvCells(const LevelStats& s) {
    std::ostringstream csv;
    WriteCsvHeader(csv);
    WriteCsvRow(csv, s);
    std::istringstream lines(csv.str());
    std::string header, row, extra;
    std::getline(lines, header);
    std::getline(lines, row);
    // Header and row must take one line each; a stray line break inside a cell would show up as a
    // third line.
    EXPECT_FALSE(std::getline(lines, extra));
    auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, ',');) out.push_back(cell);
        // std::getline reports no cell after a final comma, so "a,b," would split into two cells
        // instead of three and the size check below would fail whenever the last column is empty.
        if (!line.empty() && line.back() == ',') out.emplace_back();  // an empty last cell
        return out;
    };
    const std::vector<std::string> names = cells(header), values = cells(row);
    EXPECT_EQ(names.size(), values.size());
    std::map<std::string, std::string> byName;
    // The size check above does not stop the test, so the loop ends at the shorter list instead of
    // reading past it.
    for (size_t i = 0; i < names.size() && i < values.size(); ++i) byName[names[i]] = values[i];
    return byName;
}

TEST(SimStatsTest, TournamentStagesOfAPlayerWhoWinsThemAll) {
    // Pairs of level and expected stage, -1 meaning no tournament. The stages cycle over the
    // multiples of ten: 30 is the third, hence 2, and 40 starts again at 0. 320 is the 32nd, and
    // 31 modulo 3 gives 1.
    const int table[][2] = {{1, -1}, {9, -1}, {10, 0}, {11, -1}, {20, 1},  {30, 2}, {40, 0},
                            {50, 1}, {60, 2}, {70, 0}, {95, -1}, {100, 0}, {320, 1}};
    for (const auto& row : table) EXPECT_EQ(TournamentStage(row[0]), row[1]) << row[0];
    EXPECT_STREQ(StageName(0), "quarter-final");
    EXPECT_STREQ(StageName(2), "final");
}

TEST(SimStatsTest, WilsonInterval) {
    // Reference values of the 95 % Wilson score interval.
    struct Row {
        int64_t k, n;
        double lo, hi;
    };
    // The rows with 0 and 10 wins of 10 mirror each other (0.2775 = 1 - 0.7225) and keep a real
    // width even though the observed rate sits on the edge of the range.
    const Row rows[] = {{0, 10, 0.0, 0.2775},
                        {10, 10, 0.7225, 1.0},
                        {5, 10, 0.2366, 0.7634},
                        {81, 100, 0.7222, 0.8749},
                        {1000, 2000, 0.4781, 0.5219}};
    for (const Row& r : rows) {
        const Interval i = WilsonInterval(r.k, r.n);
        EXPECT_NEAR(i.Lo, r.lo, 5e-4) << r.k << "/" << r.n;
        EXPECT_NEAR(i.Hi, r.hi, 5e-4) << r.k << "/" << r.n;
    }
    // Without a trial the rate could be anything, so the interval is the full 0 to 1 and not the
    // result of dividing by zero.
    const Interval none = WilsonInterval(0, 0);
    EXPECT_EQ(none.Lo, 0.0);
    EXPECT_EQ(none.Hi, 1.0);
}

TEST(SimStatsTest, SummaryAndCsvShape) {
    std::vector<PlayRecord> plays;
    for (int i = 1; i <= 20; ++i) {
        PlayRecord p;
        // Plays 1 to 15 win, 16 to 19 fail and 20 stalls, giving 15 / 20 = 0.75; the stall stays
        // in the divisor.
        p.Result = i <= 15 ? PlayResult::Win : i <= 19 ? PlayResult::Fail : PlayResult::Stall;
        p.Converted = i <= 5;
        p.Pushes = i;  // 1 to 20: the 95th percentile by nearest rank is 19
        // Odd plays are 3 wide and even ones 7, so the table text has to show a range of widths.
        p.TableX = static_cast<uint8_t>(i % 2 ? 3 : 7);
        p.TableY = 4;
        p.Difficulty = 0.2f;
        plays.push_back(p);
    }
    std::vector<int32_t> scratch;
    const LevelStats s = Summarize(20, Bot::Careful, true, plays, scratch);
    EXPECT_EQ(s.Stage, 1);
    EXPECT_EQ(s.Wins, 15);
    EXPECT_EQ(s.Fails, 4);
    EXPECT_EQ(s.Stalls, 1);
    EXPECT_DOUBLE_EQ(s.WinRate, 0.75);
    EXPECT_DOUBLE_EQ(s.ConversionShare, 0.25);
    EXPECT_DOUBLE_EQ(s.MeanPushes, 10.5);
    EXPECT_EQ(s.P95Pushes, 19);
    EXPECT_EQ(s.MaxPushes, 20);
    EXPECT_EQ(s.TableText(), "3-7x4");

    std::map<std::string, std::string> cells = CsvCells(s);
    // Looking up a missing name in the map yields an empty string, which would let the check for
    // an empty mean_reward pass without such a column; hence the count first.
    auto value = [&](const std::string& name) {
        EXPECT_TRUE(cells.count(name)) << "no column " << name;
        return cells[name];
    };
    EXPECT_EQ(value("level"), "20");
    EXPECT_EQ(value("mode"), "default");
    EXPECT_EQ(value("bot"), "careful");
    EXPECT_EQ(value("boosters"), "1");
    EXPECT_EQ(value("stage"), "semi-final");
    EXPECT_EQ(value("table"), "3-7x4");
    EXPECT_EQ(value("plays"), "20");
    EXPECT_EQ(value("win_rate"), "0.7500");
    EXPECT_EQ(value("win_rate_lo"), "0.5313");
    EXPECT_EQ(value("win_rate_hi"), "0.8881");
    EXPECT_EQ(value("conversion_share"), "0.2500");
    EXPECT_EQ(value("mean_pushes"), "10.50");
    EXPECT_EQ(value("p95_pushes"), "19");
    EXPECT_EQ(value("max_pushes"), "20");
    EXPECT_EQ(value("stalls"), "1");
    EXPECT_EQ(value("mean_reward"), "") << "only coin levels pay from a pot the simulator plays";
    EXPECT_EQ(value("difficulty"), "0.2000");
}

// A cell that does not apply to the level is empty, never a made-up 0.
TEST(SimStatsTest, CellsThatDoNotApplyAreEmpty) {
    // Both Summarize calls share this vector, so what the first leaves in it must not affect the
    // second.
    std::vector<int32_t> scratch;
    PlayRecord sorted;
    sorted.Result = PlayResult::Win;
    sorted.SortColors = true;
    sorted.Pushes = 5;
    sorted.TableX = 2;
    sorted.TableY = 3;
    std::map<std::string, std::string> cells = CsvCells(Summarize(1, Bot::Careless, false, {&sorted, 1}, scratch));
    EXPECT_EQ(cells["mode"], "sortcolors");
    EXPECT_EQ(cells["table"], "2x3");
    EXPECT_EQ(cells["difficulty"], "");
    EXPECT_EQ(cells["conversion_share"], "");
    EXPECT_EQ(cells["stage"], "");
    EXPECT_EQ(cells["win_rate"], "1.0000");

    PlayRecord lostCoins;
    lostCoins.Result = PlayResult::Fail;
    lostCoins.CoinLevel = true;
    lostCoins.Difficulty = 0.1f;
    // The mean over the plays is a true 0 here, while the mean over won plays has nothing to
    // divide by, so one cell reads 0.00 and the other stays empty.
    cells = CsvCells(Summarize(1, Bot::Careless, false, {&lostCoins, 1}, scratch));
    EXPECT_EQ(cells["mode"], "coins");
    EXPECT_EQ(cells["mean_reward"], "0.00");
    EXPECT_EQ(cells["mean_reward_won"], "") << "no play was won";
    EXPECT_EQ(cells["difficulty"], "0.1000");
}

}  // namespace
}  // namespace sim
