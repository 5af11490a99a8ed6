#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/Context.h"
#include "foundation/LevelType.h"

// The run record: what one load of the table scene hands to the next, and what the dialogs of a
// finished level read. Process-wide, never persisted.
class GameSceneData {
public:
    static GameSceneData& Instance() { return engine::Context::Current().Service<GameSceneData>(); }

    int CurrentLevelIndex = 0;
    LevelType CurrentLevelType = LevelType::Default;
    bool TournamentMode = false;
    int TournamentModeStatus = 0;
    int CurrentChallengeProgressIndex = 0;
    int OriginRank = 0;
    int NewRank = 0;
    int Mark = 0;
    bool RetryLevel = false;
    // The retry flag the level being played was started with, as its start was reported: a level skipped
    // after its loss completes the mission it started, while RetryLevel already tells of the loss.
    bool StartedAsRetry = false;
    // One-shot table-size override; used by the next set-up when x > 0, then set back to (0, 0).
    glm::ivec2 ForceTileCount{0, 0};
    std::string SortColorsEntrance;
    // The regular level at which this run of the application began; −1 until the first table scene.
    int LevelIndexOnRun = -1;
    int KeyCount = 0;
    int LevelRewardCoins = 0;

    // Clears the per-level results; the level type, retry flag, run start, keys and the rest survive.
    void Reset();
};
