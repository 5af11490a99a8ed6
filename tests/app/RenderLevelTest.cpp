#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "../scenes/TableInterfaceOf.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PreferencesStore.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/backends/gl/FrameImage.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "foundation/GameDataManager.h"
#include "foundation/TimeUtil.h"
#include "match/GameController.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "match/TileTemplates.h"
#include "scenes/Autoplay.h"
#include "scenes/SceneRegistry.h"
#include "services/PublisherServices.h"
#include "services/ServicesSettings.h"
#include "ui/CompletedColumnDialog.h"
#include "widgets/AudioManager.h"

// The real game in a real (off-screen) window: the frame read back must show the desk, the tiles and the
// status labels where the main camera and the canvas say they are. Pixels are sampled, not compared with a
// stored picture, so the look may change without breaking the test while misplaced things still do.

namespace {

using engine::FrameImage;
using DataKey = ZembrikGames::GameDataManager::DataKey;

struct Rgb {
    int r = 0, g = 0, b = 0;
};
Rgb ToRgb(FrameImage::Pixel p) { return {p.r, p.g, p.b}; }
Rgb ToRgb(glm::vec4 c) {
    return {static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
            static_cast<int>(c.b * 255.0f + 0.5f)};
}
int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
std::ostream& operator<<(std::ostream& out, Rgb c) { return out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// A lit surface keeps the hue of its material: every channel is the material's times one brightness.
bool LitShadeOf(Rgb pixel, glm::vec4 material, int tolerance = 14) {
    const Rgb m = ToRgb(material);
    const int sum = m.r + m.g + m.b;
    if (sum <= 0) return false;
    const float k = static_cast<float>(pixel.r + pixel.g + pixel.b) / static_cast<float>(sum);
    const auto near = [&](int p, int c) {
        return std::abs(static_cast<float>(p) - k * static_cast<float>(c)) <= tolerance;
    };
    return k > 0.4f && k < 1.8f && near(pixel.r, m.r) && near(pixel.g, m.g) && near(pixel.b, m.b);
}
bool Bluish(Rgb c) { return c.b > c.r + 40 && c.b > c.g + 10; }
bool Reddish(Rgb c) { return c.r > c.b + 40 && c.r > c.g + 40; }
bool Bright(Rgb c) { return c.r > 170 && c.g > 170 && c.b > 160; }

// Steps the game at a fixed 1/60 s through the real window backend and draws only the frames a test asks
// for: seconds of play take a fraction of a second, and the frame read back is the one just drawn.
class FixedStepWindow final : public engine::Platform {
public:
    explicit FixedStepWindow(engine::SdlPlatform& window) : window_(window) {}
    bool drawNext = false;

    bool PollEvents(engine::Input& input) override { return window_.PollEvents(input); }
    double FrameDelta() override { return 1.0 / 60.0; }
    void Render(engine::Context& context) override {
        if (!drawNext) return;
        drawNext = false;
        window_.Render(context);
    }
    bool SaveScreenshot(const std::string& path) override { return window_.SaveScreenshot(path); }
    bool headless() const override { return false; }

private:
    engine::SdlPlatform& window_;
};

class RenderLevelTest : public ::testing::Test {
protected:
    static constexpr int kLevel = 3;
    static constexpr uint64_t kSeed = 3;

    // One process context and one window for the suite, built as the game's main does; opening the
    // window and drawing the picture atlas is the slow part.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::Log::SetQuiet(true);
        std::string dir = (std::filesystem::path(::testing::TempDir()) / "tileduel-render-XXXXXX").string();
        if (!mkdtemp(dir.data())) {
            error_ = "no temporary folder";
            return;
        }
        dataDir_ = dir;
        {
            // Progress a returning player would have: the store says level 3 comes next.
            std::unique_ptr<engine::PreferencesStore> prefs = engine::PreferencesStore::Open(dataDir_, &error_);
            if (!prefs) return;
            prefs->SetInt(DataKey::NextLevel, kLevel);
        }
        context_ = new engine::Context;
        context_->SetPrefs(engine::PreferencesStore::Open(dataDir_, &error_));
        PublisherServices::Instance().Init(dataDir_, ServicesSettings{});
        // Today's daily gift has had its showing: no calendar over the table.
        ZembrikGames::GameDataManager::Instance().SetStringValue(DataKey::LastLoginDate,
                                                                 ZembrikGames::TimeUtil::GetDate());
        scenes::SceneSettings settings;
        settings.dataDir = dataDir_;
        scenes::RegisterScenes(*context_, settings);
        engine::SdlPlatformOptions options;
        options.bench = true;  // neither vsync nor the frame limiter: the test paces frames itself
        window_ = engine::SdlPlatform::Create(options, &error_).release();
        if (!window_) return;
        AudioManager::UseBackend(std::make_unique<engine::SilentAudioBackend>());
        stepper_ = new FixedStepWindow(*window_);
        loop_ = new engine::Engine(*context_, *stepper_);
    }
    static void TearDownTestSuite() {
        delete loop_;
        delete stepper_;
        delete window_;
        delete context_;
        loop_ = nullptr;
        stepper_ = nullptr;
        window_ = nullptr;
        context_ = nullptr;
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
        engine::Log::SetQuiet(false);
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no window: " << error_;
    }
    void TearDown() override {
        if (HasFailure() && window_) {
            const std::string path = (std::filesystem::path(::testing::TempDir()) /
                                      (std::string("RenderLevelTest.") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"))
                                         .string();
            if (window_->SaveScreenshot(path)) std::cerr << "the frame checked is in " << path << "\n";
        }
    }

    // Loads a regular level on the fixed seed and runs to its start screen. The suite's first start goes
    // through the boot scenes, as a run of the game does; they open the level the store was given.
    GameController* StartLevel(int level = kLevel) {
        const auto inGame = [] {
            engine::Scene* scene = context_->scenes().activeScene();
            return scene && scene->name() == "Game";
        };
        if (!inGame()) {
            EXPECT_TRUE(context_->scenes().LoadNow(scenes::kFirstScene));
            EXPECT_TRUE(RunUntil(inGame, 10.0)) << "the boot never opened \"Game\"";
        }
        context_->random().Seed(kSeed);
        ZembrikGames::GameDataManager::Instance().SetIntValue(DataKey::NextLevel, level);
        EXPECT_TRUE(context_->scenes().LoadNow("Game"));
        game_ = nullptr;
        const bool atStart = RunUntil(
            [this] {
                engine::GameObject* object = context_->scenes().activeScene()->root().FindDeep("GameController");
                game_ = object ? object->GetComponent<GameController>() : nullptr;
                return game_ && Ui(*game_).SkinDialog->activeInHierarchy();
            },
            10.0);
        EXPECT_TRUE(atStart) << "the start screen of level " << level << " never came";
        if (!atStart) return nullptr;
        // Whatever slides in on the start screen comes to rest.
        Seconds(1.0);
        return game_;
    }

    // Runs frames until `done` holds after one; false when `seconds` of game time pass first.
    static bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            loop_->RunFrame();
            if (done()) return true;
        }
        return false;
    }
    static void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) loop_->RunFrame();
    }
    // Draws one more frame and reads it back.
    static FrameImage Draw() {
        stepper_->drawNext = true;
        loop_->RunFrame();
        FrameImage image;
        EXPECT_TRUE(window_->ReadPixels(image));
        return image;
    }
    // Taps a screen point as a finger would: down on one frame, up on the next.
    static void TapScreen(glm::vec2 screen) {
        engine::Touch touch;
        touch.fingerId = 7;
        touch.position = screen;
        for (const engine::TouchPhase phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
            touch.phase = phase;
            loop_->beforeUpdate = [touch] { context_->input().AddOrUpdateTouch(touch); };
            loop_->RunFrame();
        }
        loop_->beforeUpdate = nullptr;
    }
    // Writes the frame just drawn as <TILEDUEL_UI_SHOTS>/<name>.png when that names a folder.
    static void SaveShot(const char* name) {
        const char* dir = std::getenv("TILEDUEL_UI_SHOTS");
        if (!dir || !*dir) return;
        EXPECT_TRUE(window_->SaveScreenshot((std::filesystem::path(dir) / (std::string(name) + ".png")).string()));
    }
    // Lets the built-in player tap through the real input path until `done` holds; false when `seconds` of
    // game time pass first. The player stops there, so the table comes to rest as it is.
    static bool PlayUntil(const std::function<bool()>& done, double seconds) {
        scenes::AutoplaySettings settings;
        settings.out = nullptr;
        scenes::Autoplay player(settings);
        player.Install(*loop_);
        const bool reached = RunUntil(done, seconds);
        loop_->beforeUpdate = nullptr;
        return reached;
    }
    // Every tile of both sides, and the loose one.
    std::vector<const Tile*> AllTiles() const {
        std::vector<const Tile*> tiles{game_->CurrentTile()};
        for (const Player* side : game_->Scene.Players) {
            for (const auto& column : side->CurrentTiles) tiles.insert(tiles.end(), column.begin(), column.end());
        }
        return tiles;
    }

    // --- where things are on screen ---
    static glm::vec2 ScreenOf(const glm::vec3& world) {
        return glm::vec2(engine::Camera::main()->WorldToScreenPoint(world));
    }
    // The pixel at a screen point (origin at the bottom left, as the camera and the canvas count).
    static Rgb PixelAt(const FrameImage& image, glm::vec2 screen) {
        return ToRgb(image.At(static_cast<int>(screen.x), image.height - 1 - static_cast<int>(screen.y)));
    }
    static bool OnScreen(const FrameImage& image, glm::vec2 screen) {
        return screen.x >= 0.0f && screen.y >= 0.0f && screen.x < static_cast<float>(image.width) &&
               screen.y < static_cast<float>(image.height);
    }
    static bool Inside(const engine::Rect& rect, glm::vec2 p) {
        return p.x >= rect.min.x && p.x <= rect.max.x && p.y >= rect.min.y && p.y <= rect.max.y;
    }
    static engine::Rect RectOf(const engine::GameObject* object) {
        return object->GetComponent<engine::RectTransform>()->ScreenRect();
    }
    // The world point of a tile's upper face, `along` world units from its middle toward the computer side.
    static glm::vec3 FaceOf(const Tile* tile, float along = 0.0f) {
        return tile->transform().position() + glm::vec3(0.0f, TileThickness / 2.0f, along);
    }
    float DeskTop() const {
        const engine::MeshRenderer* desk = game_->Setup.Desk.Renderer;
        return desk->transform().position().y + desk->offset.y + desk->size.y / 2.0f;
    }
    float DeskRadius() const { return game_->Setup.Desk.Renderer->size.x / 2.0f; }
    glm::vec4 DeskColor() const { return game_->Setup.Desk.Renderer->material->color; }
    // A bare stretch of desk beside the gap between the two sides.
    glm::vec3 DeskBeside(float side) const {
        const float halfWidth = static_cast<float>(game_->Setup.TileCount.x) * 0.62f / 2.0f;
        return {side * (halfWidth + 0.6f), DeskTop(), 0.0f};
    }

    static engine::Context* context_;
    static engine::SdlPlatform* window_;
    static FixedStepWindow* stepper_;
    static engine::Engine* loop_;
    static std::string dataDir_;
    static std::string error_;
    GameController* game_ = nullptr;
};
engine::Context* RenderLevelTest::context_ = nullptr;
engine::SdlPlatform* RenderLevelTest::window_ = nullptr;
FixedStepWindow* RenderLevelTest::stepper_ = nullptr;
engine::Engine* RenderLevelTest::loop_ = nullptr;
std::string RenderLevelTest::dataDir_;
std::string RenderLevelTest::error_;

TEST_F(RenderLevelTest, TheStartScreenShowsTheDeskAndBothSidesFaceDownWhereTheCameraFramesThem) {
    ASSERT_NE(StartLevel(), nullptr);
    GameController& game = *game_;
    ASSERT_FALSE(game.Started());
    const FrameImage frame = Draw();
    ASSERT_EQ(frame.width, window_->drawableWidth());
    ASSERT_EQ(frame.height, window_->drawableHeight());
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const Rgb background = ToRgb(camera->backgroundColor);

    // Beyond the far rim of the desk the camera's clear colour shows.
    const glm::vec2 beyond = ScreenOf({0.0f, DeskTop(), DeskRadius() + 0.6f});
    ASSERT_TRUE(OnScreen(frame, beyond));
    EXPECT_LE(Distance(PixelAt(frame, beyond), background), 6) << PixelAt(frame, beyond) << " vs " << background;

    // The desk of this level, lit, on both sides of the gap between the two sides.
    const Rgb deskLeft = PixelAt(frame, ScreenOf(DeskBeside(-1.0f)));
    const Rgb deskRight = PixelAt(frame, ScreenOf(DeskBeside(1.0f)));
    EXPECT_TRUE(LitShadeOf(deskLeft, DeskColor())) << deskLeft;
    EXPECT_TRUE(LitShadeOf(deskRight, DeskColor())) << deskRight;
    EXPECT_LE(Distance(deskLeft, deskRight), 30) << deskLeft << " vs " << deskRight;
    EXPECT_GT(Distance(deskLeft, background), 30);

    // Every tile lies face down in its side's colour, wherever the skins panel leaves the table in view.
    const engine::Rect panel = RectOf(Ui(game).SkinDialog);
    int seen = 0;
    for (const Player* side : game.Scene.Players) {
        const bool human = side == game.Scene.Players[0];
        for (const auto& column : side->CurrentTiles) {
            for (const Tile* tile : column) {
                ASSERT_FALSE(tile->TowardUp);
                const glm::vec2 at = ScreenOf(FaceOf(tile));
                ASSERT_TRUE(OnScreen(frame, at)) << "a tile is off screen at " << at.x << ", " << at.y;
                if (Inside(panel, at)) continue;
                const Rgb c = PixelAt(frame, at);
                SCOPED_TRACE(testing::Message()
                             << (human ? "human" : "computer") << " tile at " << at.x << ", " << at.y << ": " << c);
                EXPECT_GT(Distance(c, deskLeft), 60);
                EXPECT_TRUE(human ? Bluish(c) : Reddish(c));
                ++seen;
            }
        }
    }
    EXPECT_GE(seen, 2 * game.Setup.TileCount.x * game.Setup.TileCount.y - game.Setup.TileCount.x)
        << "the skins panel hides too much";
}

TEST_F(RenderLevelTest, InPlayTheStatusLabelsSitBesideTheTableAndTurnedTilesShowTheirPictures) {
    ASSERT_NE(StartLevel(), nullptr);
    GameController& game = *game_;
    // The built-in player taps the start control and plays a few pushes.
    ASSERT_TRUE(PlayUntil([&] { return game.TotalPushCount() >= 4; }, 60.0)) << "three pushes never happened";
    // Left alone, the table comes to rest on the human side's turn.
    ASSERT_TRUE(RunUntil([&] { return game.Scene.MeRef->AcceptInput; }, 10.0));
    Seconds(1.5);
    ASSERT_TRUE(game.Scene.MeRef->AcceptInput);
    const FrameImage frame = Draw();
    const Rgb desk = PixelAt(frame, ScreenOf(DeskBeside(-1.0f)));
    ASSERT_TRUE(LitShadeOf(desk, DeskColor())) << desk;

    // Every tile is on screen, in its side's colour when face down and showing a picture on a white face
    // when face up; none lies under a status label.
    ASSERT_TRUE(Ui(game).MeStatus.Rect->gameObject()->activeInHierarchy());
    ASSERT_TRUE(Ui(game).AIStatus.Rect->gameObject()->activeInHierarchy());
    const engine::Rect labels[] = {Ui(game).MeStatus.Rect->ScreenRect(), Ui(game).AIStatus.Rect->ScreenRect()};
    int faceUp = 0;
    for (const Tile* tile : AllTiles()) {
        const bool human = tile->transform().position().z < -0.5f;
        const glm::vec2 middle = ScreenOf(FaceOf(tile));
        const glm::vec2 rim = ScreenOf(FaceOf(tile, 0.3f));
        ASSERT_TRUE(OnScreen(frame, middle));
        const Rgb centre = PixelAt(frame, middle), edge = PixelAt(frame, rim);
        SCOPED_TRACE(testing::Message() << "tile (flag " << tile->FlagId << ", pattern " << tile->TextureId << ", "
                                        << (tile->TowardUp ? "up" : "down") << ") at " << middle.x << ", " << middle.y
                                        << ": centre " << centre << ", rim " << edge);
        EXPECT_GT(Distance(centre, desk), 60);
        for (const float dx : {-0.3f, 0.3f}) {
            for (const float dz : {-0.4f, 0.4f}) {
                const glm::vec2 corner = ScreenOf(FaceOf(tile, dz) + glm::vec3(dx, 0.0f, 0.0f));
                for (const engine::Rect& label : labels) EXPECT_FALSE(Inside(label, corner)) << "under a status label";
            }
        }
        if (!tile->TowardUp) {
            if (tile != game.CurrentTile()) {
                EXPECT_TRUE(human ? Bluish(centre) : Reddish(centre));
            }
        } else if (tile->FlagId != 0) {
            ++faceUp;
            EXPECT_TRUE(Bright(edge));
            // Somewhere in the middle of the face the picture differs from the plain rim.
            int picture = 0;
            for (const float dx : {-0.12f, 0.0f, 0.12f}) {
                for (const float dz : {-0.12f, 0.0f, 0.12f}) {
                    const Rgb c = PixelAt(frame, ScreenOf(FaceOf(tile, dz) + glm::vec3(dx, 0.0f, 0.0f)));
                    picture += Distance(c, edge) > 60 ? 1 : 0;
                }
            }
            EXPECT_GE(picture, 2) << "no picture on the face";
        }
    }
    EXPECT_GE(faceUp, 2) << "the pushes turned no pictured tile up";

    // Each label is drawn where its rectangle is: the same panel colour across its margins, not the desk's;
    // the rectangles lie whole on screen, the human side's left of and below the computer side's.
    for (const engine::RectTransform* label : {Ui(game).MeStatus.Rect, Ui(game).AIStatus.Rect}) {
        const engine::Rect rect = label->ScreenRect();
        SCOPED_TRACE(label->gameObject()->name);
        EXPECT_GE(rect.min.x, -0.5f);
        EXPECT_GE(rect.min.y, -0.5f);
        EXPECT_LE(rect.max.x, static_cast<float>(frame.width) + 0.5f);
        EXPECT_LE(rect.max.y, static_cast<float>(frame.height) + 0.5f);
        // The margins along the bottom and the top left, clear of the icon, the texts and the computer's flag.
        std::vector<Rgb> margin;
        for (const glm::vec2 at : {glm::vec2(0.2f, 0.07f), glm::vec2(0.5f, 0.07f), glm::vec2(0.8f, 0.07f),
                                   glm::vec2(0.2f, 0.93f), glm::vec2(0.5f, 0.93f)}) {
            margin.push_back(PixelAt(frame, glm::mix(rect.min, rect.max, at)));
        }
        for (const Rgb& c : margin) {
            EXPECT_LE(Distance(c, margin[0]), 24) << c << " vs " << margin[0];
            EXPECT_GT(Distance(c, desk), 40) << c << " is the desk's colour";
        }
    }
    EXPECT_LT(labels[0].center().x, labels[1].center().x);
    EXPECT_LT(labels[0].center().y, labels[1].center().y);
}

TEST_F(RenderLevelTest, TheCompletedColumnNoticeDimsTheTableAndShowsTheColumnsPicture) {
    ASSERT_NE(StartLevel(), nullptr);
    GameController& game = *game_;
    const FrameImage before = Draw();
    const engine::GameObject* notice = Ui(game).CompletedColumnDialogRef->gameObject();
    ASSERT_TRUE(PlayUntil([&] { return notice->activeInHierarchy(); }, 240.0)) << "no column was completed";
    Seconds(0.5);
    const FrameImage frame = Draw();
    SaveShot("completed-column");

    // The card is drawn in its rectangle, in its own colour.
    const engine::GameObject* card = notice->FindDeep("Panel");
    ASSERT_NE(card, nullptr);
    const engine::Rect cardRect = RectOf(card);
    const Rgb paper = ToRgb(card->GetComponent<engine::Image>()->color);
    for (const glm::vec2 at : {glm::vec2(0.05f, 0.5f), glm::vec2(0.95f, 0.5f), glm::vec2(0.5f, 0.97f)}) {
        const Rgb c = PixelAt(frame, glm::mix(cardRect.min, cardRect.max, at));
        EXPECT_LE(Distance(c, paper), 12) << c << " at " << at.x << ", " << at.y << " of the card";
    }
    // Beside it, the backdrop darkens the desk to well under the shade it had on the start screen.
    const glm::vec2 beside(cardRect.min.x - 12.0f, cardRect.center().y);
    const Rgb lit = PixelAt(before, beside), dimmed = PixelAt(frame, beside);
    EXPECT_TRUE(LitShadeOf(lit, DeskColor())) << lit;
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (lit.r + lit.g + lit.b) * 6 / 10) << dimmed << " vs " << lit;
    // The column's picture stands out of the card.
    const engine::Image* icon = Ui(game).CompletedColumnDialogRef->TileIcon;
    ASSERT_TRUE(icon->gameObject()->activeInHierarchy());
    const engine::Rect iconRect = RectOf(icon->gameObject());
    int picture = 0;
    for (const float u : {0.3f, 0.4f, 0.5f, 0.6f, 0.7f}) {
        for (const float v : {0.3f, 0.4f, 0.5f, 0.6f, 0.7f}) {
            picture +=
                Distance(PixelAt(frame, glm::mix(iconRect.min, iconRect.max, glm::vec2(u, v))), paper) > 60 ? 1 : 0;
        }
    }
    EXPECT_GE(picture, 5) << "the column's picture is missing from the card";
}

TEST_F(RenderLevelTest, TheSevenByThreeTournamentTableFitsTheScreenOnTheTrophyDesk) {
    ASSERT_NE(StartLevel(10), nullptr);
    GameController& game = *game_;
    ASSERT_EQ(game.Setup.TileCount, glm::ivec2(7, 3));
    ASSERT_EQ(game.Setup.Desk.Renderer->material, game.Setup.Desk.TrophyMaterial);
    ASSERT_TRUE(PlayUntil([&] { return game.TotalPushCount() >= 4; }, 60.0)) << "three pushes never happened";
    ASSERT_TRUE(RunUntil([&] { return game.Scene.MeRef->AcceptInput; }, 10.0));
    Seconds(1.5);
    const FrameImage frame = Draw();
    SaveShot("tournament-7x3");

    const Rgb desk = PixelAt(frame, ScreenOf(DeskBeside(-1.0f)));
    EXPECT_TRUE(LitShadeOf(desk, DeskColor())) << desk;
    for (const Tile* tile : AllTiles()) {
        const glm::vec2 at = ScreenOf(FaceOf(tile));
        ASSERT_TRUE(OnScreen(frame, at));
        EXPECT_GT(Distance(PixelAt(frame, at), desk), 60) << "tile at " << at.x << ", " << at.y;
        // The outermost columns keep clear of the screen's edges.
        for (const float dx : {-0.3f, 0.3f}) {
            const glm::vec2 side = ScreenOf(FaceOf(tile) + glm::vec3(dx, 0.0f, 0.0f));
            EXPECT_GT(side.x, 0.02f * static_cast<float>(frame.width));
            EXPECT_LT(side.x, 0.98f * static_cast<float>(frame.width));
        }
    }
    EXPECT_TRUE(Ui(game).TournamentLogo->activeInHierarchy());
}

}  // namespace
