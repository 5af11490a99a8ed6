#pragma once
#include <functional>

#include <glm/vec3.hpp>

#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class GameObject;
}
class GameController;
class Player;
class Tile;

// Drives the computer side: on each of its turns it picks a column for the current tile after a short
// pause and pushes it, optionally acted out by its finger. No look-ahead: the forced column when there
// is one, otherwise an acceptable column. Sits on the same object as the side's Player.
class AI : public EasyMessageSystem::MessageSystemBehaviour {
public:
    // Pause before the computer pushes, in seconds.
    static constexpr float ThinkSeconds = 0.5f;

    // The side's finished columns are announced with "Game.OnCharacterFinishedAColumn", so that the
    // match controller recycles the finished pattern.
    bool IsCharacter = true;
    bool UseFinger = false;
    engine::GameObject* Finger = nullptr;
    // Take the first acceptable column instead of a random one.
    bool OrderInsert = false;
    Player* PlayerRef = nullptr;
    glm::vec3 OriginFingerPosition{0.0f};
    // The match controller, whose duel model chooses the column (set by it as it starts).
    GameController* Controller = nullptr;
    // The match controller hands the turns to the side controllers it holds (GameController::SceneRefs) by a
    // direct call. A computer controller it does not hold (the capture's own one on the human side) sets this
    // before it wakes and takes its turns from "Game.TurnPlayer" instead.
    bool TurnsFromBus = false;

    // The loose tile this side pushes next: the match controller's (none without one).
    Tile* CurrentTile() const;
    // The turn goes to side: on this side's own turn it pushes after ThinkSeconds; on the other's a finger
    // still shown goes. Nothing for a controller that was disabled when it woke.
    void TurnPlayer(Player* side);

protected:
    void Awake() override;
    void Start() override;

private:
    void OnTurnPlayer(const EasyMessageSystem::EventMessage& msg) { TurnPlayer(msg.GetParam<Player*>()); }
    void ChangeGameStatus(const EasyMessageSystem::EventMessage& msg);
    void ChooseAndPush();
    void Push(int column);
    void OnPushFinish(Tile* tile);

    // Enabled when it woke: only then does it take turns.
    bool takesTurns_ = false;
};
