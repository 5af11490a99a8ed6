#pragma once
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "foundation/BufferType.h"
#include "foundation/GameStatus.h"
#include "foundation/LevelType.h"
#include "foundation/MessageSystemBehaviour.h"
#include "match/BoosterEffects.h"
#include "match/DeveloperOrders.h"
#include "match/EngineRandomSource.h"
#include "match/LevelModes.h"
#include "match/LevelOutcome.h"
#include "match/LevelSetup.h"
#include "match/LevelTypeSwitch.h"
#include "match/TableKey.h"
#include "match/rules/Duel.h"
#include "match/rules/LevelManagerInterface.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine
class AI;
class AIEmojiController;
class MatchScreen;
class MatchServices;
class MatchProgress;
class Me;
class Player;
class Tile;

// The turn controller of the table scene: it reads the run record when the scene wakes, has the level set
// up (Setup; what differs by level type is Types'), has the duel model it holds deal the table the sides
// draw, starts play on a tap and runs the turn loop between the two sides and the model: a side's push goes into the
// model as it begins, and when its tile reaches the centre the model decides what follows (the next side, a pass, the
// completed-column notice, the end) and the scene carries it out; a turn is handed to the side controllers it holds
// by a direct call, then announced on the bus. The level's end is booked by Outcome; boosters, the
// key and the developer's orders are parts of their own. It never pushes a tile itself and decides no rule; what the
// player sees of it besides the table goes through the MatchScreen.
class GameController : public EasyMessageSystem::MessageSystemBehaviour {
public:
    // The scene objects the controller works with.
    struct SceneRefs {
        // The two sides, human first.
        std::vector<Player*> Players;
        Me* MeRef = nullptr;
        AI* AIRef = nullptr;
        // The turn arrow on the table.
        engine::GameObject* Arrow = nullptr;
        engine::ParticleSystem* ConfettiRef = nullptr;
        // The table scene's interface and the publisher's services; without them the level plays unseen
        // and unreported (logged once).
        MatchScreen* Screen = nullptr;
        MatchServices* Services = nullptr;
        // The key some regular levels lay at the back of one of the human side's columns (inactive).
        engine::GameObject* KeyTemplate = nullptr;
        // The tournament and the rank ladder; without them no tournament is drawn and the rank stays.
        MatchProgress* Progress = nullptr;
        // The opponent's emoji reaction, angry when a booster is used against it.
        AIEmojiController* AIEmojiControllerRef = nullptr;
    };

    GameController() = default;
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // --- scene-set configuration ---
    SceneRefs Scene;
    // Difficulty, table size, deal, camera, desk and the shuffle intro.
    LevelSetup Setup{*this};
    LevelOutcome Outcome{*this};
    // The sort-colors and coin level types.
    LevelModes Modes{*this, duel_};
    // What differs by level type at each moment of the level.
    LevelTypeSwitch Types{*this};
    // The developer's orders and keys.
    DeveloperOrders Developer{*this};
    // The key some regular levels lay on the table.
    TableKey Key{*this};
    // The boosters' effects on the table and their buttons.
    BoosterEffects Boosters{*this, duel_};
    bool TapToStartAuto = false;
    bool ShowShuffleAnimation = false;
    bool ForceLevelMode = false;
    LevelType TargetForceLevelMode = LevelType::Default;
    // After a regular level the human side's tiles fly into the voxel-block label.
    bool EnableVoxelArt = true;
    // Inclusive range of coins generated for the coin stack.
    glm::ivec2 GenerateCoinsCount{3, 6};

    // Every tenth regular level is a tournament level.
    static constexpr int TournamentLevelEvery = rules::TournamentLevelEvery;

    // --- operations ---
    // Starts play: the start controls of the interface call it.
    void TapToStart();
    // Developer orders ("PreviousLevel", "NextLevel", "AddCoins", "ClearCoins", "AddBlocks", "Win",
    // "Fail", "6x3", "7x4", "8x5"); any other order does nothing.
    void Debug(std::string_view order) { Developer.Order(order); }
    // The level ends at once in a win or a failure (a developer's order); nothing once it has ended.
    void ForceWin();
    void ForceFail();
    // The player leaves the level under way for its start screen (the pause's home button): it counts as
    // lost, as a failed level books it, never as a skip; then "Game" loads again.
    void LeaveLevel();
    // A tap of the human side the duel refused: the first few times in a run the guide says why.
    void ExplainRefusal(int tappedColumn);
    // Lays the level's key behind the back tile of a random human column (regular levels 3, 5, 7 ...
    // outside the tournament).
    void InitKey() { Key.Lay(); }
    // The key is the player's: it flies to the key counter and counts in the run record.
    void CollectTheKey() { Key.Collect(); }
    engine::GameObject* CurrentKey() const { return Key.Key(); }
    int KeyColumnIndex() const { return Key.ColumnIndex(); }
    bool CollectedTheKey() const { return Key.Collected(); }
    void SetBufferButtonsVisiable(bool visiable);
    void SetBufferButtonsStatus(bool enable);
    // Finishes one human column at once with tiles from elsewhere on the table (the turn-over booster).
    void TurnOverColumn() { Boosters.TurnOverColumn(); }

    // --- what the level's set-up lays and starts ---
    // TapToStart() a moment later, when the start needs no tap.
    void TapToStartSoon();
    // The loose tile the level lays in the centre before play starts.
    void LayCurrentTile(Tile* tile) { currentTile_ = tile; }
    // Starts play with a side the level names first (the sort-colors player): the model decides the turn.
    void StartPlayWith(int side);
    // Starts play on a duel table: the model draws the first side, the arrow spins to it, the centre tile
    // drops and the turn goes to the side the model names.
    void StartWithArrow();

    // --- the turn loop: the side controllers report their pushes here ---
    // A side's push has begun (or a booster ended the human side's input without one): the model pushes.
    void OnPushBegan(Player* side);
    // A push has ended and its pushed-out tile goes to the centre (also the first tile at tap-to-start).
    void OnPushEnded(Tile* pushedOut);

    // --- the duel model: every rule of the table is decided there, the scene animates it ---
    const rules::Duel& Model() const { return duel_; }
    // The deal is the model's and both sides are drawn from it: a regular (or coin) level's, or the shuffle
    // intro's sorted one.
    void DealTable(const rules::DealSettings& settings, bool sorted);
    // A table the level's own rules dealt (the sort-colors puzzle), the centre tile blank.
    void DealTable(const rules::DealResult& deal);
    // A position a caller laid out instead of the deal (a test's): the model takes it, counters reset, and
    // the scene's tiles are redrawn from it.
    void LayTable(const std::array<rules::Side, 2>& sides, const rules::TileValue& current);
    // Play is about to start on the table the model dealt: the model takes the settings as they stand now
    // and resets its counters (play starting does it).
    void ReadyDuel();
    // The random draws of the table's rules (the engine generator unless a test records them).
    rules::RandomSource& RulesRandom() { return *rulesRandom_; }
    void SetRulesRandom(rules::RandomSource* random) { rulesRandom_ = random ? random : &engineRandom_; }

    // --- how the duel stands: views of the model, read by the interface, the autoplay and tests ---
    GameStatus CurrentGameStatus() const { return static_cast<GameStatus>(duel_.Status()); }
    // The loose tile as drawn.
    Tile* CurrentTile() const { return currentTile_; }
    // The side that has, or last had, the turn; none before the start.
    Player* CurrentPlayer() const { return SideObject(duel_.CurrentPlayer()); }
    Player* Winner() const { return SideObject(duel_.Winner()); }
    // Pushes of the duel, the start counted as one (the tile handed round at tap-to-start).
    int TotalPushCount() const { return duel_.TotalPushCount(); }
    Tile* CurrentTileOfPlayerFinishedColumn() const { return currentTileOfPlayerFinishedColumn_; }
    int PlayerPushedTileCounter() const { return duel_.PlayerPushedTileCounter(); }
    bool Started() const { return started_; }
    int CurrentMoveInSortColorsLevel() const { return duel_.CurrentMoveInSortColorsLevel(); }

    Player* Human() const { return Scene.Players.empty() ? nullptr : Scene.Players[0]; }
    Player* Computer() const { return Scene.Players.size() < 2 ? nullptr : Scene.Players[1]; }
    // The scene side of a model side (0 human, 1 computer); none for -1.
    Player* SideObject(int side) const {
        return side >= 0 && side < static_cast<int>(Scene.Players.size()) ? Scene.Players[static_cast<size_t>(side)]
                                                                          : nullptr;
    }
    // The scene tile at a place of the model's table.
    Tile* TileAt(const rules::TilePlace& place) const;
    // Redraws a scene tile with the model's value of its place (its face is the caller's to turn).
    void SyncTile(const rules::TilePlace& place) const;
    // The turn goes on after a pushed tile reached the centre or a booster's effect has been shown: the
    // model decides what follows and the scene carries it out.
    void DecideNextPlayer();
    // The wired interface and services, or silent stand-ins.
    MatchScreen& Screen() const;
    MatchServices& Services() const;
    MatchProgress& Progress() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Bus handlers, in registration order.
    void ReloadGameScene();
    void ReloadGameSceneWithAd(const EasyMessageSystem::EventMessage& msg);
    void LoadVoxelArtScene();
    void ChangeGameStatus(const EasyMessageSystem::EventMessage& msg);
    void OnCharacterFinishedAColumn(const EasyMessageSystem::EventMessage& msg);
    void OnSelectSkin();
    void TriggerBuffer(const EasyMessageSystem::EventMessage& msg);
    void PlaySortColorsMode(const EasyMessageSystem::EventMessage& msg);
    void PlayCoinMode();
    void BackToDefaultMode();
    void OnTapToStart();
    void InitUIForDefaultLevel();
    void OnGeneratePushCollision(const EasyMessageSystem::EventMessage& msg);
    void AddMoves();
    void OnPlayerFinishColumn(const EasyMessageSystem::EventMessage& msg);
    void NextPlayer();
    void OnUpdateRaceEventProgress();

    // The duel.
    void RotateArrow(float angle);
    void OnMoveThePushedTileToCenterFinish();
    void NextOne();
    void GotWinner();
    void ShowCompletedColumnDialog();
    // Carries out what the model decided after a push, a booster or a notice.
    void ApplyDecision(const rules::TurnDecision& decision);
    // The first-time lessons of a turn that has just been handed on (again: back to the human side that pushed).
    void ProcessLessons(bool again);
    bool LevelGuideShown() const;
    // The tutorial text of the level type for the pushes so far, on level 1 only.
    void ShowGuideText();
    void OnWin();
    void OnFail();
    // Ends the level under way as failed (the loss's bookings); false when it had already ended.
    bool EndAsFailed();
    void ShowHighlight();
    void LoadGameScene() const;
    int RobotCounter() const;
    // What the duel is set up with, read from the level and the switches as they stand.
    rules::DuelConfig DuelConfigNow() const;
    // Both sides drawn from the model's table.
    void DrawDeal();

    Tile* currentTile_ = nullptr;
    Tile* currentTileOfPlayerFinishedColumn_ = nullptr;
    int preMakeSoundArrowAngle_ = 0;
    // Play has started (a second start control pressed meanwhile does nothing).
    bool started_ = false;
    // The winner's end sequence has run (a developer "Win" after the end does not book a second win).
    bool endSequenceRun_ = false;
    // The side whose turn the lesson up now speaks of (Presentation::LessonOfTheTurn), else -1.
    int turnLessonSide_ = -1;
    rules::Duel duel_;
    EngineRandomSource engineRandom_;
    rules::RandomSource* rulesRandom_ = &engineRandom_;
};
