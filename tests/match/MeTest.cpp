/*
 * Plays scripted levels in a full game scene and checks how the human side answers taps, waiting
 * and automatic play. A test starts a level, in several cases with a chosen deal and current tile,
 * then sends taps or calls and lets game time run. The outcome is read from whether input is still
 * accepted, from the push count and from the refusal sounds.
 */
#include "match/Me.h"

#include <gtest/gtest.h>

#include "../scenes/GameSceneFixture.h"
#include "match/Animator.h"
#include "widgets/AudioManager.h"

namespace {

using Events = EasyMessageSystem::MessageSystemEvents::Game;

class MeTest : public gametest::GameSceneTest {
protected:
    // Looked up through the scene at every call, so a test that starts a second level does not
    // hold on to a reference from the first.
    Me& TheMe() { return *game_->Scene.MeRef; }
    // A touch where no tile and no button is: above the far side of the table.
    void TapEmptyTable() { Tap({540.0f, 1750.0f}); }
    // The count comes from the shared mixer and is not reset here, so tests note it before a tap
    // and compare the difference.
    static int RefusalSounds() {
        return AudioManager::Mixer().PlayCount(AudioManager::Sounds().Get(engine::SoundClip::RefuseSound));
    }
};

TEST_F(MeTest, PushTipsShowAtOnceOnLevelTwoAndAfterFiveQuietSecondsFromLevelThree) {
    StartScripted(2, {});
    ASSERT_TRUE(TheMe().AcceptInput);
    EXPECT_TRUE(Human()->ShowedPushTips);

    StartScripted(3, {});
    ASSERT_TRUE(TheMe().AcceptInput);
    EXPECT_FALSE(Human()->ShowedPushTips);
    Seconds(4.0);
    TapEmptyTable();  // a touch down restarts the five seconds
    EXPECT_TRUE(TheMe().AcceptInput) << "a tap beside the tiles starts no push";
    // By now 8.5 seconds have passed since the start but only 4.5 since the touch; the next 0.6
    // bring it to 5.1 and over the limit.
    Seconds(4.5);
    EXPECT_FALSE(Human()->ShowedPushTips);
    Seconds(0.6);
    EXPECT_TRUE(Human()->ShowedPushTips);
    TapEmptyTable();
    EXPECT_FALSE(Human()->ShowedPushTips) << "a touch down hides them";
}

TEST_F(MeTest, ATapBesideTheForcedColumnShakesThatColumnWithTheSoftRefusalAndKeepsTheTurn) {
    StartScripted(5, [&] {
        // Column 1 shows pattern 1 face up and the current tile is also pattern 1, so column 1 is
        // forced, although column 0 lies face down and would otherwise accept.
        Script(Human(), {{{H, 0, false}, {H, 0, false}}, {{H, 1, true}, {C, 0, false}}});
        SetTile(game_->CurrentTile(), {H, 1, true});
    });
    std::vector<glm::vec3> rest;
    for (const auto& column : Human()->CurrentTiles) {
        for (const Tile* tile : column) rest.push_back(tile->transform().localPosition);
    }
    const int refusals = RefusalSounds();

    TapColumn(0);
    EXPECT_TRUE(Human()->IsShakingColumn());
    EXPECT_FALSE(game_->CurrentTile()->AnimatorRef->IsPlaying()) << "the tapped column answers, not the tile";
    EXPECT_EQ(RefusalSounds(), refusals + 1);
    EXPECT_TRUE(TheMe().AcceptInput);
    EXPECT_EQ(Human()->PushCount(), 0);
    // The second shake starts from displaced tiles; if it took those places as the resting ones,
    // the exact comparison below would fail.
    TapColumn(0);  // again, while it shakes
    EXPECT_EQ(RefusalSounds(), refusals + 2);
    Seconds(0.3);
    EXPECT_FALSE(Human()->IsShakingColumn());
    std::vector<glm::vec3> after;
    for (const auto& column : Human()->CurrentTiles) {
        for (const Tile* tile : column) after.push_back(tile->transform().localPosition);
    }
    EXPECT_EQ(after, rest) << "every tile back exactly where it lay";

    TapColumn(1);
    EXPECT_FALSE(TheMe().AcceptInput);
    EXPECT_EQ(Human()->PushCount(), 1);
    EXPECT_EQ(RefusalSounds(), refusals + 2) << "a push is no refusal";
}

TEST_F(MeTest, ATapOnTheOpponentsTilesShakesTheCurrentTileWithTheSoftRefusal) {
    StartScripted(5, {});
    const int refusals = RefusalSounds();
    // This tile belongs to none of the human's columns, so there is no column to shake and the
    // current tile answers instead.
    TapWorld(Computer()->CurrentTiles[0][0]->transform().position());
    EXPECT_EQ(game_->CurrentTile()->AnimatorRef->PlayingClip(), "Shake");
    EXPECT_FALSE(Human()->IsShakingColumn());
    EXPECT_EQ(RefusalSounds(), refusals + 1);
    EXPECT_TRUE(TheMe().AcceptInput);
    EXPECT_EQ(Human()->PushCount(), 0);
}

TEST_F(MeTest, AFinishedForcedColumnLetsAnAcceptingColumnTakeTheTile) {
    StartScripted(5, [&] {
        // Column 0 is face up in pattern 0 throughout, hence finished. Its front matches the
        // current tile and would force that column if finished columns still counted.
        Script(Human(), {{{H, 0, true}, {H, 0, true}}, {{H, 1, false}, {C, 1, false}}});
        SetTile(game_->CurrentTile(), {H, 0, true});
    });
    // The tips stand where a tap pushes: not on the finished column.
    Human()->ShowPushTips(game_->CurrentTile());
    ASSERT_EQ(Human()->PushTips.size(), 2u);
    EXPECT_FALSE(Human()->PushTips[0]->activeSelf());
    EXPECT_TRUE(Human()->PushTips[1]->activeSelf());
    Human()->HidePushTips();
    TapColumn(1);
    EXPECT_EQ(Human()->PushCount(), 1) << "the finished column 0 would refuse the tile for ever";
}

TEST_F(MeTest, ATurnWithNoColumnForTheTilePassesToTheComputer) {
    StartScripted(5, [&] {
        // The fronts show patterns 0 and 1 and the current tile is 2, so both refuse it; the
        // face-down back tiles keep both columns unfinished.
        Script(Human(), {{{H, 0, true}, {C, 0, false}}, {{H, 1, true}, {C, 1, false}}});
        SetTile(game_->CurrentTile(), {H, 2, true});
    });
    // The pass is the turn decision's: the computer side alone is named, and it is the side that moved.
    const auto turns = EventsNamed(Events::TurnPlayer);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].object, Computer());
    EXPECT_EQ(game_->CurrentPlayer(), Computer());
    EXPECT_FALSE(TheMe().AcceptInput);
    EXPECT_TRUE(RunUntil([&] { return Computer()->PushCount() == 1; }, 2.0));
}

TEST_F(MeTest, TheRobotPlaysFivePushesByItselfAndPutsTheFingerAway) {
    StartScripted(6, {}, [](GameController& game) { game.Setup.TileCount = {4, 4}; });
    ASSERT_TRUE(TheMe().AcceptInput);
    EasyMessageSystem::EventManager::Instance().Notify(Events::TriggerBuffer,
                                                       EasyMessageSystem::EventMessage(BufferType::Robot));
    EXPECT_FALSE(TheMe().AcceptInput);
    EXPECT_TRUE(TheMe().Finger->activeSelf());
    bool tapped = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Keeps any moment of accepted input seen during the run, which a single check after
            // the loop would miss.
            tapped = tapped || TheMe().AcceptInput;
            // A push is counted when it begins, so the fifth must also have ended before the state
            // is checked.
            return Human()->PushCount() == 5 && !Human()->IsPushing();
        },
        120.0));
    EXPECT_FALSE(tapped) << "no robot turn waits for a tap";
    EXPECT_EQ(TheMe().RobotCounter(), 0);
    EXPECT_TRUE(RunUntil([&] { return !TheMe().Finger->activeSelf(); }, 0.25));
}

TEST_F(MeTest, TheHintPushesAtOnceWithoutTheFinger) {
    StartScripted(6, {});
    ASSERT_TRUE(TheMe().AcceptInput);
    TheMe().AutoProcess(false);
    // No game time runs between the call and this check, so the push must begin within the call
    // itself.
    EXPECT_TRUE(Human()->IsPushing());
    EXPECT_FALSE(TheMe().AcceptInput);
    EXPECT_FALSE(TheMe().Finger->activeSelf());
}

}  // namespace
