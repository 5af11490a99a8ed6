#pragma once
#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Canvas.h"
#include "engine/Render.h"
#include "match/rules/TileDealer.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class MeshRenderer;
}  // namespace engine
class GameController;
class Tile;

// The table set-up of a level: its difficulty and size, the deal of both sides, the blank start tile, the
// camera's framing, the desk's look and the shuffle intro. Part of the table's GameController, which runs
// it when the scene wakes and on its first frame.
class LevelSetup {
public:
    // The desk and its looks by level type.
    struct DeskParts {
        engine::MeshRenderer* Renderer = nullptr;
        // One is drawn per regular level.
        std::vector<glm::vec4> Colors;
        engine::MaterialRef TrophyMaterial;
        engine::MaterialRef SortColorsMaterial;
        engine::MaterialRef DoubleMoneyMaterial;
    };

    explicit LevelSetup(GameController& owner) : owner_(owner) {}
    LevelSetup(const LevelSetup&) = delete;
    LevelSetup& operator=(const LevelSetup&) = delete;

    // --- scene-set configuration ---
    bool AutoInitCamera = true;
    bool NeedInitDesk = true;
    // Columns per side and tiles per column; a negative x takes the size from the level policy.
    glm::ivec2 TileCount{-1, -1};
    // Chance per computer tile dealt into a human column to become a human tile; negative: from the policy.
    float WinControlFactor = -1.0f;
    // The flags the scene gives the first deal, [human flag, computer flag]; empty: the dealing chooses them
    // (the human side plays the selected skin). Later deals of the scene keep the flags the table plays.
    std::vector<int> GivenFlagIds;
    // Vertical fields of view for the smallest and the largest table.
    glm::vec2 FieldOfViewForRegularLevels{34.0f, 42.0f};
    glm::vec2 FieldOfViewForSortColorsLevels{34.0f, 42.0f};
    engine::Canvas* CanvasRef = nullptr;
    DeskParts Desk;

    // How far behind its side a tile container ends the shuffle intro, along the side's backward axis. A
    // scene keeps its containers there for play, so the intro ends on the very places the table is dealt.
    static constexpr float TilesContainerRestBack = 1.0f;

    // --- steps, in the order the controller runs them ---
    // The difficulty of a regular level, when the scene wakes.
    void ProcessDifficultyForDefaultLevels();
    void InitCamera();
    // Frames the camera and the canvas again from the scene's own values when the screen has changed size
    // since the last framing (a window resized live); true when it did.
    bool FollowScreen();
    // Frames the table again when the band the screen leaves it has changed since it was framed (a race
    // accepted on the start screen makes room for its track on a tall screen); true when it did.
    bool FollowBand();
    // Size, deal, start tile, the start screen (a frame later) and the level's checks.
    void InitDefaltLevel();
    void InitDesk();
    // The shuffle intro, a timed routine run instead of InitDefaltLevel; it ends in TapToStart().
    void PlayShuffleAnimation();
    // The start screen once the canvas and camera have their places; also when the daily rewards close.
    void InitUIForDefaultLevel();

    // --- what the other level types lay with (LevelModes) ---
    // The table size of a regular level (or the size set before), the forced size and the camera.
    void InitTileCountForDefaultLevel();
    // Deals both sides mixed, as a regular level plays.
    void InitTilesForRegularGameplay(bool newPlayerLevel);
    // The blank tile the level starts with, hidden at the table centre; null when the scene has no template.
    Tile* InitEmptyTile();
    // The sort-colors table's framing: only the human side is dealt, so the view stands `back` further toward it.
    void InitCameraForSortColors(float back);

    // The selected skin as the human side's flag id; a stored text that is not a positive number plays 1.
    static int CurrentSkinFlag();

    // --- the table's flags: views of the duel model ---
    // [human flag, computer flag] as the table plays them ({0, 0} before the deal).
    std::array<int, 2> FlagIds() const;
    // The human side's flag.
    int MeFlagId() const;
    // The table has been dealt (its flags are chosen).
    bool Dealt() const;

    // The tournament stage read at wake.
    int TournamentStage() const { return tournamentStage_; }

private:
    // The rank the level starts from: after the daily drift on a regular level, as stored on a tournament one.
    void InitRankData();
    // The sorted deal of the shuffle intro: every column holds one of its side's patterns, face up.
    void GenerateSortedTiles();
    // Deals both sides, sorted (the intro) or mixed; the flags are chosen on the first deal of the scene.
    void DealBothSides(bool sorted, bool newPlayerLevel);
    void InitUIForDefaultLevelDelay();
    void InitCameraForTileCount();
    // Moves and widens the view when the framed table would reach under the interface around it.
    void FitTableInBand(engine::Camera& camera);
    // Whether this level lays a key on the table (regular levels from 3 on, odd, not in the tournament).
    bool LaysKey() const;
    // Shows the daily rewards when they are due; true when they are shown.
    bool CheckDailyRewards();
    // Steps of the shuffle intro, by their time from its start.
    void TurnIntroTilesFaceDown();
    void TradeIntroTilePlaces();
    void WithdrawTilesContainers();
    void DealAfterIntro();
    void ClearIntroTiles();

    GameController& owner_;
    int tournamentStage_ = -1;
    // The scene's framing values, kept at the first framing: a new screen shape is framed from them again.
    struct SceneFraming {
        bool kept = false;
        glm::vec2 regular{0.0f};
        glm::vec2 sortColors{0.0f};
        glm::vec3 cameraPosition{0.0f};
        float canvasMatch = 0.5f;
    };
    SceneFraming sceneFraming_;
    glm::vec2 framedScreen_{0.0f};
    engine::Rect framedBand_{};
    float sortColorsCameraBack_ = -1.0f;  // negative: not a sort-colors table
    // The tiles of the shuffle intro, both sides, in side, column, position order; empty outside it.
    std::vector<Tile*> introTiles_;
    // The arrow's own scale, which the intro grows it back to.
    glm::vec3 arrowScale_{1.0f};
};
