/*
 * Runs the scene in which stored blocks are spent, while a press is held, to build voxel pictures
 * in turn. Start frames the view and opens a picture from the stored index; Update then steps the
 * hold layer, which calls back into OnHold to spend a block, place pixels and save the step. The
 * swinging pointer sets how many pixels one block buys. RefreshVoxelBlocksCount derives the
 * visible controls from the stock and the FinishedArt and SpendAllBlock flags, so these are set
 * before it is called.
 */
#include "voxelart/VoxelArtScene.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/PortraitShapes.h"
#include "foundation/VoxelArtSceneData.h"
#include "match/Presentation.h"
#include "services/GameAdsManager.h"
#include "services/GameAnalysis.h"
#include "services/PublisherServices.h"
#include "ui/GameFinishDialog.h"
#include "voxelart/HoldLayer.h"
#include "voxelart/VoxelArt.h"
#include "voxelart/VoxelPicture.h"
#include "widgets/AudioManager.h"
#include "widgets/CoinRain.h"
#include "widgets/ToastCanvas.h"

using ZembrikGames::DelayUtil;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

constexpr float kHoldArrowSpeed = 0.5f;
constexpr float kPitchStep = 0.05f;
// Equal to VoxelArt::BlockFlyAnimationTime, so the sound falls at the end of a batch's flight. The
// pitch reset waits longer: a batch placed just before release raises the pitch after 0.2 s, and
// the reset at 0.22 s still follows it.
constexpr float kPixelSoundDelay = 0.2f;
constexpr float kPitchResetDelay = 0.22f;
constexpr float kElasticSeconds = 0.5f;
constexpr float kRainSpreadMin = GameFinishDialog::RainSpreadMin;
constexpr float kRainSpreadMax = GameFinishDialog::RainSpreadMax;
constexpr float kRainLandScaleSeconds = GameFinishDialog::RainLandScaleSeconds;
constexpr float kRainPayAt = GameFinishDialog::RainPayAt;
constexpr float kRainEndAt = GameFinishDialog::RainEndAt;
constexpr int kDevBlocks = 50;
const glm::vec3 kBirthScale{3.0f};
const glm::vec3 kProgressWorldPoint{0.0f, 0.0f, 4.0f};

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

int StoredBlocks() { return GameDataManager::Instance().GetIntValue(DataKey::VoxelBlock); }

}  // namespace

// Progress runs from -1 to 1 and stands for -100 to 100 degrees. A progress of -0.15 is 15 degrees
// off the middle and gives 4, 0.5 gives 2 and 0.8 gives 1; exactly 20 or 60 degrees still gets the
// higher value.
int VoxelArtScene::MultipleAt(float progress) {
    const float degrees = std::fabs(progress * 100.0f);
    if (degrees <= 20.0f) return 4;
    if (degrees <= 60.0f) return 2;
    return 1;
}

// The ad callback in MoreBlocks shares alive_ and may run after the scene is gone; clearing the
// flag makes it return before it touches this object.
void VoxelArtScene::OnDestroy() {
    *alive_ = false;
    AudioManager::StopMusicIfLive();
}

void VoxelArtScene::Start() {
    AudioManager::Instance().PlayMusic(engine::MusicPiece::VoxelArt);
    // The order counts: InitCamera sets the canvas match, AdaptScreen converts the safe area
    // through that canvas, and the birth point is then read from the placed element and the framed
    // camera.
    InitCamera();
    AdaptScreen();
    InitHoldButtonWorldPosition();
    StartCoroutine(DelayUtil::Delay(0.01f, [this] { PlaceProgress(); }));
    EnableVibrate = GameDataManager::Instance().GetBoolValue(DataKey::EnableVibrate);
    if (CoinTextInRewardCoinsLabel) CoinTextInRewardCoinsLabel->text = std::to_string(RewardCoins);
    int i = GameDataManager::Instance().GetIntValue(DataKey::NextVoxelArtIndex);
    i = std::max(i, 0);
    // The stored index equals VoxelArtCount once the last picture is done. With 10 pictures, a
    // stored 10 sets FinishedAllVoxelArt and opens picture 9 complete; a stored 3 opens picture 3
    // at its saved step.
    if (i <= VoxelArtCount - 1) {
        UnfinishedVoxelArtIndex = i;
    } else {
        FinishedAllVoxelArt = true;
        i = VoxelArtCount - 1;
    }
    PageAt(i);
    engine::Log::Info("VoxelArtScene: picture " + std::to_string(CurrentVoxelArtIndex) + " at step " +
                      std::to_string(VoxelArtRef ? VoxelArtRef->FinishedCount : 0) + ", " +
                      std::to_string(StoredBlocks()) + " blocks, entered by \"" +
                      VoxelArtSceneData::Instance().Entrance + "\"");
}

void VoxelArtScene::Update() {
    FollowScreen();
    // Reset each frame before the hold layer steps, since OnHold overrides the speed for the
    // current frame only. The pointer moves after that, so a batch placed in Step uses the
    // Multiple of the previous frame.
    CurrentArrowSpeed = DefaultArrowSpeed;
    if (HoldLayerRef && HoldLayerRef->gameObject()->activeInHierarchy()) HoldLayerRef->Step();
    MultipleBlocksPointAni();
    // Developer keys: more blocks, and the scene again.
    if (!GameConfig::Instance().DeveloperMode) return;
    const engine::Input& input = engine::Context::Current().input();
    if (input.GetKeyDown(engine::Key::A)) {
        GameDataManager::Instance().AddIntSaturating(DataKey::VoxelBlock, kDevBlocks);
        RefreshVoxelBlocksCount();
    }
    if (input.GetKeyDown(engine::Key::R) && !leaving_) {
        leaving_ = true;
        engine::Context::Current().scenes().LoadScene("VoxelArtScene");
    }
}

void VoxelArtScene::MultipleBlocksPointAni() {
    float p = PointAniProgress + CurrentArrowSpeed * engine::Context::Current().time().deltaTime * arrowDirection_;
    // Holding the pointer at the end before turning keeps it from turning twice. From 0.98, with
    // speed 0.5 and a frame of 0.1 s, it would reach 1.03, is held at 1 and turns; the next such
    // frame gives 0.95.
    if (p < -1.0f) {
        p = -1.0f;
        arrowDirection_ = -arrowDirection_;
    } else if (p > 1.0f) {
        p = 1.0f;
        arrowDirection_ = -arrowDirection_;
    }
    PointAniProgress = p;
    if (PointInMultipleBlocks) {
        PointInMultipleBlocks->transform().localRotation =
            glm::angleAxis(glm::radians(p * 100.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    }
    Multiple = MultipleAt(p);
}

void VoxelArtScene::InitCamera() {
    engine::Camera* camera = engine::Camera::main();
    const glm::vec2 screen = engine::Context::Current().input().screenSize;
    if (screen.x <= 0.0f) return;
    // A negative sceneFieldOfView_ means the scene's own values are not captured yet. They are
    // taken once and later framings start from them; scaling the camera's current field again
    // would compound at every screen change.
    if (sceneFieldOfView_ < 0.0f) {
        sceneFieldOfView_ = camera ? camera->fieldOfView : 0.0f;
        if (CanvasRef) sceneCanvasMatch_ = CanvasRef->matchWidthOrHeight;
    }
    framedScreen_ = screen;
    const float aspect = screen.y / screen.x;
    if (camera)
        camera->fieldOfView = aspect > PortraitShapes::kWideScreenUpTo
                                  ? sceneFieldOfView_ * aspect / PortraitShapes::kReference16x9
                                  : sceneFieldOfView_;
    if (CanvasRef) CanvasRef->matchWidthOrHeight = Presentation::CanvasMatchFor(screen, sceneCanvasMatch_);
}

void VoxelArtScene::PlaceProgress() {
    const engine::Camera* camera = engine::Camera::main();
    if (!Progress || !CanvasRef || !camera) return;
    progressPlaced_ = true;
    Progress->SetAnchor(glm::vec2(0.5f));
    Progress->anchoredPosition = Presentation::WorldToCanvas(*CanvasRef, *camera, kProgressWorldPoint);
}

// Repeats Start's steps in the same order when the screen size changes. The progress bar is moved
// only if Start's delayed call has already placed it; before that, the pending call uses the new
// framing.
void VoxelArtScene::FollowScreen() {
    if (sceneFieldOfView_ < 0.0f || engine::Context::Current().input().screenSize == framedScreen_) return;
    InitCamera();
    AdaptScreen();
    InitHoldButtonWorldPosition();
    if (progressPlaced_) PlaceProgress();
}

void VoxelArtScene::AdaptScreen() {
    if (!UI || !CanvasRef) return;
    const glm::vec4 safe = engine::Context::Current().input().safeArea;
    // The safe area is x, y, width and height. On a canvas 1920 high with a safe area from 60 to
    // 1840 in canvas units, the UI is inset by 60 below and 80 above; the sides are not inset.
    const float lower = CanvasRef->ScreenToCanvas(glm::vec2(safe.x, safe.y)).y;
    const float upper = CanvasRef->ScreenToCanvas(glm::vec2(safe.x + safe.z, safe.y + safe.w)).y;
    UI->SetStretch(glm::vec2(0.0f, lower), glm::vec2(0.0f, CanvasRef->CanvasSize().y - upper));
}

void VoxelArtScene::InitHoldButtonWorldPosition() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera || !BlocksBirthPositionUIElement) return;
    const glm::vec2 screen = BlocksBirthPositionUIElement->ScreenRect().center();
    // The depth passed is the camera's height, so for a camera looking straight down the point
    // lies at height 0, under the element on the screen.
    BlocksBirthPosition = camera->ScreenToWorldPoint(glm::vec3(screen, camera->transform().position().y));
}

void VoxelArtScene::SetHoldLayerShown(bool shown) {
    if (HoldLayerRef) HoldLayerRef->gameObject()->SetActive(shown);
}

void VoxelArtScene::Page(int value) { PageAt(std::clamp(CurrentVoxelArtIndex + value, 0, VoxelArtCount - 1)); }

void VoxelArtScene::PageAt(int index) {
    if (!VoxelArtRef || !Textures || Textures->empty()) return;
    index = std::clamp(index, 0, static_cast<int>(Textures->size()) - 1);
    CurrentVoxelArtIndex = index;
    const VoxelPicture& picture = (*Textures)[static_cast<size_t>(index)];
    VoxelArtRef->Clear();
    VoxelArtRef->InitTexture(picture);
    if (Preview) {
        Preview->sprite = engine::GetSprite("voxel/" + std::to_string(index));
        // The faint picture under the blocks has their footprint.
        Preview->size = {picture.width * VoxelArt::BlockSize, picture.height * VoxelArt::BlockSize};
    }
    const int all = VoxelArtRef->PixelCount();
    int built = 0;
    if (FinishedAllVoxelArt) {
        built = all;
        SetHoldLayerShown(false);
    } else {
        RefreshVoxelBlocksCount();
        if (index == UnfinishedVoxelArtIndex) {
            // UnfinishedVoxelArtIndex still names this picture after it is finished in this visit,
            // while OnFinish has set the stored step back to 0; reading the step here would show
            // the picture empty.
            if (FinishedArt) {
                built = all;
                SetHoldLayerShown(false);
            } else {
                // A stored step past the picture (a damaged store) shows it whole; the next block finishes it.
                built = std::clamp(GameDataManager::Instance().GetIntValue(DataKey::FinishedVoxelArtStep), 0, all);
            }
        } else if (index < UnfinishedVoxelArtIndex) {
            built = all;
            SetHoldLayerShown(false);
        } else {
            built = 0;
            SetHoldLayerShown(false);
        }
    }
    SetShown(LockedHint, !FinishedAllVoxelArt && index > UnfinishedVoxelArtIndex);
    VoxelArtRef->InitFinishedBlocks(built);
    UpdateProgress();
    SetShown(PreButton, index != 0);
    SetShown(NextButton, index < VoxelArtCount - 1);
}

void VoxelArtScene::RefreshVoxelBlocksCount() {
    const int blocks = StoredBlocks();
    if (NumberText) NumberText->text = std::to_string(blocks);
    // Once the last block is spent here, the more-blocks offer and the continue control say what is next.
    SetShown(NoBlocksHint, blocks <= 0 && !FinishedArt && !SpendAllBlock && !FinishedAllVoxelArt &&
                               CurrentVoxelArtIndex == UnfinishedVoxelArtIndex);
    if (FinishedArt) {
        SetHoldLayerShown(false);
        SetShown(ContinueButton, true);
        SetShown(MoreBlocksButton, false);
        return;
    }
    // Only the picture under construction takes blocks.
    SetHoldLayerShown(blocks > 0 && CurrentVoxelArtIndex == UnfinishedVoxelArtIndex && !FinishedAllVoxelArt);
    SetShown(ContinueButton, SpendAllBlock);
    SetShown(MoreBlocksButton, SpendAllBlock && CurrentVoxelArtIndex == UnfinishedVoxelArtIndex);
}

void VoxelArtScene::UpdateProgress() {
    if (!VoxelArtRef) return;
    const int all = VoxelArtRef->PixelCount();
    // AddBlocks may carry FinishedCount past the end, hence the clamp, and an empty picture counts
    // as 0. The percentage is cut, not rounded: 199 of 200 pixels reads 99%.
    const float fill = all > 0 ? std::clamp(float(VoxelArtRef->FinishedCount) / float(all), 0.0f, 1.0f) : 0.0f;
    if (BarInProgress) BarInProgress->fillAmount = fill;
    if (TextInProgress) TextInProgress->text = std::to_string(static_cast<int>(fill * 100.0f)) + "%";
}

void VoxelArtScene::OnHold() {
    SetShown(HoldHint, false);
    // Read before the block is spent: a count of 1 means that this batch uses the last one.
    const int b = StoredBlocks();
    if (b < 1 || !VoxelArtRef) return;
    CurrentArrowSpeed = kHoldArrowSpeed;
    HoldTime += engine::Context::Current().time().deltaTime;
    if (HoldTime >= BlockEvery) {
        // The remainder is carried over so uneven frames lose no time: with BlockEvery at 0.1, a
        // HoldTime of 0.12 leaves 0.02. At most one batch is placed per call.
        HoldTime -= BlockEvery;
        GameDataManager& data = GameDataManager::Instance();
        data.AddIntSaturating(DataKey::VoxelBlock, -1);
        FinishedArt = VoxelArtRef->AddBlocks(Multiple, BlocksBirthPosition, kBirthScale);
        StartCoroutine(DelayUtil::Delay(kPixelSoundDelay, [] {
            AudioManager& audio = AudioManager::Instance();
            audio.OnPixelFit();
            audio.SetSoundPitch(audio.SoundPitch() + kPitchStep);
        }));
        if (FinishedArt) {
            OnFinish();
        } else {
            // Saved after each batch so PageAt can resume here. The finishing batch skips it:
            // OnFinish has just stored step 0 for the next picture, and the full count would be
            // taken as progress in that one.
            data.SetIntValue(DataKey::FinishedVoxelArtStep, VoxelArtRef->FinishedCount);
        }
        if (b == 1) OnSpendAllBlock();
        RefreshVoxelBlocksCount();
        UpdateProgress();
        if (++HoldCounter >= 2) {
            HoldCounter = 0;
            Vibrate();
        }
    }
    if (FirstTouch) {
        FirstTouch = false;
        GameAnalysis::Instance().PixelImageStarted(GameDataManager::Instance().GetIntValue(DataKey::NextLevel),
                                                   CurrentVoxelArtIndex, VoxelArtSceneData::Instance().Entrance);
    }
}

void VoxelArtScene::OnCancelHold() {
    StartCoroutine(DelayUtil::Delay(kPitchResetDelay, [] { AudioManager::Instance().SetSoundPitch(1.0f); }));
}

void VoxelArtScene::Vibrate() {
    if (EnableVibrate) PublisherServices::Instance().TriggerHaptic(PublisherServices::HapticLightImpact, false);
}

void VoxelArtScene::OnFinish() {
    GameDataManager& data = GameDataManager::Instance();
    // The sum is made in 64 bits so that adding 1 cannot overflow before the value is clamped.
    data.SetIntClamped(DataKey::NextVoxelArtIndex, int64_t{UnfinishedVoxelArtIndex} + 1);
    data.SetIntValue(DataKey::FinishedVoxelArtStep, 0);
    StartCoroutine(DelayUtil::Delay(0.5f, [this] {
        if (ConfettiRef) ConfettiRef->Play();
    }));
    // The reward is owed from here on, before any coin moves, so leaving through Continue during
    // the delay or the rain still pays it. The label shows the old balance until PayReward updates
    // it.
    rewardPending_ = true;
    UpdateCoinLabel();
    SetShown(RewardCoinsLabel, true);
    SetShown(CoinsLabel, true);
    SetShown(BackButton, false);
    StartCoroutine(DelayUtil::Delay(1.0f, [this] {
        StartCoinsRain([this] {
            SetShown(RewardCoinsLabel, false);
            SetShown(CoinsLabel, false);
        });
    }));
    GameAnalysis::Instance().PixelImageCompleted(data.GetIntValue(DataKey::NextLevel), CurrentVoxelArtIndex,
                                                 VoxelArtSceneData::Instance().Entrance);
    engine::Log::Info("VoxelArtScene: picture " + std::to_string(CurrentVoxelArtIndex) + " finished");
}

void VoxelArtScene::UpdateCoinLabel() {
    if (CoinTextInCoinsLabel) {
        CoinTextInCoinsLabel->text = std::to_string(GameDataManager::Instance().GetIntValue(DataKey::Currency));
    }
}

void VoxelArtScene::StartCoinsRain(std::function<void()> onAniFinish) {
    // The level-complete panel's rain without its sound and without the bus event: 16 coins burst from the
    // reward badge, then fly into the balance badge, and the reward is paid as they land.
    std::vector<engine::GameObject*> coins;
    // Without the icon or the UI the list stays empty, yet the timed steps below still run, so the
    // reward is paid and onAniFinish is called.
    if (CoinIconInRewardCoins && UI) {
        coins = CoinRain::BurstOver(*UI->gameObject(), *CoinIconInRewardCoins->gameObject(), RainCoins, kRainSpreadMin,
                                    kRainSpreadMax, CurrencyFlyTime);
    }
    StartCoroutine(DelayUtil::Delay(CurrencyFlyDelay, [this, coins] {
        if (!CoinIconInCoinsLabel) return;
        CoinRain::FlyOver(coins, *CoinIconInCoinsLabel, CurrencyFlyTime);
        for (engine::GameObject* coin : coins) engine::tween::Scale(coin, glm::vec3(1.0f), kRainLandScaleSeconds);
    }));
    StartCoroutine(DelayUtil::Delay(kRainPayAt, [this] { PayReward(); }));
    StartCoroutine(DelayUtil::Delay(kRainEndAt, [coins, onAniFinish = std::move(onAniFinish)] {
        for (engine::GameObject* coin : coins) engine::Destroy(coin);
        if (onAniFinish) onAniFinish();
    }));
}

// Back is hidden here and returns when MoreBlocks succeeds. The offer is shrunk to 0 first so that
// it springs up from nothing; the refresh that OnHold makes next shows the buttons.
void VoxelArtScene::OnSpendAllBlock() {
    SpendAllBlock = true;
    SetShown(BackButton, false);
    if (MoreBlocksButton) {
        MoreBlocksButton->transform().localScale = glm::vec3(0.0f);
        engine::tween::Scale(MoreBlocksButton, glm::vec3(1.0f), kElasticSeconds).SetEase(engine::Ease::OutElastic);
    }
    if (ContinueButton) {
        engine::tween::Scale(ContinueButton, glm::vec3(1.0f), kElasticSeconds).SetEase(engine::Ease::OutElastic);
    }
}

void VoxelArtScene::MoreBlocks() {
    GameAdsManager& ads = GameAdsManager::Instance();
    if (!ads.IsRADValid()) {
        ZembrikGames::ToastCanvas::Instance().Show("Ad is not ready!", 1.0f);
        return;
    }
    // A failed ad changes nothing and leaves the offer open. After a success SpendAllBlock is
    // cleared before the refresh, which then hides the offer and lets holding resume on the
    // picture under construction.
    ads.ShowRAD("MoreTiles", [this, alive = alive_](bool success) {
        if (!success || !*alive) return;
        GameDataManager::Instance().AddIntSaturating(DataKey::VoxelBlock, MoreBlocksCount);
        SetShown(BackButton, true);
        SpendAllBlock = false;
        RefreshVoxelBlocksCount();
    });
}

void VoxelArtScene::Back() { Continue(); }

// Called both by the rain's timer and by Continue. Whichever comes first clears the flag and pays;
// the other finds it cleared and returns, so one finished picture pays RewardCoins once.
void VoxelArtScene::PayReward() {
    if (!rewardPending_) return;
    rewardPending_ = false;
    GameDataManager::Instance().AddIntSaturating(DataKey::Currency, RewardCoins);
    UpdateCoinLabel();
}

void VoxelArtScene::Continue() {
    if (leaving_) return;
    leaving_ = true;
    // The continue control shows as the picture is finished: the rain's coins must not be lost with the scene.
    PayReward();
    engine::Context::Current().scenes().LoadScene("Game");
}
