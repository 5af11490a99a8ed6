/*
 * Prepares a regular level: picks its difficulty and size, has the model deal, lays the centre
 * tile, frames the camera, dresses the desk and plays the shuffle intro. A negative
 * WinControlFactor or TileCount.x means "not chosen yet"; once filled, the value is kept, so the
 * deal after the intro plays on the same table. The difficulty step should run before the size is
 * drawn, because it reads the tournament stage that both draws use. The camera code keeps the
 * scene's own framing and starts from it again when the screen or the free band for the table
 * changes.
 */
#include "match/LevelSetup.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <memory>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/RandomList.h"
#include "match/EngineRandomSource.h"
#include "match/GameCamera.h"
#include "match/GameController.h"
#include "match/LevelPolicyInUse.h"
#include "match/MatchProgress.h"
#include "match/MatchScreen.h"
#include "match/Player.h"
#include "match/Presentation.h"
#include "match/Tile.h"
#include "match/TileTemplates.h"
#include "match/rules/LevelManager.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {
// The shuffle intro: when each step runs, from its start, and how long its moves take.
constexpr float kIntroFaceDownAt = 1.0f;
// The steps dovetail: the trade runs from 2.0 to 3.0, and the withdrawal from 3.5 to 4.5, when the
// real deal is laid. The arrow grows from 4.6 for 0.5 s and is full size at 5.1, just as play
// starts. Changing one time means checking its neighbours.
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

const glm::vec3 kForward(0.0f, 0.0f, 1.0f);

// The local position, along its side's forward axis, at which a tile container begins the shuffle
// intro: 0.35 ahead of the side, but never so far that its front row comes nearer the table centre than
// half a row pitch. On a table whose front rows lie close to the centre, the full 0.35 would lay the two
// sides' front rows over each other.
float IntroContainerAhead(const engine::GameObject& container) {
    const engine::GameObject* side = container.parent();
    if (!side) return kIntroContainerAhead;
    // The side looks toward the centre, so projecting its negated position on its forward axis
    // gives its distance to the centre. With a distance of 0.8 and a row pitch of 1.0, the limit
    // is 0.8 - 0.5 = 0.3, and the container starts at 0.3 instead of 0.35.
    const float sideToCentre = -glm::dot(side->transform().position(), side->transform().forward());
    return std::min(kIntroContainerAhead, sideToCentre - Player::PitchZ * 0.5f);
}

}  // namespace

void LevelSetup::ProcessDifficultyForDefaultLevels() {
    const GameSceneData& run = GameSceneData::Instance();
    // Kept in a member because InitTileCountForDefaultLevel passes the same stage to the policy.
    tournamentStage_ = GameDataManager::Instance().GetIntValue(DataKey::PlayerMatchStatus);
    // A factor of zero or more was set beforehand and wins over the policy's draw.
    if (WinControlFactor < 0.0f) {
        EngineRandomSource random;
        const rules::LevelManager& policy = engine::Context::Current().Service<LevelPolicyInUse>().Manager();
        WinControlFactor =
            policy.Manager->GetDifficulty(run.CurrentLevelIndex, run.TournamentMode, tournamentStage_, random);
    }
    engine::Log::Info(std::to_string(run.CurrentLevelIndex) + " WinControlFactor:" + std::to_string(WinControlFactor));
}

// --- Regular level set-up ---

void LevelSetup::InitDefaltLevel() {
    GameSceneData& run = GameSceneData::Instance();
    // The size comes first, since the deal needs it. The centre tile is laid only after the deal.
    InitTileCountForDefaultLevel();
    InitTilesForRegularGameplay(run.CurrentLevelIndex == 1);
    Tile* centre = InitEmptyTile();
    owner_.LayCurrentTile(centre);
    if (centre) centre->gameObject()->SetActive(false);
    // On the first level of a run the daily rewards are not even asked for. When the check returns
    // true, the level's UI is not started from here.
    if (run.LevelIndexOnRun < 2 || !CheckDailyRewards()) InitUIForDefaultLevelDelay();
    owner_.Screen().InitAIInfo();
    InitRankData();
    if (LaysKey()) owner_.InitKey();
    EasyMessageSystem::EventManager::Instance().Notify(Events::CheckoutRaceEvent);
}

// Asked both when the key is laid and when the camera is fitted, so the framing leaves room for
// the key on just those levels that have one.
bool LevelSetup::LaysKey() const {
    const GameSceneData& run = GameSceneData::Instance();
    return run.CurrentLevelType == LevelType::Default && rules::LaysKey(run.CurrentLevelIndex, run.TournamentMode);
}

// A stored tournament rank below 1 counts as 1. OriginRank is what a win later subtracts its gain
// from.
void LevelSetup::InitRankData() {
    GameSceneData& run = GameSceneData::Instance();
    // A tournament level neither drifts nor climbs; its win is measured from the rank as stored.
    run.OriginRank = run.TournamentMode ? std::max(1, GameDataManager::Instance().GetIntValue(DataKey::Rank))
                                        : owner_.Progress().InitRankData();
}

void LevelSetup::InitTileCountForDefaultLevel() {
    GameSceneData& run = GameSceneData::Instance();
    // Drawn only while the width is negative. The intro calls this method and InitDefaltLevel
    // calls it again after it, and the second call must keep the size that the player has already
    // seen.
    if (TileCount.x < 0) {
        EngineRandomSource random;
        const rules::LevelManager& policy = engine::Context::Current().Service<LevelPolicyInUse>().Manager();
        const rules::Vector2Int size =
            policy.Manager->GetTileCount(run.CurrentLevelIndex, run.TournamentMode, tournamentStage_, random);
        TileCount = {size.x, size.y};
    }
    // Used once and cleared, so a later level is not forced to the same size.
    if (run.ForceTileCount.x > 0) {
        TileCount = run.ForceTileCount;
        run.ForceTileCount = {0, 0};
    }
    // Framing uses TileCount, so it waits until the forced size has been applied.
    if (AutoInitCamera) InitCameraForTileCount();
}

void LevelSetup::InitTilesForRegularGameplay(bool newPlayerLevel) { DealBothSides(false, newPlayerLevel); }

void LevelSetup::GenerateSortedTiles() { DealBothSides(true, false); }

void LevelSetup::DealBothSides(bool sorted, bool newPlayerLevel) {
    rules::DealSettings settings;
    settings.TileCount = {TileCount.x, TileCount.y};
    settings.WinControlFactor = WinControlFactor;
    settings.NewPlayerLevel = newPlayerLevel;
    // The flags are chosen once a scene: a later deal (the one after the shuffle intro) keeps those the table
    // plays, the selected skin's included.
    const std::array<int, 2> playing = FlagIds();
    if (Dealt()) {
        settings.FlagIds = playing;
    } else if (!GivenFlagIds.empty()) {
        // Flags given by the scene take precedence over the player's stored skin.
        settings.FlagIds = GivenFlagIds;
    } else {
        // Only the human side's flag is fixed here, from the saved skin.
        settings.MeFlagId = CurrentSkinFlag();
    }
    // The model deals; the sides draw what it dealt.
    owner_.DealTable(settings, sorted);
}

// The order is human, then computer, as the deal settings and the screen's set-up take it.
std::array<int, 2> LevelSetup::FlagIds() const {
    const rules::Duel& model = owner_.Model();
    return {model.HumanFlag(), model.ComputerFlag()};
}

int LevelSetup::MeFlagId() const { return owner_.Model().HumanFlag(); }

// The model's width is above zero once a table has been dealt, which marks the flags in it as
// chosen.
bool LevelSetup::Dealt() const { return owner_.Model().TileCountX() > 0; }

int LevelSetup::CurrentSkinFlag() {
    const std::string skin = GameDataManager::Instance().GetStringValue(DataKey::CurrentSkin);
    int flag = 0;
    // The whole string must be a number of at least 1: "12" gives 12, while "12a" stops before the
    // end, an empty string does not parse, and "0" is too small. Those three, and a number too
    // large for int, fall back to tile set 1.
    const auto [end, error] = std::from_chars(skin.data(), skin.data() + skin.size(), flag);
    if (error != std::errc() || end != skin.data() + skin.size() || flag < 1) {
        engine::Log::Error("GameController: the stored skin \"" + skin + "\" is not a tile set id; playing tile set 1");
        return 1;
    }
    return flag;
}

// Returns null, after logging, when the template or its Tile component is missing; InitDefaltLevel
// checks for that before it hides the tile.
Tile* LevelSetup::InitEmptyTile() {
    const engine::GameObject* tileTemplate = owner_.Scene.Players[0]->TileTemplate;
    if (!tileTemplate) {
        engine::Log::Error("GameController: no tile template; the level has no start tile");
        return nullptr;
    }
    engine::GameObject* object = engine::Instantiate(*tileTemplate, nullptr, true);
    Tile* tile = object ? object->GetComponent<Tile>() : nullptr;
    if (!tile) {
        engine::Log::Error("GameController: the tile template has no Tile component");
        return nullptr;
    }
    object->name = "CurrentTile";
    object->transform().SetPosition(glm::vec3(0.0f));
    tile->FlagId = 0;
    tile->TextureId = 0;
    tile->TowardUp = true;
    // Refresh comes last, so that it works from the values just set and not from the template's.
    tile->Refresh();
    return tile;
}

bool LevelSetup::CheckDailyRewards() { return owner_.Screen().ProcessDailyRewards(); }

void LevelSetup::InitUIForDefaultLevelDelay() {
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
    owner_.StartCoroutine(std::move(routine));
}

void LevelSetup::InitUIForDefaultLevel() {
    owner_.Screen().InitUIForDefaultLevel(owner_.Scene.Players, FlagIds(), TileCount,
                                          GameSceneData::Instance().CurrentLevelIndex);
}

// --- Camera and desk ---

void LevelSetup::InitCamera() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // The scene's values are kept on the first call only. Framing later overwrites both fields of
    // view and moves the camera, so afterwards the originals could not be read back.
    if (!sceneFraming_.kept) {
        sceneFraming_.kept = true;
        sceneFraming_.regular = FieldOfViewForRegularLevels;
        sceneFraming_.sortColors = FieldOfViewForSortColorsLevels;
        sceneFraming_.cameraPosition = camera->transform().position();
        if (CanvasRef) sceneFraming_.canvasMatch = CanvasRef->matchWidthOrHeight;
    }
    const glm::vec2 screen = engine::Context::Current().input().screenSize;
    // Remembered so that FollowScreen can tell whether the screen has changed since.
    framedScreen_ = screen;
    const Presentation::ScreenFraming framing =
        Presentation::FrameForScreen(GameSceneData::Instance().CurrentLevelType, FieldOfViewForRegularLevels,
                                     FieldOfViewForSortColorsLevels, screen);
    camera->fieldOfView = framing.fieldOfView;
    // Worked out from the scene's own match value, not the current one, so repeated calls do not
    // build on each other.
    if (CanvasRef) CanvasRef->matchWidthOrHeight = Presentation::CanvasMatchFor(screen, sceneFraming_.canvasMatch);
}

// Returns true only when the table was framed anew; an unchanged screen costs one comparison.
bool LevelSetup::FollowScreen() {
    const glm::vec2 screen = engine::Context::Current().input().screenSize;
    if (!AutoInitCamera || !sceneFraming_.kept || screen == framedScreen_) return false;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    // The camera component eases toward its target from its origin: both move with the framing, the
    // offset the table asked for is kept.
    auto* follower = camera->gameObject()->GetComponent<GameCamera>();
    // With an origin of 60 and a target of 55 the offset is -5. If the new framing gives 70, the
    // target becomes 65, and the camera goes on easing by the same amount.
    const float offset = follower ? follower->TargetFieldOfView - follower->OriginFieldOfView : 0.0f;
    // The scene's values must be back in place before InitCamera runs, because the earlier fit to
    // the tile count wrote its own results into these fields. Without this, each change of screen
    // would add to the one before.
    FieldOfViewForRegularLevels = sceneFraming_.regular;
    FieldOfViewForSortColorsLevels = sceneFraming_.sortColors;
    camera->transform().SetPosition(sceneFraming_.cameraPosition);
    InitCamera();
    if (TileCount.x > 0) {
        // A kept distance of zero or more shows that a sort-colors table was framed, which needs
        // its own camera set-up. Before a size is chosen there is no table to fit.
        if (sortColorsCameraBack_ >= 0.0f) {
            InitCameraForSortColors(sortColorsCameraBack_);
        } else {
            InitCameraForTileCount();
        }
    }
    if (follower) {
        follower->OriginFieldOfView = camera->fieldOfView;
        follower->TargetFieldOfView = camera->fieldOfView + offset;
        // While the camera follows an object, its origin position is left alone.
        if (!follower->FollowObj) follower->OriginPosition = camera->transform().position();
    }
    return true;
}

// Does for the free band what FollowScreen does for the screen size, and returns false while the
// band is unchanged. Sort-colors tables are left out.
bool LevelSetup::FollowBand() {
    if (!AutoInitCamera || !sceneFraming_.kept || TileCount.x <= 0 || sortColorsCameraBack_ >= 0.0f) return false;
    const GameSceneData& run = GameSceneData::Instance();
    const engine::Rect band =
        owner_.Screen().TableBand(run.CurrentLevelIndex, run.CurrentLevelType, run.TournamentMode);
    if (band.min == framedBand_.min && band.max == framedBand_.max) return false;
    // No real screen has a negative size, so FollowScreen is bound to see a change and does the
    // whole framing again.
    framedScreen_ = glm::vec2(-1.0f);
    return FollowScreen();
}

void LevelSetup::InitCameraForSortColors(float back) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // Kept so that FollowScreen can repeat this framing with the same distance.
    sortColorsCameraBack_ = back;
    glm::vec3 position = camera->transform().position();
    // Subtracting moves the camera toward smaller z, the human side's end of the table.
    position.z = Presentation::TableCameraZ(TileCount) - back;
    camera->transform().SetPosition(position);
    const Presentation::TableFraming framing =
        Presentation::FrameForTileCount(FieldOfViewForSortColorsLevels, camera->fieldOfView, TileCount);
    // The result goes back into the field as the new base value; InitCamera holds the scene's
    // original for a later start from scratch.
    FieldOfViewForSortColorsLevels = framing.fieldOfViewPair;
    camera->fieldOfView = framing.fieldOfView;
    FitTableInBand(*camera);
}

void LevelSetup::InitCameraForTileCount() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    glm::vec3 position = camera->transform().position();
    // Only z changes here; height and sideways position stay as they are. The field of view
    // follows from the tile count, and the band fit then refines both.
    position.z = Presentation::TableCameraZ(TileCount);
    camera->transform().SetPosition(position);
    const Presentation::TableFraming framing =
        Presentation::FrameForTileCount(FieldOfViewForRegularLevels, camera->fieldOfView, TileCount);
    FieldOfViewForRegularLevels = framing.fieldOfViewPair;
    camera->fieldOfView = framing.fieldOfView;
    FitTableInBand(*camera);
}

void LevelSetup::FitTableInBand(engine::Camera& camera) {
    const GameSceneData& run = GameSceneData::Instance();
    const engine::Rect band =
        owner_.Screen().TableBand(run.CurrentLevelIndex, run.CurrentLevelType, run.TournamentMode);
    // Recorded before the early return below, so that a band too small to use is not taken for a
    // new one on each FollowBand call.
    framedBand_ = band;
    if (!CanvasRef || band.size().x <= 0.0f || TileCount.x <= 0 || TileCount.y <= 0) return;
    // The outer corners of both sides' tiles where they rest in play, and of the key's place behind the human
    // side's back row on a level that lays one (whichever column it lies behind).
    glm::vec3 corners[24];
    // The array is sized for the fullest table: two sides with 4 corners at 2 heights make 16
    // points, the loose tile adds 4 and the key 4, which is 24. Any further corner needs a larger
    // array.
    size_t count = 0;
    const glm::vec3 rest(0.0f, 0.0f, -TilesContainerRestBack);
    const glm::vec3 half(Tile::Size.x * 0.5f, 0.0f, Tile::Size.y * 0.5f);
    // A sort-colors table is the player's side alone.
    const bool alone = run.CurrentLevelType == LevelType::SortColors;
    for (const Player* side : owner_.Scene.Players) {
        if (!side || count + 8 > std::size(corners)) continue;
        if (alone && side != owner_.Scene.Players[0]) continue;
        for (const int column : {0, TileCount.x - 1}) {
            for (const int row : {0, TileCount.y - 1}) {
                // Corners are built in the side's local space with the container at its resting
                // place, not where the intro starts it. The fit therefore holds for play itself.
                const glm::vec3 at = rest + Player::LayoutPosition(column, row, TileCount.x);
                // Pushes each corner outward: left for the first column and right for the last,
                // toward the centre for the front row and away from it for the back row.
                const glm::vec3 sign(column == 0 ? -1.0f : 1.0f, 0.0f, row == 0 ? 1.0f : -1.0f);
                // Each corner is taken at the table and at the tile's top, because in perspective
                // the two land on different screen points and either may be the outermost.
                corners[count++] = side->transform().TransformPoint(at + sign * half);
                corners[count++] =
                    side->transform().TransformPoint(at + sign * half + glm::vec3(0.0f, TileThickness, 0.0f));
            }
        }
    }
    // The loose tile at the table centre (beyond the player's side of a sort-colors table).
    for (const float x : {-1.0f, 1.0f}) {
        // Of the loose tile, the far edge is taken at its top and the near edge at its foot.
        corners[count++] = glm::vec3(x * half.x, TileThickness, half.z);
        corners[count++] = glm::vec3(x * half.x, 0.0f, -half.z);
    }
    if (LaysKey() && !owner_.Scene.Players.empty() && owner_.Scene.Players[0]) {
        const Player& human = *owner_.Scene.Players[0];
        for (const int column : {0, TileCount.x - 1}) {
            const glm::vec3 back = rest + Player::LayoutPosition(column, TileCount.y - 1, TileCount.x);
            const glm::vec3 sign(column == 0 ? -1.0f : 1.0f, 0.0f, 1.0f);
            // The tile's place is turned into world space first and the distance behind it is
            // added along the world's z axis, so the side's own rotation does not affect that
            // step.
            const glm::vec3 key =
                human.transform().TransformPoint(back) + glm::vec3(0.0f, 0.0f, -TableKey::BehindBackTile);
            // The two points span the key's depth, one radius to either side of its centre, at its
            // outer edge in x.
            corners[count++] = key + sign * glm::vec3(TableKey::Radius, 0.0f, -TableKey::Radius);
            corners[count++] = key + glm::vec3(sign.x * TableKey::Radius, 0.0f, TableKey::Radius);
        }
    }
    if (count == 0) return;
    // Copied before the trials below, which move the camera itself.
    const glm::vec3 position = camera.transform().position();
    const float fieldOfView = camera.fieldOfView;
    const float scale = CanvasRef->ScaleFactor();
    // Puts the real camera at a trial depth and field of view and returns the box around all
    // corners as seen from there. Dividing by the canvas scale turns pixels into canvas units, the
    // measure of the band: at scale 2, pixel 1080 becomes 540.
    const auto project = [&](float z, float fov) {
        camera.transform().SetPosition(glm::vec3(position.x, position.y, z));
        camera.fieldOfView = fov;
        // The box starts inside out, so the first corner sets both its minimum and its maximum.
        engine::Rect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (size_t i = 0; i < count; ++i) {
            const glm::vec2 at = glm::vec2(camera.WorldToScreenPoint(corners[i])) / scale;
            box.min = glm::min(box.min, at);
            box.max = glm::max(box.max, at);
        }
        return box;
    };
    const Presentation::BandFit fit = Presentation::FitTableInBand(position.z, fieldOfView, band, project);
    // The trials leave the camera wherever the last one put it, so the chosen depth and field of
    // view have to be set explicitly.
    camera.transform().SetPosition(glm::vec3(position.x, position.y, fit.cameraZ));
    camera.fieldOfView = fit.fieldOfView;
}

void LevelSetup::InitDesk() {
    engine::MeshRenderer* renderer = Desk.Renderer;
    // A scene without a desk renderer has nothing to dress.
    if (!renderer) return;
    const GameSceneData& run = GameSceneData::Instance();
    switch (Presentation::DeskLookFor(run.CurrentLevelType, run.TournamentMode)) {
        case Presentation::DeskLook::DoubleMoney:
            // A look whose material is not set keeps the material that the desk already has.
            if (Desk.DoubleMoneyMaterial) renderer->material = Desk.DoubleMoneyMaterial;
            break;
        case Presentation::DeskLook::SortColors:
            if (Desk.SortColorsMaterial) renderer->material = Desk.SortColorsMaterial;
            break;
        case Presentation::DeskLook::Trophy:
            if (Desk.TrophyMaterial) renderer->material = Desk.TrophyMaterial;
            // Returns instead of breaking, so the trophy desk keeps its angle; the other looks go
            // on to the turn below.
            return;
        case Presentation::DeskLook::Colored: {
            const int index = Presentation::DeskColorIndex(run.CurrentLevelIndex, static_cast<int>(Desk.Colors.size()));
            // A negative index means that there is no colour to use, and the desk keeps its
            // material.
            if (index >= 0) {
                // The desk's own material, so no other renderer changes colour with it.
                auto own = renderer->material ? std::make_shared<engine::Material>(*renderer->material)
                                              : std::make_shared<engine::Material>();
                own->color = Desk.Colors[static_cast<size_t>(index)];
                renderer->material = own;
            }
            break;
        }
    }
    engine::Transform& desk = renderer->transform();
    // The angles are read back first, so that only the turn about y changes and the desk's tilt
    // stays.
    glm::vec3 angles = glm::degrees(glm::eulerAngles(desk.localRotation));
    angles.y = Presentation::DeskYAngle(engine::Context::Current().random());
    desk.SetLocalEulerAngles(angles);
}

// --- The shuffle intro ---

void LevelSetup::PlayShuffleAnimation() {
    engine::GameObject* arrow = owner_.Scene.Arrow;
    if (arrow) {
        arrow->SetActive(false);
        // ClearIntroTiles shrinks the arrow to nothing and grows it back to this scale, so it is
        // read before anything alters it.
        arrowScale_ = arrow->transform().localScale;
    }
    InitTileCountForDefaultLevel();
    GenerateSortedTiles();
    // The list keeps hold of the sorted tiles after DealAfterIntro has emptied the sides' own
    // lists, until ClearIntroTiles destroys them.
    introTiles_.clear();
    for (Player* side : owner_.Scene.Players) {
        for (const auto& column : side->CurrentTiles) {
            introTiles_.insert(introTiles_.end(), column.begin(), column.end());
        }
        if (side->TilesContainer) {
            // The container starts ahead of its side and is drawn back to its resting place by the
            // withdrawal step.
            side->TilesContainer->transform().localPosition = kForward * IntroContainerAhead(*side->TilesContainer);
        }
    }

    // Each step at its time from the start of the intro, in order.
    struct Step {
        // Times must rise down the table, because the routine stops at the first step that is not
        // yet due.
        float at;
        void (LevelSetup::*run)();
    };
    static constexpr Step kSteps[] = {
        {kIntroFaceDownAt, &LevelSetup::TurnIntroTilesFaceDown},
        {kIntroTradeAt, &LevelSetup::TradeIntroTilePlaces},
        {kIntroWithdrawAt, &LevelSetup::WithdrawTilesContainers},
        {kIntroDealAt, &LevelSetup::DealAfterIntro},
        {kIntroClearAt, &LevelSetup::ClearIntroTiles},
    };
    engine::Routine routine;
    routine.step = [this, elapsed = 0.0, next = size_t{0}](const engine::Time& time) mutable {
        // Time adds up in double, and the small tolerance below keeps rounding from holding a step
        // back by a frame. The loop may run several steps in one call: a long frame from 0.9 s to
        // 2.1 s turns the tiles and then trades them, in order.
        elapsed += time.deltaTime;
        while (next < std::size(kSteps) && elapsed + 1e-6 >= kSteps[next].at) (this->*kSteps[next++].run)();
        // Play begins only when all steps have run and 5.1 s have passed, even if one long frame
        // covered the rest.
        if (next < std::size(kSteps) || elapsed + 1e-6 < kIntroStartAt) return false;
        owner_.TapToStartSoon();
        return true;
    };
    owner_.StartCoroutine(std::move(routine));
}

void LevelSetup::TurnIntroTilesFaceDown() {
    for (Tile* tile : introTiles_) tile->Rotate(true);
}

void LevelSetup::TradeIntroTilePlaces() {
    // Shuffles the list, not the tiles on the table. Neighbours in the new order become random
    // pairs: of five tiles, 0 trades with 1 and 2 with 3, while the last stays put.
    ZembrikGames::RandomList::Shuffle(introTiles_);
    // Each tile of a pair flies in from its partner's place to its own, so the two visibly trade places.
    for (size_t k = 0; k + 1 < introTiles_.size(); k += 2) {
        engine::GameObject* a = introTiles_[k]->gameObject();
        engine::GameObject* b = introTiles_[k + 1]->gameObject();
        // Both places are read before either tile is moved; otherwise the second would read the
        // place just given to the first.
        const glm::vec3 placeA = a->transform().position();
        const glm::vec3 placeB = b->transform().position();
        a->transform().SetPosition(placeB);
        b->transform().SetPosition(placeA);
        engine::tween::Move(a, placeA, kIntroTradeSeconds).SetEase(engine::Ease::OutCubic);
        engine::tween::Move(b, placeB, kIntroTradeSeconds).SetEase(engine::Ease::OutCubic);
    }
}

// The end point is the resting distance that FitTableInBand counts on when it frames the table.
void LevelSetup::WithdrawTilesContainers() {
    for (Player* side : owner_.Scene.Players) {
        if (!side->TilesContainer) continue;
        engine::tween::MoveLocal(side->TilesContainer, -kForward * TilesContainerRestBack, kIntroWithdrawSeconds)
            .SetEase(engine::Ease::OutCubic);
    }
}

void LevelSetup::DealAfterIntro() {
    // The intro tiles stay on the table a moment longer, under the real deal that takes their places.
    for (Player* side : owner_.Scene.Players) {
        // The tips belong to the intro's deal and go at once, so that they do not stay beside
        // those of the real deal.
        for (engine::GameObject* tip : side->PushTips) {
            if (tip) engine::Destroy(tip);
        }
        side->PushTips.clear();
        // Only the pointers are dropped here; introTiles_ still lists the tiles. The sides must be
        // empty before the new deal fills them.
        side->CurrentTiles.clear();
    }
    // The size and the flags are already chosen, so this deals afresh on the same table and then
    // does the rest of the regular set-up.
    InitDefaltLevel();
}

void LevelSetup::ClearIntroTiles() {
    // Runs 0.1 s after the real deal, so the table is not bare in between.
    for (Tile* tile : introTiles_) engine::Destroy(tile->gameObject());
    introTiles_.clear();
    engine::GameObject* arrow = owner_.Scene.Arrow;
    if (!arrow) return;
    arrow->SetActive(true);
    // The arrow starts at nothing, so that it can grow to the scale kept when the intro began.
    arrow->transform().localScale = glm::vec3(0.0f);
    engine::tween::Scale(arrow, arrowScale_, kIntroArrowSeconds).SetEase(engine::Ease::OutCubic);
}
