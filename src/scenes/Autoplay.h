#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "foundation/LevelType.h"
#include "match/rules/Side.h"
#include "scenes/InvariantChecker.h"

namespace engine {
class Engine;
class GameObject;
class Scene;
}  // namespace engine
class BufferButton;
class GameController;
class VoxelArtScene;
class TableInterface;

namespace scenes {

struct AutoplaySettings {
    // Levels to play (won, lost or stalled, of any type) before stopping; 0 plays on until the frame limit.
    int levels = 0;
    // Frames to run at most; 0 for no limit.
    int64_t maxFrames = 0;
    // A level still running after this many pushes is reported as stalled and replayed.
    int stallPushes = 2000;
    // Game seconds without any push after which a running level counts as stalled too.
    double idleSeconds = 300.0;
    // Frames after a level's scene load after which it counts as stalled, started or not (a level
    // that never starts, a panel nothing answers), once it has also run as many unscaled seconds as
    // those frames take at 60 a second: an unpaced window (--bench) runs thousands of frames a second.
    int64_t levelFrameLimit = 36'000;
    // Unscaled seconds after the end of a level after which the player reloads "Game" itself when no
    // end-of-level panel has led on.
    double fallbackReloadSeconds = 30.0;
    // Accept rewarded offers (skip a failed level, extra moves, a booster for an advert) instead of
    // declining them.
    bool acceptRewardedOffers = false;
    // Press a booster button now and then, as a player with a normal stock would, paying as the button asks.
    bool boosters = false;
    // Where the JSON lines go; nullptr keeps them in Lines() only.
    std::FILE* out = stdout;
    // Check the table and the store at every quiet moment after a push and at every level end
    // (InvariantChecker); a soak run then ends with a summary and fails on a break or a stall.
    bool checkInvariants = false;
    // The level types to play in turn (mixed mode); empty plays whatever the scene sets up.
    std::vector<LevelType> levelTypes;
};

// A built-in player that plays the "Game" scene through the real input path: it injects a touch (began
// on one frame, ended on the next) where a person would tap: the start control, the column it picks
// (its front tile, seen through the main camera), the answer of whatever dialog or overlay waits (the
// completed-column notice, an interstitial's close button once its countdown allows, the end-of-level
// panels). It never watches a rewarded advert unless told to accept rewarded offers. Each ended level gives one JSON
// line, written when the next scene loads (the level's panels have paid by then), for example
// {"level":3,"mode":"default","result":"Win","table":"4x4","difficulty":0.4,"pushes":37,"game_seconds":61.2,
//  "coins":410,"rank":14788}
// (every field is described in docs/formats.md; a field that does not apply to the level is left out)
// with the stored coins and rank after the level, and on a tournament level "stage", the stored stage after it;
// "keys", "skins_unlocked" and "skins_owned" are the stored keys and skin counts after it, and "key" on a level
// that laid a key says whether it was collected; "blocks" is the stored voxel blocks after it.
// When the game sends it to the voxel-art scene it holds the press surface until its blocks are spent or the
// picture is finished, then goes back to the table.
// A level still running after stallPushes pushes is reported as "Stalled" and loaded again.
class Autoplay {
public:
    explicit Autoplay(AutoplaySettings settings);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // Makes the loop call Step before every frame's updates.
    void Install(engine::Engine& loop);
    // One frame of the player: at most one touch phase injected.
    void Step();

    bool Done() const { return done_; }
    int EndedLevels() const { return endedLevels_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    const InvariantChecker& Checker() const { return checker_; }
    int Wins() const { return wins_; }
    int Fails() const { return fails_; }
    int Stalls() const { return stalls_; }

private:
    void OnSceneLoaded(engine::Scene& scene);
    void OnChangeGameStatus(int status);
    void EndLevel(const char* result);
    // Reads the stored coins, rank and stage as the ended level's panels send the player on, before the
    // next level's set-up can change them.
    void TakeStoredValues();
    // Completes the ended level's line with the stored coins, rank and tournament stage, and writes it.
    void FlushLine();
    void Tap(glm::vec2 screen);
    // Taps the object's screen rectangle centre; false when it is not on screen.
    bool TapObject(const engine::GameObject* object);
    // Taps the answer of a waiting dialog or overlay; true while one covers the table.
    bool AnswerDialogs();
    // Whether the human side waits for a tap on one of its columns (the table is quiet).
    bool HumanWaits() const;
    bool TapColumn();
    // Once a turn, before the push: taps the booster a player would press now; false when none.
    bool TapBooster();
    // Whether the button is on screen, uncovered, reachable and payable the way this player pays.
    bool CanPress(const BufferButton* button) const;
    double GameTime() const;
    // In the voxel-art scene: holds the press surface until the blocks are spent or the picture is done,
    // then goes back to the table.
    void VoxelArtStep();
    // At a challenge whose entry fee the coins cannot pay: the level is played as a regular one.
    bool LeaveUnaffordableChallenge();

    AutoplaySettings settings_;
    // Soak bookkeeping: the checker, the push count it last looked at, and the results so far.
    InvariantChecker checker_;
    int checkedPushes_ = -1;
    int wins_ = 0, fails_ = 0, stalls_ = 0;
    int lastLoadCount_ = -1;
    GameController* game_ = nullptr;
    TableInterface* ui_ = nullptr;
    VoxelArtScene* voxelArt_ = nullptr;
    bool holding_ = false;
    double voxelLeaveAt_ = -1.0;
    double levelStart_ = 0.0;
    int64_t levelStartFrame_ = 0;
    double levelStartUnscaled_ = 0.0;
    // The level (counted by endedLevels_) that is played as a regular one because the challenge's
    // entry fee could not be paid; -1 for none.
    int feeSkippedLevel_ = -1;
    double lastPushTime_ = 0.0;
    int lastPushCount_ = 0;
    bool levelEnded_ = false;
    double fallbackReloadAt_ = -1.0;
    bool releasePending_ = false;
    int answerFrames_ = 0;
    glm::vec2 touchPosition_{0.0f};
    int endedLevels_ = 0;
    // The booster buttons of the loaded scene, by BufferType; nullptr where the scene has none.
    BufferButton* boosterButtons_[5] = {};
    int turnsSinceBooster_ = 0;
    // The push count at which the booster choice was last made (once a turn).
    int boosterLookedAtPush_ = -1;
    int boostersUsed_ = 0;
    bool done_ = false;
    std::vector<std::string> lines_;
    // The ended level's line, waiting for the level's panels to store what it paid.
    std::string pendingLine_;
    bool pendingTournament_ = false;
    bool storedTaken_ = false;
    int storedCoins_ = 0;
    int storedRank_ = 0;
    int storedStage_ = 0;
    int storedKeys_ = 0;
    int storedUnlockedSkins_ = 0;
    int storedValidSkins_ = 0;
    int storedBlocks_ = 0;
};

// Where a person taps to start the level (the tap-to-start layer, or the skins panel's Play button); nullopt
// once the level has started or while neither is on screen. Screen pixels, origin bottom-left.
std::optional<glm::vec2> StartTapPoint(const GameController& game);
// Where a person taps to push the human side's current tile: the front tile of the forced column when there
// is one, else of a column that takes the tile; nullopt while the human side takes no input.
std::optional<glm::vec2> ColumnTapPoint(const GameController& game);
// The level types this build can play from start to end, for mixed play. Sort-colors and coin levels
// join the list when their set-up and rules are in the game; until then mixed play is regular play.
std::vector<LevelType> PlayableLevelTypes();

// Plays until the given number of levels has ended (or the frame limit); 0 when the levels were played,
// 1 when the frame limit came first.
int RunAutoplay(engine::Engine& loop, const AutoplaySettings& settings);

}  // namespace scenes
