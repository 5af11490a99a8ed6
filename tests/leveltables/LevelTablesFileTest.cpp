/*
 * Checks how the level tables are read from JSON and how they shape simulated games. Damaged
 * copies are made by editing the shipped JSON in memory, and each must be refused with one exact
 * line that names the entry at fault. Further tests cover the fallback to the built-in tables and
 * the effect of one changed factor on the win rate. A result carries its tables only when they
 * were accepted; otherwise Error holds the reason, while Warning goes with tables that were
 * replaced by the built-in ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "leveltables/LevelTablesFile.h"
#include "sim/SimRunner.h"

namespace leveltables {
namespace {

using nlohmann::json;

// Parsed anew on each call, so a caller may edit its result freely.
json ShippedJson() {
    std::ifstream file(ShippedPath());
    return json::parse(file);
}

// Each damage a designer's copy can come with, and the one line that refuses it.
TEST(LevelTablesFileTest, DamagedCopiesAreRefusedWithTheEntryAtFault) {
    // `damage` edits a copy of the shipped JSON, and `line` is the whole message expected,
    // including the path to the entry.
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        const char* line;
    };
    // Each case breaks one thing, so one line is enough to describe it. List positions in the
    // messages count from 0: stages[1] is the second stage.
    const Case cases[] = {
        {"a missing level", [](json& j) { j["variants"]["A"]["difficulty"].erase("5"); },
         "copy.json: variants.A.difficulty.5: level 5 is missing (the levels run from 2 to 9)"},
        {"a factor above 1", [](json& j) { j["variants"]["A"]["difficulty"]["4"] = 1.2; },
         "copy.json: variants.A.difficulty.4: the factor 1.2 is outside 0-1"},
        {"a factor below 0", [](json& j) { j["tournament"]["stages"][1]["difficulty"] = -0.1; },
         "copy.json: tournament.stages[1].difficulty: the factor -0.1 is outside 0-1"},
        {"a factor as text", [](json& j) { j["drawn_difficulty"]["chance"] = "0.7"; },
         "copy.json: drawn_difficulty.chance: should be a number from 0 to 1, not \"0.7\""},
        {"a table larger than the desk",
         [](json& j) {
             // Sizes are columns, then rows. Here 9 columns exceed the desk's 8, while the 4 rows
             // would fit.
             j["table_sizes"]["4"] = {9, 4};
         },
         "copy.json: table_sizes.4: the table 9 x 4 is larger than the desk (8 x 5)"},
        {"a tournament table too deep",
         [](json& j) {
             // The other direction: 7 columns fit, but 6 rows exceed the desk's 5.
             j["tournament"]["table"] = {7, 6};
         },
         "copy.json: tournament.table: the table 7 x 6 is larger than the desk (8 x 5)"},
        {"a variant's table of one column",
         [](json& j) {
             j["variants"]["C"]["table_sizes"]["2"] = {1, 2};
         },
         "copy.json: variants.C.table_sizes.2: a table needs at least 2 columns of 2 tiles"},
        {"drawn rows beyond the desk",
         [](json& j) {
             // The entry is a lowest and a highest value. Only the highest, at index 1, is out of
             // range, and the message points at it.
             j["drawn_table"]["rows"] = {3, 6};
         },
         "copy.json: drawn_table.rows[1]: 6 is outside 2-5"},
        {"a range upside down",
         [](json& j) {
             j["drawn_table"]["columns"] = {7, 3};
         },
         "copy.json: drawn_table.columns: the lowest is above the highest"},
        {"a misspelt entry", [](json& j) { j["variants"]["A"]["dificulty"] = j["variants"]["A"]["difficulty"]; },
         "copy.json: variants.A.dificulty: unknown entry"},
        {"a missing part", [](json& j) { j.erase("tournament"); }, "copy.json: tournament: missing"},
        {"two stages", [](json& j) { j["tournament"]["stages"].erase(2); },
         "copy.json: tournament.stages: should list the 3 stages (quarter-final, semi-final, final)"},
        {"an unknown variant in force", [](json& j) { j["in_force"] = "D"; },
         "copy.json: in_force: should be \"default\", \"A\", \"B\" or \"C\", not \"D\""},
        {"a level that is no number", [](json& j) { j["variants"]["B"]["difficulty"]["nine"] = 0.1; },
         "copy.json: variants.B.difficulty.nine: is not a level number"},
        {"fair levels every 0", [](json& j) { j["variants"]["default"]["fair_levels"]["every"] = 0; },
         "copy.json: variants.default.fair_levels.every: 0 is outside 1-100000"},
    };
    const json shipped = ShippedJson();
    // Stops the test if the undamaged file is refused, since the refusals below would then prove
    // nothing about the damage.
    ASSERT_TRUE(Parse(shipped.dump(), "copy.json").Tables) << "the shipped file itself is accepted";
    for (const Case& c : cases) {
        // Copied for each case, so that damage does not pile up.
        json copy = shipped;
        c.damage(copy);
        // Parse works on text; the second argument serves as the name at the head of its messages.
        const Loaded loaded = Parse(copy.dump(), "copy.json");
        EXPECT_FALSE(loaded.Tables) << c.what;
        EXPECT_EQ(loaded.Error, c.line) << c.what;
    }
    // JSON that breaks off after a key is reported as a whole, with no entry named.
    EXPECT_EQ(Parse("{\"in_force\": ", "copy.json").Error, "copy.json: not a JSON file");
    EXPECT_EQ(Load("/nonexistent/mine.json").Error, "/nonexistent/mine.json: cannot be read");
}

// A missing or damaged installed file is a broken installation: the programs play on by the copy built
// into them, which is the shipped file as built, and say why.
TEST(LevelTablesFileTest, ABrokenInstallationPlaysByTheBuiltInCopy) {
    // Compares parsed values, so differences in spacing or key order between the two texts do not
    // matter.
    EXPECT_EQ(json::parse(BuiltInText()), ShippedJson());
    const Loaded missing = LoadShipped("/nonexistent/level_tables.json");
    // The missing file is a warning here, unlike in Load above, where it is an error: the tables
    // must still be filled.
    ASSERT_TRUE(missing.Tables) << missing.Error;
    EXPECT_EQ(missing.Warning,
              "/nonexistent/level_tables.json: cannot be read; playing by the level tables built into the program");
    EXPECT_EQ(missing.Tables->A.Difficulty.size(), Shipped().A.Difficulty.size());
}

// The designer's loop with no rebuild: level 4, a fair fight at difficulty 0, becomes nearly a gift at 0.2.
TEST(LevelTablesFileTest, LevelFourAtDifficultyPointTwoBecomesNearlyAGift) {
    json copy = ShippedJson();
    copy["variants"]["A"]["difficulty"]["4"] = 0.2;
    const Loaded mine = Parse(copy.dump(), "mine.json");
    ASSERT_TRUE(mine.Tables) << mine.Error;
    sim::SimOptions options;
    // Equal ends restrict the run to level 4, hence the single entry expected in Levels.
    options.LevelFrom = options.LevelTo = 4;
    options.Plays = 2000;
    options.Bots = {sim::Bot::Careless};
    // Both runs share the same options, so the tables are the only input that differs.
    const sim::SimRun shipped = sim::RunSimulation(options, Shipped());
    const sim::SimRun changed = sim::RunSimulation(options, *mine.Tables);
    ASSERT_EQ(shipped.Levels.size(), 1u);
    ASSERT_EQ(changed.Levels.size(), 1u);
    // With 2000 plays, a rate near one half has a standard error of about 0.011, so the margin of
    // 0.04 leaves room for more than three of them.
    EXPECT_NEAR(shipped.Levels[0].WinRate, 0.49, 0.04);
    EXPECT_GT(changed.Levels[0].WinRate, 0.90);
    // Confirms that the edited factor itself reached the simulation; the tiny margin only absorbs
    // rounding.
    EXPECT_NEAR(changed.Levels[0].MeanDifficulty, 0.2, 1e-6);
}

}  // namespace
}  // namespace leveltables
