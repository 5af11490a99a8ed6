#pragma once
#include "foundation/GameStatus.h"
#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class GameObject;
}

// The sort-colors challenge's bookkeeping in the table scene: a won fifth step completes the challenge,
// a won level after the time ran out begins a new one at the next level, and a time-up while the panel
// waits for Play restarts the level as the first step of a new challenge. Listens only on sort-colors
// levels.
class ChallengeManager : public EasyMessageSystem::MessageSystemBehaviour {
public:
    static constexpr int Steps = 5;

    // The manager of the current table scene, or null.
    static ChallengeManager* Instance();

    // The challenge panel (scene-set).
    engine::GameObject* ChallengeDialogRef = nullptr;
    GameStatus CurrentGameStatus = GameStatus::Playing;
    bool TimeUp = false;

protected:
    void Awake() override;
    void OnDestroyBehaviour() override;

private:
    void ChangeGameStatus(const EasyMessageSystem::EventMessage& msg);
    void ChallengeTimeUp();
};
