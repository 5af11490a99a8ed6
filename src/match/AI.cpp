/*
 * Plays a side's turns without a person. TurnPlayer starts a delay, ChooseAndPush then asks the
 * duel model for a column, and Push sends the current tile into it, at once or when the finger
 * animation calls back. OnPushFinish closes the turn by telling the match controller and the bus.
 * PlayerRef, found in Start, and Controller, set from outside, must both be there before a turn
 * can be played.
 */
#include "match/AI.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameSceneData.h"
#include "foundation/GameStatus.h"
#include "foundation/MessageSystemEvents.h"
#include "match/GameController.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using EasyMessageSystem::MessageSystemEvents;

void AI::Awake() {
    // A component disabled at this point subscribes to nothing, and takesTurns_ stays false, so
    // direct calls to TurnPlayer are ignored too.
    if (!enabled()) return;
    takesTurns_ = true;
    if (TurnsFromBus) RegisterEvent(MessageSystemEvents::Game::TurnPlayer, &AI::OnTurnPlayer);
    RegisterEvent(MessageSystemEvents::Game::ChangeGameStatus, &AI::ChangeGameStatus);
}

void AI::Start() {
    PlayerRef = gameObject()->GetComponent<Player>();
    if (!PlayerRef) {
        engine::Log::Error("AI: no Player on " + gameObject()->name + "; the computer side cannot play");
        SetEnabled(false);
        return;
    }
    if (IsCharacter) {
        // The lambda captures nothing, so it does not depend on this component staying alive.
        PlayerRef->OnPlayerFinishColumn = [](Tile* tile) {
            EventManager::Instance().Notify(MessageSystemEvents::Game::OnCharacterFinishedAColumn, EventMessage(tile));
        };
    }
    const int columns = static_cast<int>(PlayerRef->CurrentTiles.size());
    const int rows = columns > 0 ? static_cast<int>(PlayerRef->CurrentTiles[0].size()) : 0;
    const glm::vec3 right(1.0f, 0.0f, 0.0f);
    const glm::vec3 back(0.0f, 0.0f, -1.0f);
    // A side facing the world's back mirrors the human side's rest position to the far corner.
    const float s = glm::dot(transform().forward(), back) > 0.999f ? -1.0f : 1.0f;
    // With 4 columns and 3 rows the finger rests 2 tile widths + 0.6 along x and 1.5 tile depths +
    // 1.0 towards negative z; s = -1 flips both.
    OriginFingerPosition = s * (right * (Tile::Size.x * static_cast<float>(columns) * 0.5f + 0.6f) +
                                back * (Tile::Size.y * static_cast<float>(rows) * 0.5f + 1.0f));
    if (Finger) Finger->transform().SetPosition(OriginFingerPosition);
}

void AI::TurnPlayer(Player* side) {
    if (!takesTurns_) return;
    // The null test matters when Start found no Player: a null side would otherwise equal the null
    // PlayerRef and start a push.
    if (side && side == PlayerRef) {
        StartCoroutine(ZembrikGames::DelayUtil::Delay(ThinkSeconds, [this] { ChooseAndPush(); }));
    } else if (Finger && Finger->activeSelf()) {
        Me::HideFinger(*this, Finger);
    }
}

Tile* AI::CurrentTile() const { return Controller ? Controller->CurrentTile() : nullptr; }

void AI::ChangeGameStatus(const EventMessage& msg) {
    const GameStatus status = msg.GetParam<GameStatus>();
    if ((status == GameStatus::Fail || status == GameStatus::Win) && Finger && Finger->activeSelf()) {
        Me::HideFinger(*this, Finger);
    }
}

void AI::ChooseAndPush() {
    if (!Controller) {
        engine::Log::Error("AI: no match controller to choose a column; the computer side cannot play");
        return;
    }
    // The match controller hands the side a turn only when a column takes the tile. The duel keeps the
    // computer side's order rule; a computer controller on the human side (a capture played hands-free)
    // brings its own.
    const rules::Duel& duel = Controller->Model();
    // The human side is recognised as the first player of the controller's scene.
    const bool human = !Controller->Scene.Players.empty() && PlayerRef == Controller->Scene.Players[0];
    // OrderInsert is passed only for the human side. Both choices draw from the controller's
    // generator.
    const int column =
        human ? duel.ChooseColumn(rules::HumanSide, {duel.Config().LevelIndex, OrderInsert}, Controller->RulesRandom())
              : duel.ChooseColumn(rules::ComputerSide, Controller->RulesRandom());
    // A negative column means that none was found.
    if (column < 0) {
        engine::Log::Error("AI: no column takes the current tile");
        return;
    }
    if (!UseFinger) {
        Push(column);
        return;
    }
    const auto& front = PlayerRef->CurrentTiles[static_cast<size_t>(column)];
    // An empty column has no front tile to point at, so the finger goes to the side's own
    // position.
    const glm::vec3 target = front.empty() ? transform().position() : front[0]->transform().position();
    Me::RunFingerAnimation(*this, Finger, OriginFingerPosition, target, [this, column] { Push(column); });
}

void AI::Push(int column) {
    // A refused push returns here before anything is announced; OnPushFinish runs later, when the
    // accepted push ends.
    if (!PlayerRef->PushTile(column, CurrentTile(), [this](Tile* tile) { OnPushFinish(tile); })) {
        engine::Log::Error("AI: the chosen column refused the current tile");
        return;
    }
    // The controller hears of the push before the bus listeners do.
    if (Controller) Controller->OnPushBegan(PlayerRef);
    EventManager::Instance().Notify(MessageSystemEvents::Game::OnPushTile, EventMessage(PlayerRef));
}

// The order is fixed: a finished side is announced first, then the controller ends the push, and
// OnPushedTile goes out last, after the controller has handled the tile.
void AI::OnPushFinish(Tile* tile) {
    EventManager& bus = EventManager::Instance();
    if (PlayerRef->CheckFinished()) bus.Notify(MessageSystemEvents::Game::OnPlayerFinish, EventMessage(PlayerRef));
    if (Controller) Controller->OnPushEnded(tile);
    bus.Notify(MessageSystemEvents::Game::OnPushedTile, EventMessage(tile));
}
