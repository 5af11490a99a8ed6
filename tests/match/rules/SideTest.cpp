/*
 * Exercises one player's side of the table: which pushes its columns accept, which column a tile
 * is forced into, how a push shifts a column, and when a column or the whole side counts as
 * finished. Columns are written front first, so element 0 is the tile a push meets and the last
 * element is the one that leaves. TryPushTile adds the forced-column check to the acceptance rules
 * that CanPush and PushTile apply. The later tests cover the redrawing of tiles after a finished
 * column and the initial deal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedRandom.h"
#include "TableFixtures.h"
#include "match/rules/ColumnRules.h"
#include "match/rules/Side.h"

namespace rules::test_support {
namespace {

// Plain leaves the rule switches at their defaults; JustPush differs from it in one switch, so
// running the same column under both isolates that switch's effect.
const RuleSwitches Plain{};
const RuleSwitches JustPush{.JustPush = true};
const RuleSwitches Crush{.CrushAfterFinishAColumn = true};

// One column, one incoming tile and the settings in force, with the answer CanPush must give; name
// identifies the row when it fails.
struct AcceptCase {
    const char* name;
    Column column;
    TileValue tile;
    bool alwaysCanPush;
    RuleSwitches switches;
    bool accepted;
};

TEST(SideTest, CanPushFollowsTheAcceptanceRules) {
    const Column finished{Up(Me, 1), Up(Me, 1), Up(Me, 1)};
    // The front tile decides: face down it takes anything, face up it must share the pattern,
    // whatever the tile set, and a face-up blank passes the question to the second tile. A
    // finished column refuses before any of this, even with AlwaysCanPush. JustPush lifts both
    // checks, as its row pushes pattern 0 onto a finished column of pattern 1.
    const AcceptCase cases[] = {
        {"blank tile fits an unfinished column", {Up(Me, 2), Down(Foe, 0), Down(Me, 1)}, Blank(), false, Plain, true},
        {"face-down front takes any tile", {Down(Foe, 4), Up(Me, 2), Up(Me, 2)}, Up(Me, 1), false, Plain, true},
        {"same pattern of the other set", {Up(Foe, 2), Down(Me, 0), Down(Me, 0)}, Up(Me, 2), false, Plain, true},
        {"other pattern refused", {Up(Me, 2), Down(Me, 0), Down(Me, 0)}, Up(Me, 1), false, Plain, false},
        {"blank front, second face down", {Blank(), Down(Me, 2), Down(Me, 0)}, Up(Me, 1), false, Plain, true},
        {"blank front, second shows it", {Blank(), Up(Me, 2), Down(Me, 0)}, Up(Me, 2), false, Plain, true},
        {"blank front, second shows other", {Blank(), Up(Me, 2), Down(Me, 0)}, Up(Me, 1), false, Plain, false},
        {"blank front compares the second tile, not itself",
         {Blank(), Up(Me, 1), Down(Me, 0)},
         Up(Me, 0),
         false,
         Plain,
         false},
        {"finished column refuses its pattern", finished, Up(Me, 1), false, Plain, false},
        {"finished column refuses a blank tile", finished, Blank(), false, Plain, false},
        {"finished column refuses even with AlwaysCanPush", finished, Up(Me, 0), true, Plain, false},
        {"JustPush opens a finished column", finished, Up(Me, 0), false, JustPush, true},
        {"AlwaysCanPush lifts the pattern match", {Up(Me, 2), Down(Me, 0)}, Up(Me, 1), true, Plain, true},
        {"a foreign tile keeps a column open", {Up(Me, 1), Up(Foe, 1), Up(Me, 1)}, Up(Me, 1), false, Plain, true},
        {"a blank tile keeps a column open", {Up(Me, 1), Blank(), Up(Me, 1)}, Up(Me, 1), false, Plain, true},
        {"blank front of a one-tile column", {Blank()}, Up(Me, 1), false, Plain, true},
        {"an empty column takes nothing", {}, Blank(), false, JustPush, false},
    };
    for (const AcceptCase& c : cases) {
        Side side = MakeSide(Me, {c.column});
        side.AlwaysCanPush = c.alwaysCanPush;
        EXPECT_EQ(side.CanPush(0, c.tile, c.switches), c.accepted) << c.name;
    }
    const Side side = MakeSide(Me, {{Down(Me, 0), Down(Me, 0)}});
    // A blank tile under JustPush is the most permissive combination, so these two refusals can
    // come only from the index, one below and one above the single valid column 0.
    EXPECT_FALSE(side.CanPush(-1, Blank(), JustPush));
    EXPECT_FALSE(side.CanPush(1, Blank(), JustPush));
}

// forced is the expected column index, or -1 when the tile may go to a column of the player's
// choice.
struct ForcedCase {
    const char* name;
    std::vector<Column> columns;
    TileValue tile;
    int forced;
};

TEST(SideTest, ForcedColumnIsTheLowestShowingThePattern) {
    const ForcedCase cases[] = {
        {"a blank tile is never forced", {{Up(Me, 0), Down(Me, 1)}, {Blank(), Up(Me, 0)}}, Blank(), -1},
        {"only column 2 shows it",
         {{Down(Me, 3), Down(Me, 1)}, {Up(Me, 1), Down(Me, 3)}, {Up(Foe, 3), Down(Me, 0)}},
         Up(Me, 3),
         2},
        {"the lowest of two",
         {{Up(Me, 0), Down(Me, 1)}, {Up(Me, 3), Down(Me, 1)}, {Up(Me, 3), Down(Me, 1)}},
         Up(Me, 3),
         1},
        {"a face-down front does not force", {{Down(Me, 3), Down(Me, 1)}, {Up(Me, 1), Down(Me, 3)}}, Up(Me, 3), -1},
        {"behind a blank front", {{Up(Me, 1), Down(Me, 3)}, {Blank(), Up(Me, 3)}}, Up(Me, 3), 1},
        {"behind a blank front, face down", {{Up(Me, 1), Down(Me, 3)}, {Blank(), Down(Me, 3)}}, Up(Me, 3), -1},
        {"behind a face-down blank front", {{Blank(false), Up(Me, 3)}}, Up(Me, 3), -1},
        {"a finished column still forces", {{Up(Me, 3), Up(Me, 3)}, {Down(Me, 0), Down(Me, 0)}}, Up(Me, 3), 0},
    };
    for (const ForcedCase& c : cases) {
        const Side side = MakeSide(Me, c.columns);
        // Despite its name the method does not need a single match: with columns 1 and 2 both
        // showing pattern 3 it returns 1. The tile set is ignored, so a front of the other set
        // forces as well.
        EXPECT_EQ(side.CalUniqueTilesListIndex(c.tile), c.forced) << c.name;
    }
}

TEST(SideTest, TappedPushHonoursTheForcedColumn) {
    // Column 2 is the only one whose face-up front shows pattern 3; it is of the other tile set.
    Side side = MakeSide(Me, {{Down(Me, 0), Down(Me, 1)}, {Up(Me, 1), Down(Me, 2)}, {Up(Foe, 3), Down(Me, 2)}});
    const TileValue tile = Up(Me, 3);
    // Column 0 has a face-down front and would accept the tile by itself; it is refused because
    // column 2 is forced.
    EXPECT_FALSE(side.TryPushTile(0, tile, Plain).Accepted);
    EXPECT_FALSE(side.TryPushTile(-1, tile, Plain).Accepted);
    // A refused push must not count as a move.
    EXPECT_EQ(side.PushCount, 0);
    EXPECT_TRUE(side.TryPushTile(2, tile, Plain).Accepted);

    Side free = MakeSide(Me, {{Down(Me, 0), Down(Me, 1)}, {Up(Me, 3), Down(Me, 2)}});
    // Column 1 shows pattern 3 and would be forced, but AlwaysCanPush lifts that check along with
    // the pattern match.
    free.AlwaysCanPush = true;
    EXPECT_TRUE(free.TryPushTile(0, tile, Plain).Accepted);
    // With the checks lifted a tap outside the side's columns is still no push.
    EXPECT_FALSE(free.TryPushTile(-1, tile, Plain).Accepted);
    // JustPush has the same effect on the forced column without AlwaysCanPush being set.
    EXPECT_TRUE(MakeSide(Me, {{Down(Me, 0)}, {Up(Me, 3)}}).TryPushTile(0, tile, JustPush).Accepted);
}

TEST(SideTest, PushMovesOneInAtTheFrontAndOneOutAtTheBack) {
    Side side = MakeSide(Me, {{Down(Foe, 0), Down(Me, 1), Down(Foe, 2)}, {Up(Me, 1), Up(Me, 1), Down(Foe, 1)}});
    const PushOutcome first = side.PushTile(0, Up(Me, 4), Plain);
    ASSERT_TRUE(first.Accepted);
    // The tile leaves as it lay, still face down: the push itself does not turn it.
    EXPECT_EQ(first.PushedOut, Down(Foe, 2));
    EXPECT_FALSE(first.FinishedColumn);
    EXPECT_EQ(side.CurrentTiles[0], (Column{Up(Me, 4), Down(Foe, 0), Down(Me, 1)}));

    // Before the push the column is pattern 1, 1 and a face-down tile of the other set. The last
    // one drops out and three equal face-up tiles remain, so the finish has to be judged after the
    // shift.
    const PushOutcome second = side.PushTile(1, Up(Me, 1), Plain);
    ASSERT_TRUE(second.Accepted);
    EXPECT_EQ(second.PushedOut, Down(Foe, 1));
    EXPECT_TRUE(second.FinishedColumn);
    // The pattern's id is recorded by the push that finishes the column; the first push finished
    // nothing and added no entry.
    EXPECT_EQ(side.FinishedTextureIds, std::vector<int>{1});
    EXPECT_EQ(side.PushCount, 2);

    // The copy lets the refused pushes below be checked for leaving the tiles untouched. Column 1
    // refuses because it is finished, column 0 because its front now shows pattern 4, not 2.
    const Side before = side;
    EXPECT_FALSE(side.PushTile(1, Up(Me, 1), Plain).Accepted);
    EXPECT_FALSE(side.PushTile(0, Up(Me, 2), Plain).Accepted);
    EXPECT_EQ(side.CurrentTiles, before.CurrentTiles);
    EXPECT_EQ(side.PushCount, 2);
}

struct FinishCase {
    const char* name;
    Column column;
    bool finished;
};

TEST(SideTest, FinishedColumnsAndSides) {
    // An empty column counts as finished because no tile in it breaks the rule, although CanPush
    // refuses to add to one.
    const FinishCase cases[] = {
        {"own, face up, one pattern", {Up(Me, 2), Up(Me, 2), Up(Me, 2)}, true},
        {"one face down", {Up(Me, 2), Down(Me, 2), Up(Me, 2)}, false},
        {"one of the other set", {Up(Me, 2), Up(Foe, 2), Up(Me, 2)}, false},
        {"one blank", {Up(Me, 2), Blank(), Up(Me, 2)}, false},
        {"two patterns", {Up(Me, 2), Up(Me, 2), Up(Me, 1)}, false},
        {"empty", {}, true},
    };
    for (const FinishCase& c : cases) {
        const Side side = MakeSide(Me, {c.column});
        EXPECT_EQ(side.IsFinishedTiles(c.column, Plain), c.finished) << c.name;
        // Under JustPush even a complete column is not finished, which fits with that switch
        // keeping such columns open for pushes.
        EXPECT_FALSE(side.IsFinishedTiles(c.column, JustPush)) << c.name;
        // With a single column the side's answer must equal the column's.
        EXPECT_EQ(side.CheckFinished(Plain), c.finished) << c.name;
    }
    // Each column needs one pattern of its own; the columns need not share it.
    const Side won = MakeSide(Me, {{Up(Me, 0), Up(Me, 0)}, {Up(Me, 1), Up(Me, 1)}});
    EXPECT_TRUE(won.CheckFinished(Plain));
    EXPECT_FALSE(won.CheckFinished(JustPush));
    EXPECT_FALSE(MakeSide(Me, {{Up(Me, 0), Up(Me, 0)}, {Up(Me, 1), Blank()}}).CheckFinished(Plain));

    // The answer depends on the front tile lying face down, not on the column lacking tiles: both
    // columns here hold two.
    EXPECT_TRUE(Side::IsEmptyTiles({Down(Me, 0), Up(Me, 0)}));
    EXPECT_FALSE(Side::IsEmptyTiles({Up(Me, 0), Down(Me, 0)}));
    // The three are pattern 0, the other set's pattern 1 and the blank, which is face up by
    // default; the face-down tile is left out.
    EXPECT_EQ(MakeSide(Me, {{Up(Me, 0), Down(Me, 0)}, {Up(Foe, 1), Blank()}}).TowardUpCount(), 3);
}

TEST(SideTest, ChangeCheatTilesWithOpenPatternsRedrawsThePattern) {
    Side side = MakeSide(Me, {{Up(Me, 1), Up(Me, 1)},                  // finished: left alone
                              {Down(Me, 1), Up(Foe, 1), Down(Me, 0)},  // Me 1 at row 0 changes
                              {Up(Me, 2), Down(Me, 1)}});              // Me 1 at row 1 changes
    ScriptedRandom random;
    random.Ints = {1, 0};  // indexes into the options, one draw per collected tile in order
    const int options[] = {0, 2};
    // Draw 1 picks options[1] = 2 for the tile in column 1, and draw 0 picks options[0] = 0 for
    // the one in column 2. Only the pattern changes: set and facing stay, and the other set's
    // pattern 1 is not touched.
    side.ChangeCheatTiles(Up(Me, 1), options, Foe, random, Plain);
    // The finished column's tiles must not consume draws, or the later tiles would get the wrong
    // values.
    EXPECT_EQ(random.RangeCalls, 2);
    EXPECT_EQ(side.CurrentTiles[0], (Column{Up(Me, 1), Up(Me, 1)}));
    EXPECT_EQ(side.CurrentTiles[1], (Column{Down(Me, 2), Up(Foe, 1), Down(Me, 0)}));
    EXPECT_EQ(side.CurrentTiles[2], (Column{Up(Me, 2), Down(Me, 0)}));
}

TEST(SideTest, ChangeCheatTilesWithoutOptionsChangesTheFlag) {
    ScriptedRandom random;
    // A pattern this side finished: its remaining tiles go to the other side's flag.
    Side own = MakeSide(Me, {{Up(Me, 1), Up(Me, 1)}, {Down(Me, 1), Down(Foe, 1)}});
    // The new flag is the one the given tile does not carry: a Me tile sends its matches to Foe,
    // and below a Foe tile sends its matches to Me. Tiles of another pattern, such as Foe 0, are
    // not affected.
    own.ChangeCheatTiles(Up(Me, 1), {}, Foe, random, Plain);
    EXPECT_EQ(own.CurrentTiles[1], (Column{Down(Foe, 1), Down(Foe, 1)}));
    // A pattern the other side finished, found here: its tiles take this side's flag.
    Side other = MakeSide(Me, {{Down(Foe, 2), Down(Me, 2), Down(Foe, 0)}});
    other.ChangeCheatTiles(Up(Foe, 2), {}, Foe, random, Plain);
    EXPECT_EQ(other.CurrentTiles[0], (Column{Down(Me, 2), Down(Me, 2), Down(Foe, 0)}));
    // Without options there is nothing to choose from, so the random source must stay unused in
    // both calls.
    EXPECT_EQ(random.RangeCalls, 0);
}

TEST(SideTest, InitDealsFaceDownAndShowTopTileTurnsTheFrontRow) {
    // Each pair is the tile's flag followed by its pattern, and each inner list is one column,
    // front first.
    const DealColumns deal{{{Me, 0}, {Foe, 1}}, {{Foe, 2}, {Me, 0}}};
    Side side;
    side.Init(Me, deal, false, Plain);
    EXPECT_EQ(side.CurrentTiles[1], (Column{Down(Foe, 2), Down(Me, 0)}));
    // Init on a side already in use replaces both its columns and its flag. ShowTopTile turns
    // element 0 of each column and leaves the rest face down.
    side.Init(Foe, deal, false, RuleSwitches{.ShowTopTile = true});
    EXPECT_EQ(side.FlagId, Foe);
    EXPECT_EQ(side.CurrentTiles[0], (Column{Up(Me, 0), Down(Foe, 1)}));
    EXPECT_EQ(side.CurrentTiles[1], (Column{Up(Foe, 2), Down(Me, 0)}));
    // A face-up deal shows its front row already: the switch leaves it face up.
    side.Init(Foe, deal, true, RuleSwitches{.ShowTopTile = true});
    EXPECT_EQ(side.CurrentTiles[0], (Column{Up(Me, 0), Up(Foe, 1)}));
}

}  // namespace
}  // namespace rules::test_support
