/*
 * Reports a level's start, progress and end to the services, books the win or failure of a regular
 * level, and flies the won tiles into the voxel-block counter. Its results pass through the shared
 * run state and the saved data, where the screens and the next level find them. The retry flag
 * links attempts: a failure sets it, the next start copies and reports it, and a win clears it.
 * Within each booking the reports therefore come before the flag changes.
 */
#include "match/LevelOutcome.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "match/GameController.h"
#include "match/MatchProgress.h"
#include "match/MatchScreen.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/Tile.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::DelayUtil;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {
// Times are in seconds. The label appears at 1.5 and the tiles take off at 2.0, both after the
// caller's `t`, so the counter stands for half a second before the flight begins.
constexpr float kVoxelLabelDelay = 1.5f;
constexpr float kFlightDelay = 2.0f;
constexpr float kFlightSeconds = 0.25f;
constexpr float kFlightStagger = 0.05f;
constexpr float kRaceWidgetHideDelay = 1.5f;
// The voxel-block counter grows in where the race track stood in the top bar: never before the track went.
static_assert(kVoxelLabelDelay >= kRaceWidgetHideDelay);
const char* const kStartedTypeRegular = "Regular";

// The number of tiles on one side: 5 columns of 4 rows give 20.
int BoardSize(const LevelSetup& setup) { return setup.TileCount.x * setup.TileCount.y; }

// Counts the textures that the model lists as finished for the human side, so it is current only
// after the model has booked the pattern.
int FinishedPatterns(const GameController& game) {
    return static_cast<int>(game.Model().Sides()[rules::HumanSide].FinishedTextureIds.size());
}
}  // namespace

void LevelOutcome::ReportLevelStart() {
    GameSceneData& run = GameSceneData::Instance();
    MatchServices& services = owner_.Services();
    // Copied because a win or a failure changes RetryLevel, while how this attempt began must stay
    // readable afterwards.
    run.StartedAsRetry = run.RetryLevel;
    services.OnLevelStart(run.CurrentLevelIndex, run.RetryLevel);
    if (run.TournamentMode) {
        // The stage is reported one higher than it is stored, so status 0 goes out as 1.
        services.TournamentLevelStarted(run.CurrentLevelIndex, run.TournamentModeStatus + 1, kStartedTypeRegular);
    }
    if (run.CurrentLevelType == LevelType::Default) {
        // The mini level reported is the pattern about to be played: with none finished yet, it is
        // number 1.
        services.MiniLevelStarted(run.CurrentLevelIndex, BoardSize(owner_.Setup), FinishedPatterns(owner_) + 1);
    }
}

void LevelOutcome::ReportFinishedPattern() {
    const int level = GameSceneData::Instance().CurrentLevelIndex;
    const int finished = FinishedPatterns(owner_);
    MatchServices& services = owner_.Services();
    services.MiniLevelCompleted(level, BoardSize(owner_.Setup), finished);
    // After the second pattern, mini level 2 is reported as completed and 3 as started. Once there
    // is a winner, no further one starts.
    if (!owner_.Winner()) services.MiniLevelStarted(level, BoardSize(owner_.Setup), finished + 1);
}

void LevelOutcome::OnDefaultLevelWin() {
    GameSceneData& run = GameSceneData::Instance();
    GameDataManager& data = GameDataManager::Instance();
    // The mark is the size of one side's table, and both the coins and the rank gain are derived
    // from it.
    run.Mark = BoardSize(owner_.Setup);
    run.LevelRewardCoins = GameDataManager::Reward::MarkToCurrency(run.Mark);
    // A smaller rank is better, and 1 is the best. From rank 10 a gain of 12 would give -2, which
    // the next line raises to 1.
    run.NewRank = run.OriginRank - GameDataManager::Reward::MarkToRank(run.Mark);
    if (run.NewRank <= 0) run.NewRank = 1;
    // Before the next level moves past the won one: the next stage's level is counted from it.
    if (run.TournamentMode) owner_.Progress().OnTournamentLevelWin();
    // Owed until the level-complete panel pays it: a game closed before then pays it at the next start.
    data.SetIntClamped(DataKey::UnpaidLevelCoins, run.LevelRewardCoins);
    data.SetIntClamped(DataKey::NextLevel, int64_t{run.CurrentLevelIndex} + 1);
    MatchServices& services = owner_.Services();
    // The report needs the flag as it was during this attempt, so RetryLevel is cleared only
    // further down.
    services.OnLevelFinish(run.CurrentLevelIndex, run.RetryLevel);
    if (run.TournamentMode) {
        services.TournamentLevelCompleted(run.CurrentLevelIndex, run.TournamentModeStatus + 1, kStartedTypeRegular);
    }
    run.RetryLevel = false;
    EasyMessageSystem::EventManager::Instance().Notify(Events::UpdateRaceEventProgress);
    owner_.StartCoroutine(DelayUtil::Delay(kRaceWidgetHideDelay, [this] { owner_.Screen().HideRaceEventProgress(); }));
}

void LevelOutcome::OnDefaultLevelFail() {
    GameSceneData& run = GameSceneData::Instance();
    MatchServices& services = owner_.Services();
    services.OnLevelFail(run.CurrentLevelIndex, run.RetryLevel);
    if (run.TournamentMode) {
        services.TournamentLevelFailed(run.CurrentLevelIndex, run.TournamentModeStatus + 1, kStartedTypeRegular);
    }
    // Set after the reports, which still describe the failed attempt; the next start of the level
    // then counts as a retry.
    run.RetryLevel = true;
}

// Schedules the label and the flight and returns at once. For a side of 20 tiles the result is
// 0.25 + 0.05 * 20 + 1 = 2.25 s, and it does not include `t`.
float LevelOutcome::CollectVoxelBlocks(float t) {
    owner_.Screen().HideLevelTitle();
    owner_.StartCoroutine(DelayUtil::Delay(t + kVoxelLabelDelay, [this] { owner_.Screen().ShowVoxelBlockLabel(); }));
    owner_.StartCoroutine(DelayUtil::Delay(t + kFlightDelay, [this] { FlyTilesToVoxelBlockLabel(); }));
    // Counted from the winner's discovery, not from the flight: on small tables the status can come before
    // the tiles take off.
    return 0.25f + kFlightStagger * static_cast<float>(BoardSize(owner_.Setup)) + 1.0f;
}

void LevelOutcome::FlyTilesToVoxelBlockLabel() {
    MatchScreen& screen = owner_.Screen();
    screen.PlayCollectTiles();
    glm::vec3 target(0.0f);
    if (const engine::Camera* camera = engine::Camera::main()) {
        const glm::vec2 icon = screen.VoxelBlockIconOnScreen();
        // The depth handed over is the camera's height above y = 0, which brings the icon's screen
        // point down toward the table. With no main camera the tiles fly to the world origin.
        target = camera->ScreenToWorldPoint(glm::vec3(icon, camera->transform().position().y));
    }
    // The counter runs on across columns, so tiles leave one by one, 0.05 s apart: the first at
    // once, the twentieth after 0.95 s.
    int k = 0;
    for (const auto& column : owner_.Human()->CurrentTiles) {
        for (Tile* tile : column) {
            engine::GameObject* object = tile->gameObject();
            const float delay = kFlightStagger * static_cast<float>(k++);
            engine::tween::Move(object, target, kFlightSeconds)
                .SetDelay(delay)
                .SetEase(engine::Ease::InCubic)
                .OnComplete([this, object] {
                    // The tile has become a block of the counter: nothing of it is left on the table.
                    object->SetActive(false);
                    // The counter rises as each tile lands, so it climbs in step with the flight.
                    AddVoxelBlock();
                });
            engine::tween::Scale(object, object->transform().localScale * 0.5f, kFlightSeconds)
                .SetDelay(delay)
                .SetEase(engine::Ease::InCubic);
        }
    }
}

void LevelOutcome::AddVoxelBlock() {
    // Stored before the event goes out, so that listeners reading the saved count find the new
    // value.
    GameDataManager::Instance().AddIntSaturating(DataKey::VoxelBlock, 1);
    EasyMessageSystem::EventManager::Instance().Notify(Events::UpdateVoxelBlockCount);
}
