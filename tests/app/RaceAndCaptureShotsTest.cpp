#include "GameWindowFixture.h"

#include <array>

#include "../scenes/TableInterfaceOf.h"

#include "../capture/CaptureSamples.h"
#include "capture/UAHelper.h"
#include "engine/Camera.h"
#include "engine/backends/gl/FrameImage.h"
#include "foundation/EventManager.h"
#include "foundation/MessageSystemEvents.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "progression/RaceManager.h"
#include "scenes/CaptureScene.h"
#include "scenes/GameScene.h"
#include "ui/NewRaceDialog.h"
#include "ui/RaceEventProgress.h"

namespace apptest {
namespace {

using DataKey = ZembrikGames::GameDataManager::DataKey;

// The race's track and a level restyled by a capture file, in the real game's window.
class RaceAndCaptureShotsTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindowForShots(); }
    // Level 4 restyled by a capture file, 1.5 s into play.
    void PlayCapture(const UAHelperSettings& settings) {
        ASSERT_NO_FATAL_FAILURE(Start(4));
        context_->scenes().Register("Game", [settings](engine::Scene& scene) {
            scenes::BuildGameScene(scene);
            scenes::AddCaptureHelper(scene, settings);
        });
        context_->scenes().LoadScene("Game");
        ASSERT_TRUE(RunUntil([this] { return Game() != nullptr && Game()->Started(); }, 10.0, 0.05));
        Seconds(1.5);
    }
};

// A race accepted on a start screen: its panel shows the five racers at the start line over the table, the
// HUD's track stays off the tiles, and once the panel is closed the race button stands for it.
TEST_F(RaceAndCaptureShotsTest, AcceptingARaceOpensItsPanelAndThenTheButtonStandsForIt) {
    ASSERT_NO_FATAL_FAILURE(Start(13));
    Find("RaceDialogs")->GetComponent<NewRaceDialog>()->Show({});
    Seconds(1.1);
    ASSERT_TRUE(Click("GoRaceButton"));
    Seconds(1.2);
    ASSERT_TRUE(RaceManager::Instance().Racing());
    ASSERT_TRUE(Shown("RaceProgressDialog"));
    EXPECT_FALSE(Ui(*Game()).RaceEventProgressRef->activeInHierarchy()) << "the HUD's track waits for play";
    EXPECT_EQ(Find("RaceProgressDialog")->FindDeep("YouBadge")->parent()->name, "Item0");
    EXPECT_FALSE(Reachable("PlayButton")) << "the panel stands over the start screen";
    SaveShot("race-progress.png");

    ASSERT_TRUE(Click("CloseButton"));
    EXPECT_FALSE(Shown("RaceProgressDialog"));
    EXPECT_TRUE(WhollyReachable("RaceButton"));
    EXPECT_FALSE(Ui(*Game()).RaceEventProgressRef->activeInHierarchy());
    EXPECT_TRUE(WhollyReachable("PlayButton"));
}

// Close racers in the race panel, a picture of each: stacked in lanes, the player's badge clear.
TEST_F(RaceAndCaptureShotsTest, CloseRacersStackOnTheTrack) {
    ASSERT_NO_FATAL_FAILURE(Start(13));
    RaceManager::Instance().NewRace(13);
    ASSERT_NO_FATAL_FAILURE(Start(13));
    ASSERT_TRUE(Click("RaceButton"));
    RaceEventProgress* track =
        Find("RaceProgressDialog")->FindDeep("RaceEventProgressHolder")->GetComponent<RaceEventProgress>();
    ASSERT_NE(track, nullptr);
    const struct {
        const char* picture;
        std::array<float, 5> values;
    } cases[] = {
        {"race-track-at-start.png", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"race-track-two-equal.png", {0.6f, 0.6f, 0.4f, 0.25f, 0.05f}},
        {"race-track-one-level.png", {0.05f, 0.045f, 0.0325f, 0.025f, 0.01f}},
        {"race-track-spread.png", {1.0f, 0.9f, 0.65f, 0.5f, 0.2f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        track->SetItemsProgress(0, c.values);
        Seconds(1.2);
        const engine::GameObject* markers = track->Items[0]->gameObject()->parent();
        EXPECT_EQ(markers->GetChild(markers->childCount() - 1), track->Items[0]->gameObject())
            << "the player's marker on top";
        SaveShot(c.picture);
    }
}

// A won level with a race running: for a moment the track shows the racers' new places, off the table.
TEST_F(RaceAndCaptureShotsTest, AfterAWinTheTrackShowsTheNewPlaces) {
    ASSERT_NO_FATAL_FAILURE(Start(13));
    Data().SetIntValue(DataKey::RaceBeginTime, static_cast<int32_t>(kStartMs / 1000) - 3600);
    Data().SetIntValue(DataKey::RaceBeginLevel, 10);
    ASSERT_NO_FATAL_FAILURE(Start(13));
    ASSERT_TRUE(Click("PlayButton"));
    Seconds(3.5);
    Game()->Debug("Win");
    Seconds(1.1);
    const engine::GameObject* track = Ui(*Game()).RaceEventProgressRef;
    ASSERT_TRUE(track->activeInHierarchy());
    EXPECT_EQ(track->FindDeep("YouBadge")->parent()->name, "Item0") << "four levels won, the player leads";
    SaveShot("race-after-win.png");
    Seconds(0.6);
    EXPECT_FALSE(track->activeInHierarchy()) << "hidden 1.5 s after the win";
}

TEST_F(RaceAndCaptureShotsTest, TheRaceButtonOpensTheRacePanelAndEscapeOrItsCloseButtonCloseIt) {
    // A race accepted at level 12 an hour and a half before this run; eight levels won since.
    ASSERT_NO_FATAL_FAILURE(Start(20));
    Data().SetIntValue(DataKey::RaceBeginTime, static_cast<int32_t>(kStartMs / 1000) - 5400);
    Data().SetIntValue(DataKey::RaceBeginLevel, 12);
    ASSERT_NO_FATAL_FAILURE(Start(20));
    ASSERT_TRUE(Shown("RaceButton"));
    EXPECT_FALSE(Ui(*Game()).RaceEventProgressRef->activeInHierarchy())
        << "the button stands for the track on the start screen";
    EXPECT_TRUE(WhollyReachable("RaceButton"));
    const std::string left = Find("RaceButton")->FindDeep("Time")->GetComponent<engine::Text>()->text;
    EXPECT_TRUE(left == "4:30:00" || left.rfind("4:29:", 0) == 0) << left;
    SaveShot("race-button.png");

    ASSERT_TRUE(Click("RaceButton"));
    ASSERT_TRUE(Shown("RaceProgressDialog"));
    Seconds(1.2);
    EXPECT_EQ(Find("RaceProgressDialog")->FindDeep("YouBadge")->parent()->name, "Item0");
    EXPECT_EQ(Find("RaceProgressDialog")->FindDeep("LevelsWon")->GetComponent<engine::Text>()->text,
              "Levels won: 8 / 20");
    EXPECT_FALSE(Reachable("PlayButton")) << "the panel stands over the start screen";
    SaveShot("race-panel.png");
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = SDLK_ESCAPE;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        Frames(1);
    }
    Frames(1);
    EXPECT_FALSE(Shown("RaceProgressDialog")) << "Escape closes the panel";
    EXPECT_FALSE(Shown("SettingsDialog")) << "and only the panel";

    ASSERT_TRUE(Click("RaceButton"));
    ASSERT_TRUE(Click("CloseButton"));
    EXPECT_FALSE(Shown("RaceProgressDialog"));
    ASSERT_TRUE(Click("PlayButton"));
    EXPECT_TRUE(RunUntil([this] { return !Shown("RaceButton"); }, 5.0))
        << "play takes the start screen's controls away";
}

TEST_F(RaceAndCaptureShotsTest, ACaptureFileRestylesTheLevel) {
    UAHelperSettings settings = capturetest::SampleFile("default.json");
    ASSERT_NO_FATAL_FAILURE(PlayCapture(settings));
    EXPECT_EQ(Game()->Setup.TileCount, glm::ivec2(5, 4));
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 4);
    // The sample plays both sides by itself: some pushes later the player's side has pushed untouched.
    RunUntil([] { return false; }, 12.0, 0.05);
    EXPECT_GT(Game()->Scene.Players[0]->PushCount(), 0);
    SaveShot("capture-default.png");
}

// Pixels of the tile's footprint on screen that differ between two frames.
int ChangedPixels(const engine::FrameImage& a, const engine::FrameImage& b, const Tile& tile) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const float dx : {-0.5f, 0.5f}) {
        for (const float dz : {-0.5f, 0.5f}) {
            const glm::vec3 world = tile.transform().position() + glm::vec3(dx * Tile::Size.x, 0.1f, dz * Tile::Size.y);
            const glm::vec2 screen(engine::Camera::main()->WorldToScreenPoint(world));
            lo = glm::min(lo, screen);
            hi = glm::max(hi, screen);
        }
    }
    int changed = 0;
    for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y) {
        for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x) {
            const engine::FrameImage::Pixel p = a.At(x, a.height - 1 - y), q = b.At(x, b.height - 1 - y);
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40) ++changed;
        }
    }
    return changed;
}

TEST_F(RaceAndCaptureShotsTest, TheCornersAndThePictureScaleChangeTheTileOnScreen) {
    UAHelperSettings settings = capturetest::SampleFile("default.json");
    // A still table: the player's side waits for a tap, and no intro shuffles the tiles.
    settings.AutoPlay = false;
    settings.ShowIntroAnimation = false;
    ASSERT_NO_FATAL_FAILURE(PlayCapture(settings));
    Tile* tile = Game()->Scene.Players[0]->CurrentTiles[0][0];
    ASSERT_TRUE(tile->TowardUp);
    engine::GameObject* corners = tile->gameObject()->FindDeep("Corners");
    ASSERT_TRUE(corners && corners->activeInHierarchy());
    engine::FrameImage withCorners, plain, larger;
    Frames(1);
    ASSERT_TRUE(window_->ReadPixels(withCorners));
    SaveShot("capture-corners.png");
    corners->SetActive(false);
    Frames(1);
    ASSERT_TRUE(window_->ReadPixels(plain));
    EXPECT_GE(ChangedPixels(withCorners, plain, *tile), 4) << "the corners drew nothing";
    // The puzzle look's picture, a fifth larger than the regular one.
    tile->TextureRenderer->transform().localScale = glm::vec3(1.2f, 1.0f, 1.2f);
    Frames(1);
    ASSERT_TRUE(window_->ReadPixels(larger));
    EXPECT_GE(ChangedPixels(plain, larger, *tile), 12) << "the larger picture looks the same";
}

}  // namespace
}  // namespace apptest
