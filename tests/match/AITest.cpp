/*
 * Checks the computer side from two angles. The parameterised test asks the rules model directly
 * which column takes a tile on a 3 x 2 table, without playing a turn. The other two tests script
 * both sides so that one tap by the human hands the computer the finishing tile, then watch the
 * recorded events, the side's finished patterns and the finger. Timings are measured from those
 * events on the fixture's clock.
 */
#include "match/AI.h"

#include <gtest/gtest.h>

#include "../scenes/GameSceneFixture.h"
#include "match/rules/MtRandomSource.h"

namespace {

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using gametest::ColumnSpec;
using gametest::TileSpec;

class AITest : public gametest::GameSceneTest {
protected:
    AI& TheAI() { return *game_->Scene.AIRef; }
    // The human push of H1 into column 1 sends C1 to the computer, whose push into its column 1 then
    // finishes that column (and the side when column 0 is finished too).
    void ComputerFinishesColumnOne(bool sideToo) {
        // A tile enters at a column's front and its last tile leaves, so H1 turns {blank, C1} into
        // {H1, blank} and C1 comes out. The computer's {C1, H1} then becomes {C1, C1}. With
        // sideToo false its column 0 lies face down and does not count as finished.
        Script(Human(), {{{H, 0, true}, {H, 0, true}}, {{0, 0, false}, {C, 1, false}}});
        Script(Computer(), {{{C, 0, sideToo}, {C, 0, sideToo}}, {{C, 1, true}, {H, 1, false}}});
        SetTile(game_->CurrentTile(), {H, 1, true});
    }
};

struct ChoiceCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::vector<ColumnSpec> columns;
    int level;
    bool orderInsert;
    int column;  // -1: no column takes the tile
};

class AIChoiceTest : public AITest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AIChoiceTest, TheComputerTakesTheForcedColumnElseTheRuleOfTheLevel) {
    const ChoiceCase& row = GetParam();
    Load(5, [](GameController& game) {
        game.Setup.TileCount = {3, 2};
        game.Setup.GivenFlagIds = {H, C};
    });
    Script(Computer(), row.columns);
    Tile* tile = game_->CurrentTile();
    SetTile(tile, {C, 2, true});
    LayScripted();
    rules::MtRandomSource random(1);
    EXPECT_EQ(game_->Model().ChooseColumn(rules::ComputerSide, {row.level, row.orderInsert}, random), row.column);
}

constexpr int H = gametest::kHumanFlag;
constexpr int C = gametest::kComputerFlag;
const TileSpec kDown{C, 0, false};
// The tile is C2 each time. In the first case columns 1 and 2 both show pattern 2 at their fronts,
// and 1 wins even over column 0, which hides its tiles. In the last case the fronts show patterns
// 0, 1 and 3, so nothing accepts it.
INSTANTIATE_TEST_SUITE_P(
    Choices, AIChoiceTest,
    ::testing::Values(
        ChoiceCase{"ForcedIsTheLowestShowingColumnWhateverOrderInsert",
                   {{kDown, kDown}, {{C, 2, true}, kDown}, {{H, 2, true}, kDown}},
                   5,
                   true,
                   1},
        ChoiceCase{"LevelOneTakesTheSecondOfThree", {{kDown, kDown}, {kDown, kDown}, {kDown, kDown}}, 1, false, 1},
        ChoiceCase{"OrderInsertTakesTheLowest", {{{C, 1, true}, kDown}, {kDown, kDown}, {kDown, kDown}}, 5, true, 1},
        ChoiceCase{"AFinishedForcedColumnFallsBackToAnAcceptingOne",
                   {{{C, 2, true}, {C, 2, true}}, {kDown, kDown}, {kDown, kDown}},
                   5,
                   true,
                   1},
        ChoiceCase{"NoColumnTakesTheTile",
                   {{{C, 0, true}, kDown}, {{C, 1, true}, kDown}, {{H, 3, true}, kDown}},
                   5,
                   false,
                   -1}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(AITest, WithIsCharacterOffAFinishedColumnIsRecordedButNotRecycled) {
    for (const bool character : {true, false}) {
        SCOPED_TRACE(character ? "IsCharacter on" : "IsCharacter off");
        StartScripted(
            1, [&] { ComputerFinishesColumnOne(false); },
            [&](GameController& game) { game.Scene.AIRef->IsCharacter = character; });
        TapColumn(1);
        ASSERT_TRUE(RunUntil([&] { return !EventsNamed(Events::OnPlayerFinishColumn).empty(); }, 5.0));
        Frames(1);
        EXPECT_EQ(Computer()->FinishedTextureIds(), std::vector<int>{1});
        EXPECT_EQ(EventsNamed(Events::OnCharacterFinishedAColumn).size(), character ? 1u : 0u);
    }
}

TEST_F(AITest, TheFingerActsThePushOutAndGoesAwayAfterTheLevelEnds) {
    StartScripted(
        1, [&] { ComputerFinishesColumnOne(true); }, [](GameController& game) { game.Scene.AIRef->UseFinger = true; });
    TapColumn(1);
    ASSERT_TRUE(RunUntil([&] { return EventsNamed(Events::TurnPlayer).size() == 2; }, 5.0));
    const double turn = Now();
    // 0.5 s pause, 0.25 s to show the finger, 0.5 s to reach the column, 0.1 s press.
    ASSERT_TRUE(RunUntil([&] { return Computer()->IsPushing(); }, 3.0));
    EXPECT_NEAR(Now() - turn, 1.35, 1.5 / 60.0);
    ASSERT_TRUE(RunUntil([&] { return !EventsNamed(Events::ChangeGameStatus).empty(); }, 10.0));
    EXPECT_TRUE(TheAI().Finger->activeSelf());
    // The finger outlives the status event: still up 0.1 s later, gone by 0.22 s.
    Seconds(0.1);
    EXPECT_TRUE(TheAI().Finger->activeSelf());
    Seconds(0.12);
    EXPECT_FALSE(TheAI().Finger->activeSelf());
}

}  // namespace
