#include "match/GameController.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/Log.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/RandomList.h"
#include "foundation/TimeUtil.h"
#include "match/AI.h"
#include "match/Animator.h"
#include "match/EngineRandomSource.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Presentation.h"
#include "match/Tile.h"
#include "match/TileTemplates.h"
#include "match/TileResourceManager.h"
#include "match/rules/LevelManager.h"
#include "match/rules/PatternRecycler.h"
#include "match/rules/TurnRules.h"
#include "services/GameAdsManager.h"
#include "services/GameAnalysis.h"
#include "ui/AudioManager.h"
#include "ui/CompletedColumnDialog.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::DelayUtil;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {
constexpr float kArrowSpinSeconds = 2.0f;
constexpr float kArrowHumanFirstAngle = 1620.0f;
constexpr float kArrowComputerFirstAngle = 1440.0f;
constexpr float kDropDelay = 2.5f;
constexpr float kTurnDelay = 3.0f;
constexpr float kArrowAwaySeconds = 0.5f;
constexpr float kArrowAwayDistance = 5.0f;
constexpr float kDropSeconds = 0.5f;
constexpr float kDropHeight = 8.0f;
constexpr float kDropSoundDelay = 0.1f;
constexpr float kToCentreSeconds = 0.5f;
constexpr float kConfettiDelay = 0.5f;
constexpr float kVoxelLabelDelay = 1.5f;
constexpr float kVoxelLabelSeconds = 0.5f;
constexpr float kFlightDelay = 2.0f;
constexpr float kFlightSeconds = 0.25f;
constexpr float kFlightStagger = 0.05f;
constexpr float kRaceWidgetHideDelay = 1.5f;
constexpr float kTapToStartAutoDelay = 0.1f;
// The shuffle intro: when each step runs, from its start, and how long its moves take.
constexpr float kIntroFaceDownAt = 1.0f;
constexpr float kIntroTradeAt = 2.0f;
constexpr float kIntroTradeSeconds = 1.0f;
constexpr float kIntroWithdrawAt = 3.5f;
constexpr float kIntroWithdrawSeconds = 1.0f;
constexpr float kIntroDealAt = 4.5f;
constexpr float kIntroClearAt = 4.6f;
constexpr float kIntroArrowSeconds = 0.5f;
constexpr float kIntroStartAt = 5.1f;
// Where the tile containers stand, along their side's forward axis, when the intro begins.
constexpr float kIntroContainerAhead = 0.35f;
constexpr int kTournamentLevelEvery = 10;
const char* const kStartedTypeRegular = "Regular";

const glm::vec3 kWorldUp(0.0f, 1.0f, 0.0f);
const glm::vec3 kWorldLeft(-1.0f, 0.0f, 0.0f);
const glm::vec3 kForward(0.0f, 0.0f, 1.0f);

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetShown(engine::Component* component, bool shown) {
    if (component) component->gameObject()->SetActive(shown);
}

// The local position, along its side's forward axis, at which a tile container begins the shuffle
// intro: 0.35 ahead of the side, but never so far that its front row comes nearer the table centre than
// half a row pitch. On a table whose front rows lie close to the centre, the full 0.35 would lay the two
// sides' front rows over each other.
float IntroContainerAhead(const engine::GameObject& container) {
    const engine::GameObject* side = container.parent();
    if (!side) return kIntroContainerAhead;
    const float sideToCentre = -glm::dot(side->transform().position(), side->transform().forward());
    return std::min(kIntroContainerAhead, sideToCentre - Player::PitchZ * 0.5f);
}

void Publish(std::string_view name) { EventManager::Instance().Notify(name); }

template <class T>
void Publish(std::string_view name, T value) {
    EventManager::Instance().Notify(name, EventMessage(value));
}

}  // namespace

void GameController::Later(Hook hook) {
    // In the order of Hook.
    static constexpr const char* kNames[] = {
        "sort-colors set-up (the sort-colors mode)",
        "coin-level set-up (the coin mode)",
        "booster buttons (the booster stock and buttons)",
        "booster effects (boosters in play)",
        "tile replacement (boosters in play); the turn goes on unchanged",
        "skin selection (the tile skins)",
        "daily rewards check (the daily rewards)",
        "rank set-up (the rank ladder)",
        "tournament set-up (the tournament)",
        "key placement and flight (keys and chests)",
        "coin stacks (the coin mode)",
        "store offers (purchases)",
    };
    static_assert(std::size(kNames) == static_cast<size_t>(Hook::Count));
    const auto index = static_cast<size_t>(hook);
    if (laterLogged_[index]) return;
    laterLogged_[index] = true;
    ZembrikGames::Log::i(std::string("GameController: ") + kNames[index] + " comes with its own subsystem later; skipped");
}

// --- Wake and first frame ---

void GameController::Awake() {
    RegisterEvent(Events::ReloadGameScene, &GameController::ReloadGameScene);
    RegisterEvent(Events::ReloadGameSceneWithAd, &GameController::ReloadGameSceneWithAd);
    RegisterEvent(Events::LoadVoxelArtScene, &GameController::LoadVoxelArtScene);
    RegisterEvent(Events::ChangeGameStatus, &GameController::ChangeGameStatus);
    RegisterEvent(Events::OnPushTile, &GameController::OnPushTile);
    RegisterEvent(Events::OnPushedTile, &GameController::OnPushedTile);
    RegisterEvent(Events::OnPlayerFinish, &GameController::OnPlayerFinish);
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
    RegisterEvent(Events::TurnPlayer, &GameController::TurnPlayer);
    RegisterEvent(Events::OnPlayerPushedTile, &GameController::OnPlayerPushedTile);
    RegisterEvent(Events::OnPlayerFinishColumn, &GameController::OnPlayerFinishColumn);
    RegisterEvent(Events::NextPlayer, &GameController::NextPlayer);
    RegisterEvent(Events::UpdatePurchaseStatus, &GameController::UpdatePurchaseStatus);

    GameSceneData& run = GameSceneData::Instance();
    GameDataManager& data = GameDataManager::Instance();
    run.Reset();
    run.KeyCount = data.GetIntValue(DataKey::KeyCount);
    if (ForceLevelMode) run.CurrentLevelType = TargetForceLevelMode;
    switch (run.CurrentLevelType) {
        case LevelType::DoubleMoney:
            WinControlFactor = 0.1f;
            ZembrikGames::Log::i(std::to_string(run.CurrentLevelIndex) + " WinControlFactor:" +
                                 std::to_string(WinControlFactor));
            break;
        case LevelType::SortColors: {
            run.CurrentLevelIndex = data.GetIntValue(DataKey::NextSortColorsLevel);
            const int step = (run.CurrentLevelIndex - data.GetIntValue(DataKey::ChallengeBeginLevel)) % 5;
            run.CurrentChallengeProgressIndex = step < 0 ? step + 5 : step;
            break;
        }
        case LevelType::Default:
            run.CurrentLevelIndex = data.GetIntValue(DataKey::NextLevel);
            if (run.CurrentLevelIndex % kTournamentLevelEvery == 0) {
                run.TournamentMode = true;
                run.TournamentModeStatus = data.GetIntValue(DataKey::PlayerMatchStatus);
            }
            ProcessDifficultyForDefaultLevels();
            break;
    }
    if (run.LevelIndexOnRun < 0) run.LevelIndexOnRun = data.GetIntValue(DataKey::NextLevel);
}

void GameController::ProcessDifficultyForDefaultLevels() {
    const GameSceneData& run = GameSceneData::Instance();
    tournamentStage_ = GameDataManager::Instance().GetIntValue(DataKey::PlayerMatchStatus);
    if (WinControlFactor < 0.0f) {
        EngineRandomSource random;
        const rules::LevelManager& policy = engine::Context::Current().Service<rules::LevelManager>();
        WinControlFactor =
            policy.Manager->GetDifficulty(run.CurrentLevelIndex, run.TournamentMode, tournamentStage_, random);
    }
    ZembrikGames::Log::i(std::to_string(run.CurrentLevelIndex) + " WinControlFactor:" +
                         std::to_string(WinControlFactor));
}

void GameController::Start() {
    engine::Context::Current().time().targetFrameRate = 60;
    // The controller's own touches have no effect on play: the human side reads its own input.
    playerInput_.OnTouchDown = [](glm::vec3) {};
    playerInput_.OnTouchUp = [](glm::vec3) {};
    playerInput_.OnTouchMove = [](glm::vec3) {};
    if (Players.size() < 2 || !Players[0] || !Players[1]) {
        ZembrikGames::Log::e("GameController: the scene needs two sides; the level cannot be set up");
        SetEnabled(false);
        return;
    }
    const auto pass = [this](Player* side) { PassTurn(side); };
    if (MeRef) MeRef->OnNoPushPossible = pass;
    if (AIRef) AIRef->OnNoPushPossible = pass;

    if (AutoInitCamera) InitCamera();
    const GameSceneData& run = GameSceneData::Instance();
    switch (run.CurrentLevelType) {
        case LevelType::DoubleMoney:
            Later(Hook::CoinLevel);
            break;
        case LevelType::SortColors:
            Later(Hook::SortColorsLevel);
            break;
        case LevelType::Default:
            if (ShowShuffleAnimation) {
                PlayShuffleAnimation();
            } else {
                InitDefaltLevel();
            }
            break;
    }
    if (NeedInitDesk) InitDesk();
    AudioManager& audio = AudioManager::Instance();
    audio.RefreshVibrateStatus();
    audio.RefreshVolumeStatus();
    SetShown(TournamentLabel, run.TournamentMode);
    SetShown(TournamentLogo, run.TournamentMode);
    SetShown(LockInTournamentButton, !run.TournamentMode);
    const int stage = GameDataManager::Instance().GetIntValue(DataKey::PlayerMatchStatus);
    const char* title = stage == 1 ? "Semi-Final" : stage == 2 ? "Final" : "Quarter";
    if (TitleInTournamentButton) TitleInTournamentButton->text = title;
    if (TitleInTournamentLabel) TitleInTournamentLabel->text = title;
    if (TapToStartAuto && !ShowShuffleAnimation) {
        StartCoroutine(DelayUtil::Delay(kTapToStartAutoDelay, [this] { TapToStart(); }));
    }
}

void GameController::Update() {
    ReadDeveloperKeys();
    playerInput_.TouchInput();
    MoveClickFinger();
    // The challenge timer text is shown here once the sort-colors challenge has its timer.
}

void GameController::ReadDeveloperKeys() {
    const engine::Input& input = engine::Context::Current().input();
    if (input.GetKeyDown(engine::Key::B)) Debug("PreviousLevel");
    if (input.GetKeyDown(engine::Key::N)) Debug("NextLevel");
    if (input.GetKeyDown(engine::Key::R)) LoadGameScene();
    if (input.GetKeyDown(engine::Key::A)) Debug("AddCoins");
    if (input.GetKeyDown(engine::Key::F)) Debug("Win");
    if (input.GetKeyDown(engine::Key::H)) ZembrikGames::TimeUtil::HourOffset() += 1;
    if (input.GetKeyDown(engine::Key::M)) ZembrikGames::TimeUtil::MinuteOffset() += 1;
    if (input.GetKeyDown(engine::Key::T)) {
        GameSceneData::Instance().CurrentLevelType = LevelType::DoubleMoney;
        LoadGameScene();
    }
}

void GameController::MoveClickFinger() {
    if (!ClickFingerRectTransform || !ClickFingerRectTransform->gameObject()->activeInHierarchy()) return;
    const engine::Input& input = engine::Context::Current().input();
    bool pressed = input.GetMouseButtonDown(0);
    bool released = input.GetMouseButtonUp(0);
    glm::vec2 pointer = input.mousePosition();
    if (input.touchCount() > 0) {
        const engine::Touch& touch = input.GetTouch(0);
        pointer = touch.position;
        pressed = pressed || touch.phase == engine::TouchPhase::Began;
        released = released || touch.phase == engine::TouchPhase::Ended;
    }
    engine::GameObject* finger = ClickFingerRectTransform->gameObject();
    if (auto* animator = finger->GetComponent<Animator>()) {
        if (pressed) animator->SetTrigger("TouchDown");
        if (released) animator->SetTrigger("TouchUp");
    }
    const engine::Canvas* canvas = finger->GetComponentInParent<engine::Canvas>();
    const engine::GameObject* parent = finger->parent();
    const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!canvas || !parentRect) return;
    // The finger is anchored at its parent's centre: its position is the pointer relative to that centre.
    const glm::vec2 local = canvas->ScreenToCanvas(pointer) - parentRect->CanvasRect().center();
    ClickFingerRectTransform->SetAnchor(glm::vec2(0.5f));
    ClickFingerRectTransform->anchoredPosition = local;
}

void GameController::LoadGameScene() const { engine::Context::Current().scenes().LoadScene("Game"); }

// --- Regular level set-up ---

void GameController::InitDefaltLevel() {
    GameSceneData& run = GameSceneData::Instance();
    InitTileCountForDefaultLevel();
    InitTilesForRegularGameplay(run.CurrentLevelIndex == 1);
    InitEmptyTile();
    if (currentTile_) currentTile_->gameObject()->SetActive(false);
    if (run.LevelIndexOnRun < 2 || !CheckDailyRewards()) InitUIForDefaultLevelDelay();
    InitAIInfo();
    if (!run.TournamentMode) Later(Hook::Rank);
    Later(Hook::Tournament);
    if (run.CurrentLevelIndex > 2 && !run.TournamentMode && run.CurrentLevelIndex % 2 == 1) Later(Hook::Key);
    Publish(Events::CheckoutRaceEvent);
}

void GameController::InitTileCountForDefaultLevel() {
    GameSceneData& run = GameSceneData::Instance();
    if (TileCount.x < 0) {
        EngineRandomSource random;
        const rules::LevelManager& policy = engine::Context::Current().Service<rules::LevelManager>();
        const rules::Vector2Int size =
            policy.Manager->GetTileCount(run.CurrentLevelIndex, run.TournamentMode, tournamentStage_, random);
        TileCount = {size.x, size.y};
    }
    if (run.ForceTileCount.x > 0) {
        TileCount = run.ForceTileCount;
        run.ForceTileCount = {0, 0};
    }
    if (AutoInitCamera) InitCameraForTileCount();
}

void GameController::InitTilesForRegularGameplay(bool newPlayerLevel) { DealBothSides(false, newPlayerLevel); }

void GameController::GenerateSortedTiles() { DealBothSides(true, false); }

void GameController::DealBothSides(bool sorted, bool newPlayerLevel) {
    const GameConfig& config = GameConfig::Instance();
    rules::RuleSwitches switches;
    switches.JustPush = config.JustPush;
    switches.ShowTopTile = config.ShowTopTile;
    switches.CrushAfterFinishAColumn = config.CrushAfterFinishAColumn;

    rules::DealSettings settings;
    settings.TileCount = {TileCount.x, TileCount.y};
    settings.WinControlFactor = WinControlFactor;
    settings.FlagIds = FlagIds;
    settings.NewPlayerLevel = newPlayerLevel;
    if (FlagIds.empty()) {
        const std::string skin = GameDataManager::Instance().GetStringValue(DataKey::CurrentSkin);
        int flag = 0;
        const auto [end, error] = std::from_chars(skin.data(), skin.data() + skin.size(), flag);
        if (error != std::errc() || end != skin.data() + skin.size() || flag < 1) {
            ZembrikGames::Log::e("GameController: the stored skin \"" + skin +
                                 "\" is not a tile set id; playing tile set 1");
            flag = 1;
        }
        MeFlagId = flag;
        settings.MeFlagId = flag;
    }
    EngineRandomSource random;
    if (sorted) {
        dealer_.GenerateSortedTiles(settings, switches, random, deal_);
    } else {
        dealer_.InitTilesForRegularGameplay(settings, switches, random, deal_);
    }
    if (FlagIds.empty()) FlagIds.assign(deal_.FlagIds.begin(), deal_.FlagIds.end());
    Players[0]->Init(FlagIds[0], deal_.Human, deal_.TowardUp);
    Players[1]->Init(FlagIds[1], deal_.Computer, deal_.TowardUp);
}

void GameController::InitEmptyTile() {
    const engine::GameObject* tileTemplate = Players[0]->TileTemplate;
    if (!tileTemplate) {
        ZembrikGames::Log::e("GameController: no tile template; the level has no start tile");
        return;
    }
    engine::GameObject* object = engine::Instantiate(*tileTemplate, nullptr, true);
    Tile* tile = object ? object->GetComponent<Tile>() : nullptr;
    if (!tile) {
        ZembrikGames::Log::e("GameController: the tile template has no Tile component");
        return;
    }
    object->name = "CurrentTile";
    object->transform().SetPosition(glm::vec3(0.0f));
    tile->FlagId = 0;
    tile->TextureId = 0;
    tile->TowardUp = true;
    tile->Refresh();
    currentTile_ = tile;
}

void GameController::InitAIInfo() {
    engine::Random& random = engine::Context::Current().random();
    if (AIFlag && !FlagSprites.empty()) {
        AIFlag->sprite = FlagSprites[static_cast<size_t>(random.Range(0, static_cast<int>(FlagSprites.size())))];
    }
    if (NameInAIStatus) NameInAIStatus->text = GameDataManager::Name::GetRandomName();
}

bool GameController::CheckDailyRewards() {
    Later(Hook::DailyRewards);
    return false;
}

void GameController::InitUIForDefaultLevelDelay() {
    // One frame later: the canvas and camera have then taken their first-frame placement.
    engine::Routine routine;
    routine.step = [this, waited = false](const engine::Time&) mutable {
        if (!waited) {
            waited = true;
            return false;
        }
        InitUIForDefaultLevel();
        return true;
    };
    StartCoroutine(std::move(routine));
}

void GameController::InitUIForDefaultLevel() {
    const GameSceneData& run = GameSceneData::Instance();
    if (FlagIds.size() >= 2) {
        if (TileResourceManager* catalog = TileResourceManager::Instance()) {
            if (IconInMeStatus) IconInMeStatus->sprite = catalog->GetTileIcon(FlagIds[0]);
            if (TargetInMeStatus) TargetInMeStatus->text = catalog->GetTitleName(FlagIds[0]);
            if (IconInAIStatus) IconInAIStatus->sprite = catalog->GetTileIcon(FlagIds[1]);
            if (TargetInAIStatus) TargetInAIStatus->text = catalog->GetTitleName(FlagIds[1]);
        }
    }
    if (NeedChangeStatusPosition) {
        const Presentation::StatusPoints points = Presentation::StatusLabelPoints(TileCount, Tile::Size);
        PlaceOnCanvas(MeStatus, WorldToCanvas(CanvasRef, points.me));
        PlaceOnCanvas(AIStatus, WorldToCanvas(CanvasRef, points.ai));
    }
    const Presentation::StartScreen screen = Presentation::StartScreenFor(run.CurrentLevelIndex, GameConfig::Instance());
    SetShown(TapToStartLayer, screen.tapToStartLayer);
    SetShown(SkinDialog, screen.skinDialog);
    SetShown(SortColorsModeButton, screen.sortColorsModeButton);
    SetShown(CoinModeButton, screen.coinModeButton);
    SetShown(VoxelArtButton, screen.voxelArtButton);
    SetShown(TournamentButton, screen.tournamentButton);
}

void GameController::PlaceOnCanvas(engine::RectTransform* label, glm::vec2 position) const {
    if (!label) return;
    if (!CanvasRef) {
        label->anchoredPosition = position;
        return;
    }
    // Beside a wide table the point can lie near the screen edge or over the outer columns: the label is
    // fitted whole on screen and off every tile where the sides rest in play.
    std::vector<engine::Rect> rows;
    for (const Player* side : Players) {
        if (!side) continue;
        const int n = TileCount.x;
        const glm::vec3 rest = -kForward * TilesContainerRestBack;
        const glm::vec3 half(Tile::Size.x * 0.5f, TileThickness * 0.5f, Tile::Size.y * 0.5f);
        for (int row = 0; row < TileCount.y; ++row) {
            const glm::vec3 first = rest + Player::LayoutPosition(0, row, n);
            const glm::vec3 last = rest + Player::LayoutPosition(n - 1, row, n);
            engine::Rect box{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(-std::numeric_limits<float>::max())};
            for (const glm::vec3 end : {first - half, last + half}) {
                for (const float y : {-half.y, half.y}) {
                    for (const float dz : {-half.z, half.z}) {
                        const glm::vec3 corner(end.x, y, first.z + dz);
                        const glm::vec2 at = WorldToCanvas(CanvasRef, side->transform().TransformPoint(corner));
                        box.min = glm::min(box.min, at);
                        box.max = glm::max(box.max, at);
                    }
                }
            }
            rows.push_back(box);
        }
    }
    const Presentation::LabelFit fit =
        Presentation::FitStatusLabel(position, label->sizeDelta, CanvasRef->CanvasSize(), rows, label == MeStatus);
    label->anchoredPosition = fit.position;
    label->transform().localScale = glm::vec3(fit.scale, fit.scale, 1.0f);
}

glm::vec2 GameController::WorldToCanvas(const engine::Canvas* canvas, const glm::vec3& worldPosition) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !canvas) return glm::vec2(0.0f);
    return Presentation::WorldToCanvas(*canvas, *camera, worldPosition);
}

void GameController::InitCamera() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const Presentation::ScreenFraming framing =
        Presentation::FrameForScreen(GameSceneData::Instance().CurrentLevelType, FieldOfViewForRegularLevels,
                                     FieldOfViewForSortColorsLevels, engine::Context::Current().input().screenSize);
    camera->fieldOfView = framing.fieldOfView;
    if (framing.canvasMatchHeight && CanvasRef) CanvasRef->matchWidthOrHeight = 1.0f;
}

void GameController::InitCameraForTileCount() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    glm::vec3 position = camera->transform().position();
    position.z = Presentation::TableCameraZ(TileCount);
    camera->transform().SetPosition(position);
    const Presentation::TableFraming framing =
        Presentation::FrameForTileCount(FieldOfViewForRegularLevels, camera->fieldOfView, TileCount);
    FieldOfViewForRegularLevels = framing.fieldOfViewPair;
    camera->fieldOfView = framing.fieldOfView;
}

void GameController::InitDesk() {
    if (!DeskRenderer) return;
    const GameSceneData& run = GameSceneData::Instance();
    switch (Presentation::DeskLookFor(run.CurrentLevelType, run.TournamentMode)) {
        case Presentation::DeskLook::DoubleMoney:
            if (DoubleMoneyDeskMaterial) DeskRenderer->material = DoubleMoneyDeskMaterial;
            break;
        case Presentation::DeskLook::SortColors:
            if (SortColorsDeskMaterial) DeskRenderer->material = SortColorsDeskMaterial;
            break;
        case Presentation::DeskLook::Trophy:
            if (TrophyDeskMaterial) DeskRenderer->material = TrophyDeskMaterial;
            return;
        case Presentation::DeskLook::Colored: {
            const int index = Presentation::DeskColorIndex(run.CurrentLevelIndex, static_cast<int>(DeskColors.size()));
            if (index >= 0) {
                // The desk's own material, so no other renderer changes colour with it.
                auto own = DeskRenderer->material ? std::make_shared<engine::Material>(*DeskRenderer->material)
                                                  : std::make_shared<engine::Material>();
                own->color = DeskColors[static_cast<size_t>(index)];
                DeskRenderer->material = own;
            }
            break;
        }
    }
    engine::Transform& desk = DeskRenderer->transform();
    glm::vec3 angles = glm::degrees(glm::eulerAngles(desk.localRotation));
    angles.y = Presentation::DeskYAngle(engine::Context::Current().random());
    desk.SetLocalEulerAngles(angles);
}

void GameController::PlayShuffleAnimation() {
    SetShown(Arrow, false);
    if (Arrow) arrowScale_ = Arrow->transform().localScale;
    InitTileCountForDefaultLevel();
    GenerateSortedTiles();
    introTiles_.clear();
    for (Player* side : Players) {
        for (const auto& column : side->CurrentTiles) {
            introTiles_.insert(introTiles_.end(), column.begin(), column.end());
        }
        if (side->TilesContainer) {
            side->TilesContainer->transform().localPosition = kForward * IntroContainerAhead(*side->TilesContainer);
        }
    }

    // Each step at its time from the start of the intro, in order.
    struct Step {
        float at;
        void (GameController::*run)();
    };
    static constexpr Step kSteps[] = {
        {kIntroFaceDownAt, &GameController::TurnIntroTilesFaceDown},
        {kIntroTradeAt, &GameController::TradeIntroTilePlaces},
        {kIntroWithdrawAt, &GameController::WithdrawTilesContainers},
        {kIntroDealAt, &GameController::DealAfterIntro},
        {kIntroClearAt, &GameController::ClearIntroTiles},
    };
    engine::Routine routine;
    routine.step = [this, elapsed = 0.0, next = size_t{0}](const engine::Time& time) mutable {
        elapsed += time.deltaTime;
        while (next < std::size(kSteps) && elapsed + 1e-6 >= kSteps[next].at) (this->*kSteps[next++].run)();
        if (next < std::size(kSteps) || elapsed + 1e-6 < kIntroStartAt) return false;
        StartCoroutine(DelayUtil::Delay(kTapToStartAutoDelay, [this] { TapToStart(); }));
        return true;
    };
    StartCoroutine(std::move(routine));
}

void GameController::TurnIntroTilesFaceDown() {
    for (Tile* tile : introTiles_) tile->Rotate(true);
}

void GameController::TradeIntroTilePlaces() {
    ZembrikGames::RandomList::Shuffle(introTiles_);
    // Each tile of a pair flies in from its partner's place to its own, so the two visibly trade places.
    for (size_t k = 0; k + 1 < introTiles_.size(); k += 2) {
        engine::GameObject* a = introTiles_[k]->gameObject();
        engine::GameObject* b = introTiles_[k + 1]->gameObject();
        const glm::vec3 placeA = a->transform().position();
        const glm::vec3 placeB = b->transform().position();
        a->transform().SetPosition(placeB);
        b->transform().SetPosition(placeA);
        engine::tween::Move(a, placeA, kIntroTradeSeconds).SetEase(engine::Ease::OutCubic);
        engine::tween::Move(b, placeB, kIntroTradeSeconds).SetEase(engine::Ease::OutCubic);
    }
}

void GameController::WithdrawTilesContainers() {
    for (Player* side : Players) {
        if (!side->TilesContainer) continue;
        engine::tween::MoveLocal(side->TilesContainer, -kForward * TilesContainerRestBack, kIntroWithdrawSeconds)
            .SetEase(engine::Ease::OutCubic);
    }
}

void GameController::DealAfterIntro() {
    // The intro tiles stay on the table a moment longer, under the real deal that takes their places.
    for (Player* side : Players) {
        for (engine::GameObject* tip : side->PushTips) {
            if (tip) engine::Destroy(tip);
        }
        side->PushTips.clear();
        side->CurrentTiles.clear();
    }
    InitDefaltLevel();
}

void GameController::ClearIntroTiles() {
    for (Tile* tile : introTiles_) engine::Destroy(tile->gameObject());
    introTiles_.clear();
    if (!Arrow) return;
    Arrow->SetActive(true);
    Arrow->transform().localScale = glm::vec3(0.0f);
    engine::tween::Scale(Arrow, arrowScale_, kIntroArrowSeconds).SetEase(engine::Ease::OutCubic);
}

// --- Start of play ---

void GameController::OnTapToStart() { TapToStart(); }

void GameController::TapToStart() {
    // The layer and the skins panel's Play button can both be pressed; one start per level.
    if (started_) return;
    started_ = true;
    currentGameStatus_ = GameStatus::Playing;
    for (engine::GameObject* object :
         {TapToStartLayer, SkinDialog, SortColorsModeButton, CoinModeButton, ChallengeDialog, VoxelArtButton,
          TournamentLabel, TournamentButton, DoubleMoneyLabel, DoubleMoneyBackButton, SettingButton}) {
        SetShown(object, false);
    }
    Publish(Events::OnPushedTile, currentTile_);
    switch (GameSceneData::Instance().CurrentLevelType) {
        case LevelType::Default:
        case LevelType::DoubleMoney:
            TapToStartInDefaultLevel();
            break;
        case LevelType::SortColors:
            Later(Hook::SortColorsLevel);
            break;
    }
}

void GameController::TapToStartInDefaultLevel() {
    const GameSceneData& run = GameSceneData::Instance();
    EngineRandomSource random;
    const int first = rules::TurnRules::FirstSide(run.CurrentLevelIndex, random);
    Player* firstSide = Players[static_cast<size_t>(first)];
    currentPlayer_ = firstSide;

    preMakeSoundArrowAngle_ = 0;
    const float endAngle = first == rules::HumanSide ? kArrowHumanFirstAngle : kArrowComputerFirstAngle;
    engine::tween::Float(gameObject(), 0.0f, endAngle, kArrowSpinSeconds, [this](float angle) { RotateArrow(angle); })
        .SetEase(engine::Ease::OutCirc);

    StartCoroutine(DelayUtil::Delay(kDropDelay, [this, first] {
        if (Arrow) {
            engine::tween::Move(Arrow, Arrow->transform().position() + kWorldLeft * kArrowAwayDistance,
                                kArrowAwaySeconds)
                .SetEase(engine::Ease::OutCirc);
        }
        if (!currentTile_) return;
        engine::GameObject* tile = currentTile_->gameObject();
        tile->SetActive(true);
        const glm::vec3 place = tile->transform().position();
        tile->transform().SetPosition(place + kWorldUp * kDropHeight);
        engine::tween::Move(tile, place, kDropSeconds).SetEase(engine::Ease::OutBounce);
        if (GameConfig::Instance().ShowTopTile) {
            const int flag = FlagIds[static_cast<size_t>(first)];
            currentTile_->FlagId = flag;
            currentTile_->TextureId = 0;
            currentTile_->Refresh();
            bool replaced = false;
            for (Player* side : Players) {
                for (auto& column : side->CurrentTiles) {
                    for (Tile* t : column) {
                        if (replaced || t->FlagId != flag || t->TextureId != 0) continue;
                        t->FlagId = 0;
                        t->TextureId = 0;
                        t->Refresh();
                        if (t->TileModelBottomRenderer) {
                            t->TileModelBottomRenderer->material = Players[static_cast<size_t>(first)]->TileColorMaterial;
                        }
                        replaced = true;
                    }
                }
            }
        }
        StartCoroutine(DelayUtil::Delay(kDropSoundDelay, [] { AudioManager::Instance().OnTileDrop(); }));
    }));

    StartCoroutine(DelayUtil::Delay(kTurnDelay, [this, firstSide] {
        SetShown(Arrow, false);
        Publish(Events::TurnPlayer, firstSide);
        ShowHighlight();
        const bool human = firstSide == Human();
        SetBufferButtonsVisiable(true);
        SetBufferButtonsStatus(human);
        ProcessGuide();
    }));

    if (MeStatus) SetShown(MeStatus, true);
    if (AIStatus) SetShown(AIStatus, true);
    GameAnalysis& analysis = GameAnalysis::Instance();
    analysis.OnLevelStart(run.CurrentLevelIndex, run.RetryLevel);
    if (run.TournamentMode) {
        analysis.TournamentLevelStarted(run.CurrentLevelIndex, run.TournamentModeStatus + 1, kStartedTypeRegular);
    }
    if (run.CurrentLevelType == LevelType::Default) {
        analysis.MiniLevelStarted(run.CurrentLevelIndex, TileCount.x * TileCount.y,
                                  static_cast<int>(Human()->FinishedTextureIds.size()) + 1);
    }
}

void GameController::RotateArrow(float angle) {
    if (Arrow) Arrow->transform().SetRotation(glm::angleAxis(glm::radians(angle), kWorldUp));
    if (angle - static_cast<float>(preMakeSoundArrowAngle_) >= 180.0f) {
        AudioManager::Instance().OnSpin();
        preMakeSoundArrowAngle_ = static_cast<int>(std::floor(angle / 180.0f)) * 180;
    }
}

// --- The turn loop ---

void GameController::OnPushTile(const EventMessage& msg) {
    if (msg.GetParam<Player*>() == Human()) SetBufferButtonsStatus(false);
}

void GameController::OnPushedTile(const EventMessage& msg) {
    Tile* tile = msg.GetParam<Tile*>();
    totalPushCount_ += 1;
    if (tile && tile != currentTile_) {
        currentTile_ = tile;
        engine::tween::Move(tile->gameObject(), glm::vec3(0.0f), kToCentreSeconds)
            .SetEase(engine::Ease::OutCubic)
            .OnComplete([this] { OnMoveThePushedTileToCenterFinish(); });
        if (!tile->TowardUp) tile->Rotate(true);
    }
    SetShown(GuideText, false);
    const GameSceneData& run = GameSceneData::Instance();
    if (run.CurrentLevelType == LevelType::SortColors && GameConfig::Instance().EnableLimitedMoves &&
        currentMoveInSortColorsLevel_ > 0 && totalPushCount_ > 1) {
        currentMoveInSortColorsLevel_ -= 1;
    }
    // The pot's payout to the side that pushed belongs to the coin mode's stacks.
    if (run.CurrentLevelType == LevelType::DoubleMoney) Later(Hook::CoinStacks);
}

void GameController::OnMoveThePushedTileToCenterFinish() {
    if (!currentTile_ || currentTile_->FlagId == Human()->FlagId || currentTile_->FlagId == 0 ||
        !needReplaceCurrentTile_) {
        DecideNextPlayer();
        return;
    }
    Later(Hook::ReplaceTile);
    needReplaceCurrentTile_ = false;
    DecideNextPlayer();
}

void GameController::DecideNextPlayer() {
    const int robot = RobotCounter();
    if (RobotCounterInMeStatus) RobotCounterInMeStatus->text = std::to_string(robot);
    if (robot <= 0) {
        SetShown(YouInMeStatus, true);
        SetShown(RobotInMeStatus, false);
        SetShown(RobotCounterInMeStatus, false);
    }
    if (currentGameStatus_ != GameStatus::Playing) return;
    if (winner_) {
        GotWinner();
        return;
    }
    const GameSceneData& run = GameSceneData::Instance();
    if (run.CurrentLevelType == LevelType::SortColors && GameConfig::Instance().EnableLimitedMoves &&
        totalPushCount_ > 1 && currentMoveInSortColorsLevel_ == 0) {
        currentGameStatus_ = GameStatus::Fail;
        Publish(Events::ChangeGameStatus, GameStatus::Fail);
        return;
    }
    if (run.CurrentLevelIndex == 1 || !currentTileOfPlayerFinishedColumn_) {
        NextOne();
        return;
    }
    ShowCompletedColumnDialog();
    currentTileOfPlayerFinishedColumn_ = nullptr;
}

void GameController::NextOne() {
    if (!currentTile_) return;
    if (currentTile_->FlagId != 0) {
        bool found = false;
        for (Player* side : Players) {
            if (side->FlagId != currentTile_->FlagId) continue;
            Publish(Events::TurnPlayer, side);
            currentPlayer_ = side;
            found = true;
        }
        if (!found) {
            ZembrikGames::Log::e("GameController: the current tile carries flag " +
                                 std::to_string(currentTile_->FlagId) + ", which no side plays");
        }
    } else {
        Publish(Events::TurnPlayer, currentPlayer_);
    }
    ShowHighlight();
    SetBufferButtonsStatus(currentPlayer_ == Human() && RobotCounter() <= 0);
    ProcessGuide();
}

void GameController::PassTurn(Player* side) {
    if (currentGameStatus_ != GameStatus::Playing) return;
    Player* other = side == Human() ? Computer() : Human();
    currentPlayer_ = other;
    Publish(Events::TurnPlayer, other);
    ShowHighlight();
    SetBufferButtonsStatus(other == Human() && RobotCounter() <= 0);
}

void GameController::ShowHighlight() {
    SetShown(HighlightInMeStatus, currentPlayer_ == Human());
    SetShown(HighlightInAIStatus, currentPlayer_ == Computer());
}

int GameController::RobotCounter() const { return MeRef ? MeRef->RobotCounter : 0; }

void GameController::ProcessGuide() {
    if (GameSceneData::Instance().CurrentLevelType == LevelType::SortColors) {
        ProcessGuideForSortColorsLevel();
    } else {
        ProcessGuideForDefaultLevel();
    }
}

void GameController::ProcessGuideForDefaultLevel() { ShowGuideText(LevelType::Default); }

void GameController::ProcessGuideForSortColorsLevel() { ShowGuideText(LevelType::SortColors); }

void GameController::ShowGuideText(LevelType type) {
    if (GameSceneData::Instance().CurrentLevelIndex != 1 || !GuideText) return;
    if (const auto text = Presentation::GuideText(type, totalPushCount_)) {
        GuideText->text = *text;
        SetShown(GuideText, true);
    }
}

void GameController::NextPlayer() { NextOne(); }

void GameController::OnPlayerFinish(const EventMessage& msg) { winner_ = msg.GetParam<Player*>(); }

void GameController::OnPlayerPushedTile() { playerPushedTileCounter_ += 1; }

void GameController::OnPlayerFinishColumn(const EventMessage& msg) {
    currentTileOfPlayerFinishedColumn_ = msg.GetParam<Tile*>();
}

void GameController::ShowCompletedColumnDialog() {
    Tile* tile = currentTileOfPlayerFinishedColumn_;
    if (!CompletedColumnDialogRef || !tile) {
        NextOne();
        return;
    }
    const bool mine = tile->FlagId == Human()->FlagId;
    const std::string name = mine ? "YOU" : (NameInAIStatus ? NameInAIStatus->text : std::string());
    CompletedColumnDialogRef->Show(name, tile, mine);
}

// --- A finished column ---

void GameController::OnCharacterFinishedAColumn(const EventMessage& msg) {
    const Tile* finished = msg.GetParam<Tile*>();
    if (!finished) return;
    Player* human = Human();
    Player* computer = Computer();
    rules::PatternRecycler::CollectOpenPatterns(TileCount.x, human->FinishedTextureIds, openPatterns_);
    human->ChangeCheatTiles(finished, openPatterns_, computer->FlagId);
    computer->ChangeCheatTiles(finished, openPatterns_, human->FlagId);
    if (currentTile_) {
        EngineRandomSource random;
        if (rules::PatternRecycler::RepatternCurrentTile(*currentTile_, finished->FlagId, finished->TextureId,
                                                         openPatterns_, human->FlagId, computer->FlagId, random)) {
            currentTile_->Refresh();
        }
    }
    const GameSceneData& run = GameSceneData::Instance();
    if (run.CurrentLevelType != LevelType::Default) return;
    const int finishedCount = static_cast<int>(human->FinishedTextureIds.size());
    const int boardSize = TileCount.x * TileCount.y;
    GameAnalysis& analysis = GameAnalysis::Instance();
    analysis.MiniLevelCompleted(run.CurrentLevelIndex, boardSize, finishedCount);
    if (!winner_) analysis.MiniLevelStarted(run.CurrentLevelIndex, boardSize, finishedCount + 1);
}

// --- End of the level ---

void GameController::GotWinner() {
    if (endSequenceRun_) return;
    endSequenceRun_ = true;
    const float t = winner_->RotateForWin();
    AudioManager::Instance().PrepareWin();
    if (winner_ == Human()) {
        currentGameStatus_ = GameStatus::Win;
        StartCoroutine(DelayUtil::Delay(t + kConfettiDelay, [this] {
            if (ConfettiRef) ConfettiRef->Play();
            AudioManager::Instance().OnWin();
        }));
        OnWin();
    } else {
        currentGameStatus_ = GameStatus::Fail;
        OnFail();
    }
    float d = t;
    if (EnableVoxelArt && GameSceneData::Instance().CurrentLevelType == LevelType::Default) {
        SetShown(LevelTitle, false);
        StartCoroutine(DelayUtil::Delay(t + kVoxelLabelDelay, [this] {
            if (!VoxelBlockLabel) return;
            VoxelBlockLabel->SetActive(true);
            VoxelBlockLabel->transform().localScale = glm::vec3(0.0f);
            engine::tween::Scale(VoxelBlockLabel, glm::vec3(1.0f), kVoxelLabelSeconds).SetEase(engine::Ease::OutElastic);
        }));
        StartCoroutine(DelayUtil::Delay(t + kFlightDelay, [this] { FlyTilesToVoxelBlockLabel(); }));
        // Counted from the winner's discovery, not from the flight: on small tables the status can come
        // before the tiles take off.
        d = 0.25f + kFlightStagger * static_cast<float>(TileCount.x * TileCount.y) + 1.0f;
    }
    StartCoroutine(DelayUtil::Delay(d, [this] { Publish(Events::ChangeGameStatus, currentGameStatus_); }));
}

void GameController::FlyTilesToVoxelBlockLabel() {
    AudioManager::Instance().OnCollectTiles();
    glm::vec3 target(0.0f);
    if (const engine::Camera* camera = engine::Camera::main()) {
        glm::vec2 screen(0.0f);
        if (IconInVoxelBlockLabel) screen = IconInVoxelBlockLabel->ScreenRect().center();
        target = camera->ScreenToWorldPoint(glm::vec3(screen, camera->transform().position().y));
    }
    int k = 0;
    for (const auto& column : Human()->CurrentTiles) {
        for (Tile* tile : column) {
            engine::GameObject* object = tile->gameObject();
            const float delay = kFlightStagger * static_cast<float>(k++);
            engine::tween::Move(object, target, kFlightSeconds)
                .SetDelay(delay)
                .SetEase(engine::Ease::InCubic)
                .OnComplete([this] { AddVoxelBlock(); });
            engine::tween::Scale(object, object->transform().localScale * 0.5f, kFlightSeconds)
                .SetDelay(delay)
                .SetEase(engine::Ease::InCubic);
        }
    }
}

void GameController::AddVoxelBlock() {
    GameDataManager& data = GameDataManager::Instance();
    data.SetIntValue(DataKey::VoxelBlock, data.GetIntValue(DataKey::VoxelBlock) + 1);
    Publish(Events::UpdateVoxelBlockCount);
}

void GameController::OnWin() {
    switch (GameSceneData::Instance().CurrentLevelType) {
        case LevelType::Default:
            OnDefaultLevelWin();
            break;
        case LevelType::SortColors:
            Later(Hook::SortColorsLevel);
            break;
        case LevelType::DoubleMoney:
            Later(Hook::CoinLevel);
            break;
    }
}

void GameController::OnFail() {
    SetBufferButtonsVisiable(false);
    if (GameSceneData::Instance().CurrentLevelType == LevelType::Default) OnDefaultLevelFail();
}

void GameController::OnDefaultLevelWin() {
    GameSceneData& run = GameSceneData::Instance();
    GameDataManager& data = GameDataManager::Instance();
    run.Mark = TileCount.x * TileCount.y;
    run.LevelRewardCoins = GameDataManager::Reward::MarkToCurrency(run.Mark);
    run.NewRank = run.OriginRank - GameDataManager::Reward::MarkToRank(run.Mark);
    if (run.NewRank <= 0) run.NewRank = 1;
    if (run.TournamentMode) {
        const int stage = data.GetIntValue(DataKey::PlayerMatchStatus) + 1;
        data.SetIntValue(DataKey::PlayerMatchStatus, stage);
        if (stage > 2) data.SetIntValue(DataKey::ChampionCount, data.GetIntValue(DataKey::ChampionCount) + 1);
        const int next = data.GetIntValue(DataKey::NextLevel);
        data.SetIntValue(DataKey::NextMatchDay, next / kTournamentLevelEvery * kTournamentLevelEvery + 10);
    }
    data.SetIntValue(DataKey::NextLevel, run.CurrentLevelIndex + 1);
    GameAnalysis& analysis = GameAnalysis::Instance();
    analysis.OnLevelFinish(run.CurrentLevelIndex, run.RetryLevel);
    if (run.TournamentMode) {
        analysis.tournamentLevelCompleted(run.CurrentLevelIndex, run.TournamentModeStatus + 1, kStartedTypeRegular);
    }
    run.RetryLevel = false;
    Publish(Events::UpdateRaceEventProgress);
    StartCoroutine(DelayUtil::Delay(kRaceWidgetHideDelay, [this] { SetShown(RaceEventProgressRef, false); }));
}

void GameController::OnDefaultLevelFail() {
    GameSceneData& run = GameSceneData::Instance();
    GameAnalysis& analysis = GameAnalysis::Instance();
    analysis.OnLevelFail(run.CurrentLevelIndex, run.RetryLevel);
    if (run.TournamentMode) {
        analysis.tournamentLevelFailed(run.CurrentLevelIndex, run.TournamentModeStatus + 1, kStartedTypeRegular);
    }
    run.RetryLevel = true;
}

// --- Other bus handlers ---

void GameController::ReloadGameScene() { LoadGameScene(); }

void GameController::ReloadGameSceneWithAd(const EventMessage& msg) {
    GameAdsManager::Instance().ShowIAD(msg.GetParam<std::string>(),
                                       [] { engine::Context::Current().scenes().LoadScene("Game"); });
}

void GameController::LoadVoxelArtScene() { engine::Context::Current().scenes().LoadScene("VoxelArtScene"); }

void GameController::ChangeGameStatus(const EventMessage& msg) { (void)msg.GetParam<GameStatus>(); }

void GameController::OnSelectSkin() { Later(Hook::Skins); }

void GameController::TriggerBuffer(const EventMessage& /*msg*/) { Later(Hook::Boosters); }

void GameController::PlaySortColorsMode(const EventMessage& /*msg*/) {
    // Switching the level type before its set-up exists would leave the player in a mode that never deals.
    Later(Hook::SortColorsLevel);
}

void GameController::PlayCoinMode() { Later(Hook::CoinLevel); }

void GameController::BackToDefaultMode() {
    GameSceneData::Instance().CurrentLevelType = LevelType::Default;
    Publish(Events::ReloadGameScene);
}

void GameController::OnGeneratePushCollision(const EventMessage& msg) {
    if (!currentKey_ || collectedTheKey_ || keyColumnIndex_ < 0) return;
    const auto column = msg.GetParam<std::vector<Tile*>>();
    const auto& columns = Human()->CurrentTiles;
    if (static_cast<size_t>(keyColumnIndex_) >= columns.size() || columns[static_cast<size_t>(keyColumnIndex_)] != column) {
        return;
    }
    collectedTheKey_ = true;
    Later(Hook::Key);
}

void GameController::AddMoves() {
    currentGameStatus_ = GameStatus::Playing;
    currentMoveInSortColorsLevel_ += 10;
    NextOne();
}

void GameController::TurnPlayer(const EventMessage& /*msg*/) {
    if (GameSceneData::Instance().CurrentLevelType == LevelType::DoubleMoney) Later(Hook::CoinStacks);
}

void GameController::UpdatePurchaseStatus() { Later(Hook::StoreOffers); }

void GameController::SetBufferButtonsVisiable(bool /*visiable*/) { Later(Hook::BoosterButtons); }

void GameController::SetBufferButtonsStatus(bool /*enable*/) { Later(Hook::BoosterButtons); }

void GameController::SwapTiles(Tile* a, Tile* b) {
    if (!a || !b) return;
    std::swap(a->FlagId, b->FlagId);
    std::swap(a->TextureId, b->TextureId);
    a->Refresh();
    b->Refresh();
}

// --- Developer orders ---

void GameController::Debug(std::string_view order) {
    GameSceneData& run = GameSceneData::Instance();
    GameDataManager& data = GameDataManager::Instance();
    if (order == "PreviousLevel" || order == "NextLevel") {
        // Level indexes start at 1: stepping back from level 1 stays there.
        const int step = order == "NextLevel" ? 1 : -1;
        const int level = std::max(1, run.CurrentLevelIndex + step);
        if (run.CurrentLevelType == LevelType::Default) data.SetIntValue(DataKey::NextLevel, level);
        if (run.CurrentLevelType == LevelType::SortColors) data.SetIntValue(DataKey::NextSortColorsLevel, level);
        LoadGameScene();
    } else if (order == "AddCoins") {
        data.SetIntValue(DataKey::Currency, data.GetIntValue(DataKey::Currency) + 1000);
        Publish(Events::UpdateCurrencyCount);
    } else if (order == "ClearCoins") {
        data.SetIntValue(DataKey::Currency, 0);
        Publish(Events::UpdateCurrencyCount);
    } else if (order == "AddBlocks") {
        data.SetIntValue(DataKey::VoxelBlock, data.GetIntValue(DataKey::VoxelBlock) + 50);
        Publish(Events::UpdateVoxelBlockCount);
    } else if (order == "Win") {
        // Once the level has ended, a second win would book the level twice.
        if (endSequenceRun_ || currentGameStatus_ != GameStatus::Playing) return;
        if (currentKey_ && !collectedTheKey_) run.KeyCount += 1;
        winner_ = Human();
        GotWinner();
    } else if (order == "Fail") {
        if (endSequenceRun_ || currentGameStatus_ != GameStatus::Playing) return;
        // The status stops the turn loop too, so the level cannot go on to a win after its failure.
        currentGameStatus_ = GameStatus::Fail;
        endSequenceRun_ = true;
        OnFail();
        Publish(Events::ChangeGameStatus, GameStatus::Fail);
    } else if (order == "6x3" || order == "7x4" || order == "8x5") {
        run.ForceTileCount = order == "6x3" ? glm::ivec2(6, 3) : order == "7x4" ? glm::ivec2(7, 4) : glm::ivec2(8, 5);
        LoadGameScene();
    }
}
