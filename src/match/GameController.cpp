/*
 * Runs a level's turn loop between the duel model, which decides, and the scene, which shows. A
 * push enters the model in OnPushBegan; OnPushEnded sends the pushed-out tile to the centre, and
 * the end of that move leads through DecideNextPlayer to ApplyDecision, which hands the turn on or
 * ends the level. Scene tiles hold copies of the model's values, so a change in duel_ stays
 * invisible until SyncTile copies it. started_ and endSequenceRun_ let the start and the end
 * sequence each run once. Boosters, key, level types and outcome are left to helpers that call
 * back into this class.
 */
#include "match/GameController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/RunGuides.h"
#include "match/AI.h"
#include "match/MatchProgress.h"
#include "match/MatchScreen.h"
#include "match/MatchServices.h"
#include "match/MatchStandIns.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Presentation.h"
#include "match/Tile.h"
#include "match/rules/TileDealer.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::DelayUtil;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {
constexpr float kArrowSpinSeconds = 2.0f;
// 1620 degrees are 4.5 turns and 1440 are 4, so the two end positions lie half a turn apart and
// point at opposite sides.
constexpr float kArrowHumanFirstAngle = 1620.0f;
constexpr float kArrowComputerFirstAngle = 1440.0f;
// Times count from the start of the spin. The arrow rests at 2.0 s, the tile falls from 2.5 s to
// 3.0 s, and the first turn is given at 3.0 s, as the tile lands.
constexpr float kDropDelay = 2.5f;
constexpr float kTurnDelay = 3.0f;
constexpr float kArrowAwaySeconds = 0.5f;
constexpr float kArrowAwayDistance = 5.0f;
constexpr float kDropSeconds = 0.5f;
constexpr float kDropHeight = 8.0f;
constexpr float kDropSoundDelay = 0.1f;
constexpr float kToCentreSeconds = 0.5f;
constexpr float kConfettiDelay = 0.5f;
constexpr float kTapToStartAutoDelay = 0.1f;
constexpr const char* kVoxelArtScene = "VoxelArtScene";

const glm::vec3 kWorldUp(0.0f, 1.0f, 0.0f);
const glm::vec3 kWorldLeft(-1.0f, 0.0f, 0.0f);

// Accepts null, so objects the scene did not wire need no check at the call.
void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

template <class T>
void Publish(std::string_view name, T value) {
    EventManager::Instance().Notify(name, EventMessage(value));
}

}  // namespace

MatchScreen& GameController::Screen() const { return Scene.Screen ? *Scene.Screen : SilentMatchScreen(); }

MatchServices& GameController::Services() const { return Scene.Services ? *Scene.Services : SilentMatchServices(); }

MatchProgress& GameController::Progress() const { return Scene.Progress ? *Scene.Progress : StillMatchProgress(); }

// --- Wake and first frame ---

void GameController::Awake() {
    // Some of these events come from the match's own helpers: BoosterEffects publishes the two
    // finished-column events, and the finished-column notice publishes NextPlayer when it closes.
    RegisterEvent(Events::ReloadGameScene, &GameController::ReloadGameScene);
    RegisterEvent(Events::ReloadGameSceneWithAd, &GameController::ReloadGameSceneWithAd);
    RegisterEvent(Events::LoadVoxelArtScene, &GameController::LoadVoxelArtScene);
    RegisterEvent(Events::ChangeGameStatus, &GameController::ChangeGameStatus);
    RegisterEvent(Events::OnCharacterFinishedAColumn, &GameController::OnCharacterFinishedAColumn);
    RegisterEvent(Events::OnSelectSkin, &GameController::OnSelectSkin);
    RegisterEvent(Events::TriggerBuffer, &GameController::TriggerBuffer);
    RegisterEvent(Events::TapToStart, &GameController::OnTapToStart);
    RegisterEvent(Events::PlaySortColorsMode, &GameController::PlaySortColorsMode);
    RegisterEvent(Events::PlayCoinMode, &GameController::PlayCoinMode);
    RegisterEvent(Events::BackToDefaultMode, &GameController::BackToDefaultMode);
    RegisterEvent(Events::OnHideDailyRewards, &GameController::InitUIForDefaultLevel);
    RegisterEvent(Events::OnGeneratePushCollision, &GameController::OnGeneratePushCollision);
    RegisterEvent(Events::AddMoves, &GameController::AddMoves);
    RegisterEvent(Events::OnPlayerFinishColumn, &GameController::OnPlayerFinishColumn);
    RegisterEvent(Events::NextPlayer, &GameController::NextPlayer);
    RegisterEvent(Events::UpdateRaceEventProgress, &GameController::OnUpdateRaceEventProgress);

    GameSceneData& run = GameSceneData::Instance();
    GameDataManager& data = GameDataManager::Instance();
    // The reset comes first because the lines below fill the run in again; after them it would
    // wipe the key count and the forced level type.
    run.Reset();
    run.KeyCount = data.GetIntValue(DataKey::KeyCount);
    if (ForceLevelMode) run.CurrentLevelType = TargetForceLevelMode;
    Types.Wake();
    // Only a negative index counts as unset, so one that is already there is kept.
    if (run.LevelIndexOnRun < 0) run.LevelIndexOnRun = data.GetIntValue(DataKey::NextLevel);
}

void GameController::Start() {
    engine::Context::Current().time().targetFrameRate = 60;
    // Both sides are needed from here on. Disabling the component ends the set-up before anything
    // is dealt or drawn.
    if (Scene.Players.size() < 2 || !Scene.Players[0] || !Scene.Players[1]) {
        engine::Log::Error("GameController: the scene needs two sides; the level cannot be set up");
        SetEnabled(false);
        return;
    }
    if (!Scene.Screen) engine::Log::Error("GameController: the scene wired no interface; the level plays without it");
    if (!Scene.Services) {
        engine::Log::Error("GameController: the scene wired no publisher services; the level goes unreported");
    }
    // Each side is given the address of duel_ and its own index, so it reads the live model rather
    // than a copy. Sides and controllers are wired before Types.LayTable() runs.
    for (size_t s = 0; s < Scene.Players.size(); ++s) Scene.Players[s]->ShowModel(&duel_, static_cast<int>(s));
    if (Scene.MeRef) Scene.MeRef->Controller = this;
    if (Scene.AIRef) Scene.AIRef->Controller = this;

    if (Setup.AutoInitCamera) Setup.InitCamera();
    Types.LayTable();
    if (Setup.NeedInitDesk) Setup.InitDesk();
    MatchScreen& screen = Screen();
    screen.RefreshSoundSwitches();
    screen.ShowTournament(GameSceneData::Instance().TournamentMode,
                          GameDataManager::Instance().GetIntValue(DataKey::PlayerMatchStatus));
    // A level type whose intro starts the play itself is left out, or play would begin before the
    // intro is done.
    if (TapToStartAuto && !Types.IntroStartsPlay()) TapToStartSoon();
}

void GameController::TapToStartSoon() {
    // Goes through TapToStart, so the once-per-level guard holds for the automatic start as well.
    StartCoroutine(DelayUtil::Delay(kTapToStartAutoDelay, [this] { TapToStart(); }));
}

// FollowScreen stands first in the condition, so it is asked on every frame, even before the deal
// or without an interface.
void GameController::Update() {
    // A window resized live: the table is framed for the new shape and its labels placed beside it again.
    if (Setup.FollowScreen() && Scene.Screen && Setup.Dealt()) {
        Scene.Screen->FitToScreen(Scene.Players, Setup.FlagIds(), Setup.TileCount);
    }
    // Only a developer's run reads the developer keys: a stray key press changes nothing stored.
    if (GameConfig::Instance().DeveloperMode) Developer.ReadKeys();
    // The challenge timer text is shown here once the sort-colors challenge has its timer.
}

void GameController::LoadGameScene() const { engine::Context::Current().scenes().LoadScene("Game"); }

void GameController::InitUIForDefaultLevel() { Setup.InitUIForDefaultLevel(); }

// --- The table: the model deals, the scene draws ---

rules::DuelConfig GameController::DuelConfigNow() const {
    // Built anew at each deal and again when play starts, so the duel gets the switches as they
    // are at that moment. PatternCount keeps its default on level 1 or while the table size is
    // unset; a 7x4 table sets it to 7.
    const GameSceneData& run = GameSceneData::Instance();
    const GameConfig& config = GameConfig::Instance();
    rules::DuelConfig duelConfig;
    duelConfig.LevelIndex = run.CurrentLevelIndex;
    duelConfig.Switches.JustPush = config.JustPush;
    duelConfig.Switches.ShowTopTile = config.ShowTopTile;
    duelConfig.Switches.CrushAfterFinishAColumn = config.CrushAfterFinishAColumn;
    // Without a computer controller the duel gets IsCharacter true and OrderInsert false.
    duelConfig.IsCharacter = !Scene.AIRef || Scene.AIRef->IsCharacter;
    duelConfig.OrderInsert = Scene.AIRef && Scene.AIRef->OrderInsert;
    duelConfig.LimitedMoves = run.CurrentLevelType == LevelType::SortColors && config.EnableLimitedMoves;
    duelConfig.Moves = Modes.DealtMoves();
    // The patterns are counted by the level's table size (the tutorial deals its own).
    if (Setup.TileCount.x > 0 && run.CurrentLevelIndex != 1) duelConfig.PatternCount = Setup.TileCount.x;
    return duelConfig;
}

// The random source holds no state of its own and draws from the engine's generator, so a fresh
// one here still continues the seeded sequence.
void GameController::DealTable(const rules::DealSettings& settings, bool sorted) {
    EngineRandomSource random;
    if (sorted) {
        duel_.DealSorted(DuelConfigNow(), settings, random);
    } else {
        duel_.Deal(DuelConfigNow(), settings, random);
    }
    DrawDeal();
}

// Takes a finished deal, so no random source is passed; the centre tile's value is given here.
void GameController::DealTable(const rules::DealResult& deal) {
    duel_.Deal(DuelConfigNow(), deal, rules::TileValue{0, 0, true});
    DrawDeal();
}

void GameController::DrawDeal() {
    // Bounded by both lists, so a scene with more sides than the model, or fewer, reads past
    // neither.
    for (size_t s = 0; s < Scene.Players.size() && s < duel_.Sides().size(); ++s) {
        Scene.Players[s]->Init(duel_.Sides()[s]);
    }
}

// Puts given values on tiles that are already in the scene and creates none. Places without a
// scene tile are skipped, so a table of the same shape has to be dealt first.
void GameController::LayTable(const std::array<rules::Side, 2>& sides, const rules::TileValue& current) {
    duel_.Begin(DuelConfigNow(), sides, current);
    const auto redraw = [this](const rules::TilePlace& place) {
        Tile* tile = TileAt(place);
        if (!tile) return;
        SyncTile(place);
        // SyncTile copies flag and texture but not the facing. The facing is compared here, and
        // the tile is turned only when it differs, since Rotate switches to the other face.
        if (tile->TowardUp != Model().At(place).TowardUp) tile->Rotate(false);
    };
    for (int side = 0; side < 2; ++side) {
        const auto& columns = duel_.Sides()[static_cast<size_t>(side)].CurrentTiles;
        for (size_t c = 0; c < columns.size(); ++c) {
            for (size_t r = 0; r < columns[c].size(); ++r) redraw({side, static_cast<int>(c), static_cast<int>(r)});
        }
    }
    redraw(rules::TilePlace::Current());
}

// Hands the duel a fresh configuration just before play; a missing side counts as one that cannot
// always push.
void GameController::ReadyDuel() {
    const Player* human = Human();
    const Player* computer = Computer();
    duel_.Ready(DuelConfigNow(), {human && human->AlwaysCanPush, computer && computer->AlwaysCanPush});
}

// Turns a model place into the scene's tile. Any index outside the table gives null, and so can
// the centre while no tile is there; callers check the result.
Tile* GameController::TileAt(const rules::TilePlace& place) const {
    if (place.IsCurrent()) return currentTile_;
    if (place.Side < 0 || place.Side >= static_cast<int>(Scene.Players.size())) return nullptr;
    const auto& columns = Scene.Players[static_cast<size_t>(place.Side)]->CurrentTiles;
    if (place.Column < 0 || place.Column >= static_cast<int>(columns.size())) return nullptr;
    const auto& column = columns[static_cast<size_t>(place.Column)];
    if (place.Row < 0 || place.Row >= static_cast<int>(column.size())) return nullptr;
    return column[static_cast<size_t>(place.Row)];
}

// The model is the source and the tile the copy. TowardUp is deliberately not part of it: callers
// turn the tile themselves where the facing changes.
void GameController::SyncTile(const rules::TilePlace& place) const {
    Tile* tile = TileAt(place);
    if (!tile) return;
    const rules::TileValue& value = duel_.At(place);
    tile->FlagId = value.FlagId;
    tile->TextureId = value.TextureId;
    tile->Refresh();
}

void GameController::OnSelectSkin() {
    if (!Human() || !Computer()) return;
    // The model gives the human side the skin's flag (the computer draws another if it played it); the
    // table shows every tile it re-flagged.
    EngineRandomSource random;
    // Both flags are shown after the change, because the computer's flag may have changed too.
    duel_.ChangeSkin(LevelSetup::CurrentSkinFlag(), random);
    Screen().ShowSideFlags(duel_.HumanFlag(), duel_.ComputerFlag());
    const auto redraw = [this](const rules::TilePlace& place) {
        const Tile* tile = TileAt(place);
        // The tile still carries its old flag at this point, so comparing it with the model finds
        // exactly the tiles to redraw.
        if (tile && tile->FlagId != Model().At(place).FlagId) SyncTile(place);
    };
    for (int side = 0; side < 2; ++side) {
        const auto& columns = duel_.Sides()[static_cast<size_t>(side)].CurrentTiles;
        for (size_t c = 0; c < columns.size(); ++c) {
            for (size_t r = 0; r < columns[c].size(); ++r) redraw({side, static_cast<int>(c), static_cast<int>(r)});
        }
    }
    redraw(rules::TilePlace::Current());
}

// --- Start of play ---

void GameController::OnTapToStart() { TapToStart(); }

void GameController::TapToStart() {
    // The layer and the skins panel's Play button can both be pressed; one start per level.
    if (started_) return;
    // Also read by LeaveLevel, which books a failure only for a level that has started.
    started_ = true;
    Screen().HideStartScreen();
    ReadyDuel();
    // The tile passed in is already the centre tile, so no move starts and no turn is decided;
    // only the guide text goes and the level type gets its step.
    OnPushEnded(currentTile_);
    Publish(Events::OnPushedTile, currentTile_);
    Types.StartPlay();
}

void GameController::StartWithArrow() {
    // The model draws the first side and, on a face-up-entry table, makes the opening tile; the turn goes to
    // the side it names, the other one when the first has no column for that tile.
    const rules::TurnDecision decision = duel_.Start(RulesRandom());
    // The arrow points at the side that was drawn, even when the decision gives the turn to the
    // other one.
    const int first = duel_.FirstSide();

    // Cleared together with the angle, since RotateArrow measures the next sound from this mark.
    preMakeSoundArrowAngle_ = 0;
    const float endAngle = first == rules::HumanSide ? kArrowHumanFirstAngle : kArrowComputerFirstAngle;
    engine::tween::Float(gameObject(), 0.0f, endAngle, kArrowSpinSeconds, [this](float angle) {
        RotateArrow(angle);
    }).SetEase(engine::Ease::OutCirc);

    StartCoroutine(DelayUtil::Delay(kDropDelay, [this, first] {
        engine::GameObject* arrow = Scene.Arrow;
        if (arrow) {
            engine::tween::Move(arrow, arrow->transform().position() + kWorldLeft * kArrowAwayDistance,
                                kArrowAwaySeconds)
                .SetEase(engine::Ease::OutCirc);
        }
        // With no centre tile the arrow still leaves, but nothing drops and no drop sound follows.
        if (!currentTile_) return;
        engine::GameObject* tile = currentTile_->gameObject();
        tile->SetActive(true);
        const glm::vec3 place = tile->transform().position();
        // The tile is lifted 8 units and tweened back to the place it was laid on, so its resting
        // position does not change.
        tile->transform().SetPosition(place + kWorldUp * kDropHeight);
        engine::tween::Move(tile, place, kDropSeconds).SetEase(engine::Ease::OutBounce);
        // On a face-up-entry table the opening tile was made by the model at the start; the scene
        // shows it only now, as the tile falls. The place the blank went to is redrawn as well,
        // unless it is the centre itself.
        if (GameConfig::Instance().ShowTopTile) {
            SyncTile(rules::TilePlace::Current());
            const rules::TilePlace blank = duel_.StartBlank();
            if (Tile* t = TileAt(blank); t && !blank.IsCurrent()) {
                SyncTile(blank);
                if (t->TileModelBottomRenderer) {
                    // The tile there takes the first side's colour on its bottom face, since that
                    // side now holds it.
                    t->TileModelBottomRenderer->material = Scene.Players[static_cast<size_t>(first)]->TileColorMaterial;
                }
            }
        }
        StartCoroutine(DelayUtil::Delay(kDropSoundDelay, [this] { Screen().PlayTileDrop(); }));
    }));

    // The decision was made before the spin and is carried by value until the table is ready. The
    // buttons are made visible first, because ApplyDecision then covers or uncovers them.
    StartCoroutine(DelayUtil::Delay(kTurnDelay, [this, decision] {
        SetShown(Scene.Arrow, false);
        SetBufferButtonsVisiable(true);
        ApplyDecision(decision);
    }));

    Screen().ShowStatusLabels();
    Outcome.ReportLevelStart();
}

void GameController::RotateArrow(float angle) {
    if (Scene.Arrow) Scene.Arrow->transform().SetRotation(glm::angleAxis(glm::radians(angle), kWorldUp));
    // One sound per half turn. At 185 degrees with the mark at 0 it plays and the mark becomes
    // 180, so the next is due at 360. A slow frame that jumps from 170 to 400 plays once and sets
    // the mark to 360, so missed sounds do not pile up.
    if (angle - static_cast<float>(preMakeSoundArrowAngle_) >= 180.0f) {
        Screen().PlaySpin();
        preMakeSoundArrowAngle_ = static_cast<int>(std::floor(angle / 180.0f)) * 180;
    }
}

// --- The turn loop ---

void GameController::OnPushBegan(Player* side) {
    // A booster ends the human side's input the same way without a push; only a push under way moves the model.
    if (side && side->IsPushing()) {
        // The scene knows sides by pointer and the duel by index; this is where one becomes the
        // other.
        const int index = side == Human() ? rules::HumanSide : rules::ComputerSide;
        // The model moves when the push begins, so from here its values run ahead of the tiles
        // still sliding on the table. A refusal is logged and does not stop the push in the scene.
        if (!duel_.Push(index, side->BePushedTilesIndex, RulesRandom()).Accepted) {
            engine::Log::Error("GameController: the duel refused a push the table accepted, into column " +
                               std::to_string(side->BePushedTilesIndex));
        }
    }
    // Covers the boosters as soon as the human side has acted; ApplyDecision uncovers them when
    // the model allows them again.
    if (side == Human()) SetBufferButtonsStatus(false);
}

void GameController::OnPushEnded(Tile* tile) {
    // Null or the tile already in the centre starts no move, and so no decision follows.
    if (tile && tile != currentTile_) {
        // Set before the move, so that TileAt and SyncTile for the centre already mean the new
        // tile while it travels.
        currentTile_ = tile;
        // The turn loop goes on from this tween's completion, 0.5 s later; a move that never
        // completed would leave the match without a next turn.
        engine::tween::Move(tile->gameObject(), glm::vec3(0.0f), kToCentreSeconds)
            .SetEase(engine::Ease::OutCubic)
            .OnComplete([this] { OnMoveThePushedTileToCenterFinish(); });
        if (!tile->TowardUp) tile->Rotate(true);
    }
    Screen().HideGuideText();
    Types.OnPushEnded();
}

void GameController::OnMoveThePushedTileToCenterFinish() {
    // An armed replacement must trade the tile before the turn is decided, because the decision
    // depends on the tile in the centre.
    if (!duel_.ReplacementDue()) {
        DecideNextPlayer();
        return;
    }
    Boosters.ReplaceCurrentTile([this] { DecideNextPlayer(); });
}

void GameController::DecideNextPlayer() {
    // Shown before the status check, so the counter is brought up to date even when no further
    // turn follows.
    Screen().ShowRobotCounter(RobotCounter());
    // A level ended by a developer order has ended for the model too.
    if (duel_.Status() != rules::DuelStatus::Playing) return;
    ApplyDecision(duel_.DecideNextPlayer());
}

void GameController::NextOne() { ApplyDecision(duel_.NextOne()); }

void GameController::StartPlayWith(int side) { ApplyDecision(duel_.StartWith(side)); }

void GameController::ApplyDecision(const rules::TurnDecision& decision) {
    using rules::TurnKind;
    // The cases that return end the chain here. Only Turn, and a Deadlock that still names a side,
    // fall out of the switch and hand the turn on.
    switch (decision.Kind) {
        case TurnKind::Stop:
            return;
        case TurnKind::GotWinner:
            GotWinner();
            return;
        case TurnKind::OutOfMoves:
            // endSequenceRun_ stays unset here, so AddMoves can take up the level again after the
            // failure is shown.
            Screen().ShowPauseButton(false);
            Publish(Events::ChangeGameStatus, GameStatus::Fail);
            return;
        case TurnKind::CompletedColumn:
            ShowCompletedColumnDialog();
            // Cleared once the notice has taken the tile, so a later one cannot show the tile of
            // an older column.
            currentTileOfPlayerFinishedColumn_ = nullptr;
            return;
        case TurnKind::Deadlock:
            engine::Log::Error("GameController: no column of either side takes the current tile");
            // A negative side means there is nobody to give the turn to, and the loop stops.
            if (decision.Side < 0) return;
            break;
        case TurnKind::Turn:
            if (decision.Passed) {
                engine::Log::Info(
                    std::string("GameController: no column takes the current tile; the turn passes to the ") +
                    (decision.Side == rules::HumanSide ? "human" : "computer") + " side");
            }
            break;
    }
    // The side that just pushed moves again (a blank tile, or one of its own, came out).
    const bool again =
        !decision.Passed && decision.Side == rules::HumanSide && duel_.LastPush().Side == rules::HumanSide;
    // The turn is handed on: the level type's step first (a coin level's refill), then the two side
    // controllers, then the rest of the scene hears it on the bus (the interface; the capture's own
    // controller on the human side).
    Player* side = CurrentPlayer();
    Types.OnTurn();
    if (Scene.MeRef) Scene.MeRef->TurnPlayer(side);
    if (Scene.AIRef) Scene.AIRef->TurnPlayer(side);
    Publish(Events::TurnPlayer, side);
    ShowHighlight();
    // Runs on every handed-on turn, which undoes the covering from OnPushBegan once the model
    // enables boosters again.
    SetBufferButtonsStatus(duel_.BoostersEnabled());
    ShowGuideText();
    ProcessLessons(again);
}

// Asks for the same text that ShowGuideText shows, so a lesson and the level's guide do not
// compete for one turn.
bool GameController::LevelGuideShown() const {
    return GameSceneData::Instance().CurrentLevelIndex == 1 &&
           Presentation::GuideText(LevelTypeSwitch::GuideType(), duel_.TotalPushCount()).has_value();
}

// A rule the player meets for the first time in the run gets its line, where the level's own guide is silent.
void GameController::ProcessLessons(bool again) {
    // A lesson of the turn goes once the turn has changed sides ("Boosters wait for your turn." as the player's
    // turn comes), whatever its notice's time.
    if (turnLessonSide_ >= 0 && turnLessonSide_ != duel_.CurrentPlayer()) {
        turnLessonSide_ = -1;
        Screen().EndLesson();
    }
    if (LevelGuideShown() || !LevelTypeSwitch::TeachesLessons()) return;
    using Presentation::Lesson;
    RunGuides& guides = RunGuides::Instance();
    // turnLessonSide_ is set only when the lesson really appeared and belongs to the turn. At -1
    // there is no lesson to end when the sides change.
    const auto teach = [this](Lesson lesson) {
        const bool shown = Screen().ShowLesson(Presentation::LessonGuide(lesson));
        turnLessonSide_ = shown && Presentation::LessonOfTheTurn(lesson) ? duel_.CurrentPlayer() : -1;
    };
    if (duel_.CurrentPlayer() != rules::HumanSide) {
        // RunGuides::First stands last in each of these conditions, so it is asked only once the
        // lesson fits the table. Keep that order when adding a lesson.
        if (Boosters.AnyShown() && RunGuides::First(guides.greyedBooster)) teach(Lesson::BoostersWait);
        return;
    }
    // The branches are exclusive, so a turn teaches one lesson at most; the others wait for a
    // later turn on which they still apply.
    if (again && currentTile_ && RunGuides::First(guides.turnBack)) {
        // Flag 0 marks a blank tile; any other flag here is the side's own.
        teach(currentTile_->FlagId == 0 ? Lesson::BlankTileAgain : Lesson::OwnTileAgain);
    } else if (Key.Key() && !Key.Collected() && RunGuides::First(guides.key)) {
        teach(Lesson::Key);
    } else if (duel_.BoostersEnabled() && Boosters.AnyShown() && Boosters.Shown(BufferType::FlipTiles) &&
               !duel_.CanUse(rules::Booster::FlipTiles) && RunGuides::First(guides.greyedWand)) {
        teach(Lesson::WandWaits);
    }
}

void GameController::ExplainRefusal(int tappedColumn) {
    RunGuides& guides = RunGuides::Instance();
    // Reasons are given only up to RefusalsExplained times in a run; after that a refused tap gets
    // none from here.
    if (guides.refusals >= RunGuides::RefusalsExplained) return;
    const std::string_view why = Presentation::RefusalGuide(duel_.RefusalOf(rules::HumanSide, tappedColumn));
    // A refusal without a text does not use up one of the explanations.
    if (why.empty()) return;
    ++guides.refusals;
    // The reason takes the notice's place: no lesson of the turn is up any more.
    if (Screen().ShowLesson(why)) turnLessonSide_ = -1;
}

void GameController::ShowHighlight() {
    const int side = duel_.CurrentPlayer();
    Screen().ShowHighlight(side == rules::HumanSide, side == rules::ComputerSide);
}

int GameController::RobotCounter() const { return duel_.RobotCounter(); }

void GameController::ShowGuideText() {
    // The push-by-push guide belongs to level 1; the text is chosen by the pushes of both sides
    // together and may be absent.
    if (GameSceneData::Instance().CurrentLevelIndex != 1) return;
    if (const auto text = Presentation::GuideText(LevelTypeSwitch::GuideType(), duel_.TotalPushCount())) {
        Screen().ShowGuideText(*text);
    }
}

void GameController::NextPlayer() { NextOne(); }

void GameController::OnUpdateRaceEventProgress() {
    // A race accepted on the start screen: the table makes room for the track it shows after a win.
    if (Setup.FollowBand() && Scene.Screen && Setup.Dealt()) {
        Scene.Screen->FitToScreen(Scene.Players, Setup.FlagIds(), Setup.TileCount);
    }
}

void GameController::OnPlayerFinishColumn(const EventMessage& msg) {
    // Kept until the next decision, which may be CompletedColumn and then needs the tile for its
    // picture.
    currentTileOfPlayerFinishedColumn_ = msg.GetParam<Tile*>();
}

void GameController::ShowCompletedColumnDialog() {
    const Tile* tile = currentTileOfPlayerFinishedColumn_;
    // Whose column it was is the model's: the flag of the tile that finished it. The scene's tile only
    // shows its picture in the notice, which publishes "Game.NextPlayer" when it closes; without one the
    // turn goes on at once.
    const bool mine = duel_.CurrentTileOfPlayerFinishedColumn().FlagId == duel_.HumanFlag();
    // Exactly one NextOne follows. With the notice open it comes from the NextPlayer event on
    // closing; otherwise it is called here.
    if (!tile || !Screen().ShowCompletedColumnDialog(tile, mine)) NextOne();
}

// --- A finished column ---

void GameController::OnCharacterFinishedAColumn(const EventMessage& msg) {
    // A message without a tile is ignored.
    if (!msg.GetParam<Tile*>()) return;
    // The model recycled the finished pattern when it finished the column; the table shows it now.
    for (const rules::TileChange& change : duel_.LastRecycling()) SyncTile(change.Place);
    if (LevelTypeSwitch::BooksRegularLevel()) Outcome.ReportFinishedPattern();
}

// --- End of the level ---

void GameController::GotWinner() {
    // EndAsFailed sets the same flag, so a level that was failed cannot be won afterwards, nor its
    // end be run twice.
    if (endSequenceRun_) return;
    endSequenceRun_ = true;
    Screen().ShowPauseButton(false);
    Player* winner = Winner();
    // The length of the winner's turn is the base of the waits below, 0 without a winner. If it
    // lasts 1 s, the confetti comes at 1.5 s.
    const float t = winner ? winner->RotateForWin() : 0.0f;
    Screen().PlayPrepareWin();
    // The outcome goes by the model's winner, not by the scene's side object, which may be null.
    if (duel_.Winner() == rules::HumanSide) {
        StartCoroutine(DelayUtil::Delay(t + kConfettiDelay, [this] {
            if (Scene.ConfettiRef) Scene.ConfettiRef->Play();
            Screen().PlayWin();
        }));
        OnWin();
    } else {
        OnFail();
    }
    // The status goes out when the winner has turned, or later if collecting the voxel blocks
    // returns a longer wait.
    float d = t;
    if (EnableVoxelArt && LevelTypeSwitch::BooksRegularLevel()) {
        d = Outcome.CollectVoxelBlocks(t);
    }
    // The status is read when the delay ends, not when it is set up.
    StartCoroutine(DelayUtil::Delay(d, [this] { Publish(Events::ChangeGameStatus, CurrentGameStatus()); }));
}

void GameController::OnWin() { Types.OnWin(); }

void GameController::OnFail() {
    // Shared by a lost match and EndAsFailed, so the boosters disappear on either path.
    SetBufferButtonsVisiable(false);
    Types.OnFail();
}

// --- Other bus handlers ---

void GameController::ReloadGameScene() { LoadGameScene(); }

void GameController::ReloadGameSceneWithAd(const EventMessage& msg) {
    // The callback captures nothing and asks the current context for the scenes, so it does not
    // depend on this controller still being alive.
    Services().ShowIAD(msg.GetParam<std::string>(), [] { engine::Context::Current().scenes().LoadScene("Game"); });
}

void GameController::LoadVoxelArtScene() {
    engine::SceneManager& scenes = engine::Context::Current().scenes();
    if (!scenes.IsRegistered(kVoxelArtScene)) {
        engine::Log::Error("GameController: the scene \"VoxelArtScene\" is not registered; \"Game\" loads instead");
        LoadGameScene();
        return;
    }
    scenes.LoadScene(kVoxelArtScene);
}

void GameController::ChangeGameStatus(const EventMessage& msg) { (void)msg.GetParam<GameStatus>(); }

void GameController::PlaySortColorsMode(const EventMessage& msg) {
    LevelTypeSwitch::PlaySortColorsMode(msg.GetParam<std::string>());
}

void GameController::PlayCoinMode() { LevelTypeSwitch::PlayCoinMode(); }

void GameController::BackToDefaultMode() { LevelTypeSwitch::BackToDefaultMode(); }

void GameController::TriggerBuffer(const EventMessage& msg) { Boosters.Press(msg.GetParam<BufferType>()); }

void GameController::OnGeneratePushCollision(const EventMessage& msg) {
    Key.OnPushCollision(msg.GetParam<std::vector<Tile*>>());
}

// Takes up a level that ran out of moves: the pause button hidden by that decision returns, and
// the ten moves are in the model before the next turn is asked for.
void GameController::AddMoves() {
    Screen().ShowPauseButton(true);
    duel_.AddMoves(10);
    Modes.RefreshMoves();
    NextOne();
}

void GameController::SetBufferButtonsVisiable(bool visiable) { Boosters.ShowButtons(visiable); }

void GameController::SetBufferButtonsStatus(bool enable) { Boosters.EnableButtons(enable); }

// --- A developer's end of the level ---

void GameController::ForceWin() {
    // Once the level has ended, a second win would book the level twice.
    if (endSequenceRun_ || CurrentGameStatus() != GameStatus::Playing) return;
    // A forced win counts the level's key as won too, unless it was already collected.
    if (Key.Key() && !Key.Collected()) GameSceneData::Instance().KeyCount += 1;
    // GotWinner reads the winner from the model, so the model has to be told first.
    duel_.DeclareWinner(rules::HumanSide);
    GotWinner();
}

void GameController::ForceFail() {
    // Publishes only if this call really ended the level, so a repeated order does not announce a
    // second failure.
    if (EndAsFailed()) Publish(Events::ChangeGameStatus, GameStatus::Fail);
}

// Books the failure without the winner's animation and without publishing the status. ForceFail
// publishes it afterwards; LeaveLevel does not, as the scene is loaded anew at once.
bool GameController::EndAsFailed() {
    if (endSequenceRun_ || CurrentGameStatus() != GameStatus::Playing) return false;
    // The status stops the turn loop too, so the level cannot go on to a win after its failure.
    duel_.DeclareFailed();
    // Set before OnFail, so nothing called from there can start the winning sequence.
    endSequenceRun_ = true;
    Screen().ShowPauseButton(false);
    OnFail();
    return true;
}

void GameController::LeaveLevel() {
    // Leaving before the first tap costs nothing. Leaving after the level has ended changes
    // nothing either, because EndAsFailed then returns false and the scene just loads.
    if (started_) EndAsFailed();
    LoadGameScene();
}
