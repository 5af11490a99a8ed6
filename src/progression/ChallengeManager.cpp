/*
 * Reacts to game events to settle where the next timed run of sort-colors levels begins. Awake
 * publishes the instance in a slot of the current context and subscribes the handlers only on
 * sort-colors levels. The time-up handler leaves a flag that a later win reads, so a level that
 * outlasts the clock can still be finished before the new run's first level is stored.
 */
#include "progression/ChallengeManager.h"

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "progression/ChallengeTimer.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {
struct LiveChallengeManager {
    ChallengeManager* manager = nullptr;
};
LiveChallengeManager& Live() { return engine::Context::Current().Service<LiveChallengeManager>(); }
}  // namespace

ChallengeManager* ChallengeManager::Instance() { return Live().manager; }

void ChallengeManager::Awake() {
    Live().manager = this;
    if (GameSceneData::Instance().CurrentLevelType != LevelType::SortColors) return;
    // The countdown runs from here on, whatever scene comes next.
    ChallengeTimer::Instance();
    RegisterEvent(Events::ChangeGameStatus, &ChallengeManager::ChangeGameStatus);
    RegisterEvent(Events::ChallengeTimeUp, &ChallengeManager::ChallengeTimeUp);
}

void ChallengeManager::OnDestroyBehaviour() {
    // When a newer manager has already taken the slot, destroying the old one must not empty it.
    if (Live().manager == this) Live().manager = nullptr;
}

void ChallengeManager::ChangeGameStatus(const EasyMessageSystem::EventMessage& msg) {
    CurrentGameStatus = msg.GetParam<GameStatus>();
    if (CurrentGameStatus != GameStatus::Win) return;
    const GameSceneData& run = GameSceneData::Instance();
    GameDataManager& data = GameDataManager::Instance();
    // The last step first: a fifth level won after the time ran out still completes the challenge.
    if (run.CurrentChallengeProgressIndex == Steps - 1) {
        ChallengeTimer::Instance().Reset();
        // Widening before the addition keeps an int index at its maximum from overflowing.
        data.SetIntClamped(DataKey::ChallengeBeginLevel, int64_t{run.CurrentLevelIndex} + 1);
        data.AddIntSaturating(DataKey::ChallengeCompletedCount, 1);
        engine::Log::Info("ChallengeManager: challenge completed");
    } else if (TimeUp) {
        // Replaces the begin level the timer stored on expiry: a win at index 12 stores 13.
        data.SetIntClamped(DataKey::ChallengeBeginLevel, int64_t{run.CurrentLevelIndex} + 1);
    }
}

void ChallengeManager::ChallengeTimeUp() {
    TimeUp = true;
    // With the panel closed only the flag is set and play goes on; after a win there is nothing to
    // replay.
    if (ChallengeDialogRef && ChallengeDialogRef->activeInHierarchy() && CurrentGameStatus != GameStatus::Win) {
        EasyMessageSystem::EventManager::Instance().Notify(Events::ReloadGameScene);
    }
}
