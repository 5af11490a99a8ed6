/*
 * Runs the whole game without a window, brings it to one screen state after another and checks
 * that nothing the player needs is covered or off screen. The fixture owns the screen, the context
 * and the loop. Start builds a fresh run, the tap and wait helpers advance it in virtual time, and
 * a layout checker built at that moment measures what stands there. The state table pairs a start
 * level with the steps that lead to a state; two tests walk it, one with a fresh run for each
 * shape and one resizing a single run. The remaining tests cover table sizes, the toast's place
 * and the swing of the voxel-art arrow.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/trigonometric.hpp>

#include "LayoutChecker.h"
#include "SceneLookup.h"
#include "TableInterfaceOf.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/PreferencesStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/TimeUtil.h"
#include "match/AIEmojiController.h"
#include "match/ColumnMarks.h"
#include "match/GameController.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Presentation.h"
#include "match/TileResourceManager.h"
#include "progression/RaceManager.h"
#include "scenes/SceneRegistry.h"
#include "services/GameAdsManager.h"
#include "services/PublisherServices.h"
#include "services/ServicesSettings.h"
#include "ui/ChestDialog.h"
#include "ui/ChestItem.h"
#include "ui/CompletedColumnDialog.h"
#include "ui/DialogButtons.h"
#include "ui/NewRaceDialog.h"
#include "widgets/ToastCanvas.h"

namespace {

using Key = ZembrikGames::GameDataManager::DataKey;
using Events = EasyMessageSystem::MessageSystemEvents::Game;

// A screen of a given size with nothing drawn: what a window of that size reports, at fixed 1/60 s steps.
// Changing `size` between frames is the window being resized live.
class ShapedScreen final : public engine::Platform {
public:
    // The size is handed over again on each poll, so a changed `size` reaches the game with the
    // next frame and needs no resize event. The safe area is the full screen: these shapes have no
    // notch or rounded corners to keep clear of.
    bool PollEvents(engine::Input& input) override {
        input.screenSize = size;
        input.safeArea = glm::vec4(0.0f, 0.0f, size.x, size.y);
        return true;
    }
    // A fixed step ties time to the number of frames, not to the speed of the machine. Seconds and
    // RunUntil convert with the same 60, so a change here must be made there too.
    double FrameDelta() override { return 1.0 / 60.0; }
    // Nothing needs drawing, because the layout checker reads the rectangles of the scene's
    // objects and not pixels.
    void Render(engine::Context&) override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    bool headless() const override { return true; }
    glm::vec2 size{540.0f, 960.0f};
};

// The name goes into the failure messages; the size is in pixels, width first.
struct Shape {
    const char* name;
    glm::vec2 size;
};
// Two phone pages in portrait and two windows in landscape.
constexpr Shape kShapes[] = {
    {"540x960", {540.0f, 960.0f}},
    {"390x844", {390.0f, 844.0f}},
    {"960x540", {960.0f, 540.0f}},
    {"1280x720", {1280.0f, 720.0f}},
};

// The whole game laid out without a window: the boot scenes, "Game" with the local publisher provider (its
// banner up), a fresh data directory and a virtual clock, on a screen of a chosen shape. Screens are reached
// by taps through the engine's input, as a player would, or by the developer's orders; nothing is drawn.
class LayoutTest : public ::testing::Test {
protected:
    // In milliseconds. A fixed starting moment keeps whatever depends on the day, such as the
    // daily calendar, from changing with the day the tests are run on.
    static constexpr int64_t kStartMs = 1'767'225'600'000;

    void SetUp() override {
        // The log stays quiet unless the variable is set; any value counts, even an empty one,
        // because only its presence is tested.
        engine::Log::SetQuiet(getenv("TILEDUEL_UI_LOG") == nullptr);
        // mkdtemp writes the unique name over the X's in place, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tileduel-layout-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The loop was built on the context, so it goes first. dir_ is still empty when mkdtemp
        // failed, and then there is nothing to remove.
        loop_.reset();
        context_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // A fresh run of the game on regular level `level`, until its start screen waits for the player.
    void Start(int level, glm::vec2 size) {
        // Tests call Start many times in one fixture, once for each state or shape. The previous
        // run is taken down before its data directory is deleted, so that it does not outlive its
        // files, and the loop goes before the context it was given.
        loop_.reset();
        context_.reset();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        screen_.size = size;
        context_ = std::make_unique<engine::Context>();
        // Clock and seed are fixed before any scene is registered or loaded, so that the boot and
        // the dealing of the table do not depend on the time of day or on chance.
        context_->SetClock(std::make_unique<engine::VirtualClock>(kStartMs));
        context_->random().Seed(7);
        std::string error;
        context_->SetPrefs(engine::PreferencesStore::Open(dir_, &error));
        ASSERT_TRUE(error.empty()) << error;
        // The waits are cut short to keep runs brief, but the rewarded advert still lasts a second
        // so that it can be measured while it is up. pacedAdverts_ is read here, so a test has to
        // set it before it calls Start.
        ServicesSettings services;
        services.remoteConfigWaitSeconds = 0.05f;
        services.rewardedSeconds = 1.0f;
        services.interstitialFrequencyCap = pacedAdverts_;
        PublisherServices::Instance().Init(dir_, services);
        // The level and the login date must be stored before the boot scenes read them. Today's
        // date as the last login keeps this run from counting as the first of a new day; the daily
        // calendar state writes yesterday's date over it and reloads.
        Data().SetIntValue(Key::NextLevel, level);
        Data().SetStringValue(Key::LastLoginDate, ZembrikGames::TimeUtil::GetDate());
        scenes::SceneSettings settings;
        settings.dataDir = dir_;
        scenes::RegisterScenes(*context_, settings);
        loop_ = std::make_unique<engine::Engine>(*context_, screen_);
        // Hands over at most one waiting touch in each frame and then empties the slot, so a phase
        // is delivered exactly once. TapAt depends on this to spread a press and its release over
        // two frames.
        loop_->beforeUpdate = [this] {
            if (pendingTouch_) {
                context_->input().AddOrUpdateTouch(*pendingTouch_);
                pendingTouch_.reset();
            }
        };
        // The boot is checked in two steps, so that a failure tells whether no game controller
        // came up within 5 virtual seconds or the controller came up but no start screen followed
        // within 10.
        ASSERT_TRUE(context_->scenes().LoadNow(scenes::kFirstScene));
        ASSERT_TRUE(RunUntil([this] { return Game() != nullptr; }, 5.0)) << "the boot did not reach \"Game\"";
        ASSERT_TRUE(RunUntil([this] { return StartScreenUp(); }, 10.0)) << "no start screen on level " << level;
        Seconds(1.0);
    }
    // Loads "Game" again, as the next level would, until its start screen waits.
    void Reload() {
        context_->scenes().LoadScene("Game");
        // The start screen being left would satisfy the wait below at once if it were still up, so
        // two frames are run first to let the load take effect. DailyRewards also ends the wait,
        // since the calendar may stand in front of the start screen.
        Frames(2);
        ASSERT_TRUE(RunUntil([this] { return Game() && (StartScreenUp() || Shown("DailyRewards")); }, 10.0));
        Seconds(1.0);
    }
    // Either one counts, because on some levels the skins panel is what waits for the player;
    // level 2 is in the state table for that.
    bool StartScreenUp() const { return Shown("TapToStartLayer") || Shown("SkinDialog"); }

    ZembrikGames::GameDataManager& Data() { return ZembrikGames::GameDataManager::Instance(); }
    // Looked up on each call, because a scene load brings a new controller. Do not keep the
    // pointer across Reload or EnterMode. It is null while no game table is active, which Start
    // uses to follow the boot.
    GameController* Game() const { return ActiveGameController(*context_); }
    engine::GameObject* Find(std::string_view name) const { return FindOnScreen(*context_, name); }
    bool Shown(std::string_view name) const { return ShownOnScreen(*context_, name); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop_->RunFrame();
    }
    // Virtual seconds, cut down to whole frames: 0.5 runs 30 frames and 3.5 runs 210.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0)); }
    // Runs a frame before the first test, so a condition that already holds still costs one frame.
    // The limit is virtual time: 5.0 gives at most 300 frames. A false result means time ran out,
    // and callers wrap it in ASSERT_TRUE to stop there.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
        const int frames = static_cast<int>(maxSeconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            loop_->RunFrame();
            if (done()) return true;
        }
        return false;
    }
    // A tap takes two frames, one for each phase, because pendingTouch_ holds a single touch and
    // the hook in Start delivers one in a frame. The same touch is used for both, so the release
    // lands exactly where the press did.
    void TapAt(glm::vec2 point) {
        engine::Touch touch;
        touch.position = point;
        touch.phase = engine::TouchPhase::Began;
        pendingTouch_ = touch;
        Frames(1);
        touch.phase = engine::TouchPhase::Ended;
        pendingTouch_ = touch;
        Frames(1);
    }
    // Taps the named button where a player would; false when no tap would reach it.
    bool Tap(std::string_view name) {
        // When no visible button is found, nothing is touched and no frame runs. That is what lets
        // callers write Tap("PlayButton") || Tap("TapToStartLayer") and fall through to the second
        // way of starting.
        const std::optional<ui::VisibleButton> button = ui::FindVisibleButton(name);
        if (!button) return false;
        TapAt(button->screenRect.center());
        return true;
    }
    // Answers whatever dialog waits (the store offer of the session's first start screen, for one).
    void Dismiss() {
        // With no dialog waiting this only runs two frames, so a caller need not know whether one
        // is up. One call answers one dialog; a second one behind it would need another call.
        if (std::optional<ui::VisibleButton> close = ui::ChooseDialogAnswer(ui::AnswerPolicy{})) {
            TapAt(close->screenRect.center());
        }
        Frames(2);
    }
    // Taps Play and waits for the human side's turn with the pushed tile landed.
    void PlayUntilHumanTurn(int pushes = 1) {
        ASSERT_TRUE(Tap("PlayButton") || Tap("TapToStartLayer")) << "no way to start play";
        GameController* game = Game();
        // The condition does more than test: after each frame it also plays, by closing a notice
        // or tapping a column. TapAt runs two frames of its own, which do not count towards the 30
        // seconds, so the real limit is somewhat longer.
        ASSERT_TRUE(RunUntil(
            [&] {
                // The notice of a completed column can come up in the middle of play, and it has
                // to be answered before the turns go on.
                if (Shown("CompletedColumnDialog")) Dismiss();
                const Me* me = game->Scene.MeRef;
                // The helper pushes only while the count is below `pushes`. Once it is reached the
                // human side's turn is left unplayed, and that is the state the callers measure.
                if (me->AcceptInput && !me->FingerBusy() && game->TotalPushCount() < pushes) {
                    const Tile* front = game->Human()->CurrentTiles[0][0];
                    // A tap may not lead to a push, so the first tile of each column is tried in
                    // turn until AcceptInput drops, which is taken as the sign that one was
                    // accepted. Going on after that would tap during the move.
                    for (size_t c = 0; c < game->Human()->CurrentTiles.size(); ++c) {
                        front = game->Human()->CurrentTiles[c][0];
                        // Touches are in screen pixels while tiles stand in the world, so the
                        // tile's position is projected through the main camera first.
                        TapAt(glm::vec2(engine::Camera::main()->WorldToScreenPoint(front->transform().position())));
                        if (!me->AcceptInput) break;
                    }
                }
                return game->TotalPushCount() >= pushes && me->AcceptInput && !me->FingerBusy();
            },
            30.0));
        Seconds(1.0);
    }
    // Leaves for another level type as its start-screen button would, until its table is dealt.
    void EnterMode(std::string_view event, LevelType type) {
        EasyMessageSystem::EventManager::Instance().Notify(event,
                                                           EasyMessageSystem::EventMessage(std::string("Button")));
        // The controller of the level being left can still be active for some frames. The wait
        // therefore also asks for the new level type and for a table with at least one column.
        ASSERT_TRUE(RunUntil(
            [&] {
                return Game() && GameSceneData::Instance().CurrentLevelType == type && Game()->Setup.TileCount.x > 0;
            },
            5.0));
        Seconds(1.0);
    }
    // Offers a race on this start screen and taps GO!, until the racers have settled on their track.
    void AcceptRace() {
        // A dialog already waiting would stand in front of the offer, so it is answered first. The
        // closing checks ask both the race manager and the screen, because either could hold
        // without the other.
        Dismiss();
        Find("RaceDialogs")->GetComponent<NewRaceDialog>()->Show({});
        Seconds(1.1);
        ASSERT_TRUE(Tap("GoRaceButton"));
        Seconds(1.2);
        ASSERT_TRUE(RaceManager::Instance().Racing());
        ASSERT_TRUE(Shown("RaceProgressDialog"));
    }
    // Wins this start screen's level while a race runs, until the track has shown the racers' new places: a
    // race that ran when the level was laid out, or one accepted on its start screen.
    void WinDuringRace(int level, bool acceptedHere) {
        // The two ways differ in when the level is laid out. Accepting here starts the race over a
        // start screen that was built without one; the other way starts it directly in the manager
        // and reloads, so that the level is built with the race already running.
        if (acceptedHere) {
            // A failed ASSERT returns only from the function it stands in. The wrapper makes this
            // function stop too, instead of tapping on in a state that was never reached.
            ASSERT_NO_FATAL_FAILURE(AcceptRace());
            ASSERT_TRUE(Tap("CloseButton"));
            Seconds(0.3);
        } else {
            RaceManager::Instance().NewRace(level);
            ASSERT_NO_FATAL_FAILURE(Reload());
            Dismiss();
        }
        ASSERT_TRUE(Tap("PlayButton") || Tap("TapToStartLayer"));
        Seconds(3.5);
        Game()->Debug("Win");
        Seconds(1.1);
        ASSERT_TRUE(Ui(*Game()).RaceEventProgressRef->activeInHierarchy()) << "the track shows after a win";
    }
    // The store popup from the store button, and the store's sheet from its first offer's buy button.
    void OpenStoreSheet() {
        Dismiss();
        ASSERT_TRUE(Tap("StoreButton"));
        Seconds(0.5);
        ASSERT_TRUE(Tap("BuyButton"));
        Seconds(0.5);
    }
    // After a decided level the human side's tiles fly into the voxel-block counter: until the last of them has
    // gone in, before the level's panel comes.
    void WaitUntilTheTilesFlew() {
        // The level must already be decided when this is called. The counter is waited for before
        // the tiles, so a missing counter and tiles that never leave are reported as different
        // failures.
        ASSERT_TRUE(RunUntil([this] { return Shown("VoxelBlockLabel"); }, 5.0)) << "no voxel-block counter";
        const Player& human = *Game()->Human();
        ASSERT_TRUE(RunUntil(
            [&] {
                for (const auto& column : human.CurrentTiles) {
                    for (const Tile* tile : column) {
                        // A tile counts as gone once its own object is switched off, so a single
                        // active one keeps the wait going.
                        if (tile->gameObject()->activeSelf()) return false;
                    }
                }
                return true;
            },
            5.0))
            << "the tiles did not fly into the counter";
        // The state wanted is the short gap between the last tile and the panel. If a panel or an
        // advert were already up, the checker would excuse what lies under it and the counter
        // would go unjudged.
        ASSERT_FALSE(Shown("GameFinishDialog") || Shown("GameFailDialog") || ui::PublisherOverlayUp());
    }
    void WinUntilTheTilesFlew() {
        ASSERT_TRUE(Tap("PlayButton") || Tap("TapToStartLayer"));
        Seconds(3.5);
        Game()->Debug("Win");
        WaitUntilTheTilesFlew();
    }
    // `order` is the developer's order that decides the level and `panel` is the object it must
    // bring up. The three seconds after the panel shows let it finish its entrance before it is
    // measured.
    void EndLevel(std::string_view order, std::string_view panel) {
        ASSERT_TRUE(Tap("PlayButton") || Tap("TapToStartLayer"));
        Seconds(3.5);
        Game()->Debug(order);
        ASSERT_TRUE(RunUntil([&] { return Shown(panel); }, 10.0)) << panel;
        Seconds(3.0);
    }

    // Checks the screen as it is now; `where` names the state and the shape in the failure message.
    void ExpectNothingCovered(const std::string& where) {
        // The checker takes its picture of the screen in its constructor and does not follow later
        // changes, so a new one is built for each check. An empty screen would have no faults
        // either; asking for more than three pieces keeps that from passing.
        const layouttest::LayoutChecker checker;
        EXPECT_GT(checker.pieces().size(), 3u) << where << ": nothing laid out";
        const std::vector<std::string> faults = checker.Faults();
        EXPECT_TRUE(faults.empty()) << where << ":" << checker.Report();
    }
    // The frame that marks the side to move keeps the status labels' margin from every screen edge.
    void ExpectTurnFrameClearOfTheEdges(const std::string& where) {
        const layouttest::LayoutChecker checker;
        const engine::GameObject* canvas = Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        // The gap is given in canvas units and the pieces are in screen pixels, so it is
        // multiplied by the canvas's scale factor. The half pixel allowed below absorbs rounding.
        const float margin = Presentation::kStatusLabelEdgeGap * canvas->GetComponent<engine::Canvas>()->ScaleFactor();
        // Counted so that the loop cannot pass by finding no frame at all. Pieces of the table
        // carry no object, which is why that is tested before the name is read.
        int frames = 0;
        for (const layouttest::Piece& p : checker.pieces()) {
            if (!p.object || p.object->name != "Highlight") continue;
            ++frames;
            EXPECT_TRUE(p.rect.min.x >= margin - 0.5f && p.rect.min.y >= margin - 0.5f &&
                        p.rect.max.x <= screen_.size.x - margin + 0.5f &&
                        p.rect.max.y <= screen_.size.y - margin + 0.5f)
                << where << ": " << layouttest::PathOf(p.object) << " [" << p.rect.min.x << "," << p.rect.min.y << " - "
                << p.rect.max.x << "," << p.rect.max.y << "] keeps less than " << margin << " px from the edge";
        }
        EXPECT_GE(frames, 1) << where << ": no side marked as the one to move";
    }
    // Resizes the screen as a window resized live would be, and lets the game lay itself out again.
    void Resize(glm::vec2 size) {
        // The first frame carries the new size to the game through PollEvents; the others give the
        // layout time to settle.
        screen_.size = size;
        Frames(3);
    }

    std::string dir_;
    // Declared before the loop that is given a reference to it. Members are destroyed in reverse
    // order, so the loop goes first, then the context, then the screen.
    ShapedScreen screen_;
    std::unique_ptr<engine::Context> context_;
    std::unique_ptr<engine::Engine> loop_;
    // The one touch waiting for the next frame. TapAt fills it and the hook set in Start empties
    // it.
    std::optional<engine::Touch> pendingTouch_;
    // The provider paces interstitials as it would for a player (off for a state that shows one at once).
    bool pacedAdverts_ = true;
};

// One screen state: the level its run starts on, and how a player gets from that start screen to it.
struct State {
    const char* name;
    int level;
    // Empty when the start screen itself is the state to check, so callers test it before calling.
    std::function<void(LayoutTest&)> reach;
    bool pacedAdverts = true;
};

}  // namespace

// The states, reached through the fixture's protected helpers.
class LayoutStates : public LayoutTest {
protected:
    std::vector<State> States() {
        using T = LayoutStates;
        // The fixture's helpers are protected, so these lambdas can use them only through
        // LayoutStates, the class whose member they are written in, and not through the LayoutTest
        // reference that `reach` takes. The cast holds because the tests that walk this table are
        // LayoutStates fixtures and pass themselves; a plain LayoutTest must not be passed.
        const auto as = [](auto fn) { return [fn](LayoutTest& t) { fn(static_cast<T&>(t)); }; };
        return {
            {"level 1 tap to start", 1, {}},
            {"level 2 skins panel", 2, {}},
            {"level 3 daily calendar", 3, as([](T& t) {
                 // One day in milliseconds, 24 x 60 x 60 x 1000, to match the timestamp it is
                 // taken from.
                 const int64_t day = 86'400'000;
                 const int64_t now = ZembrikGames::TimeUtil::GetTimestamp();
                 t.Data().SetStringValue(Key::DailyRewardsDate, ZembrikGames::TimeUtil::FormatDate(now - 3 * day));
                 // Start stored today as the last login. Setting it back to yesterday makes the
                 // reload count as a new day, which brings up the calendar.
                 t.Data().SetStringValue(Key::LastLoginDate, ZembrikGames::TimeUtil::FormatDate(now - day));
                 t.Reload();
                 ASSERT_TRUE(t.Shown("DailyRewards"));
             })},
            {"level 4 start screen", 4, as([](T& t) { t.Dismiss(); })},
            {"level 4 store popup", 4, as([](T& t) {
                 t.Dismiss();
                 ASSERT_TRUE(t.Tap("StoreButton"));
                 t.Seconds(0.5);
             })},
            {"level 4 store sheet", 4, as([](T& t) { t.OpenStoreSheet(); })},
            {"level 4 store popup, No Ads bought from it", 4, as([](T& t) {
                 ASSERT_NO_FATAL_FAILURE(t.OpenStoreSheet());
                 ASSERT_TRUE(t.Tap("StoreBuyButton"));
                 t.Seconds(1.2);
                 // After the purchase the popup stays and only its No Ads offer is gone, so the
                 // remaining offers are checked in their new arrangement.
                 ASSERT_TRUE(t.Shown("StorePopup"));
                 ASSERT_FALSE(t.Shown("NoAdsOffer"));
             })},
            {"level 4 settings", 4, as([](T& t) {
                 t.Dismiss();
                 ASSERT_TRUE(t.Tap("SettingButton"));
                 t.Seconds(0.6);
             })},
            {"level 4 the arrow spins", 4, as([](T& t) {
                 t.Dismiss();
                 ASSERT_TRUE(t.Tap("PlayButton"));
                 t.Seconds(1.0);
                 ASSERT_TRUE(t.Shown("AIStatus"));
             })},
            {"level 10 tournament start", 10, as([](T& t) { t.Dismiss(); })},
            {"level 10 mid-turn with every booster", 10, as([](T& t) {
                 t.Dismiss();
                 t.PlayUntilHumanTurn(2);
             })},
            {"level 3 mid-turn", 3, as([](T& t) { t.PlayUntilHumanTurn(2); })},
            {"level 5 start screen with the key", 5, as([](T& t) {
                 t.Dismiss();
                 // Both the game's state and the measured screen must have the key. Without these
                 // checks the state would pass on a table with no key to cover.
                 ASSERT_TRUE(t.Game()->CurrentKey());
                 ASSERT_TRUE(layouttest::LayoutChecker().HasKey());
             })},
            {"level 5 mid-turn with the key", 5, as([](T& t) {
                 t.Dismiss();
                 t.PlayUntilHumanTurn(2);
             })},
            {"the keyboard's column highlight", 10, as([](T& t) {
                 t.Dismiss();
                 t.PlayUntilHumanTurn(2);
                 ColumnMarks& marks = *t.Game()->Scene.MeRef->Marks;
                 // Columns are numbered from 0, so size minus 1 is the outermost one, where the
                 // highlight comes closest to the edge of the table.
                 marks.ShowHighlight(static_cast<int>(t.Game()->Human()->CurrentTiles.size()) - 1);
                 t.Frames(2);
                 ASSERT_GE(marks.HighlightedColumn(), 0);
             })},
            {"pause", 3, as([](T& t) {
                 t.PlayUntilHumanTurn(2);
                 ASSERT_TRUE(t.Tap("PauseButton"));
                 t.Frames(2);
                 ASSERT_TRUE(t.Shown("PauseDialog"));
             })},
            {"a lesson in the level title's place", 3, as([](T& t) {
                 t.PlayUntilHumanTurn(2);
                 Ui(*t.Game()).ShowLesson("Push into the key's column to collect it. 3 keys open a chest!");
                 t.Frames(2);
             })},
            {"rewarded advert", 4, as([](T& t) {
                 t.Dismiss();
                 GameAdsManager::Instance().ShowRAD("MoreKeys", [](bool) {});
                 // The rewarded advert is set to last one second in Start. 0.3 seconds is 18 of
                 // its 60 frames, so the overlay is still up when it is measured.
                 t.Seconds(0.3);
                 ASSERT_TRUE(ui::PublisherOverlayUp());
             })},
            {"interstitial advert", 4, as([](T& t) {
                 t.Dismiss();
                 // The ads gateway keeps its first half minute quiet.
                 t.Seconds(GameAdsManager::InterstitialQuietSeconds + 1.0);
                 // This state switches the provider's frequency cap off through its last field, so
                 // that a single request shows an advert at once.
                 GameAdsManager::Instance().ShowIAD("LevelEnd", {});
                 t.Seconds(0.3);
                 ASSERT_TRUE(ui::PublisherOverlayUp());
             }),
             false},
            {"both side labels with the longest set name", 3, as([](T& t) {
                 t.PlayUntilHumanTurn(2);
                 const TileResourceManager* catalog = TileResourceManager::Instance();
                 ASSERT_NE(catalog, nullptr);
                 int longest = 1;
                 // Set ids start at 1, so the loop runs up to and including the number of sets. Of
                 // names equally long the first one stays. The check after the loop makes sure
                 // that the catalog really has a long name to try.
                 for (int id = 1; id <= static_cast<int>(catalog->Tiles.size()); ++id) {
                     if (catalog->GetTitleName(id).size() > catalog->GetTitleName(longest).size()) longest = id;
                 }
                 ASSERT_GE(catalog->GetTitleName(longest).size(), 10u);
                 Ui(*t.Game()).ShowSideFlags(longest, longest);
                 t.Frames(1);
             })},
            {"level 1 mid-turn with the guide", 1, as([](T& t) { t.PlayUntilHumanTurn(1); })},
            {"completed-column notice", 3, as([](T& t) {
                 t.PlayUntilHumanTurn(1);
                 const GameController* game = t.Game();
                 Ui(*game).CompletedColumnDialogRef->Show("YOU", game->Human()->CurrentTiles[0][0], true);
                 t.Seconds(0.6);
             })},
            {"level-complete panel", 3, as([](T& t) { t.EndLevel("Win", "GameFinishDialog"); })},
            {"level-failed panel", 3, as([](T& t) { t.EndLevel("Fail", "GameFailDialog"); })},
            {"level 3 won, the tiles flew into the voxel-block counter", 3, as([](T& t) { t.WinUntilTheTilesFlew(); })},
            {"level 11 won, the tiles flew into the voxel-block counter", 11, as([](T& t) {
                 t.Dismiss();
                 t.WinUntilTheTilesFlew();
             })},
            {"a tournament level won, the tiles flew into the voxel-block counter", 10, as([](T& t) {
                 t.Dismiss();
                 t.WinUntilTheTilesFlew();
             })},
            {"won during a race, the tiles flew into the voxel-block counter", 13, as([](T& t) {
                 t.WinDuringRace(13, false);
                 t.WaitUntilTheTilesFlew();
             })},
            {"chest", 3, as([](T& t) {
                 GameSceneData::Instance().KeyCount = 3;
                 t.Find("ChestDialog")->SetActive(true);
                 t.Seconds(0.6);
             })},
            {"sort-colors level", 6, as([](T& t) {
                 t.Data().SetIntValue(Key::Currency, 500);
                 t.EnterMode(Events::PlaySortColorsMode, LevelType::SortColors);
             })},
            {"sort-colors level 1 mid-turn with the guide", 6, as([](T& t) {
                 t.Data().SetIntValue(Key::Currency, 500);
                 t.EnterMode(Events::PlaySortColorsMode, LevelType::SortColors);
                 ASSERT_EQ(GameSceneData::Instance().CurrentLevelIndex, 1);
                 t.PlayUntilHumanTurn(1);
                 ASSERT_TRUE(t.Shown("GuideText"));
             })},
            {"coin level", 6, as([](T& t) { t.EnterMode(Events::PlayCoinMode, LevelType::DoubleMoney); })},
            {"coin level mid-turn", 6, as([](T& t) {
                 t.EnterMode(Events::PlayCoinMode, LevelType::DoubleMoney);
                 t.PlayUntilHumanTurn(2);
             })},
            {"race button at the start screen", 13, as([](T& t) {
                 // The start screen was built before this race existed, so it has to be loaded
                 // again for the race button to be laid out on it.
                 RaceManager::Instance().NewRace(13);
                 t.Reload();
                 t.Dismiss();
                 ASSERT_TRUE(t.Shown("RaceButton"));
             })},
            {"race panel", 13, as([](T& t) {
                 RaceManager::Instance().NewRace(13);
                 t.Reload();
                 t.Dismiss();
                 ASSERT_TRUE(t.Tap("RaceButton"));
                 t.Seconds(0.6);
                 ASSERT_TRUE(t.Shown("RaceProgressDialog"));
             })},
            {"race offer", 13, as([](T& t) {
                 t.Dismiss();
                 t.Find("RaceDialogs")->GetComponent<NewRaceDialog>()->Show({});
                 t.Seconds(0.6);
             })},
            {"race accepted at the start screen", 13, as([](T& t) { t.AcceptRace(); })},
            {"race accepted and its panel closed", 13, as([](T& t) {
                 t.AcceptRace();
                 ASSERT_TRUE(t.Tap("CloseButton"));
                 t.Seconds(0.3);
                 ASSERT_FALSE(t.Shown("RaceProgressDialog"));
                 ASSERT_TRUE(t.Shown("RaceButton"));
             })},
            {"race track after a win", 13, as([](T& t) { t.WinDuringRace(13, false); })},
            {"race track after a tournament win", 10, as([](T& t) { t.WinDuringRace(10, false); })},
            {"race track after a tournament win, the race accepted there", 10,
             as([](T& t) { t.WinDuringRace(10, true); })},
            {"race ended", 13, as([](T& t) {
                 t.Dismiss();
                 t.Find("RaceDialogs")->GetComponent<RaceEndedDialog>()->Show(true);
                 t.Seconds(0.6);
             })},
            {"replace-the-tile notice and the opponent's reaction", 10, as([](T& t) {
                 t.Dismiss();
                 t.PlayUntilHumanTurn(2);
                 Ui(*t.Game()).ShowReplaceTheTileBadge(true);
                 t.Game()->Scene.AIEmojiControllerRef->ShowEmoji(t.Game()->Scene.AIEmojiControllerRef->AngryEmoji);
                 t.Seconds(0.3);
             })},
            {"voxel-art scene", 3, as([](T& t) {
                 ASSERT_TRUE(t.Tap("VoxelArtButton"));
                 ASSERT_TRUE(t.RunUntil([&] { return t.Shown("VoxelArtScene"); }, 5.0));
                 t.Seconds(1.0);
             })},
            {"voxel-art scene with no block", 3, as([](T& t) {
                 // Set before the scene opens, so that the scene finds no block when it is built;
                 // the hint checked at the end proves that it did.
                 t.Data().SetIntValue(Key::VoxelBlock, 0);
                 ASSERT_TRUE(t.Tap("VoxelArtButton"));
                 ASSERT_TRUE(t.RunUntil([&] { return t.Shown("VoxelArtScene"); }, 5.0));
                 t.Seconds(1.0);
                 ASSERT_TRUE(t.Shown("NoBlocksHint"));
             })},
            {"voxel-art scene on a picture not open yet", 3, as([](T& t) {
                 ASSERT_TRUE(t.Tap("VoxelArtButton"));
                 ASSERT_TRUE(t.RunUntil([&] { return t.Shown("VoxelArtScene"); }, 5.0));
                 t.Seconds(1.0);
                 ASSERT_TRUE(t.Tap("NextPageButton"));
                 t.Seconds(0.3);
                 ASSERT_TRUE(t.Shown("LockedHint"));
             })},
        };
    }
};

TEST_F(LayoutStates, NothingIsCoveredInAnyStateStartedInEachShape) {
    for (const State& state : States()) {
        for (const Shape& shape : kShapes) {
            const std::string where = std::string(state.name) + " at " + shape.name;
            SCOPED_TRACE(where);
            // Must come before Start, which copies the flag into the services' settings. It is set
            // for every state, so one state's false does not carry over to the next.
            pacedAdverts_ = state.pacedAdverts;
            ASSERT_NO_FATAL_FAILURE(Start(state.level, shape.size));
            if (state.reach) {
                ASSERT_NO_FATAL_FAILURE(state.reach(*this));
            }
            ExpectNothingCovered(where);
        }
    }
}

TEST_F(LayoutStates, NothingIsCoveredInAnyStateResizedLive) {
    for (const State& state : States()) {
        SCOPED_TRACE(state.name);
        pacedAdverts_ = state.pacedAdverts;
        ASSERT_NO_FATAL_FAILURE(Start(state.level, kShapes[0].size));
        if (state.reach) {
            ASSERT_NO_FATAL_FAILURE(state.reach(*this));
        }
        // The run starts at 540x960, turns to landscape, grows there, turns back to the narrow
        // phone and ends at its first size. That covers both turns and a change within each
        // orientation, and the last step shows whether anything from the earlier shapes was left
        // behind.
        for (const Shape& shape : {kShapes[2], kShapes[3], kShapes[1], kShapes[0]}) {
            Resize(shape.size);
            ExpectNothingCovered(std::string(state.name) + " resized to " + shape.name);
        }
    }
}

TEST_F(LayoutTest, NothingIsCoveredMidTurnOnEveryTableSizeInEachShape) {
    // x is the number of columns and y the number of tiles in a column, from 2 x 2 up to 8 x 5,
    // with wide and deep tables between, since each presses on a different edge of the screen.
    for (const glm::ivec2 table : {glm::ivec2(2, 2), glm::ivec2(3, 3), glm::ivec2(6, 3), glm::ivec2(5, 4),
                                   glm::ivec2(7, 4), glm::ivec2(3, 5), glm::ivec2(8, 5)}) {
        for (const Shape& shape : kShapes) {
            const std::string where = std::to_string(table.x) + " x " + std::to_string(table.y) + " at " + shape.name;
            SCOPED_TRACE(where);
            ASSERT_NO_FATAL_FAILURE(Start(12, shape.size));
            // The table on screen has already been dealt by Start, so the forced size shows only
            // after the reload. The check on TileCount below guards against testing the wrong
            // table.
            GameSceneData::Instance().ForceTileCount = table;
            ASSERT_NO_FATAL_FAILURE(Reload());
            Dismiss();
            ASSERT_EQ(Game()->Setup.TileCount, table);
            ExpectNothingCovered(where + ", start screen");
            ASSERT_NO_FATAL_FAILURE(PlayUntilHumanTurn(2));
            ExpectNothingCovered(where + ", mid-turn");
            ExpectTurnFrameClearOfTheEdges(where + ", mid-turn");
            // The keyboard's highlight behind the outer column's back tile.
            Game()->Scene.MeRef->Marks->ShowHighlight(table.x - 1);
            Frames(1);
            ExpectNothingCovered(where + ", mid-turn with the keyboard's highlight");
            // The checker skips pieces of the table when it looks for what reaches off screen, so
            // the highlight's lower edge has to be checked by hand. Its group is the object's own
            // name, which is how it is found here.
            const layouttest::LayoutChecker checker;
            const auto highlight =
                std::find_if(checker.pieces().begin(), checker.pieces().end(),
                             [](const layouttest::Piece& p) { return p.group == "ColumnHighlight"; });
            ASSERT_NE(highlight, checker.pieces().end());
            EXPECT_GE(highlight->rect.min.y, 0.0f) << "the highlight lies on screen";
            // A race accepted on this start screen: the track it shows after the win keeps off the table.
            ASSERT_NO_FATAL_FAILURE(Start(12, shape.size));
            GameSceneData::Instance().ForceTileCount = table;
            ASSERT_NO_FATAL_FAILURE(Reload());
            ASSERT_EQ(Game()->Setup.TileCount, table);
            // No Dismiss is needed before this call: accepting the race here answers any waiting
            // dialog itself.
            ASSERT_NO_FATAL_FAILURE(WinDuringRace(12, true));
            ExpectNothingCovered(where + ", race track after a win");
            // Then the human side's tiles fly into the voxel-block counter.
            ASSERT_NO_FATAL_FAILURE(WaitUntilTheTilesFlew());
            ExpectNothingCovered(where + ", the tiles flew into the voxel-block counter");
        }
    }
}

// Every piece of the toast lies apart from every piece `under` picks (touching edges allowed).
void ExpectToastClearOf(const layouttest::LayoutChecker& checker,
                        const std::function<bool(const layouttest::Piece&)>& under) {
    // The checker allows a toast to lie over anything, so its fault list cannot catch this and the
    // boxes are compared directly. Both lists must have something in them, or the loops would pass
    // without comparing a single pair.
    std::vector<const layouttest::Piece*> toast, covered;
    for (const layouttest::Piece& p : checker.pieces()) {
        if (p.group == "Toast") toast.push_back(&p);
        if (under(p)) covered.push_back(&p);
    }
    ASSERT_FALSE(toast.empty()) << "the toast shows";
    ASSERT_FALSE(covered.empty()) << "what it must keep off shows";
    for (const layouttest::Piece* t : toast) {
        for (const layouttest::Piece* b : covered) {
            // Two boxes are apart when, on either axis, one ends before the other begins, give or
            // take a pixel. A toast ending at x = 200 is clear of a button starting at 199.5,
            // since 200 <= 200.5, but not on that axis of one starting at 198, since 200 > 199.
            const bool apart = t->rect.max.x <= b->rect.min.x + 1.0f || b->rect.max.x <= t->rect.min.x + 1.0f ||
                               t->rect.max.y <= b->rect.min.y + 1.0f || b->rect.max.y <= t->rect.min.y + 1.0f;
            EXPECT_TRUE(apart) << layouttest::PathOf(t->object) << " covers " << layouttest::PathOf(b->object);
        }
    }
}

// Whether the object is `name` or lies inside an object of that name.
bool Inside(const engine::GameObject* object, std::string_view name) {
    // The search starts at the object itself, so a match on its own name counts. A null object, as
    // the table's pieces have, gives false.
    for (const engine::GameObject* o = object; o; o = o->parent()) {
        if (o->name == name) return true;
    }
    return false;
}

// A toast on the start screen passes between its side buttons, not over their edges, in every window shape.
TEST_F(LayoutTest, AToastOnTheStartScreenKeepsOffTheSideButtonsInEachShape) {
    // These are group names. A piece's group is the topmost element it belongs to, so a button's
    // label and badges are held to the same rule as its plate.
    constexpr std::string_view kSideButtons[] = {"NoAdsButton",    "StoreButton",    "SortColorsModeButton",
                                                 "CoinModeButton", "VoxelArtButton", "TournamentButton"};
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ASSERT_NO_FATAL_FAILURE(Start(12, shape.size));
        Dismiss();
        ZembrikGames::ToastCanvas::Instance().Show("Progress not saved - the game keeps trying", 1.0f);
        Frames(2);
        const layouttest::LayoutChecker checker;
        // Only two of the six have to be on screen, one being enough to make the comparison real;
        // the others are compared whenever they show.
        ASSERT_TRUE(checker.Has("VoxelArtButton") && checker.Has("SortColorsModeButton")) << "the side buttons show";
        ExpectToastClearOf(checker, [&](const layouttest::Piece& p) {
            return std::find(std::begin(kSideButtons), std::end(kSideButtons), p.group) != std::end(kSideButtons);
        });
    }
}

// A chest pressed with no key left wobbles, and the toast that says why keeps off it, the other chests, the keys
// and the screen's buttons, in every window shape.
TEST_F(LayoutTest, TheChestScreensToastKeepsOffTheChestsTheKeysAndTheButtonsInEachShape) {
    for (const Shape& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        ASSERT_NO_FATAL_FAILURE(Start(3, shape.size));
        // Exactly one key: the first chest spends it, so the second press finds none and brings up
        // the toast under test.
        GameSceneData::Instance().KeyCount = 1;
        engine::GameObject* screen = Find("ChestDialog");
        screen->SetActive(true);
        Seconds(0.6);
        const ChestDialog* chest = screen->GetComponent<ChestDialog>();
        // The last key opens the first chest; the offer of more keys and the decline follow.
        TapAt(chest->Items[0]->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect().center());
        // 132 frames, time for the first chest to open and for the offer of more keys and the
        // decline button to appear, as the toast has to keep off those too.
        Seconds(2.2);
        TapAt(chest->Items[1]->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect().center());
        Frames(2);
        // Compared with the dialog's own text, so that some other toast on screen cannot stand in
        // for the one meant here.
        ASSERT_EQ(ZembrikGames::ToastCanvas::Instance().ToastText->text, ChestDialog::NoKeysToast);
        const layouttest::LayoutChecker checker;
        ASSERT_TRUE(Shown("MoreKeysButton") && Shown("ThanksButton"));
        // Matched by the name of any ancestor instead of by group, because everything inside one
        // dialog can share a single group, which would not tell a chest from the rest.
        ExpectToastClearOf(checker, [](const layouttest::Piece& p) {
            return Inside(p.object, "ChestItem") || Inside(p.object, "KeysLabel") ||
                   Inside(p.object, "MoreKeysButton") || Inside(p.object, "ThanksButton") ||
                   Inside(p.object, "TitleRibbon");
        });
    }
}

// The gauge's arrow swings 100 degrees either way, past the horizontal: at both ends it keeps off the hint under it.
TEST_F(LayoutTest, TheVoxelArtGaugesArrowKeepsOffTheHoldHintAtBothEndsOfItsSwing) {
    ASSERT_NO_FATAL_FAILURE(Start(3, kShapes[0].size));
    ASSERT_TRUE(Tap("VoxelArtButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("VoxelArtScene"); }, 5.0));
    Seconds(1.0);
    ASSERT_TRUE(Shown("HoldHint"));
    const engine::RectTransform* arrow = Find("PointInMultipleBlocks")->GetComponent<engine::RectTransform>();
    const engine::Rect hint = Find("HoldHint")->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Rect rest = arrow->CanvasRect();
    // The pivot is a fraction of the arrow's box, so it is scaled by the size and added to the
    // lower left corner. This is the point that stays still while the arrow turns.
    const glm::vec2 pivot = rest.min + arrow->pivot * rest.size();
    for (const float degrees : {-100.0f, 100.0f}) {
        const float a = glm::radians(degrees);
        // Starts at the pivot, which belongs to the arrow at every angle; the four corners can
        // then only lower it.
        float lowest = pivot.y;
        for (const glm::vec2 corner :
             {rest.min, rest.max, glm::vec2(rest.min.x, rest.max.y), glm::vec2(rest.max.x, rest.min.y)}) {
            const glm::vec2 d = corner - pivot;
            // The height of a corner after turning it about the pivot. A corner 100 units straight
            // above the pivot ends up about 17 units below it at 100 degrees, since the cosine
            // there is about -0.17. That is why the ends of the swing are tested and not the
            // upright arrow.
            lowest = std::min(lowest, pivot.y + d.x * std::sin(a) + d.y * std::cos(a));
        }
        // Heights grow upward, so the hint's max.y is its top edge, and the arrow's lowest corner
        // must not go below it. Both are canvas coordinates, so no scaling is needed.
        EXPECT_GE(lowest, hint.max.y) << "the arrow at " << degrees << " degrees reaches into the hint";
    }
}
