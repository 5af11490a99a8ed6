#pragma once
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Render.h"
#include "foundation/GameStatus.h"
#include "foundation/InputHelper.h"
#include "foundation/LevelType.h"
#include "foundation/MessageSystemBehaviour.h"
#include "match/rules/TileDealer.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class MeshRenderer;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace engine
class AI;
class AIEmojiController;
class Animator;
class CompletedColumnDialog;
class Me;
class Player;
class Tile;

// The one controller of the table scene: it reads the run record when the scene wakes, sets the level
// up, starts play on a tap, runs the turn loop between the two sides, decides who moves next, detects
// the end of the level and publishes the game status. It never pushes a tile itself.
class GameController : public EasyMessageSystem::MessageSystemBehaviour {
public:
    // --- scene-set configuration ---
    // The two sides, human first.
    std::vector<Player*> Players;
    Me* MeRef = nullptr;
    AI* AIRef = nullptr;
    bool TapToStartAuto = false;
    bool ShowShuffleAnimation = false;
    bool ForceLevelMode = false;
    LevelType TargetForceLevelMode = LevelType::Default;
    bool AutoInitCamera = true;
    bool NeedInitDesk = true;
    bool NeedChangeStatusPosition = true;
    // After a regular level the human side's tiles fly into the voxel-block label.
    bool EnableVoxelArt = true;
    // Inclusive range of coins generated for the coin stack.
    glm::ivec2 GenerateCoinsCount{3, 6};
    // Columns per side and tiles per column; a negative x takes the size from the level policy.
    glm::ivec2 TileCount{-1, -1};
    // Chance per computer tile dealt into a human column to become a human tile; negative: from the policy.
    float WinControlFactor = -1.0f;
    // [human flag, computer flag]; empty: chosen by the dealing.
    std::vector<int> FlagIds;
    int MeFlagId = 0;
    // Vertical fields of view for the smallest and the largest table.
    glm::vec2 FieldOfViewForRegularLevels{34.0f, 42.0f};
    glm::vec2 FieldOfViewForSortColorsLevels{34.0f, 42.0f};
    engine::Canvas* CanvasRef = nullptr;
    engine::MeshRenderer* DeskRenderer = nullptr;
    std::vector<glm::vec4> DeskColors;
    engine::MaterialRef TrophyDeskMaterial;
    engine::MaterialRef SortColorsDeskMaterial;
    engine::MaterialRef DoubleMoneyDeskMaterial;

    // Interface objects shown, hidden or filled by the controller.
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
    engine::GameObject* SettingButton = nullptr;
    engine::RectTransform* MeStatus = nullptr;
    engine::RectTransform* AIStatus = nullptr;
    engine::GameObject* HighlightInMeStatus = nullptr;
    engine::GameObject* HighlightInAIStatus = nullptr;
    engine::GameObject* YouInMeStatus = nullptr;
    engine::GameObject* RobotInMeStatus = nullptr;
    engine::Text* RobotCounterInMeStatus = nullptr;
    engine::Image* IconInMeStatus = nullptr;
    engine::Image* IconInAIStatus = nullptr;
    engine::Text* TargetInMeStatus = nullptr;
    engine::Text* TargetInAIStatus = nullptr;
    engine::Text* NameInAIStatus = nullptr;
    engine::Image* AIFlag = nullptr;
    std::vector<engine::Sprite> FlagSprites;
    engine::Text* GuideText = nullptr;
    // The turn arrow on the table.
    engine::GameObject* Arrow = nullptr;
    engine::GameObject* LevelTitle = nullptr;
    engine::GameObject* VoxelBlockLabel = nullptr;
    engine::RectTransform* IconInVoxelBlockLabel = nullptr;
    engine::ParticleSystem* ConfettiRef = nullptr;
    engine::RectTransform* ClickFingerRectTransform = nullptr;
    engine::Text* ChallengeTimerText = nullptr;
    engine::GameObject* CoinStackRef = nullptr;
    engine::GameObject* MyCoinStack = nullptr;
    engine::GameObject* OpponentCoinStack = nullptr;
    engine::GameObject* HintButton = nullptr;
    engine::GameObject* TurnOverColumnButton = nullptr;
    engine::GameObject* RobotButton = nullptr;
    engine::GameObject* FlipTilesButton = nullptr;
    engine::GameObject* ReplaceTheTileButton = nullptr;
    engine::GameObject* ReplaceTheTileIcon = nullptr;
    engine::GameObject* ReplaceTheTileText = nullptr;
    engine::GameObject* MovesLabel = nullptr;
    engine::GameObject* HintForLimitedMoves = nullptr;
    engine::GameObject* BackToDefaultModeButton = nullptr;
    engine::GameObject* RaceEventProgressRef = nullptr;
    AIEmojiController* AIEmojiControllerRef = nullptr;
    CompletedColumnDialog* CompletedColumnDialogRef = nullptr;

    // How far behind its side a tile container ends the shuffle intro, along the side's backward axis. A
    // scene keeps its containers there for play, so the intro ends on the very places the table is dealt.
    static constexpr float TilesContainerRestBack = 1.0f;

    // --- operations ---
    // Starts play: the start controls of the interface call it.
    void TapToStart();
    // Developer orders ("PreviousLevel", "NextLevel", "AddCoins", "ClearCoins", "AddBlocks", "Win",
    // "Fail", "6x3", "7x4", "8x5"); any other order does nothing.
    void Debug(std::string_view order);
    // Exchanges FlagId and TextureId between two tiles and redraws both.
    static void SwapTiles(Tile* a, Tile* b);
    void OnWin();
    void OnFail();
    void SetBufferButtonsVisiable(bool visiable);
    void SetBufferButtonsStatus(bool enable);
    // A position relative to the canvas centre, in canvas units, of a world point seen by the main camera.
    static glm::vec2 WorldToCanvas(const engine::Canvas* canvas, const glm::vec3& worldPosition);

    // --- turn-loop state, read by the interface, the autoplay and tests ---
    GameStatus CurrentGameStatus() const { return currentGameStatus_; }
    Tile* CurrentTile() const { return currentTile_; }
    Player* CurrentPlayer() const { return currentPlayer_; }
    Player* Winner() const { return winner_; }
    // "Game.OnPushedTile" events handled in this scene, the one published at tap-to-start included.
    int TotalPushCount() const { return totalPushCount_; }
    Tile* CurrentTileOfPlayerFinishedColumn() const { return currentTileOfPlayerFinishedColumn_; }
    int PlayerPushedTileCounter() const { return playerPushedTileCounter_; }
    bool Started() const { return started_; }
    int CurrentMoveInSortColorsLevel() const { return currentMoveInSortColorsLevel_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Subsystems whose part of the controller is built later; each logs once per scene that it was skipped.
    enum class Hook {
        SortColorsLevel,
        CoinLevel,
        BoosterButtons,
        Boosters,
        ReplaceTile,
        Skins,
        DailyRewards,
        Rank,
        Tournament,
        Key,
        CoinStacks,
        StoreOffers,
        Count
    };
    void Later(Hook hook);

    // Bus handlers, in registration order.
    void ReloadGameScene();
    void ReloadGameSceneWithAd(const EasyMessageSystem::EventMessage& msg);
    void LoadVoxelArtScene();
    void ChangeGameStatus(const EasyMessageSystem::EventMessage& msg);
    void OnPushTile(const EasyMessageSystem::EventMessage& msg);
    void OnPushedTile(const EasyMessageSystem::EventMessage& msg);
    void OnPlayerFinish(const EasyMessageSystem::EventMessage& msg);
    void OnCharacterFinishedAColumn(const EasyMessageSystem::EventMessage& msg);
    void OnSelectSkin();
    void TriggerBuffer(const EasyMessageSystem::EventMessage& msg);
    void OnTapToStart();
    void PlaySortColorsMode(const EasyMessageSystem::EventMessage& msg);
    void PlayCoinMode();
    void BackToDefaultMode();
    void InitUIForDefaultLevel();
    void OnGeneratePushCollision(const EasyMessageSystem::EventMessage& msg);
    void AddMoves();
    void TurnPlayer(const EasyMessageSystem::EventMessage& msg);
    void OnPlayerPushedTile();
    void OnPlayerFinishColumn(const EasyMessageSystem::EventMessage& msg);
    void NextPlayer();
    void UpdatePurchaseStatus();

    // Level set-up.
    void ProcessDifficultyForDefaultLevels();
    void InitDefaltLevel();
    void InitTileCountForDefaultLevel();
    void InitTilesForRegularGameplay(bool newPlayerLevel);
    // The sorted deal of the shuffle intro: every column holds one of its side's patterns, face up.
    void GenerateSortedTiles();
    // Deals both sides, sorted (the intro) or mixed; the flags are chosen on the first deal of the scene.
    void DealBothSides(bool sorted, bool newPlayerLevel);
    void InitEmptyTile();
    void InitAIInfo();
    void InitUIForDefaultLevelDelay();
    // Puts a status label at a canvas point (relative to the centre), whole on screen.
    void PlaceOnCanvas(engine::RectTransform* label, glm::vec2 position) const;
    void InitCamera();
    void InitCameraForTileCount();
    void InitDesk();
    // The shuffle intro, a timed routine run instead of the direct regular-level set-up; it ends in
    // TapToStart().
    void PlayShuffleAnimation();
    // Steps of the shuffle intro, by their time from its start.
    void TurnIntroTilesFaceDown();
    void TradeIntroTilePlaces();
    void WithdrawTilesContainers();
    void DealAfterIntro();
    void ClearIntroTiles();
    void ProcessGuideForDefaultLevel();
    void ProcessGuideForSortColorsLevel();
    // The tutorial text of the level type for the pushes so far, on level 1 only.
    void ShowGuideText(LevelType type);
    // Shows the daily rewards when they are due; true when they are shown.
    bool CheckDailyRewards();

    // The duel.
    void TapToStartInDefaultLevel();
    void RotateArrow(float angle);
    void OnMoveThePushedTileToCenterFinish();
    void DecideNextPlayer();
    void NextOne();
    void GotWinner();
    void ShowCompletedColumnDialog();
    void OnDefaultLevelWin();
    void OnDefaultLevelFail();
    void AddVoxelBlock();
    void FlyTilesToVoxelBlockLabel();
    // The guide step of the level type, after the turn has been handed on.
    void ProcessGuide();
    // A side that cannot take the current tile anywhere gives the turn to the other side.
    void PassTurn(Player* side);
    void ShowHighlight();
    void ReadDeveloperKeys();
    void MoveClickFinger();
    void LoadGameScene() const;

    Player* Human() const { return Players.empty() ? nullptr : Players[0]; }
    Player* Computer() const { return Players.size() < 2 ? nullptr : Players[1]; }
    int RobotCounter() const;

    GameStatus currentGameStatus_ = GameStatus::Playing;
    Tile* currentTile_ = nullptr;
    Player* currentPlayer_ = nullptr;
    Player* winner_ = nullptr;
    int totalPushCount_ = 0;
    Tile* currentTileOfPlayerFinishedColumn_ = nullptr;
    int playerPushedTileCounter_ = 0;
    int preMakeSoundArrowAngle_ = 0;
    ZembrikGames::InputHelper playerInput_;
    bool needReplaceCurrentTile_ = false;
    int currentMoveInSortColorsLevel_ = -1;
    engine::GameObject* currentKey_ = nullptr;
    bool collectedTheKey_ = false;
    int keyColumnIndex_ = -1;
    // Play has started (a second start control pressed meanwhile does nothing).
    bool started_ = false;
    // The winner's end sequence has run (a developer "Win" after the end does not book a second win).
    bool endSequenceRun_ = false;
    // The tournament stage read at wake.
    int tournamentStage_ = -1;
    rules::TileDealer dealer_;
    rules::DealResult deal_;
    std::vector<int> openPatterns_;
    // The tiles of the shuffle intro, both sides, in side, column, position order; empty outside it.
    std::vector<Tile*> introTiles_;
    // The arrow's own scale, which the intro grows it back to.
    glm::vec3 arrowScale_{1.0f};
    std::bitset<static_cast<size_t>(Hook::Count)> laterLogged_;
};
