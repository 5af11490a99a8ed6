/*
 * Carries the human side's push from decision to completion. A tap is ray cast to a tile, mapped
 * to a column and offered to the side's Player; the robot and hint path asks the duel model for a
 * column and hands it to the same Player. Both paths meet in OnPushTile, which closes input and
 * tells the controller, and later in OnPushFinish, which passes the tile that came out back to the
 * controller. AcceptInput and fingerBusy_ together keep a second push from starting in the same
 * turn. Start must have found the Player before turns or taps arrive.
 */
#include "match/Me.h"

#include <limits>

#include "engine/Camera.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "match/ColumnMarks.h"
#include "match/GameController.h"
#include "match/MatchScreen.h"
#include "match/Player.h"
#include "match/Tile.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using EasyMessageSystem::MessageSystemEvents;
using ZembrikGames::DelayUtil;

namespace {
constexpr float kFingerShowSeconds = 0.2f;
// Longer than the 0.2 s growth by 0.05 s, so the finger reaches full size before it starts to
// travel.
constexpr float kFingerShowWait = 0.25f;
constexpr float kFingerMoveSeconds = 0.5f;
constexpr float kFingerPressSeconds = 0.1f;
constexpr float kFingerPressScale = 0.8f;

glm::vec3 FrontTilePosition(const Player& side, int column) {
    const auto& tiles = side.CurrentTiles[static_cast<size_t>(column)];
    return tiles.empty() ? side.transform().position() : tiles[0]->transform().position();
}
}  // namespace

void Me::Awake() { takesTurns_ = enabled(); }

void Me::Start() {
    PlayerRef = gameObject()->GetComponent<Player>();
    if (!PlayerRef) {
        engine::Log::Error("Me: no Player on " + gameObject()->name + "; the human side cannot play");
        SetEnabled(false);
        return;
    }
    PlayerRef->OnPlayerFinishColumn = [](Tile* tile) {
        EventManager::Instance().Notify(MessageSystemEvents::Game::OnCharacterFinishedAColumn, EventMessage(tile));
    };
    PlayerInput.OnTouchDown = [this](glm::vec3 position) { OnTouchDown(position); };
    PlayerInput.OnTouchUp = [this](glm::vec3 position) { OnTouchUp(position); };
    PlayerInput.OnTouchMove = [](glm::vec3) {};
    // Must follow the PlayerRef lookup: on a sort-colors level the policy asks the side for its
    // push count.
    RefreshPushTipPolicy();

    const int columns = static_cast<int>(PlayerRef->CurrentTiles.size());
    const int rows = columns > 0 ? static_cast<int>(PlayerRef->CurrentTiles[0].size()) : 0;
    const glm::vec3 right(1.0f, 0.0f, 0.0f);
    const glm::vec3 back(0.0f, 0.0f, -1.0f);
    // Puts the finger to the right of the dealt tiles and behind them: half the grid's extent plus
    // a margin. With 4 columns and 6 rows, x is 2 * Size.x + 0.6 and z is -(3 * Size.y + 1).
    OriginFingerPosition = right * (Tile::Size.x * static_cast<float>(columns) * 0.5f + 0.6f) +
                           back * (Tile::Size.y * static_cast<float>(rows) * 0.5f + 1.0f);
    if (Finger) Finger->transform().SetPosition(OriginFingerPosition);
}

void Me::Update() {
    if (!AcceptInput) return;
    PlayerInput.TouchInput();
    // Checked again because a touch handled just above can start a push, which closes input; the
    // tip timer must not run on after that.
    if (!AcceptInput) return;
    engine::Time& time = engine::Context::Current().time();
    PushTipTimeCounter += time.deltaTime;
    if (!NeedShowPushTips || PlayerRef->ShowedPushTips) return;
    if (PushTipTimeCounter > PushTipDelay) {
        PlayerRef->ShowPushTips(CurrentTile());
    } else if (time.timeScale > 0.0f) {
        // Requests a frame for when the tip falls due. The remaining game time is divided by
        // timeScale: 3 s counted at scale 2 gives (5 - 3 + 0.001) / 2 = 1.0005 s. The extra 0.001
        // carries the counter past the strict comparison above, and the scale test avoids dividing
        // by zero while time is stopped.
        time.WakeWithin((PushTipDelay - PushTipTimeCounter + 0.001) / time.timeScale);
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
            NeedShowPushTips = AlwaysShowPushTips = run.CurrentLevelIndex == 1 && PlayerRef->PushCount() == 0;
            break;
        case LevelType::DoubleMoney:
            break;
    }
}

void Me::TurnPlayer(Player* side) {
    if (!takesTurns_) return;
    if (side && side == PlayerRef) {
        // The match controller hands the side a turn only when a column takes the tile.
        if (RobotCounter() <= 0) {
            AcceptInput = true;
            if (NeedShowPushTips && AlwaysShowPushTips) PlayerRef->ShowPushTips(CurrentTile());
        } else {
            AutoProcess(true);
        }
    } else if (Finger && Finger->activeSelf()) {
        HideFinger(*this, Finger);
    }
    PushTipTimeCounter = 0.0f;
}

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
        // Set before the animation starts: without a finger object the action runs inside the call
        // and clears the flag, so setting it afterwards would leave it stuck and block later taps.
        fingerBusy_ = true;
        RunFingerAnimation(*this, Finger, OriginFingerPosition, touched->transform().position(), [this, touched] {
            fingerBusy_ = false;
            TryTappedPush(touched);
        });
        return;
    }
    TryTappedPush(touched);
}

void Me::TryTappedPush(Tile* touched) { TryColumn(PlayerRef->GetTouchTilesIndex(touched)); }

bool Me::TryPushColumn(int column) {
    if (!AcceptInput || fingerBusy_ || !PlayerRef) return false;
    PushTipTimeCounter = 0.0f;
    HidePushTipsIfShown();
    return TryColumn(column);
}

bool Me::TryColumn(int tapped) {
    // The duel decides which column the tap pushes into (the forced column rule); the side animates it.
    if (PlayerRef->TryPushColumn(tapped, CurrentTile(), [this](Tile* tile) { OnPushFinish(tile); })) {
        robotPush_ = false;
        OnPushTile();
        return true;
    }
    Refuse(tapped);
    return false;
}

void Me::Refuse(int tappedColumn) {
    if (tappedColumn >= 0) {
        PlayerRef->ShakeColumn(tappedColumn);
        if (Marks) Marks->ShowRefusalOnColumn(tappedColumn);
    } else if (CurrentTile()) {
        CurrentTile()->Shake();
        if (Marks) Marks->ShowRefusal(CurrentTile()->transform().position());
    }
    if (!Controller) return;
    Controller->Screen().PlayRefuse();
    Controller->ExplainRefusal(tappedColumn);
}

void Me::OnPushTile() {
    // Closed before the controller and the listeners are told, so nothing they do in response
    // finds this side still taking taps for the turn just spent.
    AcceptInput = false;
    HidePushTipsIfShown();
    if (Controller) Controller->OnPushBegan(PlayerRef);
    EventManager::Instance().Notify(MessageSystemEvents::Game::OnPushTile, EventMessage(PlayerRef));
}

void Me::HidePushTipsIfShown() {
    if (PlayerRef && PlayerRef->ShowedPushTips) PlayerRef->HidePushTips();
}

void Me::AutoProcess(bool withHand) {
    // The push is the side's move of this turn: no tap may start a second one while the finger travels.
    AcceptInput = false;
    if (!Controller) {
        engine::Log::Error("Me: no match controller to choose a column; the human side cannot play by itself");
        return;
    }
    const int column = Controller->Model().ChooseColumn(rules::HumanSide, Controller->RulesRandom());
    if (column < 0) {
        engine::Log::Error("Me: no column takes the current tile");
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
    if (!PlayerRef->PushTile(column, CurrentTile(), [this](Tile* tile) { OnPushFinish(tile); })) return false;
    // Marked before OnPushTile tells the controller, so the flag reflects the count as it stood
    // when the push was accepted. OnPushFinish uses it to decide whether the finger may have to
    // go.
    robotPush_ = RobotCounter() > 0;
    OnPushTile();
    return true;
}

int Me::RobotCounter() const { return Controller ? Controller->Model().RobotCounter() : 0; }

Tile* Me::CurrentTile() const { return Controller ? Controller->CurrentTile() : nullptr; }

void Me::StartRobot() { AutoProcess(true); }

void Me::OnPushFinish(Tile* tile) {
    if (robotPush_) {
        robotPush_ = false;
        // The finger goes after the last robot push, unless taps use it too, in which case it
        // stays out for the next one.
        if (RobotCounter() == 0 && !UseFinger) HideFinger(*this, Finger);
    }
    EventManager& bus = EventManager::Instance();
    if (PlayerRef->CheckFinished()) {
        bus.Notify(MessageSystemEvents::Game::OnPlayerFinish, EventMessage(PlayerRef));
    }
    if (Controller) Controller->OnPushEnded(tile);
    bus.Notify(MessageSystemEvents::Game::OnPushedTile, EventMessage(tile));
    bus.Notify(MessageSystemEvents::Game::OnPlayerPushedTile);
    // On sort-colors levels the tips depend on the push count, so the policy is worked out again
    // after each push; at level index 1 they end once the count is above 0.
    if (GameSceneData::Instance().CurrentLevelType == LevelType::SortColors) RefreshPushTipPolicy();
}

// Chains delays on owner, each started from the one before. From a hidden finger, the travel
// begins at 0.25 s, the press at 0.75 s, action runs at 0.85 s and the way back starts at 0.95 s,
// taking 0.5 s. A finger already shown skips the first 0.25 s. Without a finger, action runs at
// once, before the call returns. The routines hold the bare finger pointer, so the object has to
// last until they end.
void Me::RunFingerAnimation(engine::Component& owner, engine::GameObject* finger, glm::vec3 rest, glm::vec3 target,
                            std::function<void()> action) {
    if (!finger) {
        if (action) action();
        return;
    }
    engine::Component* host = &owner;
    // Mutable because action is moved on into the inner step; the closure is therefore good for
    // one run.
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
