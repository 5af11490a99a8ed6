/*
 * Plays whole levels through the "Game" scene and checks what the controller does around the
 * pushes: the start and shuffle intro, handing on turns, finding the winner, and booking ranks,
 * levels, rewards and analytics. Most tests script both sides so that one tap decides the level,
 * then run frames until a recorded event arrives and compare times, saved data and reported calls.
 * Saved data and GameSceneData carry over from one load to the next within a test, which the
 * retry, rank and tournament tests rely on. The order of loads, taps and reads is therefore part
 * of each test.
 */
#include "match/GameController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include "../scenes/GameSceneFixture.h"
#include "engine/SoundBank.h"
#include "foundation/TimeUtil.h"
#include "scenes/Autoplay.h"
#include "ui/CompletedColumnDialog.h"
#include "widgets/AudioManager.h"

namespace {

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using DataKey = ZembrikGames::GameDataManager::DataKey;
using gametest::TileSpec;

// Holds the two scripted endings and the readers of recorded events and analytics that the tests
// below share. Both endings need just one tap, on column 1.
class GameControllerTest : public gametest::GameSceneTest {
protected:
    // A human side one push from winning: column 0 finished, column 1 waiting for the current tile H1.
    void HumanWinsWithTheNextPush() {
        // Pushing H1 in front of {H1, blank} leaves {H1, H1} and sends out the blank, so both
        // human columns are finished. The computer's tiles all lie face down and cannot finish
        // first.
        Script(Human(), {{{H, 0, true}, {H, 0, true}}, {{H, 1, true}, {0, 0, false}}});
        Script(Computer(), {{{C, 0, false}, {C, 0, false}}, {{C, 1, false}, {C, 1, false}}});
        SetTile(game_->CurrentTile(), {H, 1, true});
    }
    // The human push sends C1 to the computer, whose push into its column 1 then finishes its side.
    void ComputerWinsAfterTheHumanPush() {
        // The human column 1 becomes {H1, blank}, still unfinished, so this push does not win. C1
        // goes over to the computer, whose {C1, H1} becomes {C1, C1} beside its finished column 0.
        Script(Human(), {{{H, 0, true}, {H, 0, true}}, {{0, 0, false}, {C, 1, false}}});
        Script(Computer(), {{{C, 0, true}, {C, 0, true}}, {{C, 1, true}, {H, 1, false}}});
        SetTile(game_->CurrentTile(), {H, 1, true});
    }
    // Looks for the status event, not the status itself: CurrentGameStatus already reads Win up to
    // 1.45 s before the event is sent, as StatusDelayTest measures. Tests that read the booked
    // results wait for this.
    bool Ended() const { return !EventsNamed(Events::ChangeGameStatus).empty(); }
    // A missing key or a value of another type throws and fails the test, so a wrong parameter
    // cannot pass as an empty string.
    static std::string Text(const PublisherServices::AnalyticsParams& params, const char* key) {
        return std::get<std::string>(params.at(key));
    }
    // Reads exactly the int32_t alternative; a number stored in a different integer type would
    // throw here.
    static int Int(const PublisherServices::AnalyticsParams& params, const char* key) {
        return std::get<int32_t>(params.at(key));
    }
};

TEST_F(GameControllerTest, AtTapToStartTheFirstAnnouncementCountsWithoutAPushAndTheTurnBeginsAfterThreeSeconds) {
    GameController& game = Load(3);
    const double tapped = Now();
    game.TapToStart();
    // The count is already 1 right after the tap although neither side has pushed, so
    // TotalPushCount is not the sum of the two sides' counts.
    EXPECT_EQ(game.TotalPushCount(), 1);
    EXPECT_EQ(Human()->PushCount() + Computer()->PushCount(), 0);
    EXPECT_FALSE(game.CurrentTile()->gameObject()->activeSelf()) << "the start tile drops in at 2.5 s";
    EXPECT_FALSE(Ui(game).TapToStartLayer->activeSelf());
    EXPECT_FALSE(Ui(game).SkinDialog->activeSelf());

    Seconds(2.6);
    EXPECT_TRUE(game.CurrentTile()->gameObject()->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !EventsNamed(Events::TurnPlayer).empty(); }, 2.0));
    // The event carries its own time, so the check does not depend on when RunUntil notices it.
    // The tolerance of one and a half frames at 60 frames a second absorbs the rounding to frame
    // steps.
    EXPECT_NEAR(EventsNamed(Events::TurnPlayer)[0].time - tapped, 3.0, 1.5 / 60.0);
    EXPECT_FALSE(game.Scene.Arrow->activeSelf());
    EXPECT_TRUE(Ui(game).MeStatus.Rect->gameObject()->activeSelf());
}

// Every object under `object`, itself included.
size_t ObjectCount(const engine::GameObject& object) {
    // Starts at 1 for the object itself and recurses through the children. Comparing such totals
    // for the whole scene reveals objects left behind or lost without naming them.
    size_t count = 1;
    for (const auto& child : object.children()) count += ObjectCount(*child);
    return count;
}

// Loads the level twice: once without the intro to measure where the play table lies and how many
// objects it needs, then with the intro, stepping through its timeline and comparing each stage
// with those measurements.
TEST_F(GameControllerTest, TheShuffleIntroShufflesTheSortedTableThenDealsThePlayTableAndStartsPlayAt5Point2Seconds) {
    // Both loads share this setup and differ only in the intro flag; another table size would make
    // the positions and object counts incomparable.
    const auto setUp = [](GameController& game, bool intro) {
        game.Setup.TileCount = {3, 3};
        game.Setup.GivenFlagIds = {H, C};
        game.Setup.WinControlFactor = 0.0f;
        game.ShowShuffleAnimation = intro;
    };
    // The same level without the intro: where the table of play lies and how many objects play starts with.
    Load(4, [&](GameController& game) { setUp(game, false); });
    // These are copied as plain numbers because the second Load replaces the scene they come from.
    const float humanFront = Human()->CurrentTiles[0][0]->transform().position().z;
    const float computerFront = Computer()->CurrentTiles[0][0]->transform().position().z;
    game_->TapToStart();
    Frames(1);
    // Counted one frame after play has started, so it matches the state the intro must end in, not
    // that of the start screen.
    const size_t playObjects = ObjectCount(context_->scenes().activeScene()->root());

    double start = 0.0;
    GameController& game = Load(4, [&](GameController& g) {
        setUp(g, true);
        // The clock is read inside the setup callback, not after Load returns, so time that passes
        // while the scene starts is counted as part of the intro.
        start = Now();
    });
    // Runs on to an absolute time of the intro, so calls must come in rising order; a time already
    // past returns at once. The 1e-6 absorbs rounding in the summed frame times. A failed ASSERT
    // leaves only this lambda, and the test goes on.
    const auto at = [&](double seconds) {
        ASSERT_TRUE(RunUntil([&] { return Now() - start >= seconds - 1e-6; }, seconds + 1.0));
    };
    const auto container = [](Player* side) { return side->TilesContainer->transform().localPosition.z; };

    // 0 s: the sorted deal face up, both sides nearer the centre than in play, their front rows apart.
    EXPECT_FALSE(game.Scene.Arrow->activeSelf());
    // There is no current tile until the table of play is dealt, which makes this pointer a usable
    // sign of the deal.
    EXPECT_EQ(game.CurrentTile(), nullptr);
    EXPECT_FALSE(Ui(game).SkinDialog->activeSelf());
    // Tile k and slot k belong together. Later stages compare each tile with its own starting
    // place, so a swap that left two tiles exchanged would be noticed.
    std::vector<Tile*> intro;
    std::vector<glm::vec3> slots;
    for (Player* side : {Human(), Computer()}) {
        ASSERT_EQ(side->CurrentTiles.size(), 3u);
        for (size_t c = 0; c < 3; ++c) {
            for (Tile* tile : side->CurrentTiles[c]) {
                EXPECT_EQ(tile->FlagId, side->FlagId());
                // Sorted means that the pattern equals the column index: column 0 holds three
                // tiles of pattern 0, column 1 three of pattern 1, and so on.
                EXPECT_EQ(tile->TextureId, static_cast<int>(c));
                EXPECT_TRUE(tile->TowardUp);
                intro.push_back(tile);
                slots.push_back(tile->transform().position());
            }
        }
        // The container rests at minus TilesContainerRestBack in play, so a larger z lies nearer
        // the centre. The intro must start more than 0.5 ahead of that rest.
        EXPECT_GT(container(side), -LevelSetup::TilesContainerRestBack + 0.5f);
    }
    const float introAhead = container(Human());
    // One tile stands for all of them: the total checked at 4.55 s multiplies this figure by the
    // number of intro tiles.
    const size_t objectsPerTile = ObjectCount(*intro[0]->gameObject());
    // The computer's front row has the larger z, so this difference is positive. It has to hold at
    // least one tile's length, yet stay below the gap of the play table, since both containers
    // start further in.
    const float introGap = Computer()->CurrentTiles[0][0]->transform().position().z -
                           Human()->CurrentTiles[0][0]->transform().position().z;
    EXPECT_GE(introGap, Tile::Size.y) << "the two sides' front rows must not lie over each other";
    EXPECT_LT(introGap, computerFront - humanFront);

    // 1 s: every tile turns face down.
    at(0.95);
    // Checking just before and just after 1 s pins the turn to a window of a tenth of a second;
    // the later check alone would also accept tiles that turned too early.
    for (const Tile* tile : intro) EXPECT_TRUE(tile->TowardUp);
    at(1.05);
    for (const Tile* tile : intro) EXPECT_FALSE(tile->TowardUp);

    // 2 s to 3 s: pairs trade places and land back on their own.
    at(2.4);
    // Counts the tiles more than 0.05 from their slots at mid-flight. One trading pair already
    // gives two, so the check does not depend on how many pairs the shuffle moves.
    size_t flying = 0;
    const auto offSlot = [&](size_t k) { return glm::distance(intro[k]->transform().position(), slots[k]); };
    for (size_t k = 0; k < intro.size(); ++k) flying += offSlot(k) > 0.05f;
    EXPECT_GE(flying, 2u);
    at(3.4);
    for (size_t k = 0; k < intro.size(); ++k) EXPECT_LT(offSlot(k), 1e-3f);

    // 3.5 s to 4.5 s: the containers withdraw to where the table of play lies.
    at(4.0);
    // Halfway through the withdrawal the container must be strictly between its starting place and
    // its rest, which shows a slide and not a jump.
    EXPECT_LT(container(Human()), introAhead - 0.1f);
    EXPECT_GT(container(Human()), -LevelSetup::TilesContainerRestBack);

    // 4.5 s: the table of play is dealt, face down, on its places; the intro tiles still lie under it.
    at(4.55);
    for (Player* side : {Human(), Computer()}) {
        EXPECT_FLOAT_EQ(container(side), -LevelSetup::TilesContainerRestBack);
        ASSERT_EQ(side->CurrentTiles.size(), 3u);
        EXPECT_EQ(side->PushTips.size(), 3u);
        for (const auto& column : side->CurrentTiles) {
            ASSERT_EQ(column.size(), 3u);
            for (const Tile* tile : column) {
                EXPECT_FALSE(tile->TowardUp);
                // Comparing addresses is meaningful here because the intro tiles still exist, as
                // the object count below confirms; a new tile cannot share an address with a
                // living one.
                EXPECT_EQ(std::find(intro.begin(), intro.end(), tile), intro.end()) << "a tile of the intro was kept";
            }
        }
    }
    // Measured against the load without the intro: the detour must leave both front rows where an
    // ordinary start puts them.
    EXPECT_NEAR(Human()->CurrentTiles[0][0]->transform().position().z, humanFront, 1e-4f);
    EXPECT_NEAR(Computer()->CurrentTiles[0][0]->transform().position().z, computerFront, 1e-4f);
    ASSERT_NE(game.CurrentTile(), nullptr);
    // Two sides of 3 x 3 give 18 intro tiles, so the scene holds the play objects plus 18 times
    // the objects of one tile.
    EXPECT_EQ(ObjectCount(context_->scenes().activeScene()->root()), playObjects + intro.size() * objectsPerTile);

    // 4.6 s: the intro tiles are gone and the arrow grows back from nothing.
    at(4.65);
    // From here on the pointers in `intro` refer to removed tiles and must not be followed.
    EXPECT_EQ(ObjectCount(context_->scenes().activeScene()->root()), playObjects);
    EXPECT_TRUE(game.Scene.Arrow->activeSelf());
    EXPECT_LT(game.Scene.Arrow->transform().localScale.x, 0.9f);
    at(5.15);
    EXPECT_NEAR(game.Scene.Arrow->transform().localScale.x, 1.0f, 1e-3f);
    // Still not started at 5.15 s, which together with the wait below confines the automatic start
    // to about 5.2 s.
    EXPECT_FALSE(game.Started());

    // 5.1 s + 0.1 s: play starts by itself, and the first turn comes 3 s later as after a tap.
    ASSERT_TRUE(RunUntil([&] { return game.Started(); }, 1.0));
    EXPECT_NEAR(Now() - start, 5.2, 1.5 / 60.0);
    EXPECT_EQ(game.TotalPushCount(), 1);
    const double started = Now();
    ASSERT_TRUE(RunUntil([&] { return !EventsNamed(Events::TurnPlayer).empty(); }, 3.5));
    EXPECT_NEAR(Now() - started, 3.0, 1.5 / 60.0);
    Frames(1);
    EXPECT_EQ(ObjectCount(context_->scenes().activeScene()->root()), playObjects) << "nothing is left over";
}

// The controller hands each turn to its side controllers itself; "Game.TurnPlayer" only tells the rest of the
// scene, so a stray one moves no side.
TEST_F(GameControllerTest, OnlyTheControllerHandsTheSidesTheirTurns) {
    StartScripted(2, {});
    ASSERT_TRUE(game_->Scene.MeRef->AcceptInput);
    // The event names the computer while the human side is waiting for input. If the sides
    // listened to it, the computer would push or the human would lose its input during the next
    // two seconds.
    EasyMessageSystem::EventManager::Instance().Notify(Events::TurnPlayer, EasyMessageSystem::EventMessage(Computer()));
    Seconds(2.0);
    EXPECT_EQ(Computer()->PushCount(), 0);
    EXPECT_TRUE(game_->Scene.MeRef->AcceptInput);
    EXPECT_EQ(game_->CurrentPlayer(), Human());
}

// The flags are chosen with the intro's deal; the table of play that follows is dealt in the same two flags.
TEST_F(GameControllerTest, TheTableAfterTheShuffleIntroKeepsTheIntrosFlags) {
    GameController& game = Load(4, [](GameController& g) {
        g.Setup.TileCount = {3, 3};
        g.ShowShuffleAnimation = true;
    });
    // A copy, so the comparison after the second deal sees the flags as the intro chose them, even
    // if Setup draws again.
    const std::array<int, 2> flags = game.Setup.FlagIds();
    EXPECT_EQ(flags[0], LevelSetup::CurrentSkinFlag());
    EXPECT_NE(flags[1], flags[0]);
    // CurrentTile stays null during the intro, so its first non-null value marks the deal of the
    // play table.
    ASSERT_TRUE(RunUntil([&] { return game.CurrentTile() != nullptr; }, 6.0)) << "the table of play is dealt";
    EXPECT_EQ(game.Setup.FlagIds(), flags);
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(game.SideObject(s)->FlagId(), flags[static_cast<size_t>(s)]);
        // Reads the model's tile values and not the scene objects, so every tile counts, face up
        // or down.
        for (const auto& column : game.Model().Sides()[static_cast<size_t>(s)].CurrentTiles) {
            for (const rules::TileValue& tile : column) {
                EXPECT_TRUE(tile.FlagId == flags[0] || tile.FlagId == flags[1]) << "flag " << tile.FlagId;
            }
        }
    }
}

// The side that opens is random, so seeds are tried until each side has opened once. The final
// check on `seen` keeps the test from passing with one of the two cases never run.
TEST_F(GameControllerTest, TheArrowSpinsToTheFirstSideWithASoundEveryHalfTurn) {
    const engine::AudioClip& spin = AudioManager::Sounds().Get(engine::SoundClip::Spin);
    bool seen[2] = {false, false};
    for (uint64_t seed = 1; seed < 40 && !(seen[0] && seen[1]); ++seed) {
        context_->random().Seed(seed);
        GameController& game = Load(5);
        // The mixer's count runs on across loads, so only the difference belongs to this spin. One
        // sound each 180 degrees gives 1620 / 180 = 9 or 1440 / 180 = 8.
        const int before = AudioManager::Mixer().PlayCount(spin);
        game.TapToStart();
        Seconds(2.2);
        const bool humanFirst = game.CurrentPlayer() == Human();
        seen[humanFirst ? 0 : 1] = true;
        // 1620 degrees when the human side opens (ending at 180), 1440 for the computer (ending at 0).
        EXPECT_EQ(AudioManager::Mixer().PlayCount(spin) - before, humanFirst ? 9 : 8);
        const glm::vec3 pointing = game.Scene.Arrow->transform().forward();
        // At 180 degrees the forward axis points along -z, towards the human side; at 0 it points
        // along +z, towards the computer.
        EXPECT_NEAR(pointing.z, humanFirst ? -1.0f : 1.0f, 1e-3f);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(GameControllerTest, TheTablesMusicPlaysFromTheTapThatStartsTheLevelToItsEnd) {
    AudioManager& audio = AudioManager::Instance();
    Load(5);
    Seconds(1.0);
    EXPECT_FALSE(audio.MusicPlayer->IsPlaying()) << "the start screen is silent";
    StartScripted(5, [&] { HumanWinsWithTheNextPush(); });
    EXPECT_EQ(audio.Music(), engine::MusicPiece::Table);
    EXPECT_TRUE(audio.MusicPlayer->IsPlaying());
    TapColumn(1);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10.0));
    // MusicPiece::Count, the end value of the enumeration, stands for no piece playing.
    EXPECT_EQ(audio.Music(), engine::MusicPiece::Count);
    EXPECT_FALSE(audio.MusicPlayer->IsPlaying()) << "faded out with the winner's spin";
}

TEST_F(GameControllerTest, LevelOneStartsWithTheHumanSideAndNeverShowsTheColumnDialog) {
    GameController& game = Load(1);
    EXPECT_TRUE(Ui(game).TapToStartLayer->activeSelf());
    EXPECT_FALSE(Ui(game).SkinDialog->activeSelf());
    scenes::AutoplaySettings settings;
    settings.levels = 1;
    settings.out = nullptr;
    scenes::Autoplay player(settings);
    bool dialogShown = false;
    // Runs before each update, so the autoplayer acts frame by frame and the dialog is sampled as
    // often. The flag accumulates because a dialog that opened and closed again would not show at
    // the end.
    beforeUpdate = [&] {
        player.Step();
        dialogShown = dialogShown || Ui(game).CompletedColumnDialogRef->gameObject()->activeSelf();
    };
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 120.0));
    ASSERT_FALSE(EventsNamed(Events::TurnPlayer).empty());
    EXPECT_EQ(EventsNamed(Events::TurnPlayer)[0].object, Human());
    EXPECT_FALSE(EventsNamed(Events::OnPlayerFinishColumn).empty()) << "columns were finished";
    EXPECT_FALSE(dialogShown);
    // NextPlayer is what the column dialog's button sends, so a level without the dialog hands on
    // its turns without that event.
    EXPECT_EQ(EventsNamed(Events::NextPlayer).size(), 0u);
    EXPECT_EQ(game.Setup.TileCount, glm::ivec2(2, 2));
}

TEST_F(GameControllerTest, ABlankTileKeepsTheTurnAndATileOfTheOtherFlagPassesIt) {
    // Column 0 ends in a blank and column 1 in C1. The first tap therefore draws out the blank,
    // which becomes the human's next tile, and pushing that into column 1 draws out C1 for the
    // computer.
    StartScripted(1, [&] { Script(Human(), {{{H, 0, false}, {0, 3, false}}, {{H, 1, false}, {C, 1, false}}}); });
    ASSERT_EQ(EventsNamed(Events::TurnPlayer).size(), 1u);
    // Level 1 teaches as it goes: one text when play starts, the next once the turn is handed on.
    EXPECT_TRUE(Ui(*game_).GuideText->gameObject()->activeSelf());
    EXPECT_EQ(Ui(*game_).GuideText->text, "Empty tile can be inserted into any column.");
    TapColumn(0);
    ASSERT_TRUE(RunUntil([&] { return !Ui(*game_).GuideText->gameObject()->activeSelf(); }, 5.0));
    ASSERT_TRUE(RunUntil([&] { return EventsNamed(Events::TurnPlayer).size() == 2; }, 5.0));
    EXPECT_EQ(game_->CurrentTile()->FlagId, 0);
    EXPECT_EQ(EventsNamed(Events::TurnPlayer)[1].object, Human()) << "the blank tile gives another turn";
    EXPECT_EQ(Ui(*game_).GuideText->text, "Choose a column to insert your tile!");

    TapColumn(1);
    ASSERT_TRUE(RunUntil([&] { return EventsNamed(Events::TurnPlayer).size() == 3; }, 5.0));
    EXPECT_EQ(game_->CurrentTile()->FlagId, C);
    EXPECT_EQ(EventsNamed(Events::TurnPlayer)[2].object, Computer());
    EXPECT_EQ(game_->CurrentPlayer(), Computer());
    EXPECT_TRUE(Ui(*game_).AIStatus.Highlight->activeSelf());
    EXPECT_FALSE(Ui(*game_).MeStatus.Highlight->activeSelf());
}

TEST_F(GameControllerTest, TheWinnerIsFoundBeforeTheColumnDialogOfTheSamePush) {
    StartScripted(5, [&] { HumanWinsWithTheNextPush(); });
    TapColumn(1);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10.0));
    // The finish is still announced although the dialog stays shut, so the dialog is what the win
    // suppresses, not the event.
    EXPECT_EQ(EventsNamed(Events::OnPlayerFinishColumn).size(), 1u) << "the push finished a column";
    EXPECT_EQ(game_->CurrentGameStatus(), GameStatus::Win);
    EXPECT_EQ(EventsNamed(Events::ChangeGameStatus)[0].status, static_cast<int>(GameStatus::Win));
    EXPECT_FALSE(Ui(*game_).CompletedColumnDialogRef->gameObject()->activeSelf());
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 6);
}

TEST_F(GameControllerTest, WithoutAWiredInterfaceOrServicesTheLevelStillPlaysAndIsBookedButNothingShowsOrReports) {
    StartScripted(
        5, [&] { HumanWinsWithTheNextPush(); },
        [](GameController& game) {
            // Both references are cleared before play starts; the win and the saved next level
            // must not depend on either.
            game.Scene.Screen = nullptr;
            game.Scene.Services = nullptr;
        });
    TapColumn(1);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10.0));
    EXPECT_EQ(game_->CurrentGameStatus(), GameStatus::Win);
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 6);
    EXPECT_TRUE(services_->calls.empty()) << "the level's reports go through the services the scene wires";
    // Found through the scene's tree because the controller's own reference is now null. The
    // object itself is still there, so its unchanged label shows that the controller did not drive
    // it.
    const auto* ui = context_->scenes().activeScene()->root().FindDeep("Canvas")->GetComponent<TableInterface>();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->MeStatus.Rect->gameObject()->activeSelf()) << "the labels show through the interface";
}

TEST_F(GameControllerTest, AFinishedColumnShowsTheDialogAndItsButtonHandsTheTurnOn) {
    StartScripted(5, [&] {
        // Column 0 holds a matching pair but face down, so it is not finished and finishing column
        // 1 does not win the level. That leaves the dialog to appear.
        Script(Human(), {{{H, 0, false}, {H, 0, false}}, {{H, 1, true}, {C, 0, false}}});
        SetTile(game_->CurrentTile(), {H, 1, true});
    });
    TapColumn(1);
    CompletedColumnDialog* dialog = Ui(*game_).CompletedColumnDialogRef;
    ASSERT_TRUE(RunUntil([&] { return dialog->gameObject()->activeSelf(); }, 5.0));
    EXPECT_EQ(dialog->Des->text, "YOU Completed\nA Column Of");
    EXPECT_TRUE(dialog->RewardItem->activeSelf());
    // Taken once the dialog is up, so an equal count two seconds later proves that no turn began
    // behind it.
    const size_t turns = EventsNamed(Events::TurnPlayer).size();
    Seconds(2.0);
    EXPECT_EQ(EventsNamed(Events::TurnPlayer).size(), turns) << "the match waits for the notice";

    TapObject(dialog->gameObject()->FindDeep("NextButton"));
    // The button first opens an interstitial under this placement name. Only after it closes does
    // the dialog go and the turn pass, so the checks below must follow CloseInterstitials.
    ASSERT_EQ(services_->interstitials, std::vector<std::string>{"CompletedColumn"});
    services_->CloseInterstitials();
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    ASSERT_EQ(EventsNamed(Events::NextPlayer).size(), 1u);
    EXPECT_EQ(EventsNamed(Events::TurnPlayer).back().object, Computer()) << "the pushed-out tile was C0";
}

struct StatusDelayCase {
    bool voxelArt;
    double delay;  // seconds from the winner's discovery to the status event
    int blocks;    // voxel blocks earned
};

class StatusDelayTest : public GameControllerTest, public ::testing::WithParamInterface<StatusDelayCase> {};

TEST_P(StatusDelayTest, TheStatusComesAfterTheVoxelFlightDelayOrAfterTheWinSpin) {
    const StatusDelayCase& row = GetParam();
    StartScripted(
        5, [&] { HumanWinsWithTheNextPush(); }, [&](GameController& game) { game.EnableVoxelArt = row.voxelArt; });
    // Only the gain counts, since saved blocks may carry over. It is read before the tap because
    // the winning push earns them.
    const int blocks = Data().GetIntValue(DataKey::VoxelBlock);
    TapColumn(1);
    // Waits for the status to change, not for the event: the gap between the two is the delay
    // under test.
    ASSERT_TRUE(RunUntil([&] { return game_->CurrentGameStatus() == GameStatus::Win; }, 10.0));
    const double found = Now();
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10.0));
    EXPECT_NEAR(EventsNamed(Events::ChangeGameStatus)[0].time - found, row.delay, 1.5 / 60.0);
    // Leaves ample time for late bookings, so a block added after the status event is counted, and
    // so is one wrongly added with voxel art off.
    Seconds(5.0);
    EXPECT_EQ(Data().GetIntValue(DataKey::VoxelBlock) - blocks, row.blocks);
}

INSTANTIATE_TEST_SUITE_P(VoxelArt, StatusDelayTest,
                         ::testing::Values(
                             // 0.25 + 0.05 x 2 x 2 + 1.0; each of the human side's four tiles adds a block.
                             StatusDelayCase{true, 1.45, 4},
                             // The win spin of two columns: 2 x 0.1 + 0.5.
                             StatusDelayCase{false, 0.7, 0}));

// Plays level 1 twice and then starts level 2. The retry flag set by the loss must turn the second
// start into a "retry", and the win must clear it so that the next level is "new" again.
TEST_F(GameControllerTest, AnalyticsOfALostThenRetriedAndWonLevel) {
    StartScripted(1, [&] { ComputerWinsAfterTheHumanPush(); });
    TapColumn(1);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10.0));
    EXPECT_EQ(EventsNamed(Events::ChangeGameStatus)[0].status, static_cast<int>(GameStatus::Fail));
    EXPECT_TRUE(GameSceneData::Instance().RetryLevel);
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 1) << "a lost level is played again";

    // A reference to the live list: clearing it between attempts makes the indices below start
    // again at the first call of each attempt.
    std::vector<gametest::RecordingServices::Call>& calls = services_->calls;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, "missionStarted");
    EXPECT_EQ(calls[0].mission, 1);
    EXPECT_EQ(Text(calls[0].params, "missionType"), "regular");
    EXPECT_EQ(Text(calls[0].params, "missionStartedType"), "new");
    EXPECT_EQ(calls[1].name, "miniLevelStarted");
    EXPECT_EQ(Int(calls[1].params, "missionID"), 1);
    // The board size is the number of tiles on one side, 2 x 2 = 4.
    EXPECT_EQ(Int(calls[1].params, "boardSize"), 4);
    EXPECT_EQ(Int(calls[1].params, "miniMissionID"), 1);
    // The computer's column counts the human side's finished patterns, none; no new mini level after a win.
    EXPECT_EQ(calls[2].name, "miniLevelCompleted");
    EXPECT_EQ(Int(calls[2].params, "miniMissionID"), 0);
    EXPECT_EQ(calls[3].kind, "missionFailed");
    EXPECT_EQ(Text(calls[3].params, "missionStartedType"), "new");
    EXPECT_EQ(calls[3].params.size(), 2u);

    calls.clear();
    StartScripted(1, [&] { HumanWinsWithTheNextPush(); });
    TapColumn(1);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10.0));
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, "missionStarted");
    EXPECT_EQ(Text(calls[0].params, "missionStartedType"), "retry");
    EXPECT_EQ(calls[2].name, "miniLevelCompleted");
    EXPECT_EQ(Int(calls[2].params, "miniMissionID"), 1);
    EXPECT_EQ(calls[3].kind, "missionComplete");
    EXPECT_EQ(Text(calls[3].params, "missionStartedType"), "retry");
    EXPECT_FALSE(GameSceneData::Instance().RetryLevel);
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 2);

    calls.clear();
    GameController& next = Load(2);
    next.TapToStart();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].mission, 2);
    EXPECT_EQ(Text(calls[0].params, "missionStartedType"), "new");
}

// Through the real end panels and scene reloads: a lost level replayed and won, and a lost level skipped.
// Each start is reported once, a loss once, and the skip completes the level it skipped.
TEST_F(GameControllerTest, MissionEventsOfARetryAndOfASkipThroughTheFailedPanel) {
    // Reduces a recorded call to the three values that matter, so a whole sequence can be compared
    // in one check and an extra, missing or misplaced event fails it.
    struct Mission {
        std::string kind;
        int mission;  // missionStarted only
        std::string type;
        bool operator==(const Mission&) const = default;
    };
    // Keeps the calls whose kind begins with "mission" and builds the list anew at each use; mini
    // level events are left out.
    const auto missions = [this] {
        std::vector<Mission> out;
        for (const gametest::RecordingServices::Call& call : services_->calls) {
            if (call.kind.rfind("mission", 0) == 0)
                out.push_back({call.kind, call.mission, Text(call.params, "missionStartedType")});
        }
        return out;
    };
    // Loses the scripted level and presses one of the failed panel's controls; the next scene is started.
    const auto loseAndPress = [this](int level, const char* control) {
        // The helper contains ASSERTs, which leave only the lambda. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE, or the test would go on after a level that never reached its
        // panel.
        StartScripted(level, [&] { ComputerWinsAfterTheHumanPush(); });
        TapColumn(1);
        engine::GameObject* panel = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] {
                // Closed on each poll, so an interstitial shown after the loss does not hold up
                // the panel. The panel is looked up again each time because it may not be there or
                // active yet.
                services_->CloseInterstitials();
                panel = context_->scenes().activeScene()->root().FindDeep("GameFailDialog");
                return panel && panel->activeInHierarchy();
            },
            10.0));
        Seconds(1.2);  // the replay text comes up after a second
        engine::GameObject* button = panel->FindDeep(control);
        ASSERT_TRUE(button && button->activeInHierarchy()) << control;
        button->GetComponent<engine::Button>()->Click();
        // The control loads another scene, so a few frames pass and the controller is fetched
        // through Current() before the tap. That tap reports the start of the replayed or
        // following level.
        Frames(3);
        Current().TapToStart();
    };

    ASSERT_NO_FATAL_FAILURE(loseAndPress(5, "ReplayText"));
    EXPECT_TRUE(GameSceneData::Instance().RetryLevel);
    // Ends the replayed level at once; this test is about the order of the reports and not about
    // the pushes.
    Current().Debug("Win");
    const std::vector<Mission> retried = {
        {"missionStarted", 5, "new"},
        {"missionFailed", 0, "new"},
        {"missionStarted", 5, "retry"},
        {"missionComplete", 0, "retry"},
    };
    EXPECT_EQ(missions(), retried);

    // A skip completes the mission its attempt started: a first attempt's as "new", although its loss has
    // already set the retry flag for the next start; a replayed attempt's as "retry".
    services_->rewardedReady = true;
    // The skip needs the rewarded offer made ready just above. It moves the saved level from 6 to
    // 7, and the helper's closing tap starts level 7 as "new".
    ASSERT_NO_FATAL_FAILURE(loseAndPress(6, "SkipButton"));
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 7);
    const std::vector<Mission> skipped = {
        {"missionStarted", 6, "new"},
        {"missionFailed", 0, "new"},
        {"missionComplete", 0, "new"},
        {"missionStarted", 7, "new"},
    };
    EXPECT_EQ(missions(), skipped);

    // The first call only leaves level 7 marked as a retry. The second call's level then starts,
    // fails and is completed by the skip as "retry", and level 8 starts as "new". The list below
    // holds only what was reported since that second level was set up.
    ASSERT_NO_FATAL_FAILURE(loseAndPress(7, "ReplayText"));
    ASSERT_NO_FATAL_FAILURE(loseAndPress(7, "SkipButton"));
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 8);
    const std::vector<Mission> retriedThenSkipped = {
        {"missionStarted", 7, "retry"},
        {"missionFailed", 0, "retry"},
        {"missionComplete", 0, "retry"},
        {"missionStarted", 8, "new"},
    };
    EXPECT_EQ(missions(), retriedThenSkipped);
}

TEST_F(GameControllerTest, AFreshInstallDrawsTheTournamentAsItsFirstLevelWakesAndTheBadgeNamesItsLevel) {
    // Loading level 1 is enough to draw the tournament; no tap or win is needed. Stage 0 is stored
    // with level 10 as its match day, which the badge on level 4 then shows.
    Load(1);
    EXPECT_EQ(Data().GetIntValue(DataKey::PlayerMatchStatus), 0);
    EXPECT_EQ(Data().GetIntValue(DataKey::NextMatchDay), 10);
    Load(4);
    engine::GameObject* badge = context_->scenes().activeScene()->root().FindDeep("TournamentButton");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->FindDeep("MatchDay")->GetComponent<engine::Text>()->text, "LEVEL 10");
    EXPECT_EQ(badge->FindDeep("Title")->GetComponent<engine::Text>()->text, "Quarter");
    // Level 10 is the quarter-final, at its stage's difficulty.
    GameController& quarter = Load(10);
    // The mode follows from the level loaded being equal to the stored match day, with the stage
    // taken from the saved status.
    EXPECT_TRUE(GameSceneData::Instance().TournamentMode);
    EXPECT_EQ(GameSceneData::Instance().TournamentModeStatus, 0);
    EXPECT_EQ(quarter.Setup.WinControlFactor, 0.2f);
    EXPECT_EQ(quarter.Setup.TileCount, glm::ivec2(7, 3));
}

// Each row stores a rank and the date of its last update, wins one level and checks two steps: the
// rank the level started from, which may have drifted, and the climb from there.
TEST_F(GameControllerTest, AWinClimbsFromTheRankTheLevelStartedAtAfterTheDailyDrift) {
    struct Row {
        const char* what;
        int level;
        int storedRank;
        int daysSinceRankDate;     // -1: never stored (a fresh install)
        int originMin, originMax;  // inclusive
    };
    // Only the row with yesterday's date on an ordinary level drifts, by 500 to 999 places: 3000
    // becomes 3500 to 3999. A higher number is a worse rank.
    const Row rows[] = {
        {"fresh install", 5, 15000, -1, 15000, 15000},
        {"same day", 5, 3000, 0, 3000, 3000},
        {"next day", 5, 3000, 1, 3500, 3999},
        {"a tournament level neither drifts", 10, 3000, 1, 3000, 3000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Data().SetIntValue(DataKey::Rank, row.storedRank);
        // One day in milliseconds, the unit in which the timestamp is subtracted.
        const int64_t day = 86'400'000;
        // The empty string stands for a date never stored. The other rows write today's or
        // yesterday's date in the format the game itself uses.
        Data().SetStringValue(DataKey::LastUpdateRankDate,
                              row.daysSinceRankDate < 0
                                  ? ""
                                  : ZembrikGames::TimeUtil::FormatDate(ZembrikGames::TimeUtil::GetTimestamp() -
                                                                       row.daysSinceRankDate * day));
        StartScripted(row.level, [&] { HumanWinsWithTheNextPush(); });
        TapColumn(1);
        ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10.0));
        const GameSceneData& run = GameSceneData::Instance();
        EXPECT_GE(run.OriginRank, row.originMin);
        EXPECT_LE(run.OriginRank, row.originMax);
        // A 2 x 2 table climbs 8 to 16 times its four tiles.
        EXPECT_GT(run.NewRank, run.OriginRank - 64);
        EXPECT_LE(run.NewRank, run.OriginRank - 32);
        EXPECT_EQ(Data().GetStringValue(DataKey::LastUpdateRankDate).empty(), false);
    }
}

struct TournamentCase {
    // −1: nothing stored, a fresh install that reaches level 10 (the tournament is drawn as it is laid out).
    int storedStage;
    // One more than the stage played: stored stage 0 reports 1, and the final at stage 2 reports
    // 3.
    int reportedId;
    // The saved champion count after the win, which also selects the expected reward.
    int champions;
};

class TournamentWinTest : public GameControllerTest, public ::testing::WithParamInterface<TournamentCase> {};

TEST_P(TournamentWinTest, ATournamentWinReportsBothEventGroupsAndAdvancesTheStage) {
    const TournamentCase& row = GetParam();
    // With -1 nothing is written, so the tournament has to be drawn by the load itself. Otherwise
    // the match day is stored as 10 to make the level below a tournament level.
    if (row.storedStage >= 0) {
        Data().SetIntValue(DataKey::PlayerMatchStatus, row.storedStage);
        Data().SetIntValue(DataKey::NextMatchDay, 10);
    }
    StartScripted(10, [&] { HumanWinsWithTheNextPush(); });
    TapColumn(1);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 10.0));
    const auto started = services_->Named("tournamentLevelStarted");
    const auto completed = services_->Named("tournamentLevelCompleted");
    ASSERT_EQ(started.size(), 1u);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(Int(completed[0].params, "user_level"), 10);
    EXPECT_EQ(Int(completed[0].params, "tournamentLevelID"), row.reportedId);
    EXPECT_EQ(Text(completed[0].params, "startedType"), "Regular");
    // The ordinary mission report is sent beside the tournament's own, once each.
    EXPECT_EQ(services_->Named("missionComplete").size(), 1u);
    // A fresh install counts as stage 0, so -1 and 0 both end at 1, while winning the final moves
    // 2 to 3.
    EXPECT_EQ(Data().GetIntValue(DataKey::PlayerMatchStatus), std::max(row.storedStage, 0) + 1);
    EXPECT_EQ(Data().GetIntValue(DataKey::ChampionCount), row.champions);
    EXPECT_EQ(Data().GetIntValue(DataKey::NextMatchDay), 20);
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 11);
    EXPECT_EQ(GameSceneData::Instance().Mark, 4);
    // The final pays the champion's reward instead of the table's, owed from the booking on.
    const int reward = row.champions > 0 ? 1000 : 40;
    EXPECT_EQ(GameSceneData::Instance().LevelRewardCoins, reward);
    EXPECT_EQ(Data().GetIntValue(DataKey::UnpaidLevelCoins), reward);
}

INSTANTIATE_TEST_SUITE_P(Stages, TournamentWinTest,
                         ::testing::Values(TournamentCase{-1, 1, 0}, TournamentCase{0, 1, 0}, TournamentCase{1, 2, 0},
                                           // Winning the final makes a champion.
                                           TournamentCase{2, 3, 1}));

TEST_F(GameControllerTest, DeveloperOrdersBookAWinOnceAndNeverStepBelowLevelOne) {
    GameController& game = Load(4);
    game.Debug("Win");
    // The second order reaches a level that is already won: the saved level goes from 4 to 5 and
    // not to 6, and the completion is reported once.
    game.Debug("Win");
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 5);
    EXPECT_EQ(services_->Named("missionComplete").size(), 1u);

    GameController& first = Load(1);
    // The saved level stays at 1 instead of falling to 0.
    first.Debug("PreviousLevel");
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 1);
    GameController& other = Load(3);
    // The size order reloads the scene, so the result is read through Current() and not through
    // `other`. The forced size serves one load and is back at zero afterwards.
    other.Debug("6x3");
    Frames(2);
    EXPECT_EQ(Current().Setup.TileCount, glm::ivec2(6, 3)) << "the forced size applies to the next load";
    EXPECT_EQ(GameSceneData::Instance().ForceTileCount, glm::ivec2(0, 0));
}

}  // namespace
