/*
 * Routes each moment of a level to the code for its type, by switching on the level type held in
 * the shared run record. The type is looked up afresh on each call and not stored in the object,
 * so changing mode means writing the record and asking for the scene to load again. Wake has to
 * run before LayTable, because it puts the level index, tournament state and deal settings in
 * place that the table is then built from. Later calls pass straight on to the owner's Setup,
 * Modes or Outcome.
 */
#include "match/LevelTypeSwitch.h"

#include "engine/Log.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "match/GameController.h"
#include "match/MatchProgress.h"
#include "match/rules/LevelManagerInterface.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {
// A coin level deals few of the computer's tiles into the human columns.
constexpr float kCoinLevelWinControlFactor = 0.1f;
// A sort-colors challenge runs five steps from the level it began at.
constexpr int kChallengeSteps = 5;

// The type is written before the event goes out, so whoever handles the reload already finds the
// new one.
void Reload(LevelType type) {
    GameSceneData::Instance().CurrentLevelType = type;
    EasyMessageSystem::EventManager::Instance().Notify(Events::ReloadGameScene);
}
}  // namespace

LevelType LevelTypeSwitch::Current() { return GameSceneData::Instance().CurrentLevelType; }

void LevelTypeSwitch::PlaySortColorsMode(const std::string& entrance) {
    GameSceneData::Instance().SortColorsEntrance = entrance;
    Reload(LevelType::SortColors);
}

void LevelTypeSwitch::PlayCoinMode() { Reload(LevelType::DoubleMoney); }

void LevelTypeSwitch::BackToDefaultMode() { Reload(LevelType::Default); }

void LevelTypeSwitch::Wake() {
    GameSceneData& run = GameSceneData::Instance();
    const GameDataManager& data = GameDataManager::Instance();
    switch (run.CurrentLevelType) {
        case LevelType::DoubleMoney:
            // Replaces the negative default, which would leave the chance to the level policy; at
            // 0.1 about one in ten of those tiles turns human. It must be set before the deal.
            owner_.Setup.WinControlFactor = kCoinLevelWinControlFactor;
            engine::Log::Info(std::to_string(run.CurrentLevelIndex) +
                              " WinControlFactor:" + std::to_string(owner_.Setup.WinControlFactor));
            break;
        case LevelType::SortColors: {
            run.CurrentLevelIndex = data.GetIntValue(DataKey::NextSortColorsLevel);
            const int step = (run.CurrentLevelIndex - data.GetIntValue(DataKey::ChallengeBeginLevel)) % kChallengeSteps;
            // The remainder takes the sign of the difference, so a level below the challenge's
            // start needs the shift to stay within 0 to 4. Begin 7 and level 13 give 6 % 5 = 1;
            // begin 7 and level 5 give -2, shifted to 3.
            run.CurrentChallengeProgressIndex = step < 0 ? step + kChallengeSteps : step;
            break;
        }
        case LevelType::Default:
            run.CurrentLevelIndex = data.GetIntValue(DataKey::NextLevel);
            // Drawn before the stage is read: the level's difficulty, title and reports follow the stage.
            if (!owner_.Scene.Progress) {
                engine::Log::Error(
                    "GameController: the scene wired no progression; no tournament is drawn and the "
                    "rank stays");
            }
            owner_.Progress().InitTournament();
            if (rules::IsTournamentLevel(run.CurrentLevelIndex)) {
                run.TournamentMode = true;
                run.TournamentModeStatus = data.GetIntValue(DataKey::PlayerMatchStatus);
            }
            owner_.Setup.ProcessDifficultyForDefaultLevels();
            break;
    }
}

void LevelTypeSwitch::LayTable() {
    switch (Current()) {
        case LevelType::DoubleMoney:
            owner_.Modes.InitDoubleMoneyLevel();
            break;
        case LevelType::SortColors:
            owner_.Modes.InitSortColorsLevel();
            break;
        case LevelType::Default:
            if (owner_.ShowShuffleAnimation) {
                owner_.Setup.PlayShuffleAnimation();
            } else {
                owner_.Setup.InitDefaltLevel();
            }
            break;
    }
}

// The flag alone is not enough: LayTable ignores it for the other two types, so their play still
// has to be started by StartPlay.
bool LevelTypeSwitch::IntroStartsPlay() const { return owner_.ShowShuffleAnimation && Regular(); }

void LevelTypeSwitch::StartPlay() {
    switch (Current()) {
        case LevelType::Default:
        case LevelType::DoubleMoney:
            owner_.StartWithArrow();
            break;
        case LevelType::SortColors:
            owner_.Modes.TapToStartInSortColorsLevel();
            break;
    }
}

void LevelTypeSwitch::OnPushEnded() {
    if (SortColors()) owner_.Modes.RefreshMoves();
    // The pot goes to the side that pushed (a pot only ever holds coins on a coin level).
    owner_.Modes.PayCoinStack();
}

void LevelTypeSwitch::OnTurn() {
    if (Current() == LevelType::DoubleMoney) owner_.Modes.RefillCoinStack();
}

void LevelTypeSwitch::OnWin() {
    switch (Current()) {
        case LevelType::Default:
            owner_.Outcome.OnDefaultLevelWin();
            break;
        case LevelType::SortColors:
            owner_.Modes.OnSortColorsLevelWin();
            break;
        case LevelType::DoubleMoney:
            owner_.Modes.OnDoubleMoneyLevelWin();
            break;
    }
}

// On the other two types a failure does nothing here.
void LevelTypeSwitch::OnFail() {
    if (Regular()) owner_.Outcome.OnDefaultLevelFail();
}
