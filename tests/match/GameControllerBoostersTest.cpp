#include <gtest/gtest.h>

#include "../scenes/GameSceneFixture.h"
#include "../scenes/TableInterfaceOf.h"
#include "foundation/BufferType.h"
#include "foundation/RunGuides.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "ui/BufferButton.h"

// Boosters on the table through the real "Game" scene: the buttons' visibility, covers and pointers,
// and the replacement and robot effects.
namespace {

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using DataKey = ZembrikGames::GameDataManager::DataKey;
using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;

class GameControllerBoostersTest : public gametest::GameSceneTest {
protected:
    engine::GameObject* Button(BufferType type) { return Ui(*game_).BoosterButtons.Button(type); }
    const BufferButton* Component(BufferType type) {
        return Ui(*game_).BoosterButtons.components[static_cast<size_t>(type)];
    }
    Me& TheMe() { return *game_->Scene.MeRef; }
    void Trigger(BufferType type) { EventManager::Instance().Notify(Events::TriggerBuffer, EventMessage(type)); }
};

TEST_F(GameControllerBoostersTest, ButtonsAppearByLevelAndTeachOnTheirLevel) {
    // Level 3: the hint appears, uncovered on the player's turn, with its pointer while never used.
    StartScripted(3, {});
    EXPECT_TRUE(Button(BufferType::Hint)->activeSelf());
    EXPECT_FALSE(Component(BufferType::Hint)->Mask->activeSelf());
    EXPECT_TRUE(Component(BufferType::Hint)->Guide->activeSelf());
    for (const BufferType type :
         {BufferType::TurnOverColumn, BufferType::Robot, BufferType::FlipTiles, BufferType::ReplaceTheTile}) {
        EXPECT_FALSE(Button(type)->activeSelf()) << BufferTypeName(type);
    }
    // A push covers them until the player's next turn.
    TapColumn(0);
    EXPECT_TRUE(Component(BufferType::Hint)->Mask->activeSelf());

    // Level 12 with the hint used before: all five buttons from level 10, and no pointers.
    Data().SetIntValue(ZembrikGames::GameDataManager::ItemKey(DataKey::UsedBufferCountPre, BufferType::Hint), 1);
    StartScripted(12, {});
    for (const BufferType type : kBufferTypes) {
        EXPECT_TRUE(Button(type)->activeSelf()) << BufferTypeName(type);
        EXPECT_FALSE(Component(type)->Guide->activeSelf()) << BufferTypeName(type);
    }
    // Every opponent tile lies face down: the flip has nothing to turn and stays covered.
    EXPECT_EQ(Computer()->TowardUpCount(), 0);
    EXPECT_TRUE(Component(BufferType::FlipTiles)->Mask->activeSelf());
    EXPECT_FALSE(Component(BufferType::TurnOverColumn)->Mask->activeSelf());
}

TEST_F(GameControllerBoostersTest, AnArmedReplacementTakesTheNextComputerTile) {
    // The push of H0 into column 0 sends the face-down C1 to the centre.
    StartScripted(9, [&] {
        Script(Human(), {{{C, 0, true}, {C, 1, false}}, {{H, 1, true}, {H, 0, false}}});
        SetTile(game_->CurrentTile(), {H, 0, true});
    });
    Trigger(BufferType::ReplaceTheTile);
    EXPECT_TRUE(game_->Model().NeedReplaceCurrentTile());
    EXPECT_TRUE(Ui(*game_).ReplaceTheTileIcon->activeSelf());
    EXPECT_FALSE(Button(BufferType::ReplaceTheTile)->activeSelf()) << "hidden while armed";
    EXPECT_TRUE(TheMe().AcceptInput) << "arming is no move: the player still pushes";
    Tile* target = Human()->CurrentTiles[1][1];
    TapColumn(0);
    // The tile reaches the centre after 1.2 s of push and 0.5 s of travel; the routine takes 1.35 s more.
    ASSERT_TRUE(RunUntil([&] { return EventsNamed(Events::TurnPlayer).size() >= 2; }, 5.0));
    Tile* current = game_->CurrentTile();
    EXPECT_EQ(current->FlagId, H);
    EXPECT_EQ(current->TextureId, 0);
    EXPECT_EQ(target->FlagId, C);
    EXPECT_EQ(target->TextureId, 1);
    EXPECT_FALSE(target->TowardUp);
    EXPECT_EQ(EventsNamed(Events::TurnPlayer).back().object, Human()) << "the human side moves next";
    EXPECT_FALSE(game_->Model().NeedReplaceCurrentTile());
    EXPECT_FALSE(Ui(*game_).ReplaceTheTileIcon->activeSelf());
}

TEST_F(GameControllerBoostersTest, TheRobotPlaysFiveTurnsUnderItsOwnFace) {
    StartScripted(12, {}, [](GameController& game) { game.Setup.TileCount = {4, 4}; });
    Trigger(BufferType::Robot);
    EXPECT_EQ(game_->Model().RobotCounter(), 5);
    EXPECT_TRUE(Ui(*game_).RobotInMeStatus->activeSelf());
    EXPECT_FALSE(Ui(*game_).YouInMeStatus->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return Human()->PushCount() >= 5 || game_->CurrentGameStatus() != GameStatus::Playing; },
                         120.0));
    ASSERT_TRUE(RunUntil([&] { return game_->Model().RobotCounter() == 0 && TheMe().RobotCounter() == 0; }, 20.0));
    Seconds(2.0);
    EXPECT_EQ(Human()->PushCount(), 5) << "no tap: the robot's five pushes only";
    EXPECT_TRUE(Ui(*game_).YouInMeStatus->activeSelf());
}

// A lesson about the turn goes as soon as the turn changes sides, not at its notice's time: the opponent moves
// first and "Boosters wait for your turn." leaves as the player's turn comes.
TEST_F(GameControllerBoostersTest, TheBoostersWaitingLessonGoesAsThePlayersTurnComes) {
    // A seed where the opponent moves first and hands the turn on after one push, well within the notice's time.
    bool played = false;
    for (uint64_t seed = 1; seed < 64 && !played; ++seed) {
        context_->random().Seed(seed);
        RunGuides::Instance() = RunGuides{};
        Load(8);
        events.clear();
        game_->TapToStart();
        if (game_->Model().FirstSide() != rules::ComputerSide) continue;
        const engine::GameObject& lesson = *Ui(*game_).LessonText->gameObject();
        ASSERT_TRUE(RunUntil([&] { return lesson.activeSelf(); }, 10.0)) << "no lesson while the opponent moves";
        EXPECT_EQ(Ui(*game_).LessonText->text, "Boosters wait for your turn.");
        EXPECT_FALSE(Ui(*game_).LevelTitle->activeSelf()) << "the lesson stands in the level title's place";
        const double shownAt = Now();
        ASSERT_TRUE(RunUntil([&] { return EventsNamed(Events::TurnPlayer).size() >= 2; }, 20.0));
        if (EventsNamed(Events::TurnPlayer)[1].object != Human() || Now() - shownAt >= TableInterface::LessonSeconds) {
            continue;
        }
        played = true;
        EXPECT_FALSE(lesson.activeSelf()) << "still up " << Now() - shownAt << " s on, on the player's turn";
        EXPECT_TRUE(Ui(*game_).LevelTitle->activeSelf()) << "the level title is back";
    }
    EXPECT_TRUE(played) << "no seed handed the turn to the player after one push of the opponent";
}

}  // namespace
