#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TableInterfaceOf.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/GameStatus.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/TimeUtil.h"
#include "match/AI.h"
#include "match/GameController.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "scenes/GameScene.h"
#include "services/GameAdsManager.h"
#include "services/PublisherServices.h"

namespace gametest {

// Records what the table scene asks of the publisher's services; interstitials wait for the test.
class RecordingServices final : public PublisherServices {
public:
    struct Call {
        std::string kind;  // "missionStarted", "missionComplete", "missionFailed" or "event"
        std::string name;  // the event name of a named event
        int mission = 0;
        AnalyticsParams params;
    };
    std::vector<Call> calls;
    std::vector<std::string> interstitials;
    std::vector<std::function<void()>> openInterstitials;

    // The named events and missions, as "kind name" texts in order.
    std::vector<Call> Named(const std::string& name) const {
        std::vector<Call> out;
        for (const Call& call : calls) {
            if (call.name == name || (call.name.empty() && call.kind == name)) out.push_back(call);
        }
        return out;
    }
    void CloseInterstitials() {
        std::vector<std::function<void()>> open;
        open.swap(openInterstitials);
        for (auto& closed : open) closed();
    }

    void Init(const std::string&, const ServicesSettings&) override {}
    void SetUp() override {}
    void InitGeneralAnalytics() override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitial(const std::string& location, std::function<void()> onClosed) override {
        interstitials.push_back(location);
        openInterstitials.push_back(std::move(onClosed));
    }
    // A rewarded advert, when ready, is watched to the end at once.
    bool rewardedReady = false;
    bool IsRewardedReady() const override { return rewardedReady; }
    void ShowRewarded(const std::string&, std::function<void(bool)> onResult) override { onResult(rewardedReady); }
    void SubscribeItemPurchased(std::function<void(const PurchaseResult&)>) override {}
    void Purchase(const std::string&, std::function<void(PurchaseCode)> onResult) override {
        onResult(PurchaseCode::Failed);
    }
    void RestorePurchases(std::function<void(bool)> onRestored) override { onRestored(false); }
    bool IsOwned(std::string_view) const override { return false; }
    void LogEvent(int, const std::string& name, const AnalyticsParams& params, bool, bool) override {
        calls.push_back({"event", name, 0, params});
    }
    void MissionStarted(int mission, const AnalyticsParams& params) override {
        calls.push_back({"missionStarted", "", mission, params});
    }
    void MissionComplete(const AnalyticsParams& params) override {
        calls.push_back({"missionComplete", "", 0, params});
    }
    void MissionFailed(const AnalyticsParams& params) override { calls.push_back({"missionFailed", "", 0, params}); }
    void ShowRateUs(bool) override {}
    int ConsentStatus() const override { return 0; }
    void ShowPrivacySettings() override {}
    void SubscribeRemoteConfigReady(std::function<void()>) override {}
    void TriggerHaptic(int, bool) override {}
};

// Flags of the scripted tables: the human side plays 1, the computer 2.
inline constexpr int kHumanFlag = 1;
inline constexpr int kComputerFlag = 2;

// One tile of a scripted table: its flag, pattern and face.
struct TileSpec {
    int flag = 0;
    int pattern = 0;
    bool up = false;
};
using ColumnSpec = std::vector<TileSpec>;

// A fresh process context with the real "Game" scene, a virtual clock, an in-memory store and a
// recording services provider. Touches go in through the engine's input, between frames' input and
// updates, as the platform would deliver them.
class GameSceneTest : public ::testing::Test {
protected:
    static constexpr int64_t kStartMs = 1'767'225'600'000;
    static constexpr uint64_t kSeed = 1;
    static constexpr int H = kHumanFlag;
    static constexpr int C = kComputerFlag;

    void SetUp() override {
        engine::Log::SetQuiet(true);
        context_ = std::make_unique<engine::Context>();
        context_->SetClock(std::make_unique<engine::VirtualClock>(kStartMs));
        // The same draws at every run, so that a test that fails fails again (an unseeded generator
        // let a play-dependent expectation fail at one run in a few hundred).
        context_->random().Seed(kSeed);
        loop_ = std::make_unique<engine::Engine>(*context_, platform_);
        auto owned = std::make_unique<RecordingServices>();
        services_ = owned.get();
        PublisherServices::Install(std::move(owned));
        // Boot ran long ago: interstitials are due when asked for.
        GameAdsManager::Instance().LastShowAdTime = static_cast<int32_t>(kStartMs / 1000) - 3600;
        context_->scenes().Register("Game", [](engine::Scene& scene) { scenes::BuildGameScene(scene); });
        loop_->beforeUpdate = [this] {
            if (pendingTouch_) {
                context_->input().AddOrUpdateTouch(*pendingTouch_);
                pendingTouch_.reset();
            }
            if (beforeUpdate) beforeUpdate();
        };
        Record(EasyMessageSystem::MessageSystemEvents::Game::TurnPlayer);
        Record(EasyMessageSystem::MessageSystemEvents::Game::ChangeGameStatus);
        Record(EasyMessageSystem::MessageSystemEvents::Game::NextPlayer);
        Record(EasyMessageSystem::MessageSystemEvents::Game::OnPlayerFinishColumn);
        Record(EasyMessageSystem::MessageSystemEvents::Game::OnCharacterFinishedAColumn);
    }
    void TearDown() override {
        loop_.reset();
        context_.reset();
    }

    // --- the scene ---
    ZembrikGames::GameDataManager& Data() { return ZembrikGames::GameDataManager::Instance(); }
    // Loads "Game" for the regular level; `configure` runs after the wake, before the first frame.
    GameController& Load(int level, const std::function<void(GameController&)>& configure = {}) {
        Data().SetIntValue(ZembrikGames::GameDataManager::DataKey::NextLevel, level);
        // Today's daily gift has had its showing: no calendar over the table.
        Data().SetStringValue(ZembrikGames::GameDataManager::DataKey::LastLoginDate, ZembrikGames::TimeUtil::GetDate());
        EXPECT_TRUE(context_->scenes().LoadNow("Game"));
        Current();
        if (configure) configure(*game_);
        Frames(2);
        return *game_;
    }
    // A 2 x 2 regular level with flags 1 and 2 and no conversions, dealt and started with the human side
    // to move first; `script` rewrites the table before play starts. Events and services calls recorded
    // before the start are cleared.
    GameController& StartScripted(int level, const std::function<void()>& script,
                                  const std::function<void(GameController&)>& configure = {}) {
        for (uint64_t seed = 1; seed < 64; ++seed) {
            context_->random().Seed(seed);
            Load(level, [&](GameController& game) {
                game.Setup.TileCount = {2, 2};
                game.Setup.GivenFlagIds = {H, C};
                game.Setup.WinControlFactor = 0.0f;
                if (configure) configure(game);
            });
            if (script) {
                script();
                LayScripted();
            }
            // Only the attempt that plays counts: earlier ones started with the computer side.
            events.clear();
            services_->calls.clear();
            game_->TapToStart();
            if (game_->Model().FirstSide() == rules::HumanSide) break;
        }
        EXPECT_EQ(game_->Model().FirstSide(), rules::HumanSide) << "no seed let the human side move first";
        Seconds(3.0);
        return *game_;
    }
    // The controller of the scene loaded now (after a reload that the scene asked for itself).
    GameController& Current() {
        game_ = context_->scenes().activeScene()->root().FindDeep("GameController")->GetComponent<GameController>();
        return *game_;
    }
    Player* Human() const { return game_->Scene.Players[0]; }
    Player* Computer() const { return game_->Scene.Players[1]; }

    // Rewrites a side's columns (front first) and the faces of its tiles.
    static void SetTile(Tile* tile, TileSpec spec) {
        tile->FlagId = spec.flag;
        tile->TextureId = spec.pattern;
        if (tile->TowardUp != spec.up) tile->Rotate(false);
        tile->Refresh();
    }
    // The position the test scripted on the scene's tiles becomes the model's table (play then starts on it).
    void LayScripted() {
        std::array<rules::Side, 2> sides;
        for (size_t s = 0; s < sides.size(); ++s) {
            const Player& side = *(s == 0 ? Human() : Computer());
            sides[s].FlagId = side.FlagId();
            sides[s].AlwaysCanPush = side.AlwaysCanPush;
            for (const auto& column : side.CurrentTiles) {
                rules::Column& values = sides[s].CurrentTiles.emplace_back();
                for (const Tile* tile : column) values.push_back({tile->FlagId, tile->TextureId, tile->TowardUp});
            }
        }
        const Tile* current = game_->CurrentTile();
        game_->LayTable(sides, current ? rules::TileValue{current->FlagId, current->TextureId, current->TowardUp}
                                       : game_->Model().CurrentTile());
    }
    static void Script(Player* side, const std::vector<ColumnSpec>& columns) {
        for (size_t c = 0; c < columns.size(); ++c) {
            for (size_t r = 0; r < columns[c].size(); ++r) SetTile(side->CurrentTiles[c][r], columns[c][r]);
        }
    }

    // Each tile's screen footprint on both sides: the box round the projected corners of its body.
    std::vector<engine::Rect> TileScreenRects() const {
        std::vector<engine::Rect> tiles;
        const engine::Camera* camera = engine::Camera::main();
        if (!camera) return tiles;
        for (Player* side : {Human(), Computer()}) {
            for (const auto& column : side->CurrentTiles) {
                for (const Tile* tile : column) {
                    engine::Rect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
                    for (const float dx : {-0.3f, 0.3f}) {
                        for (const float dy : {-0.1f, 0.1f}) {
                            for (const float dz : {-0.4f, 0.4f}) {
                                const glm::vec2 p(
                                    camera->WorldToScreenPoint(tile->transform().position() + glm::vec3(dx, dy, dz)));
                                box.min = glm::min(box.min, p);
                                box.max = glm::max(box.max, p);
                            }
                        }
                    }
                    tiles.push_back(box);
                }
            }
        }
        return tiles;
    }

    // --- time and touches ---
    void Frames(int count) {
        for (int i = 0; i < count; ++i) loop_->RunFrame();
    }
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0))); }
    // Runs frames until `done` holds (checked after each frame); false when maxSeconds pass first.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 60.0) {
        const int frames = static_cast<int>(maxSeconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            loop_->RunFrame();
            if (done()) return true;
        }
        return false;
    }
    double Now() const { return context_->time().time; }
    void Tap(glm::vec2 screen) {
        engine::Touch touch;
        touch.position = screen;
        touch.phase = engine::TouchPhase::Began;
        pendingTouch_ = touch;
        Frames(1);
        touch.phase = engine::TouchPhase::Ended;
        pendingTouch_ = touch;
        Frames(1);
    }
    void TapWorld(glm::vec3 world) { Tap(glm::vec2(engine::Camera::main()->WorldToScreenPoint(world))); }
    // Taps the front tile of one of the human side's columns.
    void TapColumn(int column) {
        TapWorld(Human()->CurrentTiles[static_cast<size_t>(column)][0]->transform().position());
    }
    void TapObject(const engine::GameObject* object) {
        Tap(object->GetComponent<engine::RectTransform>()->ScreenRect().center());
    }

    // --- the bus ---
    struct Event {
        std::string name;
        double time = 0.0;
        const void* object = nullptr;  // the Player or Tile the message carries
        int status = -1;               // a GameStatus
    };
    std::vector<Event> events;
    std::vector<Event> EventsNamed(std::string_view name) const {
        std::vector<Event> out;
        for (const Event& e : events) {
            if (e.name == name) out.push_back(e);
        }
        return out;
    }
    void Record(std::string_view name) {
        const std::string eventName(name);
        EasyMessageSystem::EventManager::Instance().Register(
            name, EasyMessageSystem::EventHandler::FromFunction(
                      [this, eventName](const EasyMessageSystem::EventMessage& msg) {
                          Event e{eventName, Now()};
                          if (eventName == EasyMessageSystem::MessageSystemEvents::Game::ChangeGameStatus) {
                              e.status = static_cast<int>(msg.GetParam<GameStatus>());
                          } else if (eventName == EasyMessageSystem::MessageSystemEvents::Game::TurnPlayer) {
                              e.object = msg.GetParam<Player*>();
                          } else if (msg.HasParam()) {
                              e.object = msg.GetParam<Tile*>();
                          }
                          events.push_back(e);
                      },
                      this, std::hash<std::string>{}(eventName)));
    }

    engine::HeadlessPlatform platform_;
    std::unique_ptr<engine::Context> context_;
    std::unique_ptr<engine::Engine> loop_;
    RecordingServices* services_ = nullptr;
    GameController* game_ = nullptr;
    std::optional<engine::Touch> pendingTouch_;
    // Runs every frame after the test's touches went in (an autoplay player, a probe).
    std::function<void()> beforeUpdate;
};

}  // namespace gametest
