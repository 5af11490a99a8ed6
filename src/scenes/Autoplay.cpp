#include "scenes/Autoplay.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/EventManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/GameStatus.h"
#include "foundation/MessageSystemEvents.h"
#include "match/GameController.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "services/LocalPublisherServices.h"
#include "services/PublisherServices.h"
#include "ui/CompletedColumnDialog.h"

namespace scenes {

namespace {
using EasyMessageSystem::EventHandler;
using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using Events = EasyMessageSystem::MessageSystemEvents::Game;

// The finger of the autoplay's touches; real fingers start at 0.
constexpr int kFingerId = 7;
constexpr uintptr_t kStatusHandlerKey = 1;

const char* LevelTypeName(LevelType type) {
    switch (type) {
        case LevelType::Default: return "Default";
        case LevelType::SortColors: return "SortColors";
        case LevelType::DoubleMoney: return "DoubleMoney";
    }
    return "Default";
}

double Rounded(double value, double scale) { return std::round(value * scale) / scale; }

EventHandler StatusHandler(Autoplay* owner, std::function<void(const EventMessage&)> fn) {
    return EventHandler::FromFunction(std::move(fn), owner, kStatusHandlerKey);
}
}  // namespace

Autoplay::Autoplay(AutoplaySettings settings) : settings_(std::move(settings)) {
    EventManager::Instance().Register(Events::ChangeGameStatus, StatusHandler(this, [this](const EventMessage& msg) {
                                          OnChangeGameStatus(static_cast<int>(msg.GetParam<GameStatus>()));
                                      }));
}

Autoplay::~Autoplay() {
    if (engine::Context::TryCurrent()) {
        EventManager::Instance().Unregister(Events::ChangeGameStatus, StatusHandler(this, {}));
    }
}

void Autoplay::Install(engine::Engine& loop) {
    loop.beforeUpdate = [this] { Step(); };
}

double Autoplay::GameTime() const { return engine::Context::Current().time().time; }

void Autoplay::Tap(glm::vec2 screen) {
    engine::Touch touch;
    touch.fingerId = kFingerId;
    touch.position = screen;
    touch.phase = engine::TouchPhase::Began;
    engine::Context::Current().input().AddOrUpdateTouch(touch);
    touchPosition_ = screen;
    releasePending_ = true;
}

bool Autoplay::TapObject(const engine::GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    const auto* rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    Tap(rect->ScreenRect().center());
    return true;
}

void Autoplay::OnSceneLoaded(engine::Scene& scene) {
    engine::GameObject* object = scene.root().FindDeep("GameController");
    game_ = object ? object->GetComponent<GameController>() : nullptr;
    levelStart_ = GameTime();
    lastPushTime_ = levelStart_;
    lastPushCount_ = 0;
    levelEnded_ = false;
    reloadAt_ = -1.0;
}

void Autoplay::OnChangeGameStatus(int status) {
    if (levelEnded_ || !game_) return;
    if (status == static_cast<int>(GameStatus::Win)) EndLevel("Win");
    if (status == static_cast<int>(GameStatus::Fail)) EndLevel("Fail");
}

void Autoplay::EndLevel(const char* result) {
    levelEnded_ = true;
    reloadAt_ = GameTime() + settings_.reloadDelay;
    const GameSceneData& run = GameSceneData::Instance();
    nlohmann::ordered_json line;
    line["level"] = run.CurrentLevelIndex;
    line["type"] = LevelTypeName(run.CurrentLevelType);
    line["result"] = result;
    line["table"] = {game_->TileCount.x, game_->TileCount.y};
    line["difficulty"] = Rounded(game_->WinControlFactor, 1000.0);
    // The announcement at tap-to-start is not a push.
    line["pushes"] = game_->TotalPushCount() > 0 ? game_->TotalPushCount() - 1 : 0;
    line["game_seconds"] = Rounded(GameTime() - levelStart_, 10.0);
    lines_.push_back(line.dump());
    if (settings_.out) {
        std::fputs(lines_.back().c_str(), settings_.out);
        std::fputc('\n', settings_.out);
        std::fflush(settings_.out);
    }
    ++endedLevels_;
}

bool Autoplay::AnswerAdverts() {
    auto* local = dynamic_cast<LocalPublisherServices*>(&PublisherServices::Instance());
    if (!local || !local->Advert().up()) return false;
    // A player who never watches adverts: an interstitial goes as soon as it can be closed, a rewarded
    // advert at once (it then pays nothing).
    if (local->Advert().kind == LocalPublisherServices::AdvertKind::Rewarded) {
        local->CloseEarly();
    } else if (local->Advert().closable()) {
        local->CloseAdvert();
    }
    return true;
}

bool Autoplay::TapColumn() {
    Me* me = game_->MeRef;
    if (!me || !me->AcceptInput || me->FingerBusy() || !me->PlayerRef || !me->CurrentTile) return false;
    const Player& side = *me->PlayerRef;
    // A person taps the forced column when there is one, otherwise any column that takes the tile.
    const int column = Me::ChooseColumn(side, me->CurrentTile, 0, false);
    if (column < 0) return false;
    const auto& tiles = side.CurrentTiles[static_cast<size_t>(column)];
    const engine::Camera* camera = engine::Camera::main();
    if (tiles.empty() || !camera) return false;
    const glm::vec3 screen = camera->WorldToScreenPoint(tiles[0]->transform().position());
    Tap(glm::vec2(screen));
    return true;
}

void Autoplay::Step() {
    engine::Context& context = engine::Context::Current();
    if (releasePending_) {
        engine::Touch touch;
        touch.fingerId = kFingerId;
        touch.position = touchPosition_;
        touch.phase = engine::TouchPhase::Ended;
        context.input().AddOrUpdateTouch(touch);
        releasePending_ = false;
        return;
    }
    engine::SceneManager& scenes = context.scenes();
    if (scenes.loadCount() != lastLoadCount_) {
        lastLoadCount_ = scenes.loadCount();
        if (engine::Scene* scene = scenes.activeScene()) OnSceneLoaded(*scene);
    }
    if (done_ || AnswerAdverts()) return;
    if (levelEnded_) {
        if (GameTime() < reloadAt_ || scenes.loadPending()) return;
        if (settings_.levels > 0 && endedLevels_ >= settings_.levels) {
            done_ = true;
            return;
        }
        scenes.LoadScene("Game");
        return;
    }
    if (!game_) return;

    const int pushes = game_->TotalPushCount();
    if (pushes != lastPushCount_) {
        lastPushCount_ = pushes;
        lastPushTime_ = GameTime();
    }
    if (game_->Started() && game_->CurrentGameStatus() == GameStatus::Playing &&
        (pushes - 1 >= settings_.stallPushes || GameTime() - lastPushTime_ > settings_.idleSeconds)) {
        engine::Log::Info("Autoplay: the level is still running; reported as stalled and played again");
        EndLevel("Stalled");
        reloadAt_ = GameTime();
        return;
    }
    if (CompletedColumnDialog* dialog = game_->CompletedColumnDialogRef) {
        if (dialog->gameObject()->activeInHierarchy()) {
            TapObject(dialog->gameObject()->FindDeep("NextButton"));
            return;
        }
    }
    if (!game_->Started()) {
        if (TapObject(game_->TapToStartLayer)) return;
        if (game_->SkinDialog && game_->SkinDialog->activeInHierarchy()) {
            TapObject(game_->SkinDialog->FindDeep("PlayButton"));
        }
        return;
    }
    TapColumn();
}

int RunAutoplay(engine::Engine& loop, const AutoplaySettings& settings) {
    Autoplay player(settings);
    player.Install(loop);
    loop.Run(settings.maxFrames, [&player] { return player.Done(); });
    loop.beforeUpdate = nullptr;
    if (settings.levels > 0 && !player.Done()) {
        engine::Log::Error("Autoplay: the frame limit came after " + std::to_string(player.EndedLevels()) + " of " +
                           std::to_string(settings.levels) + " levels");
        return 1;
    }
    return 0;
}

}  // namespace scenes
