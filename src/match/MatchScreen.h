#pragma once
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Canvas.h"
#include "foundation/BufferType.h"
#include "foundation/LevelType.h"

class Player;
class Tile;

// What the table's controllers ask of the table scene's interface and speakers, one face per part of the
// screen. The match layer owns these faces and the interface implements them (MatchScreen, all of them
// together), so the match never reaches up into the interface: it says what happened, the interface
// decides which of its objects show it.

// The start screen.
class MatchStartScreen {
public:
    virtual ~MatchStartScreen() = default;
    // The side labels' tile-set pictures and titles, their places beside the table, and the start
    // controls of the level.
    virtual void InitUIForDefaultLevel(const std::vector<Player*>& players, std::span<const int> flagIds,
                                       glm::ivec2 tileCount, int levelIndex) = 0;
    // Draws the opponent's flag and name for this level.
    virtual void InitAIInfo() = 0;
    // The part of the canvas (canvas units, origin bottom left) the table may take at this level, clear of
    // the top bar, the start screen's side buttons and panel and the bottom bar; empty: anywhere.
    virtual engine::Rect TableBand(int /*levelIndex*/, LevelType /*type*/, bool /*tournamentMode*/) const { return {}; }
    // The screen changed shape and the table has been framed again: what is placed beside it follows.
    virtual void FitToScreen(const std::vector<Player*>& /*players*/, std::span<const int> /*flagIds*/,
                             glm::ivec2 /*tileCount*/) {}
    // The tournament label, logo and lock, and the stage title (1 semi-final, 2 final, else quarter).
    virtual void ShowTournament(bool tournamentMode, int stage) = 0;
    // Play has started: the start controls and start-only labels go.
    virtual void HideStartScreen() = 0;
};

// The duel on the table: whose turn, the guide, the notices, keys and flags.
class MatchDuelScreen {
public:
    virtual ~MatchDuelScreen() = default;
    virtual void ShowStatusLabels() = 0;
    // The highlight of the side to move.
    virtual void ShowHighlight(bool human, bool computer) = 0;
    // The robot's remaining turns on the human label; at 0 or below the label says "YOU" again.
    virtual void ShowRobotCounter(int robotCounter) = 0;
    virtual void ShowGuideText(std::string_view text) = 0;
    virtual void HideGuideText() = 0;
    // A one-line lesson (why a tap was refused, a rule met for the first time): in the guide text where
    // the table keeps room for it, else as a short notice. True when it shows as a notice of its own, which
    // EndLesson takes down.
    virtual bool ShowLesson(std::string_view text) {
        ShowGuideText(text);
        return false;
    }
    // The notice of the last lesson goes before its time (what it spoke of is over).
    virtual void EndLesson() {}
    // The HUD's pause: shown while a level is under way, hidden once it is decided.
    virtual void ShowPauseButton(bool /*shown*/) {}
    // The completed-column notice for the column `tile` finished; false when the scene has none.
    virtual bool ShowCompletedColumnDialog(const Tile* tile, bool mine) = 0;
    // The daily-rewards decision of a regular level's set-up: opens the calendar when a day's gift is due;
    // true when it is up (the start screen then waits for "Game.OnHideDailyRewards").
    virtual bool ProcessDailyRewards() { return false; }
    // The on-table key counter, with `count` keys lit.
    virtual void ShowKeysLabel(int /*count*/) {}
    virtual void HideKeysLabel() {}
    // Where on screen a collected key flies to (the key counter), in screen pixels.
    virtual glm::vec2 KeysLabelOnScreen() const { return glm::vec2(0.0f); }
    // The side labels' tile-set pictures and titles after the flags changed.
    virtual void ShowSideFlags(int /*humanFlag*/, int /*computerFlag*/) {}
};

// The end of the level.
class MatchEndScreen {
public:
    virtual ~MatchEndScreen() = default;
    virtual void HideLevelTitle() = 0;
    // The voxel-block counter grows in.
    virtual void ShowVoxelBlockLabel() = 0;
    // Where on screen the won tiles fly to (the counter's icon), in screen pixels.
    virtual glm::vec2 VoxelBlockIconOnScreen() const = 0;
    virtual void HideRaceEventProgress() = 0;
};

// The booster bar and what the boosters show on the table.
class MatchBoosterScreen {
public:
    virtual ~MatchBoosterScreen() = default;
    // Shows or hides the booster's button.
    virtual void ShowBufferButton(BufferType /*type*/, bool /*shown*/) {}
    // Covers a button that cannot be pressed now, or uncovers it.
    virtual void MaskBufferButton(BufferType /*type*/, bool /*masked*/) {}
    // The teaching pointer over the button.
    virtual void ShowBufferButtonGuide(BufferType /*type*/, bool /*shown*/) {}
    // The human label shows the robot with the turns it still plays instead of "YOU".
    virtual void ShowRobotFace(int /*robotCounter*/) {}
    // The armed replacement's badge bobs on screen, with its explanation when withText.
    virtual void ShowReplaceTheTileBadge(bool /*withText*/) {}
    // The explanation goes; the badge stops bobbing and shrinks to nothing over `seconds` (ease-in-back).
    virtual void ShrinkReplaceTheTileBadge(float /*seconds*/) {}
    virtual void HideReplaceTheTileBadge() {}
};

// The sort-colors and coin level types' own parts.
class MatchModeScreen {
public:
    virtual ~MatchModeScreen() = default;
    // A sort-colors level is laid out: the challenge panel, the moves label (when shown) and the hint of
    // the limited-moves levels; the regular start controls stay hidden.
    virtual void InitUIForSortColorsLevel(bool /*showMoves*/, int /*moves*/, bool /*showHint*/) {}
    virtual void ShowMoves(int /*moves*/) {}
    // The sort-colors mode's way back to the regular levels.
    virtual void ShowBackToDefaultModeButton(bool /*shown*/) {}
    // A coin level is laid out: the side labels as on a regular level, the skins panel to start from,
    // the coin mode's label and way back; the other mode and tournament buttons stay hidden.
    virtual void InitUIForDoubleMoneyLevel(const std::vector<Player*>& /*players*/, std::span<const int> /*flagIds*/,
                                           glm::ivec2 /*tileCount*/) {}
};

// The table's sounds.
class MatchSounds {
public:
    virtual ~MatchSounds() = default;
    // Reads the stored sound and vibration switches.
    virtual void RefreshSoundSwitches() = 0;
    virtual void PlaySpin() = 0;
    virtual void PlayTileDrop() = 0;
    virtual void PlayPrepareWin() = 0;
    virtual void PlayWin() = 0;
    virtual void PlayCollectTiles() = 0;
    // A tap the table refused: the soft refusal sound.
    virtual void PlayRefuse() = 0;
};

// Every face of the table scene's interface, as the interface implements them.
class MatchScreen : public MatchStartScreen,
                    public MatchDuelScreen,
                    public MatchEndScreen,
                    public MatchBoosterScreen,
                    public MatchModeScreen,
                    public MatchSounds {};
