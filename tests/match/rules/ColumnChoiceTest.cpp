/*
 * Checks how a column is picked for a tile and how the turn rules name the side to move. The
 * column tests share one table of five columns and go through ChooseColumn or the side's own
 * CalTilesListIndex. A scripted random source supplies chosen draws and counts them, which shows
 * where a choice is fixed and where it is drawn; a seeded generator then checks the spread of the
 * drawn choices. The last three tests call the static TurnRules functions directly.
 */
#include <gtest/gtest.h>

#include <array>

#include "ScriptedRandom.h"
#include "TableFixtures.h"
#include "match/rules/ColumnChoice.h"
#include "match/rules/MtRandomSource.h"
#include "match/rules/TurnRules.h"

namespace rules::test_support {
namespace {

const RuleSwitches Plain{};

// Columns 0, 2 and 3 accept pattern 1; column 1 shows pattern 0; column 4 is finished.
Side ThreeAccepting() {
    return MakeSide(Foe, {{Down(Me, 0), Down(Me, 0)},
                          {Up(Foe, 0), Down(Me, 0)},
                          {Down(Me, 2), Down(Me, 0)},
                          {Blank(), Down(Me, 0)},
                          {Up(Foe, 2), Up(Foe, 2)}});
}

struct ChoiceCase {
    const char* name;
    ColumnChoice choice;
    TileValue tile;
    int column;
};

// Pattern 0 is already shown by column 1, so that column is forced ahead of the other settings.
// Pattern 1 may go to columns 0, 2 and 3: level 1 takes the second of them, 2, and OrderInsert the
// first, 0. Pattern 2 is shown only by the finished column 4, so the choice falls back to the
// first open column.
TEST(ColumnChoiceTest, ComputerChoiceTable) {
    const Side side = ThreeAccepting();
    const ChoiceCase cases[] = {
        {"forced beats OrderInsert", {.LevelIndex = 5, .OrderInsert = true}, Up(Foe, 0), 1},
        {"forced beats level 1", {.LevelIndex = 1}, Up(Foe, 0), 1},
        {"level 1 takes the second", {.LevelIndex = 1, .OrderInsert = true}, Up(Foe, 1), 2},
        {"OrderInsert takes the first", {.LevelIndex = 5, .OrderInsert = true}, Up(Foe, 1), 0},
        {"a finished forced column is passed over", {.LevelIndex = 5, .OrderInsert = true}, Up(Foe, 2), 0},
    };
    for (const ChoiceCase& c : cases) {
        ScriptedRandom random;
        EXPECT_EQ(ChooseColumn(side, c.tile, c.choice, random, Plain), c.column) << c.name;
        // None of these choices may use a draw, or it would shift the random sequence of a seeded
        // duel.
        EXPECT_EQ(random.RangeCalls, 0) << c.name;
    }
    // Level 1 with one acceptable column takes that one.
    const Side single = MakeSide(Foe, {{Up(Foe, 0), Down(Me, 0)}, {Down(Me, 1), Down(Me, 0)}});
    ScriptedRandom random;
    EXPECT_EQ(ChooseColumn(single, Up(Foe, 1), {.LevelIndex = 1}, random, Plain), 1);
    // No acceptable column at all.
    const Side none = MakeSide(Foe, {{Up(Foe, 0), Down(Me, 0)}});
    EXPECT_EQ(ChooseColumn(none, Up(Foe, 1), {.LevelIndex = 5}, random, Plain), -1);
    EXPECT_EQ(none.CalTilesListIndex(Up(Foe, 1), random, Plain), -1);
}

TEST(ColumnChoiceTest, RandomChoiceIsUniformOverAcceptingColumns) {
    const Side side = ThreeAccepting();
    ScriptedRandom scripted;
    // The draw is an index into the accepting columns 0, 2 and 3, not a column number: 2 gives
    // column 3, and 1 gives column 2.
    scripted.Ints = {2};
    EXPECT_EQ(ChooseColumn(side, Up(Foe, 1), {.LevelIndex = 5}, scripted, Plain), 3);
    scripted.Ints = {1};
    EXPECT_EQ(side.CalTilesListIndex(Up(Foe, 1), scripted, Plain), 2);

    // With 3000 picks over four columns the expected count is 750. The standard deviation is about
    // 24, so the margin of 120 is some five times that, and the fixed seed makes the result
    // repeatable.
    MtRandomSource random(42);
    std::array<int, 5> counts{};
    for (int i = 0; i < 3000; ++i) ++counts[static_cast<size_t>(side.CalTilesListIndex(Blank(), random, Plain))];
    // A blank tile fits columns 0 to 3 (not the finished one), each about a quarter of the time.
    EXPECT_EQ(counts[4], 0);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(counts[static_cast<size_t>(c)], 750, 120) << c;
}

// Flag 0 leaves the turn where it is, while flag 9 belongs to neither side and gives -1.
TEST(ColumnChoiceTest, TurnGoesByTheCurrentTileFlag) {
    struct Case {
        int tileFlag;
        int currentSide;
        int next;
    };
    const Case cases[] = {
        {Me, ComputerSide, HumanSide}, {Foe, HumanSide, ComputerSide},  {Foe, ComputerSide, ComputerSide},
        {0, HumanSide, HumanSide},     {0, ComputerSide, ComputerSide}, {9, HumanSide, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TurnRules::NextOne(c.tileFlag, c.currentSide, Me, Foe), c.next) << c.tileFlag << " " << c.currentSide;
    }
}

TEST(ColumnChoiceTest, HumanSideOpensLevelOne) {
    ScriptedRandom random;
    random.Ints = {1};
    EXPECT_EQ(TurnRules::FirstSide(1, random), HumanSide);
    // Checked before the level 2 call, which takes the scripted draw of 1 and so opens with the
    // computer side.
    EXPECT_EQ(random.RangeCalls, 0);
    EXPECT_EQ(TurnRules::FirstSide(2, random), ComputerSide);
}

TEST(ColumnChoiceTest, ShowTopTileStartHandsTheFirstSidePatternZero) {
    Side human = MakeSide(Me, {{Up(Foe, 0), Down(Me, 0)}});
    Side computer = MakeSide(Foe, {{Up(Foe, 1), Down(Foe, 0)}, {Up(Foe, 0), Down(Foe, 0)}});
    TileValue current = Blank();
    TurnRules::ShowTopTileStart(human, computer, current, ComputerSide);
    EXPECT_EQ(current, Up(Foe, 0));
    // The first table tile of that flag and pattern, human side first, turns blank.
    EXPECT_EQ(human.CurrentTiles[0][0], Blank());
    // This face-down tile has the same flag and pattern as the one taken, but it comes later in
    // the search and stays.
    EXPECT_EQ(computer.CurrentTiles[0][1], Down(Foe, 0));
}

}  // namespace
}  // namespace rules::test_support
