#include "scenes/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/BufferType.h"
#include "foundation/EventManager.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/GameStatus.h"
#include "foundation/MessageSystemEvents.h"
#include "match/EngineRandomSource.h"
#include "match/GameController.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "match/rules/BoosterChoice.h"
#include "match/rules/SortColorsRules.h"
#include "progression/GameSkinManager.h"
#include "services/GameAdsManager.h"
#include "ui/BufferButton.h"
#include "ui/ChallengeDialog.h"
#include "ui/CompletedColumnDialog.h"
#include "ui/DialogButtons.h"
#include "ui/TableInterface.h"
#include "voxelart/HoldLayer.h"
#include "voxelart/VoxelArtScene.h"

namespace scenes {

namespace {
using EasyMessageSystem::EventHandler;
using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using Events = EasyMessageSystem::MessageSystemEvents::Game;
using DataKey = ZembrikGames::GameDataManager::DataKey;

// The finger of the autoplay's touches; real fingers start at 0.
constexpr int kFingerId = 7;
constexpr uintptr_t kStatusHandlerKey = 1;
constexpr uintptr_t kBoosterHandlerKey = 2;
// The button objects of the five boosters, by BufferType.
constexpr const char* kBoosterButtonNames[] = {"HintButton", "TurnOverColumnButton", "RobotButton", "FlipTilesButton",
                                               "ReplaceTheTileButton"};
constexpr uintptr_t kLeaveHandlerKey = 3;
// The events that send the player from an ended level to the next load.
constexpr std::string_view kLeaveEvents[] = {Events::ReloadGameScene, Events::ReloadGameSceneWithAd,
                                             Events::LoadVoxelArtScene};
// Frames between two looks for a dialog to answer.
constexpr int kAnswerEveryFrames = 6;

// The level type as --mode names it.
const char* LevelModeName(LevelType type) {
    switch (type) {
        case LevelType::Default:
            return "default";
        case LevelType::SortColors:
            return "sortcolors";
        case LevelType::DoubleMoney:
            return "coins";
    }
    return "default";
}

double Rounded(double value, double scale) { return std::round(value * scale) / scale; }

EventHandler StatusHandler(Autoplay* owner, std::function<void(const EventMessage&)> fn) {
    return EventHandler::FromFunction(std::move(fn), owner, kStatusHandlerKey);
}
EventHandler BoosterHandler(Autoplay* owner, std::function<void(const EventMessage&)> fn) {
    return EventHandler::FromFunction(std::move(fn), owner, kBoosterHandlerKey);
}

std::optional<glm::vec2> ObjectCentre(const engine::GameObject* object) {
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    const auto* rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->ScreenRect().center();
}

// One phase of the built-in player's finger at a screen point.
void SendTouch(glm::vec2 position, engine::TouchPhase phase) {
    engine::Touch touch;
    touch.fingerId = kFingerId;
    touch.position = position;
    touch.phase = phase;
    engine::Context::Current().input().AddOrUpdateTouch(touch);
}

}  // namespace

Autoplay::Autoplay(AutoplaySettings settings) : settings_(std::move(settings)) {
    for (std::string_view name : kLeaveEvents) {
        EventManager::Instance().Register(
            name,
            EventHandler::FromFunction([this](const EventMessage&) { TakeStoredValues(); }, this, kLeaveHandlerKey));
    }
    EventManager::Instance().Register(Events::ChangeGameStatus, StatusHandler(this, [this](const EventMessage& msg) {
                                          OnChangeGameStatus(static_cast<int>(msg.GetParam<GameStatus>()));
                                      }));
    EventManager::Instance().Register(Events::TriggerBuffer,
                                      BoosterHandler(this, [this](const EventMessage&) { ++boostersUsed_; }));
}

Autoplay::~Autoplay() {
    if (engine::Context::TryCurrent()) {
        EventManager::Instance().Unregister(Events::ChangeGameStatus, StatusHandler(this, {}));
        EventManager::Instance().Unregister(Events::TriggerBuffer, BoosterHandler(this, {}));
        for (std::string_view name : kLeaveEvents) {
            EventManager::Instance().Unregister(name, EventHandler::FromFunction({}, this, kLeaveHandlerKey));
        }
    }
}

void Autoplay::Install(engine::Engine& loop) {
    loop.beforeUpdate = [this] { Step(); };
}

double Autoplay::GameTime() const { return engine::Context::Current().time().time; }

void Autoplay::Tap(glm::vec2 screen) {
    SendTouch(screen, engine::TouchPhase::Began);
    touchPosition_ = screen;
    releasePending_ = true;
}

bool Autoplay::TapObject(const engine::GameObject* object) {
    const std::optional<glm::vec2> point = ObjectCentre(object);
    if (point) Tap(*point);
    return point.has_value();
}

void Autoplay::OnSceneLoaded(engine::Scene& scene) {
    // The next load ends the last level's panels: its coins, rank and stage are stored by now.
    FlushLine();
    // Every pointer into the last scene dies with it, whichever way this load goes on.
    ui_ = nullptr;
    voxelArt_ = nullptr;
    std::fill(std::begin(boosterButtons_), std::end(boosterButtons_), nullptr);
    engine::GameObject* object = scene.root().FindDeep("GameController");
    game_ = object ? object->GetComponent<GameController>() : nullptr;
    // A level type chosen for the run: a level of another type (the way back from the sort-colors mode, or
    // the first level of the run) is loaded again as the wanted one.
    if (game_ && !settings_.levelTypes.empty()) {
        GameSceneData& run = GameSceneData::Instance();
        const LevelType wanted = settings_.levelTypes[static_cast<size_t>(endedLevels_) % settings_.levelTypes.size()];
        if (run.CurrentLevelType != wanted && feeSkippedLevel_ != endedLevels_) {
            run.CurrentLevelType = wanted;
            game_ = nullptr;
            engine::Context::Current().scenes().LoadScene("Game");
            return;
        }
    }
    ui_ = game_ ? dynamic_cast<TableInterface*>(game_->Scene.Screen) : nullptr;
    engine::GameObject* voxel = scene.root().FindDeep("VoxelArtScene");
    voxelArt_ = voxel ? voxel->GetComponent<VoxelArtScene>() : nullptr;
    holding_ = false;
    voxelLeaveAt_ = -1.0;
    levelStart_ = GameTime();
    levelStartFrame_ = engine::Context::Current().time().frameCount;
    levelStartUnscaled_ = engine::Context::Current().time().unscaledTime;
    lastPushTime_ = levelStart_;
    lastPushCount_ = 0;
    levelEnded_ = false;
    for (size_t i = 0; i < std::size(kBoosterButtonNames); ++i) {
        engine::GameObject* button = scene.root().FindDeep(kBoosterButtonNames[i]);
        boosterButtons_[i] = button ? button->GetComponent<BufferButton>() : nullptr;
    }
    turnsSinceBooster_ = 0;
    boosterLookedAtPush_ = -1;
    boostersUsed_ = 0;
    checkedPushes_ = -1;
    if (settings_.checkInvariants && game_) checker_.OnSceneLoaded();
}

void Autoplay::OnChangeGameStatus(int status) {
    if (levelEnded_ || !game_) return;
    if (status == static_cast<int>(GameStatus::Win)) EndLevel("Win");
    if (status == static_cast<int>(GameStatus::Fail)) EndLevel("Fail");
}

void Autoplay::EndLevel(const char* result) {
    levelEnded_ = true;
    fallbackReloadAt_ = engine::Context::Current().time().unscaledTime + settings_.fallbackReloadSeconds;
    const GameSceneData& run = GameSceneData::Instance();
    nlohmann::ordered_json line;
    // A field that does not apply to the level is left out: a coin level has no level number, a sort-colors
    // level no computer and so no difficulty.
    if (run.CurrentLevelType != LevelType::DoubleMoney) line["level"] = run.CurrentLevelIndex;
    line["mode"] = LevelModeName(run.CurrentLevelType);
    line["result"] = result;
    line["table"] = std::to_string(game_->Setup.TileCount.x) + "x" + std::to_string(game_->Setup.TileCount.y);
    if (run.CurrentLevelType != LevelType::SortColors) {
        line["difficulty"] = Rounded(game_->Setup.WinControlFactor, 1000.0);
    }
    // The announcement at tap-to-start is not a push.
    line["pushes"] = game_->TotalPushCount() > 0 ? game_->TotalPushCount() - 1 : 0;
    line["game_seconds"] = Rounded(GameTime() - levelStart_, 10.0);
    if (settings_.boosters) line["boosters"] = boostersUsed_;
    // On a level that laid a key: whether this attempt collected it.
    if (game_->CurrentKey()) line["key"] = game_->CollectedTheKey();
    if (run.CurrentLevelType == LevelType::SortColors && game_->Model().Config().LimitedMoves) {
        line["moves_left"] = game_->CurrentMoveInSortColorsLevel();
    }
    pendingLine_ = line.dump();
    pendingTournament_ = run.TournamentMode;
    const std::string_view ended = result;
    wins_ += ended == "Win" ? 1 : 0;
    fails_ += ended == "Fail" ? 1 : 0;
    stalls_ += ended == "Stalled" ? 1 : 0;
    if (settings_.checkInvariants) checker_.OnLevelEnd(result, settings_.acceptRewardedOffers);
    // Mixed play switches the level type only at the next scene load (OnSceneLoaded): switched here, the
    // ended level's own panels would read the next level's type (a coin level's failed panel offered a
    // regular level's skip, which booked level 1).
    ++endedLevels_;
}

void Autoplay::TakeStoredValues() {
    if (pendingLine_.empty() || storedTaken_) return;
    const ZembrikGames::GameDataManager& data = ZembrikGames::GameDataManager::Instance();
    storedCoins_ = data.GetIntValue(DataKey::Currency);
    storedRank_ = data.GetIntValue(DataKey::Rank);
    storedStage_ = data.GetIntValue(DataKey::PlayerMatchStatus);
    storedKeys_ = data.GetIntValue(DataKey::KeyCount);
    const GameSkinManager& skins = GameSkinManager::Instance();
    storedUnlockedSkins_ = static_cast<int>(skins.GetUnlockSkinIds().size());
    storedValidSkins_ = 0;
    for (const std::string& id : skins.SkinIds) storedValidSkins_ += skins.IsSkinValid(id) ? 1 : 0;
    storedBlocks_ = data.GetIntValue(DataKey::VoxelBlock);
    storedTaken_ = true;
}

void Autoplay::FlushLine() {
    if (pendingLine_.empty()) return;
    // Without a way on from the panels (the player's own reload) the values are read now.
    TakeStoredValues();
    nlohmann::ordered_json line = nlohmann::ordered_json::parse(pendingLine_);
    pendingLine_.clear();
    storedTaken_ = false;
    line["coins"] = storedCoins_;
    line["rank"] = storedRank_;
    if (pendingTournament_) line["stage"] = storedStage_;
    line["keys"] = storedKeys_;
    line["skins_unlocked"] = storedUnlockedSkins_;
    line["skins_owned"] = storedValidSkins_;
    line["blocks"] = storedBlocks_;
    lines_.push_back(line.dump());
    if (settings_.out) {
        std::fputs(lines_.back().c_str(), settings_.out);
        std::fputc('\n', settings_.out);
        std::fflush(settings_.out);
    }
    if (settings_.levels > 0 && endedLevels_ >= settings_.levels) done_ = true;
}

bool Autoplay::AnswerDialogs() {
    // Looking for an answer walks every button of the scenes: only while something can be waiting, an
    // overlay, the completed-column notice or the end-of-level panels.
    const bool overlay = ui::PublisherOverlayUp();
    const CompletedColumnDialog* notice = ui_ ? ui_->CompletedColumnDialogRef : nullptr;
    const bool noticeUp = notice && notice->gameObject()->activeInHierarchy();
    // Popups can also stand over the start screen (the store offer covers the Play button).
    const bool startScreen = game_ && !game_->Started();
    if (!overlay && !noticeUp && !levelEnded_ && !startScreen) return false;
    // A person looks again a few times a second, not every frame.
    if (++answerFrames_ % kAnswerEveryFrames != 0) return overlay;
    // A player who never watches adverts gives overlays and dialogs the answer that costs nothing; one who
    // accepts rewarded offers watches them to the end.
    ui::AnswerPolicy policy;
    policy.acceptRewardedOffers = settings_.acceptRewardedOffers;
    if (const std::optional<ui::VisibleButton> answer = ui::ChooseDialogAnswer(policy)) {
        Tap(answer->screenRect.center());
        return true;
    }
    // An overlay still counting down covers the table: nothing under it can be tapped.
    return overlay;
}

bool Autoplay::HumanWaits() const {
    const Me* me = game_->Scene.MeRef;
    return me && me->AcceptInput && !me->FingerBusy() && me->PlayerRef && me->CurrentTile();
}

bool Autoplay::TapColumn() {
    const std::optional<glm::vec2> point = ColumnTapPoint(*game_);
    if (!point) return false;
    Tap(*point);
    ++turnsSinceBooster_;
    return true;
}

bool Autoplay::CanPress(const BufferButton* button) const {
    if (!button || !button->gameObject()->activeInHierarchy() || (button->Mask && button->Mask->activeSelf())) {
        return false;
    }
    if (!ui::FindVisibleButton(button->gameObject()->name)) return false;
    if (button->UsedCount() == 0 || button->Stock() > 0) return true;
    using ZembrikGames::GameDataManager;
    if (GameDataManager::Instance().GetIntValue(GameDataManager::DataKey::Currency) >=
        GameDataManager::Price::GetBufferPrice(button->Type)) {
        return true;
    }
    // Short of coins: only a player who watches adverts presses for one.
    return settings_.acceptRewardedOffers && GameAdsManager::Instance().IsRADValid();
}

bool Autoplay::TapBooster() {
    Me* me = game_->Scene.MeRef;
    if (!me || !me->AcceptInput || me->FingerBusy() || !me->PlayerRef || !me->CurrentTile()) return false;
    // One look a turn: a press that came to nothing (an advert not ready) is not tried again at once.
    const int pushes = game_->TotalPushCount();
    if (boosterLookedAtPush_ == pushes) return false;
    boosterLookedAtPush_ = pushes;
    const Player* opponent = game_->Scene.Players.size() >= 2 ? game_->Scene.Players[1] : nullptr;
    if (!opponent) return false;
    rules::BoosterView view;
    // The duel model holds the table as the rules see it.
    view.Me = &game_->Model().Sides()[rules::HumanSide];
    view.Opponent = &game_->Model().Sides()[rules::ComputerSide];
    view.Current = {me->CurrentTile()->FlagId, me->CurrentTile()->TextureId, me->CurrentTile()->TowardUp};
    view.TurnsSinceLastBooster = turnsSinceBooster_;
    for (size_t i = 0; i < view.Available.size(); ++i) view.Available[i] = CanPress(boosterButtons_[i]);
    const GameConfig& config = GameConfig::Instance();
    rules::RuleSwitches switches;
    switches.JustPush = config.JustPush;
    switches.ShowTopTile = config.ShowTopTile;
    switches.CrushAfterFinishAColumn = config.CrushAfterFinishAColumn;
    const rules::Booster choice = rules::ChooseBooster(view, switches);
    if (choice == rules::Booster::None) return false;
    if (!TapObject(boosterButtons_[static_cast<size_t>(choice)]->gameObject())) return false;
    turnsSinceBooster_ = 0;
    return true;
}

void Autoplay::Step() {
    engine::Context& context = engine::Context::Current();
    if (releasePending_) {
        SendTouch(touchPosition_, engine::TouchPhase::Ended);
        releasePending_ = false;
        return;
    }
    engine::SceneManager& scenes = context.scenes();
    if (scenes.loadCount() != lastLoadCount_) {
        lastLoadCount_ = scenes.loadCount();
        if (engine::Scene* scene = scenes.activeScene()) OnSceneLoaded(*scene);
    }
    if (done_) return;
    if (AnswerDialogs()) return;
    if (voxelArt_) {
        VoxelArtStep();
        return;
    }
    if (levelEnded_) {
        // The end-of-level panel leads to the next load; should none come, the player reloads.
        if (context.time().unscaledTime >= fallbackReloadAt_ && !scenes.loadPending()) scenes.LoadScene("Game");
        return;
    }
    if (!game_) return;

    const int pushes = game_->TotalPushCount();
    if (pushes != lastPushCount_) {
        lastPushCount_ = pushes;
        lastPushTime_ = GameTime();
    }
    const bool overFrames =
        context.time().frameCount - levelStartFrame_ > settings_.levelFrameLimit &&
        context.time().unscaledTime - levelStartUnscaled_ > static_cast<double>(settings_.levelFrameLimit) / 60.0;
    if ((overFrames && game_->CurrentGameStatus() == GameStatus::Playing) ||
        (game_->Started() && game_->CurrentGameStatus() == GameStatus::Playing &&
         (pushes - 1 >= settings_.stallPushes || GameTime() - lastPushTime_ > settings_.idleSeconds))) {
        engine::Log::Info("Autoplay: the level is still running; reported as stalled and played again");
        EndLevel("Stalled");
        fallbackReloadAt_ = context.time().unscaledTime;
        return;
    }
    if (!game_->Started()) {
        if (LeaveUnaffordableChallenge()) return;
        if (const std::optional<glm::vec2> point = StartTapPoint(*game_)) Tap(*point);
        return;
    }
    if (settings_.checkInvariants && pushes != checkedPushes_ && HumanWaits()) {
        checkedPushes_ = pushes;
        checker_.CheckTable(*game_);
    }
    if (settings_.boosters && TapBooster()) return;
    TapColumn();
}

bool Autoplay::LeaveUnaffordableChallenge() {
    const ChallengeDialog* dialog = ui_ && ui_->ChallengeDialog && ui_->ChallengeDialog->activeInHierarchy()
                                        ? ui_->ChallengeDialog->GetComponent<ChallengeDialog>()
                                        : nullptr;
    if (!dialog || ZembrikGames::GameDataManager::Instance().GetIntValue(DataKey::Currency) >= dialog->Price)
        return false;
    engine::SceneManager& scenes = engine::Context::Current().scenes();
    if (scenes.loadPending()) return true;
    // A person without the coins for the fee plays a regular level instead of tapping Play for ever.
    engine::Log::Info("Autoplay: the challenge's fee of " + std::to_string(dialog->Price) +
                      " coins is more than the coins; this level is played as a regular one");
    feeSkippedLevel_ = endedLevels_;
    GameSceneData::Instance().CurrentLevelType = LevelType::Default;
    game_ = nullptr;
    scenes.LoadScene("Game");
    return true;
}

void Autoplay::VoxelArtStep() {
    engine::Context& context = engine::Context::Current();
    const engine::GameObject* surface = voxelArt_->HoldLayerRef ? voxelArt_->HoldLayerRef->gameObject() : nullptr;
    const bool canHold = surface && surface->activeInHierarchy();
    if (holding_) {
        if (canHold) return;
        // The surface went away under the finger: blocks spent or picture done.
        SendTouch(touchPosition_, engine::TouchPhase::Ended);
        holding_ = false;
        // A person watches the picture (and a finished one's coin rain) before going on.
        voxelLeaveAt_ = context.time().unscaledTime + 2.5;
        return;
    }
    if (canHold && voxelLeaveAt_ < 0.0) {
        const std::optional<glm::vec2> at = ObjectCentre(
            voxelArt_->BlocksBirthPositionUIElement ? voxelArt_->BlocksBirthPositionUIElement->gameObject() : nullptr);
        if (!at) return;
        SendTouch(*at, engine::TouchPhase::Began);
        touchPosition_ = *at;
        holding_ = true;
        return;
    }
    if (voxelLeaveAt_ < 0.0) voxelLeaveAt_ = context.time().unscaledTime + 1.0;
    if (context.time().unscaledTime < voxelLeaveAt_ || context.scenes().loadPending()) return;
    if (!TapObject(voxelArt_->ContinueButton)) TapObject(voxelArt_->BackButton);
    voxelLeaveAt_ = context.time().unscaledTime + 2.0;
}

std::optional<glm::vec2> StartTapPoint(const GameController& game) {
    const auto* ui = dynamic_cast<const TableInterface*>(game.Scene.Screen);
    if (game.Started() || !ui) return std::nullopt;
    if (std::optional<glm::vec2> layer = ObjectCentre(ui->TapToStartLayer)) return layer;
    // A sort-colors level starts from the challenge panel's Play button, which pays the entry fee.
    if (ui->ChallengeDialog && ui->ChallengeDialog->activeInHierarchy()) {
        return ObjectCentre(ui->ChallengeDialog->FindDeep("PlayButton"));
    }
    if (ui->SkinDialog && ui->SkinDialog->activeInHierarchy())
        return ObjectCentre(ui->SkinDialog->FindDeep("PlayButton"));
    return std::nullopt;
}

std::optional<glm::vec2> ColumnTapPoint(const GameController& game) {
    const Me* me = game.Scene.MeRef;
    if (!me || !me->AcceptInput || me->FingerBusy() || !me->PlayerRef || !me->CurrentTile()) return std::nullopt;
    const Player& side = *me->PlayerRef;
    // A person taps the forced column when there is one, otherwise any column that takes the tile.
    EngineRandomSource random;
    int column = -1;
    if (GameSceneData::Instance().CurrentLevelType == LevelType::SortColors) {
        // The puzzle is played toward sorted columns; its buffers are kept from push to push.
        static rules::SortColorsSolver solver;
        const rules::Duel& model = game.Model();
        column = solver.ChooseColumn(model.Sides()[rules::HumanSide].CurrentTiles, model.CurrentTile(), random);
    } else {
        column = game.Model().ChooseColumn(rules::HumanSide, rules::ColumnChoice{}, random);
    }
    if (column < 0) return std::nullopt;
    const auto& tiles = side.CurrentTiles[static_cast<size_t>(column)];
    const engine::Camera* camera = engine::Camera::main();
    if (tiles.empty() || !camera) return std::nullopt;
    return glm::vec2(camera->WorldToScreenPoint(tiles[0]->transform().position()));
}
std::vector<LevelType> PlayableLevelTypes() {
    return {LevelType::Default, LevelType::SortColors, LevelType::DoubleMoney};
}

int RunAutoplay(engine::Engine& loop, const AutoplaySettings& settings) {
    Autoplay player(settings);
    player.Install(loop);
    loop.Run(settings.maxFrames, [&player] { return player.Done(); });
    loop.beforeUpdate = nullptr;
    if (loop.quitRequested()) {
        engine::Log::Info("Autoplay: the window was closed after " + std::to_string(player.EndedLevels()) + " levels");
        return 0;
    }
    if (settings.checkInvariants) {
        const InvariantChecker& checker = player.Checker();
        std::fprintf(stderr, "soak: %d levels: %d won, %d lost, %d stalled; %d checks, %d invariant breaks\n",
                     player.EndedLevels(), player.Wins(), player.Fails(), player.Stalls(), checker.Checks(),
                     checker.Breaks());
        for (const std::string& report : checker.Reports()) std::fprintf(stderr, "soak: broken: %s\n", report.c_str());
        if (checker.Breaks() > 0 || player.Stalls() > 0) return 1;
    }
    if (settings.levels > 0 && !player.Done()) {
        engine::Log::Error("Autoplay: the frame limit came after " + std::to_string(player.EndedLevels()) + " of " +
                           std::to_string(settings.levels) + " levels");
        return 1;
    }
    return 0;
}

}  // namespace scenes
