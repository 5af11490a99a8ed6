#include "match/Me.h"

#include <limits>

#include "engine/Camera.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameSceneData.h"
#include "foundation/Log.h"
#include "foundation/MessageSystemEvents.h"
#include "match/Player.h"
#include "match/Tile.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using EasyMessageSystem::MessageSystemEvents;
using ZembrikGames::DelayUtil;

namespace {
constexpr float kFingerShowSeconds = 0.2f;
constexpr float kFingerShowWait = 0.25f;
constexpr float kFingerMoveSeconds = 0.5f;
constexpr float kFingerPressSeconds = 0.1f;
constexpr float kFingerPressScale = 0.8f;

glm::vec3 FrontTilePosition(const Player& side, int column) {
    const auto& tiles = side.CurrentTiles[static_cast<size_t>(column)];
    return tiles.empty() ? side.transform().position() : tiles[0]->transform().position();
}
}  // namespace

void Me::Awake() {
    if (!enabled()) return;
    RegisterEvent(MessageSystemEvents::Game::TurnPlayer, &Me::TurnPlayer);
    RegisterEvent(MessageSystemEvents::Game::OnPushedTile, &Me::OnPushedTile);
}

void Me::Start() {
    PlayerRef = gameObject()->GetComponent<Player>();
    if (!PlayerRef) {
        ZembrikGames::Log::e("Me: no Player on " + gameObject()->name + "; the human side cannot play");
        SetEnabled(false);
        return;
    }
    PlayerRef->OnPlayerFinishColumn = [](Tile* tile) {
        EventManager::Instance().Notify(MessageSystemEvents::Game::OnCharacterFinishedAColumn, EventMessage(tile));
    };
    PlayerInput.OnTouchDown = [this](glm::vec3 position) { OnTouchDown(position); };
    PlayerInput.OnTouchUp = [this](glm::vec3 position) { OnTouchUp(position); };
    PlayerInput.OnTouchMove = [](glm::vec3) {};
    RefreshPushTipPolicy();

    const int columns = static_cast<int>(PlayerRef->CurrentTiles.size());
    const int rows = columns > 0 ? static_cast<int>(PlayerRef->CurrentTiles[0].size()) : 0;
    const glm::vec3 right(1.0f, 0.0f, 0.0f);
    const glm::vec3 back(0.0f, 0.0f, -1.0f);
    OriginFingerPosition = right * (Tile::Size.x * static_cast<float>(columns) * 0.5f + 0.6f) +
                           back * (Tile::Size.y * static_cast<float>(rows) * 0.5f + 1.0f);
    if (Finger) Finger->transform().SetPosition(OriginFingerPosition);
}

void Me::Update() {
    if (!AcceptInput) return;
    PlayerInput.TouchInput();
    if (!AcceptInput) return;
    PushTipTimeCounter += engine::Context::Current().time().deltaTime;
    if (PushTipTimeCounter > PushTipDelay && NeedShowPushTips && !PlayerRef->ShowedPushTips) {
        PlayerRef->ShowPushTips(CurrentTile);
    }
}

void Me::RefreshPushTipPolicy() {
    const GameSceneData& run = GameSceneData::Instance();
    switch (run.CurrentLevelType) {
        case LevelType::Default:
            NeedShowPushTips = true;
            AlwaysShowPushTips = run.CurrentLevelIndex < 3;
            break;
        case LevelType::SortColors:
            NeedShowPushTips = AlwaysShowPushTips = run.CurrentLevelIndex == 1 && PlayerRef->PushCount == 0;
            break;
        case LevelType::DoubleMoney:
            break;
    }
}

void Me::TurnPlayer(const EventMessage& msg) {
    Player* side = msg.GetParam<Player*>();
    if (side && side == PlayerRef) {
        if (RobotCounter <= 0) {
            if (!CanPushAnywhere()) {
                // No column takes the tile (or only a finished forced column would): waiting for a tap
                // would stall the match, so the turn goes on.
                ZembrikGames::Log::i("Me: no column takes the current tile; the turn passes");
                if (OnNoPushPossible) OnNoPushPossible(PlayerRef);
            } else {
                AcceptInput = true;
                if (NeedShowPushTips && AlwaysShowPushTips) PlayerRef->ShowPushTips(CurrentTile);
            }
        } else {
            AutoProcess(true);
        }
    } else if (Finger && Finger->activeSelf()) {
        HideFinger(*this, Finger);
    }
    PushTipTimeCounter = 0.0f;
}

void Me::OnPushedTile(const EventMessage& msg) { CurrentTile = msg.GetParam<Tile*>(); }

void Me::OnTouchDown(glm::vec3 /*position*/) {
    PushTipTimeCounter = 0.0f;
    HidePushTipsIfShown();
}

void Me::OnTouchUp(glm::vec3 position) {
    // One push per turn: a tap while the finger is on its way to the last one is not a second push.
    if (fingerBusy_) return;
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Ray ray = camera->ScreenPointToRay(glm::vec2(position));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, std::numeric_limits<float>::infinity(),
                                  engine::Physics::LayerMask("Tile"))) {
        return;
    }
    Tile* touched = hit.collider->gameObject()->GetComponentInParent<Tile>();
    if (!touched) return;
    if (UseFinger) {
        fingerBusy_ = true;
        RunFingerAnimation(*this, Finger, OriginFingerPosition, touched->transform().position(), [this, touched] {
            fingerBusy_ = false;
            TryTappedPush(touched);
        });
        return;
    }
    TryTappedPush(touched);
}

void Me::TryTappedPush(Tile* touched) {
    const auto onFinish = [this](Tile* tile) { OnPushFinish(tile); };
    if (PlayerRef->TryPushTile(touched, CurrentTile, onFinish)) {
        OnPushTile();
        return;
    }
    // A forced column that is finished refuses every tile; then any accepting column may be tapped,
    // as the computer side also falls back to one, instead of refusing the turn for ever.
    const int forced = PlayerRef->CalUniqueTilesListIndex(CurrentTile);
    const int tapped = PlayerRef->GetTouchTilesIndex(touched);
    if (forced >= 0 && tapped >= 0 && !PlayerRef->CanPush(forced, CurrentTile) &&
        PlayerRef->PushTile(tapped, CurrentTile, onFinish)) {
        OnPushTile();
        return;
    }
    if (CurrentTile) CurrentTile->Shake();
}

void Me::OnPushTile() {
    AcceptInput = false;
    HidePushTipsIfShown();
    EventManager::Instance().Notify(MessageSystemEvents::Game::OnPushTile, EventMessage(PlayerRef));
}

void Me::HidePushTipsIfShown() {
    if (PlayerRef && PlayerRef->ShowedPushTips) PlayerRef->HidePushTips();
}

bool Me::CanPushAnywhere() const {
    return CurrentTile && CountAcceptingColumns(*PlayerRef, CurrentTile) > 0;
}

void Me::AutoProcess(bool withHand) {
    // The push is the side's move of this turn: no tap may start a second one while the finger travels.
    AcceptInput = false;
    const int column = ChooseColumn(*PlayerRef, CurrentTile, GameSceneData::Instance().CurrentLevelIndex, false);
    if (column < 0) {
        ZembrikGames::Log::i("Me: no column takes the current tile; the turn passes");
        if (OnNoPushPossible) OnNoPushPossible(PlayerRef);
        return;
    }
    if (!withHand) {
        PushInto(column);
        return;
    }
    fingerBusy_ = true;
    RunFingerAnimation(*this, Finger, OriginFingerPosition, FrontTilePosition(*PlayerRef, column), [this, column] {
        fingerBusy_ = false;
        PushInto(column);
    });
}

bool Me::PushInto(int column) {
    if (!PlayerRef->PushTile(column, CurrentTile, [this](Tile* tile) { OnPushFinish(tile); })) return false;
    OnPushTile();
    return true;
}

void Me::AddRobotCounter(int n) {
    RobotCounter += n;
    AutoProcess(true);
}

void Me::OnPushFinish(Tile* tile) {
    if (RobotCounter > 0) {
        --RobotCounter;
        if (RobotCounter == 0 && !UseFinger) HideFinger(*this, Finger);
    }
    EventManager& bus = EventManager::Instance();
    if (PlayerRef->CheckFinished()) {
        bus.Notify(MessageSystemEvents::Game::OnPlayerFinish, EventMessage(PlayerRef));
    }
    bus.Notify(MessageSystemEvents::Game::OnPushedTile, EventMessage(tile));
    bus.Notify(MessageSystemEvents::Game::OnPlayerPushedTile);
    if (GameSceneData::Instance().CurrentLevelType == LevelType::SortColors) RefreshPushTipPolicy();
}

int Me::CountAcceptingColumns(const Player& side, const Tile* tile) {
    int count = 0;
    const int columns = static_cast<int>(side.CurrentTiles.size());
    for (int i = 0; i < columns; ++i) count += side.CanPush(i, tile) ? 1 : 0;
    return count;
}

int Me::ChooseColumn(const Player& side, const Tile* tile, int levelIndex, bool orderInsert) {
    if (!tile) return -1;
    const int forced = side.CalUniqueTilesListIndex(tile);
    if (forced >= 0 && side.CanPush(forced, tile)) return forced;
    const int count = CountAcceptingColumns(side, tile);
    if (count == 0) return -1;
    int pick = 0;
    if (levelIndex == 1 && count > 1) {
        pick = 1;
    } else if (!orderInsert) {
        pick = engine::Context::Current().random().Range(0, count);
    }
    const int columns = static_cast<int>(side.CurrentTiles.size());
    for (int i = 0; i < columns; ++i) {
        if (!side.CanPush(i, tile)) continue;
        if (pick == 0) return i;
        --pick;
    }
    return -1;
}

void Me::RunFingerAnimation(engine::Component& owner, engine::GameObject* finger, glm::vec3 rest, glm::vec3 target,
                            std::function<void()> action) {
    if (!finger) {
        if (action) action();
        return;
    }
    engine::Component* host = &owner;
    auto travel = [host, finger, rest, target, action = std::move(action)]() mutable {
        engine::tween::Move(finger, target, kFingerMoveSeconds).SetEase(engine::Ease::OutExpo);
        host->StartCoroutine(DelayUtil::Delay(kFingerMoveSeconds, [host, finger, rest, action = std::move(action)] {
            finger->transform().localScale = glm::vec3(kFingerPressScale);
            host->StartCoroutine(DelayUtil::Delay(kFingerPressSeconds, [host, finger, rest, action] {
                finger->transform().localScale = glm::vec3(1.0f);
                if (action) action();
                host->StartCoroutine(DelayUtil::Delay(kFingerPressSeconds, [finger, rest] {
                    engine::tween::Move(finger, rest, kFingerMoveSeconds).SetEase(engine::Ease::OutExpo);
                }));
            }));
        }));
    };
    if (finger->activeSelf()) {
        travel();
        return;
    }
    finger->SetActive(true);
    finger->transform().localScale = glm::vec3(0.0f);
    engine::tween::Scale(finger, glm::vec3(1.0f), kFingerShowSeconds).SetEase(engine::Ease::OutExpo);
    owner.StartCoroutine(DelayUtil::Delay(kFingerShowWait, std::move(travel)));
}

void Me::HideFinger(engine::Component& owner, engine::GameObject* finger) {
    if (!finger || !finger->activeSelf()) return;
    engine::tween::Scale(finger, glm::vec3(0.0f), kFingerShowSeconds).SetEase(engine::Ease::OutExpo);
    owner.StartCoroutine(DelayUtil::Delay(kFingerShowSeconds, [finger] { finger->SetActive(false); }));
}
