/*
 * Tests the duel model on small hand-written tables and on thousands of seeded deals. Most tests
 * begin from exact columns with MakeDuel, act through Push or a booster and then ask
 * DecideNextPlayer, which reports an end or a newly finished column before it names the next side.
 * After such a notice NextOne carries on by the current tile. The two censuses count tiles by flag
 * and pattern, so a test can tell an exchange from a lost tile even when recycling has changed
 * patterns. The long runs look for duels that get stuck.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "ScriptedRandom.h"
#include "TableFixtures.h"
#include "leveltables/LevelTablesFile.h"
#include "match/rules/BufferRules.h"
#include "match/rules/Duel.h"
#include "match/rules/DuelRunner.h"
#include "match/rules/LevelManager.h"
#include "match/rules/MtRandomSource.h"

namespace rules::test_support {
namespace {

// A duel in play on given sides, the turn with currentPlayer.
Duel MakeDuel(Side human, Side computer, TileValue current, int currentPlayer = HumanSide, DuelConfig config = {}) {
    Duel duel;
    // Begin takes the table as it is, with no deal and no opening draw. The sides came in by
    // value, so shared columns such as HumanWaitsForOne stay unchanged for the next test.
    duel.Begin(config, {std::move(human), std::move(computer)}, current, currentPlayer);
    return duel;
}

// The level matters even on a hand-made table: at level 1 a finished column brings no notice, and
// the opening side isn't drawn.
DuelConfig AtLevel(int levelIndex) {
    DuelConfig config;
    config.LevelIndex = levelIndex;
    return config;
}

// A duel on given columns: level 5, the human side playing Me, the computer Foe.
Duel MakeDuel(std::vector<Column> human, std::vector<Column> computer, TileValue current, int currentPlayer = HumanSide,
              DuelConfig config = AtLevel(5)) {
    return MakeDuel(MakeSide(Me, std::move(human)), MakeSide(Foe, std::move(computer)), current, currentPlayer, config);
}

// Sets the record of finished patterns by hand, for tables that start with a finished column. The
// record has to agree with the columns given.
Side WithFinished(Side side, std::vector<int> finished) {
    side.FinishedTextureIds = std::move(finished);
    return side;
}

// How many tiles of each (flag, pattern) lie on the table, the current tile included.
std::map<std::pair<int, int>, int> Census(const Duel& duel) {
    std::map<std::pair<int, int>, int> counts;
    for (const Side& side : duel.Sides()) {
        for (const Column& column : side.CurrentTiles) {
            for (const TileValue& tile : column) counts[{tile.FlagId, tile.TextureId}] += 1;
        }
    }
    // Boosters and pushes move tiles between the columns and the centre, so without the current
    // tile the counts would change on each such exchange. The key leaves out which way a tile
    // faces, so turning one over changes nothing.
    counts[{duel.CurrentTile().FlagId, duel.CurrentTile().TextureId}] += 1;
    return counts;
}

// The census as it stood before the last recycling re-patterned the surplus of a finished pattern.
std::map<std::pair<int, int>, int> CensusBeforeRecycling(const Duel& duel) {
    std::map<std::pair<int, int>, int> counts = Census(duel);
    // Each change gives a place and the tile that lay there before. If a tile went from pattern 2
    // to pattern 0, the count of pattern 0 drops by one and that of pattern 2 rises by one. This
    // relies on a place being listed once, because At() gives only its present tile.
    for (const TileChange& change : duel.LastRecycling()) {
        const TileValue& now = duel.At(change.Place);
        counts[{now.FlagId, now.TextureId}] -= 1;
        counts[{change.Before.FlagId, change.Before.TextureId}] += 1;
    }
    // Undoing a change can leave an entry at zero. The maps are compared whole, so such an entry
    // would make two equal tables look different.
    std::erase_if(counts, [](const auto& entry) { return entry.second == 0; });
    return counts;
}

// Two human columns that take pattern 1 only, one computer column that takes anything.
const std::vector<Column> HumanWaitsForOne{{Up(Me, 1), Down(Me, 0)}, {Up(Me, 1), Down(Me, 2)}};
const std::vector<Column> ComputerOpen{{Down(Foe, 0), Down(Foe, 1)}, {Up(Foe, 2), Down(Foe, 1)}};

// The last value of the expected decision, Passed, is true when the side the tile belongs to can't
// take it and the other side moves instead.
struct TurnCase {
    const char* name;
    TileValue current;
    int currentPlayer;
    TurnDecision expected;
};

TEST(DuelTest, NextOneFollowsTheCurrentTile) {
    const TurnCase cases[] = {
        {"own flag", Up(Me, 1), ComputerSide, {TurnKind::Turn, HumanSide, false}},
        {"the other side's flag", Up(Foe, 0), HumanSide, {TurnKind::Turn, ComputerSide, false}},
        {"a blank tile keeps the side that pushed", Blank(), ComputerSide, {TurnKind::Turn, ComputerSide, false}},
        {"a blank tile keeps the human side too", Blank(), HumanSide, {TurnKind::Turn, HumanSide, false}},
        {"no human column takes pattern 0: the computer moves",
         Up(Me, 0),
         HumanSide,
         {TurnKind::Turn, ComputerSide, true}},
        {"a flag nobody plays", Up(9, 0), HumanSide, {TurnKind::Deadlock, -1, false}},
    };
    for (const TurnCase& c : cases) {
        // A new duel for each case, because NextOne also stores the side it decides on, as the
        // check of CurrentPlayer shows.
        Duel duel = MakeDuel(HumanWaitsForOne, ComputerOpen, c.current, c.currentPlayer);
        EXPECT_EQ(duel.NextOne(), c.expected) << c.name;
        if (c.expected.Kind == TurnKind::Turn) {
            EXPECT_EQ(duel.CurrentPlayer(), c.expected.Side) << c.name;
        }
    }
    // Neither side takes the tile.
    Duel stuck = MakeDuel(HumanWaitsForOne, {{Up(Foe, 2), Down(Foe, 1)}}, Up(Me, 0));
    EXPECT_EQ(stuck.NextOne().Kind, TurnKind::Deadlock);
}

// The turn passed to the computer side stays with it: a blank tile it pushes out gives it the next
// turn as well, and the human side is the one that moves after the computer's own tile comes back.
TEST(DuelTest, APassedTurnBelongsToTheSideThatGotIt) {
    Duel duel = MakeDuel(HumanWaitsForOne, {{Down(Foe, 0), Blank(false)}, {Up(Foe, 2), Down(Foe, 1)}}, Up(Me, 0));
    MtRandomSource random(1);
    // NextOne has to come before the push, since it is what hands the turn to the computer side.
    const TurnDecision passed = duel.NextOne();
    ASSERT_EQ(passed, (TurnDecision{TurnKind::Turn, ComputerSide, true}));
    // The push drives the last tile of column 0 out. That is the face-down blank, which arrives in
    // the centre face up.
    ASSERT_TRUE(duel.Push(ComputerSide, 0, random).Accepted);
    EXPECT_TRUE(duel.CurrentTile().IsBlank());
    EXPECT_TRUE(duel.CurrentTile().TowardUp);
    EXPECT_EQ(duel.DecideNextPlayer(), (TurnDecision{TurnKind::Turn, ComputerSide, false}));
    EXPECT_FALSE(duel.BoostersEnabled());
}

TEST(DuelTest, DecideNextPlayerPutsTheEndAndTheNoticeFirst) {
    MtRandomSource random(3);
    // The human side's push finishes its last column: the winner comes before the notice.
    Duel win = MakeDuel({{Up(Me, 0), Up(Me, 0)}, {Up(Me, 1), Down(Foe, 1)}}, ComputerOpen, Up(Me, 1));
    // Column 0 is finished from the start. The push makes column 1 two face-up tiles of pattern 1,
    // so the side has no open column left.
    const DuelPush& push = win.Push(HumanSide, 1, random);
    EXPECT_TRUE(push.FinishedColumn);
    EXPECT_TRUE(push.SideFinished);
    EXPECT_EQ(win.DecideNextPlayer(), (TurnDecision{TurnKind::GotWinner, HumanSide, false}));
    EXPECT_EQ(win.Status(), DuelStatus::Win);
    // The winner is reported once; asking again after the duel has ended gives Stop.
    EXPECT_EQ(win.DecideNextPlayer().Kind, TurnKind::Stop);

    // A finished column first asks for the notice, then the turn goes on by the tile.
    Duel notice = MakeDuel({{Down(Me, 0), Up(Me, 0)}, {Up(Me, 1), Down(Foe, 1)}}, ComputerOpen, Up(Me, 1));
    // Column 0 has a face-down tile and so isn't finished, which keeps this push from winning.
    notice.Push(HumanSide, 1, random);
    EXPECT_EQ(notice.DecideNextPlayer().Kind, TurnKind::CompletedColumn);
    EXPECT_EQ(notice.CurrentTileOfPlayerFinishedColumn(), Up(Me, 1));
    // NextOne goes past the notice. The tile pushed out was Down(Foe, 1), so the computer side is
    // next.
    EXPECT_EQ(notice.NextOne(), (TurnDecision{TurnKind::Turn, ComputerSide, false}));
    EXPECT_EQ(notice.Sides()[HumanSide].FinishedTextureIds, std::vector<int>{1});

    // Level 1 shows no notice.
    Duel tutorial =
        MakeDuel({{Down(Me, 0), Up(Me, 0)}, {Up(Me, 1), Down(Foe, 1)}}, ComputerOpen, Up(Me, 1), HumanSide, AtLevel(1));
    tutorial.Push(HumanSide, 1, random);
    EXPECT_EQ(tutorial.DecideNextPlayer().Kind, TurnKind::Turn);

    // A limited-moves level with its budget spent fails, unless the push also won.
    DuelConfig limited = AtLevel(5);
    limited.LimitedMoves = true;
    // One move is allowed, so the single push below brings the counter to 0.
    limited.Moves = 1;
    Duel moves =
        MakeDuel({{Up(Me, 0), Down(Me, 0)}, {Down(Me, 1), Down(Me, 1)}}, ComputerOpen, Up(Me, 0), HumanSide, limited);
    moves.Push(HumanSide, 0, random);
    EXPECT_EQ(moves.CurrentMoveInSortColorsLevel(), 0);
    // The push also finished column 0, yet the spent budget is reported instead of the notice.
    // Column 1 is still open, so the side hasn't won.
    EXPECT_EQ(moves.DecideNextPlayer().Kind, TurnKind::OutOfMoves);
    EXPECT_EQ(moves.Status(), DuelStatus::Fail);
    // Adding moves puts a failed duel back into play and takes the counter from 0 to 10.
    moves.AddMoves();
    EXPECT_EQ(moves.Status(), DuelStatus::Playing);
    EXPECT_EQ(moves.CurrentMoveInSortColorsLevel(), 10);
}

TEST(DuelTest, PushMovesTheTableAndCountsTheTurn) {
    MtRandomSource random(4);
    Duel duel = MakeDuel(HumanWaitsForOne, ComputerOpen, Up(Me, 2));
    // A refused push changes nothing.
    EXPECT_FALSE(duel.Push(HumanSide, 0, random).Accepted);
    EXPECT_EQ(duel.CurrentTile(), Up(Me, 2));
    // The count starts at 1, before any push. The first accepted push below makes it 2.
    EXPECT_EQ(duel.TotalPushCount(), 1);

    duel = MakeDuel(HumanWaitsForOne, ComputerOpen, Up(Me, 1));
    duel.AddRobotCounter(2);
    const DuelPush& push = duel.Push(HumanSide, 1, random);
    ASSERT_TRUE(push.Accepted);
    // The result keeps the tile as it lay in the column, face down; the same tile is face up once
    // it is the current one.
    EXPECT_EQ(push.PushedOut, Down(Me, 2));
    EXPECT_EQ(duel.CurrentTile(), Up(Me, 2));
    EXPECT_EQ(duel.Sides()[HumanSide].CurrentTiles[1], (Column{Up(Me, 1), Up(Me, 1)}));
    EXPECT_EQ(duel.TotalPushCount(), 2);
    EXPECT_EQ(duel.PlayerPushedTileCounter(), 1);
    // The accepted human push used up one of the two robot turns added above.
    EXPECT_EQ(duel.RobotCounter(), 1);
    // A finished column of the human side recycles the surplus of its pattern onto open patterns.
    EXPECT_TRUE(push.FinishedColumn);
    EXPECT_TRUE(push.Recycled);
}

TEST(DuelTest, ChoicesOfTapsAndAutomaticPushes) {
    ScriptedRandom random;
    // Column 1 shows pattern 1 and is forced; column 2 is finished with pattern 2.
    const Duel duel = MakeDuel(
        {{Down(Me, 0), Down(Me, 0)}, {Up(Me, 1), Down(Me, 0)}, {Up(Me, 2), Up(Me, 2)}, {Down(Me, 1), Down(Me, 0)}},
        ComputerOpen, Up(Me, 1));
    EXPECT_EQ(duel.TappedColumn(HumanSide, 1), 1);
    EXPECT_EQ(duel.TappedColumn(HumanSide, 0), -1) << "a tap beside the forced column";
    EXPECT_EQ(duel.TappedColumn(HumanSide, -1), -1);
    EXPECT_EQ(duel.ChooseColumn(HumanSide, random), 1);
    EXPECT_EQ(duel.Hint(random), 1);
    // The same columns with pattern 2 in the centre. The column showing it is finished, so it
    // forces nothing, and columns 0 and 3 are the ones that accept.
    const Duel finishedForced = MakeDuel(duel.Sides()[HumanSide], duel.Sides()[ComputerSide], Up(Me, 2));
    EXPECT_EQ(finishedForced.TappedColumn(HumanSide, 0), 0) << "a finished forced column frees the tap";
    EXPECT_EQ(finishedForced.TappedColumn(HumanSide, 2), -1);
    // The draw of 1 picks the second of columns 0 and 3.
    random.Ints = {1};
    EXPECT_EQ(finishedForced.ChooseColumn(HumanSide, random), 3) << "the second accepting column";

    // Why a tap is refused, for the player's guide.
    using Refusal = Duel::Refusal;
    const Duel otherPicture = MakeDuel(duel.Sides()[HumanSide], duel.Sides()[ComputerSide], Up(Me, 3));
    // The rows hold references to the duels above, which have to outlive the array. With pattern 1
    // in the centre, column 2 is both finished and beside the forced column 1, and Finished is the
    // reason given. An index past the last column counts as no column, just as -1 does.
    const struct {
        const Duel& table;
        int tapped;
        Refusal why;
    } kRefusals[] = {
        {duel, 1, Refusal::None},         {duel, 0, Refusal::OtherColumnFirst},
        {duel, -1, Refusal::NoColumn},    {duel, 7, Refusal::NoColumn},
        {duel, 2, Refusal::Finished},     {otherPicture, 1, Refusal::OtherPicture},
        {otherPicture, 0, Refusal::None},
    };
    for (const auto& row : kRefusals) {
        EXPECT_EQ(row.table.RefusalOf(HumanSide, row.tapped), row.why) << "tap on column " << row.tapped;
    }
}

TEST(DuelTest, StartWithTopTileBlanksTheFirstTileOfTheFirstSide) {
    DuelConfig topTile = AtLevel(5);
    topTile.Switches.ShowTopTile = true;
    Duel duel = MakeDuel({{Up(Me, 1), Down(Me, 0)}, {Up(Me, 0), Down(Me, 0)}}, ComputerOpen, Blank(), -1, topTile);
    const TurnDecision first = duel.StartWith(HumanSide);
    EXPECT_EQ(first, (TurnDecision{TurnKind::Turn, HumanSide, false}));
    // The search goes column by column, so the face-down tile in row 1 of column 0 comes before
    // the face-up one in column 1. It arrives in the centre face up.
    EXPECT_EQ(duel.CurrentTile(), Up(Me, 0));
    EXPECT_EQ(duel.StartBlank(), (TilePlace{HumanSide, 0, 1}));
    EXPECT_TRUE(duel.Sides()[HumanSide].CurrentTiles[0][1].IsBlank());
    EXPECT_EQ(duel.TotalPushCount(), 1);
    ScriptedRandom random;
    // The current player is -1 because nobody has the turn until the duel is started.
    Duel levelOne = MakeDuel(HumanWaitsForOne, ComputerOpen, Blank(), -1, AtLevel(1));
    EXPECT_EQ(levelOne.Start(random).Side, HumanSide);
    // Level 1 is opened by the human side without a draw.
    EXPECT_EQ(random.RangeCalls, 0);
}

// --- boosters ---

TEST(DuelTest, TurnOverTakesTheLaterOfEqualColumns) {
    MtRandomSource random(8);
    // Columns 0 and 2 both end in two face-down tiles; column 1 shows pattern 1.
    Duel duel = MakeDuel({{Up(Me, 0), Down(Foe, 2), Down(Me, 2)},
                          {Up(Me, 1), Down(Me, 1), Down(Me, 0)},
                          {Up(Foe, 2), Down(Me, 0), Down(Foe, 0)}},
                         {{Down(Me, 2), Down(Me, 2), Down(Foe, 1)},
                          {Up(Foe, 1), Down(Foe, 1), Down(Me, 0)},
                          {Down(Me, 1), Down(Foe, 0), Down(Foe, 2)}},
                         Up(Me, 0));
    const auto before = Census(duel);
    const TurnOverResult& result = duel.TurnOverColumn(random);
    ASSERT_TRUE(result.Applied);
    EXPECT_EQ(result.Column, 2);
    // Its entry is a face-up computer tile of pattern 2: the column becomes human tiles of pattern 2.
    EXPECT_EQ(result.Pattern, 2);
    EXPECT_EQ(duel.Sides()[HumanSide].CurrentTiles[2], (Column{Up(Me, 2), Up(Me, 2), Up(Me, 2)}));
    // None of the column's own tiles is a human tile of pattern 2, so all three are exchanged. The
    // table has exactly three to give: one in row 2 of human column 0 and two in the computer's
    // column 0.
    EXPECT_EQ(result.Exchanges.size(), 3u);
    // Row 0 was face up already, so only the other two rows are turned.
    EXPECT_EQ(result.TurnedUpRows, (std::vector<int>{1, 2}));
    // The exchanges themselves must keep the counts; only the recycling that follows the finished
    // column may change patterns, and that is undone before comparing.
    EXPECT_EQ(CensusBeforeRecycling(duel), before);
    EXPECT_EQ(duel.Sides()[HumanSide].FinishedTextureIds, std::vector<int>{2});
    EXPECT_EQ(duel.DecideNextPlayer().Kind, TurnKind::CompletedColumn);
}

TEST(DuelTest, TurnOverOfTheLastColumnWins) {
    MtRandomSource random(9);
    Duel duel = MakeDuel(WithFinished(MakeSide(Me, {{Up(Me, 0), Up(Me, 0)}, {Down(Me, 1), Down(Foe, 1)}}), {0}),
                         MakeSide(Foe, {{Down(Me, 1), Down(Foe, 0)}}), Up(Me, 0));
    const TurnOverResult& result = duel.TurnOverColumn(random);
    // Column 0 is finished, so column 1 is the only one left to turn over. It already holds
    // Down(Me, 1) and gets the second from the computer's column in exchange for Down(Foe, 1).
    ASSERT_TRUE(result.Applied);
    EXPECT_EQ(result.Column, 1);
    EXPECT_TRUE(result.HumanFinished);
    EXPECT_EQ(duel.DecideNextPlayer(), (TurnDecision{TurnKind::GotWinner, HumanSide, false}));
}

TEST(DuelTest, TurnOverExchangesABlankWithTheCurrentTile) {
    MtRandomSource random(10);
    Duel duel = MakeDuel({{Blank(false), Down(Me, 1)}, {Up(Me, 1), Down(Me, 0)}},
                         {{Down(Me, 0), Down(Foe, 0)}, {Down(Foe, 1), Down(Foe, 1)}}, Up(Me, 0));
    const auto before = Census(duel);
    const TurnOverResult& result = duel.TurnOverColumn(random);
    ASSERT_TRUE(result.Applied);
    EXPECT_EQ(result.Column, 0);
    // A blank has no pattern to give the column, so the pattern comes from the current tile,
    // Up(Me, 0), which takes row 0. Row 1 then needs another tile of pattern 0 in place of
    // Down(Me, 1).
    EXPECT_EQ(result.Pattern, 0);
    EXPECT_EQ(result.BlankRow, 0);
    EXPECT_TRUE(duel.CurrentTile().IsBlank());
    EXPECT_EQ(CensusBeforeRecycling(duel), before);
    // The blank current tile keeps the turn with the human side.
    EXPECT_EQ(duel.DecideNextPlayer().Kind, TurnKind::CompletedColumn);
    EXPECT_EQ(duel.NextOne(), (TurnDecision{TurnKind::Turn, HumanSide, false}));
}

TEST(DuelTest, TurnOverWithTooFewFaceDownSources) {
    MtRandomSource random(11);
    // Column 1 needs two tiles of pattern 1; one lies face down, one face up in the computer's column.
    Duel duel = MakeDuel({{Up(Me, 0), Up(Me, 0), Down(Me, 0)}, {Down(Foe, 1), Down(Foe, 0), Down(Me, 1)}},
                         {{Down(Me, 1), Up(Me, 1), Down(Foe, 0)}, {Up(Foe, 1), Down(Me, 0), Down(Foe, 1)}}, Up(Foe, 0),
                         HumanSide);
    const auto before = Census(duel);
    EXPECT_TRUE(duel.CanUse(Booster::TurnOverColumn));
    const TurnOverResult& result = duel.TurnOverColumn(random);
    ASSERT_TRUE(result.Applied);
    EXPECT_EQ(result.Pattern, 1);
    EXPECT_EQ(CensusBeforeRecycling(duel), before);
    EXPECT_EQ(duel.Sides()[HumanSide].CurrentTiles[1], (Column{Up(Me, 1), Up(Me, 1), Up(Me, 1)}));
    // Row 0 of the turned column gave Down(Foe, 1) to the face-down source. Row 1 gave its Foe
    // tile of pattern 0 to this place, where it lies face up like the tile it replaced.
    EXPECT_EQ(duel.Sides()[ComputerSide].CurrentTiles[0][1], Up(Foe, 0)) << "the face-up source stays face up";

    // With no tile of the pattern to spare anywhere the booster is refused and nothing changes.
    Duel starved =
        MakeDuel({{Up(Me, 0), Up(Me, 0)}, {Down(Foe, 1), Up(Me, 1)}}, {{Down(Foe, 0), Down(Foe, 1)}}, Up(Foe, 0));
    // Column 1 needs a second human tile of pattern 1 and the table has no other. CanUse has to
    // give the same answer as the booster itself, or the button would offer a press that does
    // nothing.
    EXPECT_FALSE(starved.CanUse(Booster::TurnOverColumn));
    const auto untouched = Census(starved);
    EXPECT_FALSE(starved.TurnOverColumn(random).Applied);
    EXPECT_EQ(Census(starved), untouched);
}

// Seeded duels on the policy's own tables, a turn-over pressed now and then: every turn-over
// finishes its column and keeps the table's tile counts; none leaves a tile nobody can take.
TEST(DuelTest, TurnOversKeepEveryTableSound) {
    const LevelManager levels(leveltables::Shipped());
    MtRandomSource random(12);
    Duel duel;
    int turnOvers = 0;
    for (int i = 0; i < 3000; ++i) {
        DuelConfig config;
        // Levels run from 2 to 99, which leaves out the tutorial table of level 1.
        config.LevelIndex = 2 + i % 98;
        DealSettings settings;
        // Both calls are handed the same generator, so changing their order could change every
        // later deal of the seeded run.
        settings.WinControlFactor = levels.Manager->GetDifficulty(config.LevelIndex, false, 0, random);
        settings.TileCount = levels.Manager->GetTileCount(config.LevelIndex, false, 0, random);
        config.Switches.ShowTopTile = i % 3 == 0;
        duel.Deal(config, settings, random);
        TurnDecision turn = duel.Start(random);
        // The limit of 400 steps keeps a duel that never ends from hanging the test.
        for (int pushes = 0; pushes < 400 && turn.Kind != TurnKind::GotWinner; ++pushes) {
            ASSERT_NE(turn.Kind, TurnKind::Deadlock) << i;
            // On dealt tables the side named by the tile must always have a column for it, so a
            // passed turn is a failure here even though the model allows one.
            ASSERT_FALSE(turn.Passed) << i;
            if (turn.Kind == TurnKind::CompletedColumn) {
                // A notice leaves the table as it is, so the turn goes on with NextOne and no push
                // is made.
                turn = duel.NextOne();
                continue;
            }
            // The draw is made on human turns only and comes up 0 about one time in eight. Whether
            // the column can be turned over is asked last, so it has no effect on the random
            // sequence.
            if (turn.Side == HumanSide && random.Range(0, 8) == 0 && duel.CanTurnOverColumn()) {
                const auto before = Census(duel);
                const TurnOverResult& result = duel.TurnOverColumn(random);
                ASSERT_TRUE(result.Applied) << i;
                ++turnOvers;
                EXPECT_EQ(CensusBeforeRecycling(duel), before) << i;
                EXPECT_TRUE(IsFinishedTiles(duel.Sides()[HumanSide].CurrentTiles[static_cast<size_t>(result.Column)],
                                            duel.HumanFlag(), config.Switches));
                // The turn-over has finished a column and may have won the duel, so the end and
                // the notice are looked at before the next turn.
                turn = duel.DecideNextPlayer();
                continue;
            }
            ASSERT_TRUE(duel.Push(turn.Side, duel.ChooseColumn(turn.Side, random), random).Accepted) << i;
            turn = duel.DecideNextPlayer();
        }
    }
    // Makes sure the checks inside the branch ran often enough to mean something.
    EXPECT_GT(turnOvers, 1000);
}

TEST(DuelTest, FlipTurnsAndScramblesTheComputerTiles) {
    MtRandomSource random(13);
    Duel duel = MakeDuel(
        MakeSide(Me, HumanWaitsForOne),
        WithFinished(MakeSide(Foe, {{Up(Foe, 0), Up(Foe, 0)}, {Blank(), Down(Foe, 1)}, {Up(Me, 2), Down(Foe, 2)}}),
                     {0}),
        Up(Me, 1));
    const auto before = Census(duel);
    EXPECT_TRUE(duel.CanUse(Booster::FlipTiles));
    const FlipResult& flip = duel.FlipTiles(random);
    EXPECT_EQ(flip.Tiles.size(), 6u);
    // Four of the six computer tiles were face up: the two of the finished column, the blank and
    // Up(Me, 2).
    EXPECT_EQ(flip.TurnedDown.size(), 4u);
    // The blank in column 1 changes places with the current tile, Up(Me, 1), which is why the
    // centre is blank afterwards.
    EXPECT_EQ(flip.BlankSwaps, (std::vector<TilePlace>{{ComputerSide, 1, 0}}));
    EXPECT_TRUE(duel.CurrentTile().IsBlank());
    // No recycling has to be undone here: a flip moves and turns tiles but leaves their flags and
    // patterns alone.
    EXPECT_EQ(Census(duel), before);
    // The flip broke up the finished column, so its pattern must leave the record too.
    EXPECT_TRUE(duel.Sides()[ComputerSide].FinishedTextureIds.empty());
    EXPECT_EQ(TowardUpCount(duel.Sides()[ComputerSide].CurrentTiles), 0);
    EXPECT_FALSE(duel.CanUse(Booster::FlipTiles)) << "masked while every computer tile lies face down";
    std::vector<TilePlace> pairs = flip.Pairs;
    // The pairs must name each computer tile exactly once, in whatever order the scramble put
    // them.
    EXPECT_TRUE(std::is_permutation(pairs.begin(), pairs.end(), flip.Tiles.begin()));
    // The blank current tile keeps the turn with the human side.
    EXPECT_EQ(duel.DecideNextPlayer(), (TurnDecision{TurnKind::Turn, HumanSide, false}));
}

TEST(DuelTest, ReplacementWaitsForAComputerTile) {
    MtRandomSource random(14);
    const std::vector<Column> human{{Down(Foe, 0), Up(Me, 1)}, {Up(Me, 0), Down(Me, 2)}};
    const std::vector<Column> computer{{Down(Foe, 0), Blank(false)}, {Down(Foe, 1), Down(Me, 1)}};
    // Each call builds a new armed duel, so a replacement made in one check can't affect another.
    const auto armed = [&](TileValue current) {
        Duel duel = MakeDuel(human, computer, current);
        duel.ArmReplacement();
        return duel;
    };
    Duel duel = MakeDuel(human, computer, Up(Me, 1));
    EXPECT_TRUE(duel.CanUse(Booster::ReplaceTheTile));
    // Arming is allowed while a human tile is in the centre. The replacement then waits until a
    // computer tile comes up.
    duel.ArmReplacement();
    EXPECT_FALSE(duel.CanUse(Booster::ReplaceTheTile)) << "armed already";
    EXPECT_FALSE(duel.ReplacementDue()) << "a human tile in the centre";
    EXPECT_FALSE(armed(Blank()).ReplacementDue()) << "a blank tile in the centre";
    duel = armed(Up(Foe, 1));
    ASSERT_TRUE(duel.ReplacementDue());
    const ReplaceResult& replaced = duel.ReplaceCurrentTile();
    ASSERT_TRUE(replaced.Applied);
    // Row 1 of column 1, Down(Me, 2), is the only face-down tile with the human flag in the human
    // columns. Down(Foe, 0) has the other flag, and the Down(Me, 1) on the computer's side isn't
    // considered.
    EXPECT_EQ(replaced.Target, (TilePlace{HumanSide, 1, 1}));
    EXPECT_EQ(duel.CurrentTile(), Up(Me, 2));
    // The two tiles trade places and facing: the computer tile goes face down into the column and
    // the human tile comes up in the centre.
    EXPECT_EQ(duel.Sides()[HumanSide].CurrentTiles[1][1], Down(Foe, 1));
    EXPECT_FALSE(duel.NeedReplaceCurrentTile());
    EXPECT_EQ(duel.NextOne().Side, HumanSide);

    // No face-down human tile: the button is masked, and an armed replacement waits.
    Duel none = MakeDuel({{Up(Me, 1), Up(Foe, 0)}}, {{Up(Foe, 0), Down(Foe, 1)}}, Up(Foe, 1));
    EXPECT_FALSE(none.CanUse(Booster::ReplaceTheTile));
    none.ArmReplacement();
    EXPECT_FALSE(none.ReplaceCurrentTile().Applied);
    // A replacement that finds no tile stays armed, so it can still be made on a later turn.
    EXPECT_TRUE(none.NeedReplaceCurrentTile());
    EXPECT_EQ(none.CurrentTile(), Up(Foe, 1));
}

// A bot that presses a booster a sixth of its turns, any of the five.
struct RandomBoosters final : DuelPolicy {
    std::optional<Booster> ChooseBooster(const Duel&, RandomSource& random) override {
        if (random.Range(0, 6) != 0) return std::nullopt;
        // The second draw gives 0 to 4, so the cast needs the five boosters to keep those values.
        // The bot doesn't ask whether the booster can be used at that moment.
        return static_cast<Booster>(random.Range(0, 5));
    }
};

TEST(DuelTest, DuelsWithBoostersAlwaysEnd) {
    const LevelManager levels(leveltables::Shipped());
    MtRandomSource random(15);
    // One duel object is dealt again for every run, so anything left over from an earlier duel
    // would show up here.
    Duel duel;
    RandomBoosters human;
    DuelPolicy computer;
    std::array<int, 5> used{};
    for (int i = 0; i < 4000; ++i) {
        DuelConfig config;
        config.LevelIndex = 1 + i % 100;
        DealLevel(duel, levels, config, i % 3, random);
        const DuelRun run = PlayDuel(duel, human, computer, random, 2000);
        // Only a win or a fail counts as an end; a duel that stalls, blocks or uses up its 2000
        // steps fails the test.
        ASSERT_TRUE(run.Result == DuelResult::Win || run.Result == DuelResult::Fail) << i;
        EXPECT_EQ(run.Passes, 0) << i;
        for (size_t k = 0; k < used.size(); ++k) used[k] += run.BoostersUsed[k];
    }
    // Each booster has to be used more than 500 times over the 4000 duels, or the run would say
    // little about it.
    for (const int count : used) EXPECT_GT(count, 500);
}

struct ButtonCase {
    Booster type;
    int n;
    int computerPushes;
    bool armed;
    bool hidden;
};

TEST(DuelTest, BoosterButtonsAppearWithTheLevels) {
    // The rows sit on both sides of each limit: a hint is hidden at 2 and shown at 3, the
    // turn-over changes at 5, the replacement at 8 and the robot at 10. FlipTiles is the special
    // case: at 7 it also waits for the computer's fourth push, and from 8 it needs none. An armed
    // replacement hides its own button even at 9.
    const ButtonCase cases[] = {
        {Booster::Hint, 2, 0, false, true},           {Booster::Hint, 3, 0, false, false},
        {Booster::TurnOverColumn, 4, 9, false, true}, {Booster::TurnOverColumn, 5, 0, false, false},
        {Booster::FlipTiles, 6, 9, false, true},      {Booster::FlipTiles, 7, 3, false, true},
        {Booster::FlipTiles, 7, 4, false, false},     {Booster::FlipTiles, 8, 0, false, false},
        {Booster::ReplaceTheTile, 7, 9, false, true}, {Booster::ReplaceTheTile, 8, 0, false, false},
        {Booster::ReplaceTheTile, 9, 0, true, true},  {Booster::Robot, 9, 0, false, true},
        {Booster::Robot, 10, 0, false, false},
    };
    for (const ButtonCase& c : cases) {
        EXPECT_EQ(BufferRules::Hidden(c.type, c.n, c.computerPushes, c.armed), c.hidden)
            << static_cast<int>(c.type) << " at " << c.n;
    }
}

}  // namespace
}  // namespace rules::test_support
