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

    // The loose tile this side pushes next: the match controller's (none without one).
    Tile* CurrentTile() const;

protected:
    void Awake() override;
    void Start() override;

private:
    void TurnPlayer(const EasyMessageSystem::EventMessage& msg);
    void ChangeGameStatus(const EasyMessageSystem::EventMessage& msg);
    void ChooseAndPush();
    void Push(int column);
    void OnPushFinish(Tile* tile);
};
