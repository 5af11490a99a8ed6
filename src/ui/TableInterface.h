#pragma once
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Render.h"
#include "match/MatchScreen.h"
#include "ui/BoosterButtonsView.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class CompletedColumnDialog;
class DailyRewards;
class KeysLabel;
class RaceEventProgress;

// The table scene's interface as the match sees it: the start screen's layers and mode buttons, the
// tournament texts, the two status labels (placement beside the table, highlight, robot counter), the
// guide texts, the end-of-level labels, the completed-column notice, the click finger and the table's
// sounds. The match controllers reach it through MatchScreen only.
class TableInterface : public engine::Component, public MatchScreen {
public:
    // One side's label beside the table.
    struct StatusLabel {
        engine::RectTransform* Rect = nullptr;
        // Shown while the side moves.
        engine::GameObject* Highlight = nullptr;
        // The side's tile-set icon and title.
        engine::Image* Icon = nullptr;
        engine::Text* Target = nullptr;
    };

    // --- scene-set objects ---
    engine::Canvas* CanvasRef = nullptr;
    // The labels are moved beside the table of each level (off: they keep the scene's places).
    bool NeedChangeStatusPosition = true;
    engine::GameObject* TapToStartLayer = nullptr;
    engine::GameObject* SkinDialog = nullptr;
    engine::GameObject* SortColorsModeButton = nullptr;
    engine::GameObject* CoinModeButton = nullptr;
    engine::GameObject* ChallengeDialog = nullptr;
    engine::GameObject* VoxelArtButton = nullptr;
    engine::GameObject* TournamentLabel = nullptr;
    engine::GameObject* TournamentLogo = nullptr;
    engine::GameObject* TournamentButton = nullptr;
    engine::GameObject* LockInTournamentButton = nullptr;
    engine::Text* TitleInTournamentButton = nullptr;
    engine::Text* TitleInTournamentLabel = nullptr;
    engine::GameObject* DoubleMoneyLabel = nullptr;
    engine::GameObject* DoubleMoneyBackButton = nullptr;
    // The coin mode's counts of the human's and the opponent's stacks ("$" and the coins), in front of and
    // behind the table; the stacks write them (their UICoinText).
    engine::Text* MyCoinText = nullptr;
    engine::Text* OpponentCoinText = nullptr;
    engine::GameObject* SettingButton = nullptr;
    // Called as the start screen leaves (the HUD takes its store controls away with it).
    std::function<void()> OnStartScreenHidden;
    // The sort-colors mode: the move budget, the hint of the limited-moves levels and the way back.
    engine::Text* MovesLabel = nullptr;
    engine::GameObject* HintForLimitedMoves = nullptr;
    engine::GameObject* BackToDefaultModeButton = nullptr;
    // The challenge's time left, over the table of a sort-colors level.
    engine::Text* ChallengeTimerText = nullptr;
    StatusLabel MeStatus;
    StatusLabel AIStatus;
    // The opponent's reaction picture, kept over AIStatus.
    engine::RectTransform* AIEmojiRect = nullptr;
    engine::GameObject* YouInMeStatus = nullptr;
    engine::GameObject* RobotInMeStatus = nullptr;
    engine::Text* RobotCounterInMeStatus = nullptr;
    engine::Text* NameInAIStatus = nullptr;
    engine::Image* AIFlag = nullptr;
    // The opponents' country flags, one drawn per level.
    std::vector<engine::Sprite> FlagSprites;
    engine::Text* GuideText = nullptr;
    // A lesson's line in the level title's place (from the second level on).
    engine::Text* LessonText = nullptr;
    // Shown while a level is under way.
    engine::GameObject* PauseButton = nullptr;
    engine::GameObject* LevelTitle = nullptr;
    engine::GameObject* VoxelBlockLabel = nullptr;
    engine::RectTransform* IconInVoxelBlockLabel = nullptr;
    engine::GameObject* RaceEventProgressRef = nullptr;
    // The HUD's race track, kept off the table wherever the table is framed.
    RaceEventProgress* RaceTrack = nullptr;
    engine::RectTransform* ClickFingerRectTransform = nullptr;
    CompletedColumnDialog* CompletedColumnDialogRef = nullptr;
    DailyRewards* DailyRewardsRef = nullptr;
    // The key counter over the table.
    KeysLabel* KeysLabelRef = nullptr;
    // The booster bar; the booster buttons are shown and enabled through it.
    BoosterButtonsView BoosterButtons;
    // The armed replacement's badge (it bobs while armed) and its explanation.
    engine::GameObject* ReplaceTheTileIcon = nullptr;
    engine::GameObject* ReplaceTheTileText = nullptr;

    // A position relative to the canvas centre, in canvas units, of a world point seen by the main camera.
    static glm::vec2 WorldToCanvas(const engine::Canvas* canvas, const glm::vec3& worldPosition);

    // --- MatchScreen ---
    void InitUIForDefaultLevel(const std::vector<Player*>& players, std::span<const int> flagIds, glm::ivec2 tileCount,
                               int levelIndex) override;
    void InitAIInfo() override;
    engine::Rect TableBand(int levelIndex, LevelType type, bool tournamentMode) const override;
    void FitToScreen(const std::vector<Player*>& players, std::span<const int> flagIds, glm::ivec2 tileCount) override;
    void ShowTournament(bool tournamentMode, int stage) override;
    void HideStartScreen() override;
    void ShowStatusLabels() override;
    void ShowHighlight(bool human, bool computer) override;
    void ShowRobotCounter(int robotCounter) override;
    void ShowGuideText(std::string_view text) override;
    void HideGuideText() override;
    bool ShowLesson(std::string_view text) override;
    void EndLesson() override;
    void ShowPauseButton(bool shown) override;
    // How long a lesson in the level title's place stays: long enough to read it.
    static constexpr float LessonSeconds = 3.0f;
    bool ShowCompletedColumnDialog(const Tile* tile, bool mine) override;
    void HideLevelTitle() override;
    void ShowVoxelBlockLabel() override;
    glm::vec2 VoxelBlockIconOnScreen() const override;
    void HideRaceEventProgress() override;
    bool ProcessDailyRewards() override;
    void ShowKeysLabel(int count) override;
    void HideKeysLabel() override;
    glm::vec2 KeysLabelOnScreen() const override;
    void ShowSideFlags(int humanFlag, int computerFlag) override;
    void ShowBufferButton(BufferType type, bool shown) override;
    void MaskBufferButton(BufferType type, bool masked) override;
    void ShowBufferButtonGuide(BufferType type, bool shown) override;
    void ShowRobotFace(int robotCounter) override;
    void ShowReplaceTheTileBadge(bool withText) override;
    void ShrinkReplaceTheTileBadge(float seconds) override;
    void HideReplaceTheTileBadge() override;
    void InitUIForSortColorsLevel(bool showMoves, int moves, bool showHint) override;
    void ShowMoves(int moves) override;
    void ShowBackToDefaultModeButton(bool shown) override;
    void InitUIForDoubleMoneyLevel(const std::vector<Player*>& players, std::span<const int> flagIds,
                                   glm::ivec2 tileCount) override;
    void RefreshSoundSwitches() override;
    void PlaySpin() override;
    void PlayTileDrop() override;
    void PlayPrepareWin() override;
    void PlayWin() override;
    void PlayCollectTiles() override;
    void PlayRefuse() override;

protected:
    void Update() override;
    // The table's music goes with the table.
    void OnDestroy() override;

private:
    // The side labels' pictures and their places beside the table.
    void PlaceStatusLabels(const std::vector<Player*>& players, std::span<const int> flagIds, glm::ivec2 tileCount);
    // Puts a status label at a canvas point (relative to the centre), whole on screen and off the tiles.
    void PlaceOnCanvas(const StatusLabel& label, glm::vec2 position, const std::vector<Player*>& players,
                       glm::ivec2 tileCount);
    // The canvas rectangles of both sides' tile rows where the sides rest in play, into rows_.
    void CollectTileRows(const std::vector<Player*>& players, glm::ivec2 tileCount);
    // The box round both sides' tile rows and the status labels, in canvas units from the centre.
    engine::Rect TableOnCanvas() const;
    // Puts a coin level's count of one stack at the canvas point of a world point, fitted off the table,
    // the bars and the status labels; it shows when play starts.
    void PlaceCoinText(engine::Text* text, glm::vec3 world, bool humanSide);
    // Both stacks' counts, beside the table as it is framed now.
    void PlaceCoinTexts(const std::vector<Player*>& players, glm::ivec2 tileCount);
    // The replacement's lesson goes and the level title comes back if the lesson had taken its place.
    void EndReplaceTheTileLesson();
    // Whether this level shows the tutorial texts (the first level of its type).
    static bool GuideShown();
    // The press marker follows the pointer and plays its press and release.
    void MoveClickFinger();

    // The time left as last shown, so the label is rebuilt once a second.
    std::string shownChallengeTime_;
    // The rows of both sides' tiles on the canvas, reused between placements.
    std::vector<engine::Rect> rows_;
    bool coinTextsPlaced_ = false;
    bool statusLabelsPlaced_ = false;
    bool titleHiddenForLesson_ = false;
    bool titleHiddenForKeys_ = false;
    // The lessons shown; a lesson's timer leaves a newer one alone.
    int lessons_ = 0;
};
