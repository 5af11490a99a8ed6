#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "GameWindowFixture.h"
#include "foundation/BufferType.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "match/rules/ColumnRules.h"
#include "scenes/Autoplay.h"
#include "ui/PublisherOverlays.h"

namespace apptest {
namespace {

// Boosters on the table in the off-screen window, pressed through their buttons as a player would:
// the turn-over and the flip are caught mid-animation. With TILEDUEL_UI_SHOTS=<dir> the pictures are
// written there.
class BoosterShotsTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindowForShots(); }
    // Lets the built-in player play until the human side has pushed `pushes` times and waits for a tap.
    void PlayUntilHumanTurn(int pushes) {
        scenes::AutoplaySettings settings;
        settings.out = nullptr;
        scenes::Autoplay player(settings);
        player.Install(*loop_);
        GameController* game = Game();
        const bool reached = RunUntil(
            [game, pushes] {
                return game->PlayerPushedTileCounter() >= pushes && game->Scene.MeRef->AcceptInput &&
                       !game->Scene.MeRef->FingerBusy();
            },
            90.0, 0.05);
        loop_->beforeUpdate = nullptr;
        // The built-in player's last press is let go of, so the mouse is the only pointer.
        context_->input().SetTouches(nullptr, 0);
        ASSERT_TRUE(reached) << "no turn of the human side after " << pushes << " pushes";
        Seconds(0.6);
    }
    bool Covered(const char* button) const {
        const engine::GameObject* mask = Find(button) ? Find(button)->FindDeep("Mask") : nullptr;
        return mask && mask->activeSelf();
    }
};

TEST_F(BoosterShotsTest, TurnOverAndFlipOnTheTable) {
    ASSERT_NO_FATAL_FAILURE(Start(12));
    ASSERT_TRUE(Click("PlayButton"));
    ASSERT_NO_FATAL_FAILURE(PlayUntilHumanTurn(2));
    ASSERT_EQ(Game()->CurrentGameStatus(), GameStatus::Playing);
    ASSERT_TRUE(Shown("TurnOverColumnButton"));
    ASSERT_FALSE(Covered("TurnOverColumnButton"));
    const int finishedBefore = static_cast<int>(Game()->Human()->FinishedTextureIds().size());

    // Turn over: the column's tiles turn face up and take their new pictures.
    ASSERT_TRUE(Click("TurnOverColumnButton"));
    Seconds(0.2);

    SaveShot("booster-turn-over.png");
    const Player& human = *Game()->Human();
    ASSERT_EQ(static_cast<int>(human.FinishedTextureIds().size()), finishedBefore + 1);
    int finishedColumns = 0;
    for (int c = 0; c < static_cast<int>(human.CurrentTiles.size()); ++c)
        finishedColumns += human.IsFinishedTiles(c) ? 1 : 0;
    EXPECT_GE(finishedColumns, 1);
    EXPECT_TRUE(Covered("TurnOverColumnButton")) << "the turn is over for the player";

    // Flip: the opponent's tiles turn face down, then trade places in pairs.
    // Until the opponent shows face-up tiles the flip has nothing to turn, and its button stays covered.
    for (int turn = 0; turn < 12 && Game()->CurrentGameStatus() == GameStatus::Playing; ++turn) {
        ASSERT_NO_FATAL_FAILURE(PlayUntilHumanTurn(Game()->PlayerPushedTileCounter() + 1));
        EXPECT_EQ(Covered("FlipTilesButton"), Game()->Computer()->TowardUpCount() == 0);
        if (!Covered("FlipTilesButton")) break;
    }
    if (Game()->CurrentGameStatus() != GameStatus::Playing) GTEST_SKIP() << "the level ended before a flip";
    ASSERT_TRUE(Shown("FlipTilesButton"));
    ASSERT_FALSE(Covered("FlipTilesButton")) << "the opponent shows face-up tiles";
    ASSERT_TRUE(Click("FlipTilesButton"));
    Seconds(0.25);
    SaveShot("booster-flip.png");
    EXPECT_EQ(Game()->Computer()->TowardUpCount(), 0);
    EXPECT_TRUE(Shown("Emoji")) << "the opponent is angry";
    Seconds(0.95);
    SaveShot("booster-flip-pairs.png");
    Seconds(1.0);
    EXPECT_EQ(rules::TowardUpCount(Game()->Model().Sides()[rules::ComputerSide].CurrentTiles), 0);
}

}  // namespace
}  // namespace apptest
