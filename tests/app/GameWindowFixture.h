#pragma once
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../scenes/SceneLookup.h"
#include "../scenes/TableInterfaceOf.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PreferencesStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/TimeUtil.h"
#include "match/GameController.h"
#include "scenes/SceneRegistry.h"
#include "services/LocalPublisherServices.h"
#include "services/PublisherServices.h"
#include "services/ServicesSettings.h"
#include "ui/DialogButtons.h"
#include "ui/GameUIController.h"

namespace apptest {

// The SDL window for input and drawing, with a fixed frame time: the game sees `step` seconds per frame
// however long llvmpipe takes to draw one, so countdowns and delays take a known number of frames.
// Frames of a wait that nobody looks at can go undrawn (`draw` false): drawing is the slow part.
class SteppedWindow final : public engine::Platform {
public:
    explicit SteppedWindow(engine::SdlPlatform& window) : window_(window) {}
    bool PollEvents(engine::Input& input) override { return window_.PollEvents(input); }
    double FrameDelta() override { return step; }
    void Render(engine::Context& context) override {
        if (draw) window_.Render(context);
    }
    bool SaveScreenshot(const std::string& path) override { return window_.SaveScreenshot(path); }
    bool headless() const override { return false; }

    double step = 1.0 / 60.0;
    bool draw = true;

private:
    engine::SdlPlatform& window_;
};

// The whole game in an off-screen SDL window: the real boot scenes, the "Game" scene, the local publisher
// provider with short adverts, a fresh data directory and a virtual wall clock. Clicks are real SDL mouse
// events pushed onto SDL's queue and read by SdlPlatform::PollEvents. One window serves a test suite (opening
// it and drawing the sprite atlas is the slow part); every test gets a fresh process context.
class GameWindowTest : public ::testing::Test {
protected:
    static constexpr int64_t kStartMs = 1'767'225'600'000;
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr uint64_t kSeed = 7;

    // Opens the suite's window; a suite calls it from its SetUpTestSuite with the look it needs.
    static void OpenWindow(engine::SdlPlatformOptions options) {
        // An explicit driver: without a display SDL could otherwise fall back to something that draws nothing.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // TILEDUEL_UI_LOG=1 shows the game's log lines while looking into a failure.
        engine::Log::SetQuiet(getenv("TILEDUEL_UI_LOG") == nullptr);
        // No frame limiter: frames run as fast as they draw, their time is SteppedWindow's.
        options.bench = true;
        window_ = engine::SdlPlatform::Create(options, &error_).release();
    }
    // The game's own window when TILEDUEL_UI_SHOTS names a folder for pictures, else the quick one.
    static void OpenWindowForShots() {
        OpenWindow(getenv("TILEDUEL_UI_SHOTS") ? engine::SdlPlatformOptions{} : QuickWindow());
    }
    // Writes the frame on screen as <TILEDUEL_UI_SHOTS>/<name> when pictures are wanted.
    void SaveShot(const std::string& name) {
        const char* dir = getenv("TILEDUEL_UI_SHOTS");
        if (!dir) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->SaveScreenshot(std::string(dir) + "/" + name)) << name;
    }
    // A small, plain window for checks that only click: the same layout at a quarter of the pixels.
    static engine::SdlPlatformOptions QuickWindow() {
        engine::SdlPlatformOptions options;
        options.width = 270;
        options.height = 480;
        options.msaaSamples = 0;
        options.shadowMapSize = 0;
        return options;
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    // The provider's settings for the test: adverts short enough to watch in a fraction of a second of frames.
    static ServicesSettings ShortAdverts() {
        ServicesSettings settings;
        settings.rewardedSeconds = 1.0f;
        settings.interstitialSeconds = 1.5f;
        settings.interstitialCloseAfterSeconds = 0.5f;
        settings.remoteConfigWaitSeconds = 0.05f;
        // The tests ask for interstitials at chosen moments; the provider's frequency cap has tests of its own.
        settings.interstitialFrequencyCap = false;
        return settings;
    }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "the game window did not open: " << error_;
        char pattern[] = "/tmp/tileduel-ui-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        stepped_ = std::make_unique<SteppedWindow>(*window_);
    }
    void TearDown() override {
        loop_.reset();
        context_.reset();
        stepped_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
        FlushSdlEvents();
    }

    // Starts the game afresh on the data directory, as a new run of tileduel would: the boot scenes first,
    // then "Game" on regular level `level` until its start screen waits for the player.
    // Today's daily gift counts as shown unless `dailyGiftDue`.
    void Start(int level, bool dailyGiftDue = false) {
        loop_.reset();
        context_.reset();
        FlushSdlEvents();
        window_->ClearQuitRequest();
        context_ = std::make_unique<engine::Context>();
        auto clock = std::make_unique<engine::VirtualClock>(kStartMs);
        clock_ = clock.get();
        context_->SetClock(std::move(clock));
        // The same deal, opponent and flags on every run.
        context_->random().Seed(kSeed);
        std::string error;
        context_->SetPrefs(engine::PreferencesStore::Open(dir_, &error));
        ASSERT_TRUE(error.empty()) << error;
        PublisherServices::Instance().Init(dir_, services);
        Data().SetIntValue(ZembrikGames::GameDataManager::DataKey::NextLevel, level);
        if (!dailyGiftDue) {
            Data().SetStringValue(ZembrikGames::GameDataManager::DataKey::LastLoginDate,
                                  ZembrikGames::TimeUtil::GetDate());
        }
        scenes::SceneSettings settings;
        settings.dataDir = dir_;
        settings.developer = developer;
        scenes::RegisterScenes(*context_, settings);
        // Hands the window's sprites to this context before any scene looks one up.
        window_->Render(*context_);
        loop_ = std::make_unique<engine::Engine>(*context_, *stepped_);
        ASSERT_TRUE(context_->scenes().LoadNow(scenes::kFirstScene));
        ASSERT_TRUE(RunUntil([this] { return Game() != nullptr; }, 5.0, 0.05)) << "the boot did not reach \"Game\"";
        // The deal and its intro need no looking at: long frames until the start screen is up.
        // A due gift's calendar holds the start screen back until it is collected.
        ASSERT_TRUE(
            RunUntil([&] { return StartScreenUp() || Game()->Started() || (dailyGiftDue && Shown("DailyRewards")); },
                     10.0, 0.05))
            << "no start screen on level " << level;
        Frames(2);
    }
    // A mode button's event ("Game.PlaySortColorsMode", "Game.PlayCoinMode") from the start screen, and the
    // mode's table laid out a second later.
    void EnterMode(std::string_view event) {
        EasyMessageSystem::EventManager::Instance().Notify(event,
                                                           EasyMessageSystem::EventMessage(std::string("Button")));
        ASSERT_TRUE(RunUntil(
            [this] {
                return Game() && Game()->Setup.TileCount.x > 0 &&
                       GameSceneData::Instance().CurrentLevelType != LevelType::Default;
            },
            5.0, 0.05));
        Seconds(1.0);
    }
    // The start screen waits for the player: the tap-to-start layer of level 1, the skins panel after it.
    bool StartScreenUp() const { return Shown("TapToStartLayer") || Shown("SkinDialog"); }

    ZembrikGames::GameDataManager& Data() { return ZembrikGames::GameDataManager::Instance(); }
    LocalPublisherServices& Provider() { return dynamic_cast<LocalPublisherServices&>(PublisherServices::Instance()); }
    GameController* Game() const { return ActiveGameController(*context_); }
    engine::GameObject* Find(std::string_view name) const { return FindOnScreen(*context_, name); }
    bool Shown(std::string_view name) const { return ShownOnScreen(*context_, name); }
    bool Reachable(std::string_view name) const { return ui::FindVisibleButton(name).has_value(); }
    // Whether clicks all over the button reach it (its centre and points a fifth in from each corner):
    // nothing lies over any part of it.
    static bool WhollyReachable(const engine::Button& button) {
        const auto* rect = button.gameObject()->GetComponent<engine::RectTransform>();
        if (!rect) return false;
        const engine::Rect r = rect->ScreenRect();
        const glm::vec2 inset = r.size() * 0.2f;
        const glm::vec2 points[] = {r.center(),
                                    r.min + inset,
                                    r.max - inset,
                                    {r.min.x + inset.x, r.max.y - inset.y},
                                    {r.max.x - inset.x, r.min.y + inset.y}};
        for (glm::vec2 point : points) {
            const engine::Graphic* hit = engine::Context::Current().eventSystem().Raycast(point);
            if (!hit || hit->gameObject()->GetComponentInParent<engine::Button>() != &button) return false;
        }
        return true;
    }
    bool WhollyReachable(std::string_view name) const {
        const std::optional<ui::VisibleButton> button = ui::FindVisibleButton(name);
        return button && WhollyReachable(*button->button);
    }

    // --- time ---
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop_->RunFrame();
    }
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
    // Runs frames until `done` holds (checked after each frame); false when maxSeconds of frames pass first.
    // With a `step` other than kFrame the wait is skimmed: frames of that length, undrawn but the last.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds, double step = kFrame) {
        stepped_->step = step;
        stepped_->draw = step == kFrame;
        bool reached = false;
        const long frames = std::lround(maxSeconds / step);
        for (long i = 0; i < frames && !reached; ++i) {
            loop_->RunFrame();
            reached = done();
        }
        stepped_->step = kFrame;
        stepped_->draw = true;
        Frames(1);
        return reached;
    }

    // --- the keyboard ---
    // A key pressed and let go, as real SDL key events: down on one frame, up on the next.
    void Press(SDL_Keycode key) { HoldKey(key, kFrame); }
    // A key held down for `seconds` of frames, then let go.
    void HoldKey(SDL_Keycode key, double seconds) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.timestamp = SDL_GetTicks();
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            if (type == SDL_KEYDOWN) {
                Frames(std::max(1, static_cast<int>(std::lround(seconds / kFrame))));
            } else {
                Frames(1);
            }
        }
        Frames(1);
    }

    // --- the mouse ---
    // Where a drawable pixel (origin bottom left, as the engine's input) lies in window coordinates (origin
    // top left): the two differ by the y flip and, on a high-DPI screen, by the drawable/window scale.
    static glm::vec2 WindowPoint(glm::vec2 drawable) {
        const float sx = static_cast<float>(window_->windowWidth()) / static_cast<float>(window_->drawableWidth());
        const float sy = static_cast<float>(window_->windowHeight()) / static_cast<float>(window_->drawableHeight());
        return {drawable.x * sx, static_cast<float>(window_->windowHeight()) - drawable.y * sy};
    }
    static void PushButtonEvent(Uint32 type, glm::vec2 windowPoint) {
        SDL_Event event{};
        event.type = type;
        event.button.timestamp = SDL_GetTicks();
        event.button.which = 0;  // a real mouse, not SDL's copy of a touch
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = static_cast<Sint32>(std::lround(windowPoint.x));
        event.button.y = static_cast<Sint32>(std::lround(windowPoint.y));
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // A left click at a drawable pixel: the button goes down on one frame and up on the next.
    void ClickAt(glm::vec2 drawable) {
        const glm::vec2 point = WindowPoint(drawable);
        PushButtonEvent(SDL_MOUSEBUTTONDOWN, point);
        Frames(1);
        PushButtonEvent(SDL_MOUSEBUTTONUP, point);
        Frames(1);
    }
    // Clicks the centre of the named button when a click there would reach it; false (and nothing clicked)
    // when it is hidden or covered.
    bool Click(std::string_view name) {
        const std::optional<ui::VisibleButton> button = ui::FindVisibleButton(name);
        if (!button) return false;
        ClickAt(button->screenRect.center());
        return true;
    }
    // Clicks the centre of a button object when a click there would reach it (for buttons that share a name).
    bool Click(const engine::GameObject* object) {
        std::vector<ui::VisibleButton> buttons;
        ui::VisibleButtons(buttons);
        for (const ui::VisibleButton& button : buttons) {
            if (button.button->gameObject() != object) continue;
            ClickAt(button.screenRect.center());
            return true;
        }
        return false;
    }
    // Fails the level as a developer would: five quick clicks on the level title open the developer menu,
    // and its FAIL order ends the level.
    void FailThroughDeveloperMenu() {
        ASSERT_NO_FATAL_FAILURE(OpenDeveloperMenu());
        ASSERT_TRUE(Click("DebugFail"));
    }
    // Five quick clicks on the level title, once no lesson holds its place, open the developer menu.
    void OpenDeveloperMenu() {
        ASSERT_TRUE(RunUntil([this] { return Reachable("LevelTitle"); }, 5.0)) << "the level title never came back";
        for (int i = 0; i < GameUIController::DebugMenuTaps; ++i) ASSERT_TRUE(Click("LevelTitle")) << "tap " << i;
        ASSERT_TRUE(Shown("DebugMenu"));
    }

    // The drawable-pixel centre of an object's rectangle, whether or not a click would reach it.
    glm::vec2 CentreOf(std::string_view name) const {
        const engine::GameObject* object = Find(name);
        EXPECT_NE(object, nullptr) << name;
        if (!object) return glm::vec2(0.0f);
        return object->GetComponent<engine::RectTransform>()->ScreenRect().center();
    }
    static void FlushSdlEvents() {
        if (SDL_WasInit(SDL_INIT_EVENTS) != 0) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    static engine::SdlPlatform* window_;
    static std::string error_;

    // What the local provider does in the runs Start begins.
    ServicesSettings services = ShortAdverts();
    // The runs Start begins are a developer's (--developer): the developer menu fails a level quickly.
    bool developer = true;
    std::string dir_;
    std::unique_ptr<SteppedWindow> stepped_;
    std::unique_ptr<engine::Context> context_;
    std::unique_ptr<engine::Engine> loop_;
    engine::VirtualClock* clock_ = nullptr;
};

inline engine::SdlPlatform* GameWindowTest::window_ = nullptr;
inline std::string GameWindowTest::error_;

}  // namespace apptest
