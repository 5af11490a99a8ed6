/*
 * Splits command lines with Words(), passes them to ParseSimOptions() and checks the result it
 * returns. A good line gives an empty Error and filled Options; a bad one gives a one-line Error
 * that starts with the program name and the option at fault. Both tests are tables, so a new
 * option needs a row in each.
 */
#include <gtest/gtest.h>

#include "../cli/Words.h"
#include "sim/SimOptions.h"

namespace sim {
namespace {

using clitest::Words;

TEST(SimOptionsTest, GoodCommandLines) {
    // The values expected after parsing, including those the line leaves out: seed 1, the careless
    // bot, no boosters and 0 threads.
    struct Row {
        const char* line;
        int from, to, plays;
        uint64_t seed;
        std::vector<Bot> bots;
        bool boosters;
        int threads;
    };
    // A single level is a range of one, so "7" gives 7 to 7. Bots keep the order in which they are
    // named, whether by repeated options or by a comma list, and a repeated bot counts once. The
    // long seed is the largest uint64_t, 2^64 - 1, which a signed parse would refuse.
    const Row rows[] = {
        {"--levels 1-100 --plays 2000", 1, 100, 2000, 1, {Bot::Careless}, false, 0},
        {"--levels 7 --plays 1 --seed 42", 7, 7, 1, 42, {Bot::Careless}, false, 0},
        {"--levels 5-5 --plays 3 --bot careful", 5, 5, 3, 1, {Bot::Careful}, false, 0},
        {"--levels 1-2 --plays 3 --bot careful --bot careless", 1, 2, 3, 1, {Bot::Careful, Bot::Careless}, false, 0},
        {"--levels 1-2 --plays 3 --bot careless,careful --boosters --threads 4",
         1,
         2,
         3,
         1,
         {Bot::Careless, Bot::Careful},
         true,
         4},
        {"--levels 1-2 --plays 3 --bot careless,careless", 1, 2, 3, 1, {Bot::Careless}, false, 0},
        {"--plays 9 --levels 10-30 --seed 18446744073709551615",
         10,
         30,
         9,
         18446744073709551615ull,
         {Bot::Careless},
         false,
         0},
        {"--levels=3-4 --plays=8 --seed=5 --bot=careful --threads=2", 3, 4, 8, 5, {Bot::Careful}, false, 2},
    };
    for (const Row& row : rows) {
        const SimParseResult r = ParseSimOptions(Words(row.line));
        // The options are compared only when parsing succeeded.
        ASSERT_EQ(r.Error, "") << row.line;
        EXPECT_EQ(r.Options.LevelFrom, row.from) << row.line;
        EXPECT_EQ(r.Options.LevelTo, row.to) << row.line;
        EXPECT_EQ(r.Options.Plays, row.plays) << row.line;
        EXPECT_EQ(r.Options.Seed, row.seed) << row.line;
        EXPECT_EQ(r.Options.Bots, row.bots) << row.line;
        EXPECT_EQ(r.Options.Boosters, row.boosters) << row.line;
        EXPECT_EQ(r.Options.Threads, row.threads) << row.line;
    }
    const SimParseResult files = ParseSimOptions(Words("--levels 1-3 --plays 5 --csv out.csv --plot curve.png"));
    EXPECT_EQ(files.Options.CsvPath, "out.csv");
    EXPECT_EQ(files.Options.PlotPath, "curve.png");
    // Help and version are recognised without --levels and --plays, which a run requires.
    EXPECT_TRUE(ParseSimOptions(Words("--help")).Options.Help);
    EXPECT_TRUE(ParseSimOptions(Words("--version")).Options.Version);
    // --limited-moves is given together with a mode here; the table of bad lines has it refused
    // without one.
    const SimParseResult modes = ParseSimOptions(Words("--levels 1-3 --plays 5 --mode sortcolors --limited-moves"));
    EXPECT_EQ(modes.Options.Mode, SimMode::SortColors);
    EXPECT_TRUE(modes.Options.LimitedMoves);
    EXPECT_EQ(ParseSimOptions(Words("--levels 1 --plays 5 --mode coins")).Options.Mode, SimMode::Coins);
    EXPECT_EQ(ParseSimOptions(Words("--levels 1 --plays 5")).Options.Mode, SimMode::Default);
}

TEST(SimOptionsTest, BadCommandLinesNameTheOption) {
    struct Row {
        const char* line;
        const char* option;
    };
    // Each line has one mistake, and the second column is the option the message must name, even
    // when that option is missing from the line. A number must be read to its end, so "5x" fails,
    // and a comma must be followed by another bot. An explicit --threads 0 is an error, although 0
    // is the value when the option is absent.
    const Row rows[] = {
        {"--plays 5", "--levels"},
        {"--levels 1-10", "--plays"},
        {"--levels 0-10 --plays 5", "--levels"},
        {"--levels 10-1 --plays 5", "--levels"},
        {"--levels 1- --plays 5", "--levels"},
        {"--levels a-b --plays 5", "--levels"},
        {"--levels 1-10 --plays 0", "--plays"},
        {"--levels 1-10 --plays -3", "--plays"},
        {"--levels 1-10 --plays 5x", "--plays"},
        {"--levels 1-10 --plays", "--plays"},
        {"--levels 1-10 --plays 5 --seed -1", "--seed"},
        {"--levels 1-10 --plays 5 --bot clever", "--bot"},
        {"--levels 1-10 --plays 5 --bot careless,", "--bot"},
        {"--levels 1-10 --plays 5 --threads 0", "--threads"},
        {"--levels 1-10 --plays 5 --csv", "--csv"},
        {"--levels 1-10 --plays 5 --plot curve.svg", "--plot"},
        {"--levels 1-10 --plays 5 --fast", "--fast"},
        {"--levels 1-10 --plays 5 --mode duel", "--mode"},
        {"--levels 1-10 --plays 5 --mode", "--mode"},
        {"--levels=1-10 --plays=5 --boosters=yes", "--boosters"},
        {"--levels 1-10 --plays 5 --limited-moves", "--limited-moves"},
        {"--levels 1-10 --plays 5 extra", "'extra'"},
    };
    for (const Row& row : rows) {
        const SimParseResult r = ParseSimOptions(Words(row.line));
        // rfind() from position 0 can match only at the start, so this is a prefix test. The colon
        // marks the end of the option's name.
        EXPECT_EQ(r.Error.rfind(std::string("tileduel-sim: ") + row.option + ":", 0), 0u)
            << row.line << " -> " << r.Error;
        EXPECT_EQ(r.Error.find('\n'), std::string::npos) << row.line;
    }
    // Built by hand as a list of arguments. The value has 100000 digits, and the message must stay
    // under 200 characters, so it cannot repeat the value in full.
    const SimParseResult huge = ParseSimOptions({"--levels", std::string(100000, '9'), "--plays", "5"});
    EXPECT_LT(huge.Error.size(), 200u) << huge.Error.substr(0, 300);
}

}  // namespace
}  // namespace sim
