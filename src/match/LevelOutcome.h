#pragma once

class GameController;

// The bookkeeping of a level's outcome: the level's analytics reports, the booking of a regular level's
// win (next level, mark, coins, rank, tournament stage) or failure, and the won tiles' flight into the
// voxel-block counter. Part of the table's GameController, which calls it as the duel goes.
class LevelOutcome {
public:
    explicit LevelOutcome(GameController& owner) : owner_(owner) {}
    LevelOutcome(const LevelOutcome&) = delete;
    LevelOutcome& operator=(const LevelOutcome&) = delete;

    // The reports of a level that starts play.
    void ReportLevelStart();
    // The reports of a pattern the human side finished (the next mini level, unless the level is won).
    void ReportFinishedPattern();
    void OnDefaultLevelWin();
    void OnDefaultLevelFail();
    // The voxel-block counter shows `t` s + 1.5 s after the winner's spin starts and the human side's tiles
    // fly into it, one block each; returns the delay of the status event, counted from now.
    float CollectVoxelBlocks(float t);

private:
    void FlyTilesToVoxelBlockLabel();
    void AddVoxelBlock();

    GameController& owner_;
};
