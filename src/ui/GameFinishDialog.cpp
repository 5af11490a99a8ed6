/*
 * Runs the panel after a won level: it shows the rank or tournament progress, pays the coins, may
 * offer a skin, and sends the player on. Start fills the panel; either the multiplier advert or
 * the decline leads to GetCoins, whose coin rain ends in AfterCoinsRain. That goes to the skin
 * offer or straight to NextLevel, and Leave then picks the destination. The flags gotRewardCoins_,
 * gotUnlockedSkin_ and routed_ let each of these stages finish once, whatever delayed calls or
 * second presses arrive.
 */
#include "ui/GameFinishDialog.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/EventManager.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/VoxelArtSceneData.h"
#include "match/Animator.h"
#include "match/TileResourceManager.h"
#include "progression/GameSkinManager.h"
#include "progression/MatchManager.h"
#include "progression/PlayerRewards.h"
#include "services/GameAdsManager.h"
#include "ui/ChestDialog.h"
#include "ui/RankManager.h"
#include "widgets/AudioManager.h"
#include "widgets/CoinRain.h"
#include "widgets/DialogStyle.h"
#include "widgets/ToastCanvas.h"
#include "widgets/UIElementMover.h"

using EasyMessageSystem::EventManager;
using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::DelayUtil;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

constexpr float kArrowDelay = 0.5f;
constexpr float kArrowSeconds = 0.25f;
constexpr float kRainSpreadMin = GameFinishDialog::RainSpreadMin;
constexpr float kRainSpreadMax = GameFinishDialog::RainSpreadMax;
constexpr float kRainLandScaleSeconds = GameFinishDialog::RainLandScaleSeconds;
constexpr float kRainPayAt = GameFinishDialog::RainPayAt;
constexpr float kRainEndAt = GameFinishDialog::RainEndAt;
constexpr float kDeclineDelay = 1.0f;
constexpr float kClaimRouteDelay = 2.0f;

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void Publish(std::string_view name) { EventManager::Instance().Notify(name); }

}  // namespace

// --- the rules ---

int GameFinishDialog::MultiplierForOffset(float e) {
    // e is the pointer's distance from the centre of a scale that runs from 0 to 1. The limits
    // match the five equal cells drawn by BuildMultipleRow, each 0.2 wide: the middle cell reaches
    // 0.1 from the centre, its neighbours reach 0.3, and the outer ones take the rest.
    if (e < 0.1f) return 5;
    if (e < 0.3f) return 3;
    return 2;
}

// Moves the pointer by one frame and turns it round at the ends, changing the caller's direction.
// The speed factor is 1 at the ends and 3 at the centre (e = 0 gives 1 + 4 * 0.5), so the pointer
// spends the least time on the best cell.
float GameFinishDialog::PointerStep(float p, float dt, float& direction) {
    const float e = p < 0.5f ? 0.5f - p : p - 0.5f;
    p += dt * PointerSpeed * direction * (1.0f + 4.0f * (0.5f - e));
    if (p < 0.0f) {
        // An overshoot is cut off at the end instead of reflected, so even a very long frame
        // leaves p within 0 to 1.
        p = 0.0f;
        direction = -direction;
    } else if (p > 1.0f) {
        p = 1.0f;
        direction = -direction;
    }
    return p;
}

GameFinishDialog::Route GameFinishDialog::FirstRoute(int level, int keyCount, int nextVoxelArtIndex,
                                                     const GameConfig& config) {
    // The order of these tests is the priority. An introduction is due when the next level is the
    // unlocking one: with an unlock level of 10, finishing level 9 gives the introduction even if
    // there are enough keys for a chest.
    if (level + 1 == config.SortColorsModeUnlockLevel) return Route::SortColorsIntro;
    if (level + 1 == config.CoinModeUnlockLevel) return Route::CoinModeIntro;
    if (keyCount >= KeysPerChest) return Route::Chest;
    return ContinueRoute(level, nextVoxelArtIndex);
}

GameFinishDialog::Route GameFinishDialog::ContinueRoute(int level, int nextVoxelArtIndex) {
    // Used for the first decision and again after a chest. Levels 0 and 1 go straight on, and so
    // does a player whose next picture lies past the last one.
    return level >= 2 && nextVoxelArtIndex <= LastVoxelArtIndex ? Route::VoxelArt : Route::NextLevel;
}

// --- opening ---

void GameFinishDialog::Start() {
    // Sets rewardCoins_ and the first offer before anything on the panel can be pressed.
    InitCoinContent();
    const GameSceneData& run = GameSceneData::Instance();
    // Hidden first without regard to the mode; the branch below then switches on just the rank
    // ladder or the tournament view. Other level types keep all five hidden.
    SetShown(RankItem, false);
    SetShown(Tournament, false);
    SetShown(ChampionLabel, false);
    SetShown(ChampionBg, false);
    SetShown(UnlockSkinLayer, false);
    if (run.CurrentLevelType == LevelType::Default) {
        if (run.TournamentMode) {
            InitTournament();
        } else {
            InitRankContent();
        }
    }
    SetShown(NoThanksForMultipleRewardCoins, false);
    StartCoroutine(DelayUtil::Delay(NoThanksDelay, [this] {
        // The player may have taken the multiplied reward within the delay, and the decline must
        // not come up after that.
        if (!gotRewardCoins_) SetShown(NoThanksForMultipleRewardCoins, true);
    }));
}

void GameFinishDialog::InitCoinContent() {
    const GameSceneData& run = GameSceneData::Instance();
    rewardCoins_ = run.LevelRewardCoins;
    // The champion's sum replaces the level's reward, it is not added to it.
    if (run.TournamentMode &&
        GameDataManager::Instance().GetIntValue(DataKey::PlayerMatchStatus) == MatchManager::StatusChampion) {
        rewardCoins_ = ChampionRewardCoins;
    }
    if (CoinTextInRewardCoins) CoinTextInRewardCoins->text = std::to_string(rewardCoins_);
    enablePointAni_ = true;
    // The swing's base and direction are taken as it starts.
    pointBase_ = rewardCoins_;
    pointDirection_ = 1.0f;
    // The swing starts at the centre, so the first offer shown is five times the base.
    pointAniProgress_ = 0.5f;
    ShowPointer();
}

void GameFinishDialog::InitTournament() {
    const int stage = GameDataManager::Instance().GetIntValue(DataKey::PlayerMatchStatus);
    // The champion has no further stage to climb to, so the label replaces the stages and no arrow
    // moves.
    if (stage == MatchManager::StatusChampion) {
        SetShown(ChampionLabel, true);
        SetShown(ChampionBg, true);
        return;
    }
    SetShown(Tournament, true);
    const int count = static_cast<int>(TournamentProgressItems.size());
    // The arrow climbs from mark stage - 1 to mark stage, so both indices must exist. With the
    // three marks the builder creates, stages 1 and 2 pass; for stage 1 the arrow goes from y =
    // -200 to y = 0.
    if (!Arrow || stage < 1 || stage >= count || !TournamentProgressItems[static_cast<size_t>(stage)]) {
        engine::Log::Error("GameFinishDialog: no stage mark for the tournament stage " + std::to_string(stage));
        return;
    }
    const float from = TournamentProgressItems[static_cast<size_t>(stage - 1)]->anchoredPosition.y;
    const float to = TournamentProgressItems[static_cast<size_t>(stage)]->anchoredPosition.y;
    Arrow->anchoredPosition.y = from;
    // The mover takes a full target position, so the arrow's present x is passed along to keep the
    // climb vertical.
    const float x = Arrow->anchoredPosition.x;
    StartCoroutine(DelayUtil::Delay(kArrowDelay, [this, x, to] {
        if (UIElementMover* mover = UIElementMover::Of(Arrow->gameObject())) mover->StartMove(x, to, kArrowSeconds);
    }));
}

void GameFinishDialog::InitRankContent() {
    const GameSceneData& run = GameSceneData::Instance();
    SetShown(RankItem, true);
    if (RankRef) {
        RankRef->gameObject()->SetActive(true);
        RankRef->Show(run.OriginRank, run.NewRank);
    } else {
        engine::Log::Error("GameFinishDialog: the scene has no rank ladder; the new rank is stored unseen");
    }
    // Stored as the panel opens, with or without a ladder to show it, so the new rank does not
    // depend on how the player leaves.
    GameDataManager::Instance().SetIntValue(DataKey::Rank, run.NewRank);
}

// --- the multiplier ---

void GameFinishDialog::Update() {
    // Off while an advert is open and once the coins are taken, which keeps the offer at the value
    // that was pressed.
    if (!enablePointAni_) return;
    pointAniProgress_ = PointerStep(pointAniProgress_, engine::Context::Current().time().deltaTime, pointDirection_);
    ShowPointer();
}

void GameFinishDialog::ShowPointer() {
    // Always computed from the base and not from the last offer, so the values do not compound: a
    // base of 50 gives 100, 150 or 250.
    const int multiple = pointBase_ * MultiplierAt(pointAniProgress_);
    multipleRewardCoins_ = multiple;
    // The text changes only when the offer does, not every frame.
    if (multiple != shownMultiple_ && CoinTextInMultipleCoinsButton) {
        CoinTextInMultipleCoinsButton->text = std::to_string(multiple);
    }
    shownMultiple_ = multiple;
    if (PointInMultipleCoinsButton) {
        // Maps progress to the drawn scale: 0 is its left end at -PointerHalfTravel, 0.5 is the
        // centre and 1 the right end.
        PointInMultipleCoinsButton->anchoredPosition =
            glm::vec2(pointAniProgress_ * 2.0f * PointerHalfTravel - PointerHalfTravel, 0.0f);
    }
}

void GameFinishDialog::OnClickMultipleRewardCoinsButton() {
    if (gotRewardCoins_) return;
    GameAdsManager& ads = GameAdsManager::Instance();
    if (!ads.IsRADValid()) {
        ZembrikGames::ToastCanvas::Instance().Show(AdNotReadyToast, 1.0f);
        return;
    }
    // The swing stops only once an advert is known to be ready, and before it is shown, so the sum
    // on the button at the press is the one paid.
    enablePointAni_ = false;
    // Only an advert watched to its end multiplies. One left early, or a game closed while it plays, leaves
    // the base reward owed, which the next start pays: the multiplier is the advert's reward, not the level's.
    ads.ShowRAD(MultipleRewardCoinsLocation, [this, alive = alive_](bool success) {
        // The answer can come after the panel is gone or after the player has taken the plain
        // reward; neither may pay again.
        if (!*alive || gotRewardCoins_) return;
        if (!success) {
            // The swing goes on from where it stopped, and the player can try again or decline.
            enablePointAni_ = true;
            return;
        }
        // GetCoins owes and pays rewardCoins_, so the raised amount has to be in place before the
        // call.
        rewardCoins_ = multipleRewardCoins_;
        if (CoinTextInRewardCoins) CoinTextInRewardCoins->text = std::to_string(rewardCoins_);
        GetCoins();
    });
}

void GameFinishDialog::GetCoins() {
    // The decline and the watched advert both end here; whichever comes second is turned away.
    if (gotRewardCoins_) return;
    SetShown(NoThanksForMultipleRewardCoins, false);
    gotRewardCoins_ = true;
    enablePointAni_ = false;
    // The amount is final now (a watched multiplier advert raised it): owed as such until the rain pays it.
    PlayerRewards::OweLevelCoins(rewardCoins_);
    // The route onward is given as a callback, so the panel stays up until the coins have landed.
    StartCoinsRain([this] { AfterCoinsRain(); });
}

// Bursts coins from the reward icon, flies them to the balance, pays, and then calls onAniFinish.
// The delays are all started here and count from the same moment, not one after another. The
// payment and the callback do not depend on the icons, so a panel without them still pays and
// moves on.
void GameFinishDialog::StartCoinsRain(std::function<void()> onAniFinish) {
    AudioManager::Instance().OnGetCoins();
    std::vector<engine::GameObject*> coins;
    if (CoinIconInRewardCoins) {
        coins = CoinRain::Burst(*CoinIconInRewardCoins->gameObject(), CoinIconInRewardCoins->anchoredPosition,
                                RainCoins, kRainSpreadMin, kRainSpreadMax, CurrencyFlyTime);
    }
    StartCoroutine(DelayUtil::Delay(CurrencyFlyDelay, [this, coins] {
        if (!CoinIconInCoinsLabel) return;
        CoinRain::FlyInto(coins, *CoinIconInCoinsLabel, CurrencyFlyTime);
        for (engine::GameObject* coin : coins) engine::tween::Scale(coin, glm::vec3(1.0f), kRainLandScaleSeconds);
    }));
    // The amount is copied into the callback, so the sum paid is the one that held when the rain
    // began.
    StartCoroutine(DelayUtil::Delay(kRainPayAt, [coins = rewardCoins_] { PlayerRewards::PayLevelCoins(coins); }));
    // The callback can leave the scene, so kRainEndAt has to stay later than kRainPayAt for the
    // coins to arrive first.
    StartCoroutine(DelayUtil::Delay(kRainEndAt, [onAniFinish = std::move(onAniFinish)] {
        if (onAniFinish) onAniFinish();
    }));
}

void GameFinishDialog::AfterCoinsRain() {
    // The order of the two tests matters: InitSkinContent counts the level towards the skin as a
    // side effect, and the short circuit keeps levels of other types from being counted.
    if (GameSceneData::Instance().CurrentLevelType != LevelType::Default || !InitSkinContent()) {
        NextLevel();
        return;
    }
    for (engine::GameObject* object : {RankItem, RewardCoinsItem, MultipleCoinsItem, Tournament, ChampionLabel}) {
        SetShown(object, false);
    }
    if (RankRef) RankRef->gameObject()->SetActive(false);
}

// --- the skin offer ---

bool GameFinishDialog::InitSkinContent() {
    // Returns false, with nothing counted or shown, when there is no skin left to unlock. The id
    // is kept in a member because the claims that follow must concern this skin, even after the
    // manager has moved on.
    GameSkinManager& skins = GameSkinManager::Instance();
    unlockingSkinId_ = skins.GetUnlockingSkinId();
    if (unlockingSkinId_.empty()) return false;
    // Counted before the total is read below, so n includes the level just won.
    skins.AddUnlockingSkinFinishLevels(1);
    SetShown(UnlockSkinLayer, true);
    if (SkinIcon) {
        if (const TileResourceManager* catalog = TileResourceManager::Instance()) {
            SkinIcon->sprite = catalog->GetTileIcon(unlockingSkinId_);
        }
    }
    const int n = skins.GetUnlockingSkinFinishLevels();
    // The bar starts where the level before left it and then runs to the new value, with a quarter
    // for each level. For n = 3 it is set to 50% and animated to 75%; for n = 1 it goes from 0% to
    // 25%.
    const float fill = std::clamp(static_cast<float>(n - 1) * 0.25f, 0.0f, 1.0f);
    SetProgress(static_cast<int>(fill * 100.0f));
    ProgressBarAni(static_cast<int>(static_cast<float>(n) * 0.25f * 100.0f));
    // The skin manager moves on to the next locked skin; this panel keeps offering the one it read.
    if (n >= GameSkinManager::UnlockSkinLevels) skins.UnlockSkin(unlockingSkinId_);
    return true;
}

void GameFinishDialog::SetProgress(int percent) {
    if (BarInUnlockingSkinProgress) BarInUnlockingSkinProgress->fillAmount = std::clamp(percent * 0.01f, 0.0f, 1.0f);
    if (TextInUnlockingSkinProgress) TextInUnlockingSkinProgress->text = std::to_string(percent) + "%";
}

// Runs the bar up to targetValue and then opens the matching offer.
void GameFinishDialog::ProgressBarAni(int targetValue) {
    // The starting value is read back from the bar. The small addition keeps rounding from losing
    // a percent: 24.99999 would be cut to 24, but becomes 25 with it.
    const int start =
        BarInUnlockingSkinProgress ? static_cast<int>(BarInUnlockingSkinProgress->fillAmount * 100.0f + 0.0001f) : 0;
    engine::Routine routine;
    // One percent is added per step, and the return value says whether the routine is done. From
    // 50 to 75 takes 25 steps, and the one after them calls OnProgressBarDone. The value lives in
    // the mutable lambda, so each run has its own.
    routine.step = [this, value = start, targetValue](const engine::Time&) mutable {
        if (value >= targetValue) {
            OnProgressBarDone(targetValue);
            return true;
        }
        ++value;
        SetProgress(value);
        return false;
    };
    // The handle is kept so that a claim can stop the run through StopProgress.
    progress_ = StartCoroutine(std::move(routine));
}

void GameFinishDialog::StopProgress() { StopCoroutine(progress_); }

void GameFinishDialog::OnProgressBarDone(int targetValue) {
    const GameSkinManager& skins = GameSkinManager::Instance();
    // A full bar means the skin can be had now or is lost; otherwise the advert offers it ahead of
    // time. The decline is picked to match, "Lose It" or "No Thanks".
    if (targetValue >= 100) {
        const int way = skins.GetSkinUnlockWay(unlockingSkinId_);
        const int price = skins.GetSkinPrice(unlockingSkinId_);
        // The coin button appears only when the balance covers the price. With a price of 500 and
        // 400 coins the player gets the advert button instead, even for a skin sold for coins.
        if (way == GameSkinManager::SkinUnlockWayCoin &&
            GameDataManager::Instance().GetIntValue(DataKey::Currency) >= price) {
            if (TextInGetViaCoinsButton) TextInGetViaCoinsButton->text = std::to_string(price);
            SetShown(GetViaCoinsButton, true);
        } else {
            SetShown(GetViaRADButton, true);
        }
        declineControl_ = LoseGift;
    } else {
        SetShown(GetNowButton, true);
        declineControl_ = NoThanksForNewSkin;
    }
    // The decline comes a second after the offer, unless the skin was claimed meanwhile.
    StartCoroutine(DelayUtil::Delay(kDeclineDelay, [this] {
        if (!gotUnlockedSkin_) SetShown(declineControl_, true);
    }));
}

// The common end of the coin and advert claims, called after the skin has been enabled and
// selected.
void GameFinishDialog::OnSkinClaimed(engine::GameObject* claimControl) {
    SetShown(claimControl, false);
    GameSkinManager::Instance().SetSkinHighlightStatus(unlockingSkinId_, true);
    // Stopped before the bar is set to 100, since a step still to come would write its own lower
    // value over it.
    StopProgress();
    SetProgress(100);
    if (ConfettiUIForUnlockedSkin) ConfettiUIForUnlockedSkin->SetTrigger("Play");
    // Set together with hiding the declines, because the delayed callback in OnProgressBarDone
    // tests it before showing one.
    gotUnlockedSkin_ = true;
    SetShown(NoThanksForNewSkin, false);
    SetShown(LoseGift, false);
    // The wait leaves time for the confetti, whose two steps take 1.2 s.
    StartCoroutine(DelayUtil::Delay(kClaimRouteDelay, [this] { NextLevel(); }));
}

void GameFinishDialog::OnClickGetViaCoins() {
    if (gotUnlockedSkin_ || unlockingSkinId_.empty()) return;
    const int price = GameSkinManager::Instance().GetSkinPrice(unlockingSkinId_);
    // The balance is checked again at the press and not taken from when the button was shown, so
    // the price cannot push it below zero.
    if (GameDataManager::Instance().GetIntValue(DataKey::Currency) < price) {
        ZembrikGames::ToastCanvas::Instance().Show(NotEnoughCoinsToast, 1.0f);
        return;
    }
    PlayerRewards::AddCoins(-price);
    GameSkinManager& skins = GameSkinManager::Instance();
    skins.EnableSkin(unlockingSkinId_);
    skins.SetSkin(unlockingSkinId_);
    OnSkinClaimed(GetViaCoinsButton);
}

// The two advert claims differ in unlockFirst: this one belongs to the full bar, the other to a
// bar still filling, where the skin has yet to be unlocked before it can be enabled.
void GameFinishDialog::OnClickGetViaRAD() { ClaimByAdvert(ClaimNewSkinLocation, false, GetViaRADButton); }

void GameFinishDialog::OnClickGetNow() { ClaimByAdvert(PreClaimNewSkinLocation, true, GetNowButton); }

void GameFinishDialog::ClaimByAdvert(const char* location, bool unlockFirst, engine::GameObject* claimControl) {
    if (gotUnlockedSkin_ || unlockingSkinId_.empty() || waitingForAdvert_) return;
    GameAdsManager& ads = GameAdsManager::Instance();
    if (!ads.IsRADValid()) {
        ZembrikGames::ToastCanvas::Instance().Show(AdNotReadyToast, 1.0f);
        return;
    }
    waitingForAdvert_ = true;
    ads.ShowRAD(location, [this, alive = alive_, unlockFirst, claimControl](bool success) {
        if (!*alive) return;
        // Cleared before the result is looked at, so a failed or abandoned advert leaves the
        // button usable.
        waitingForAdvert_ = false;
        // The player may have declined while the advert was open; once the panel is leaving, its
        // answer no longer grants the skin.
        if (!success || gotUnlockedSkin_ || routed_) return;
        GameSkinManager& skins = GameSkinManager::Instance();
        if (unlockFirst) skins.UnlockSkin(unlockingSkinId_);
        skins.EnableSkin(unlockingSkinId_);
        skins.SetSkin(unlockingSkinId_);
        OnSkinClaimed(claimControl);
    });
}

// --- where the player goes next ---

void GameFinishDialog::NextLevel() {
    // A decline pressed after a claim has already routed, or twice, must not send the player twice.
    if (routed_) return;
    routed_ = true;
    // BeforeLeaving may put something in between. When it returns true it has taken over, the
    // panel hides, and Leave waits for the callback; when it is unset or returns false, Leave runs
    // at once.
    if (BeforeLeaving && BeforeLeaving([this, alive = alive_] {
            if (*alive) Leave();
        })) {
        gameObject()->SetActive(false);
        return;
    }
    Leave();
}

// Stores the keys and sends the player to the first destination that applies. The keys are written
// on each route before control moves on, because the next scene knows them only from the store.
void GameFinishDialog::Leave() {
    const GameSceneData& run = GameSceneData::Instance();
    GameDataManager& data = GameDataManager::Instance();
    const int keys = run.KeyCount;
    switch (
        FirstRoute(run.CurrentLevelIndex, keys, data.GetIntValue(DataKey::NextVoxelArtIndex), GameConfig::Instance())) {
        // An introduction comes before a chest, but the keys won with this level are kept for the next one:
        // the next table reads them back from the store, and a key left unstored would be lost.
        case Route::SortColorsIntro:
            data.SetIntValue(DataKey::KeyCount, keys);
            ShowModeIntro(SortColorsChallengeDialog);
            return;
        case Route::CoinModeIntro:
            data.SetIntValue(DataKey::KeyCount, keys);
            ShowModeIntro(CoinModeDialog);
            return;
        case Route::Chest:
            if (!ChestDialogRef) {
                // The keys stay: the chest opens once the scene has one.
                engine::Log::Error("GameFinishDialog: " + std::to_string(keys) +
                                   " keys but the scene has no chest dialog; the keys are kept");
                data.SetIntValue(DataKey::KeyCount, keys);
                Continue();
                return;
            }
            // The keys stay stored until the chests they open have paid: the chest screen takes them one
            // by one, so a game closed on it keeps those not yet used.
            data.SetIntValue(DataKey::KeyCount, keys);
            // Set before the chest screen opens, so the way back exists by the time it can be
            // closed.
            ChestDialogRef->NextAction = [this, alive = alive_] {
                if (*alive) Continue();
            };
            ChestDialogRef->gameObject()->SetActive(true);
            return;
        // Both cases share one body because Continue makes the choice between them itself.
        case Route::VoxelArt:
        case Route::NextLevel:
            data.SetIntValue(DataKey::KeyCount, keys);
            Continue();
            return;
    }
}

void GameFinishDialog::ShowModeIntro(engine::GameObject* dialog) {
    // A scene without the introduction sends the player on, where simply returning would leave the
    // panel with no way out, since routed_ is already set.
    if (!dialog) {
        engine::Log::Error("GameFinishDialog: the scene has no introduction of the mode that unlocks now");
        Continue();
        return;
    }
    gameObject()->SetActive(false);
    dialog->SetActive(true);
    AudioManager::Instance().OnPopup();
}

// The last station, reached directly or from the chest screen. It reads the picture index from the
// store again instead of relying on the value Leave saw.
void GameFinishDialog::Continue() {
    const GameSceneData& run = GameSceneData::Instance();
    const int next = GameDataManager::Instance().GetIntValue(DataKey::NextVoxelArtIndex);
    if (ContinueRoute(run.CurrentLevelIndex, next) == Route::VoxelArt) {
        // Written before the event, so the loading scene finds where the player came from.
        VoxelArtSceneData::Instance().Entrance = "LevelEnd";
        Publish(Events::LoadVoxelArtScene);
        return;
    }
    Publish(Events::ReloadGameScene);
}

// --- the scene's panel ---

namespace {

using Colors = DialogStyle::Colors;
using glm::vec2;

constexpr vec2 kPanelSize{960.0f, 1450.0f};
// The ladder's window with its covered edges stays clear of the title ribbon.
constexpr float kLadderY = 170.0f;
constexpr float kRewardY = -345.0f;
constexpr float kMultipleY = -510.0f;
// Clear of the advert button above it.
constexpr float kNoThanksY = -692.0f;
// Mirrored about the middle, so cells with the same multiplier share a colour; the confetti takes
// its colours from here too.
constexpr glm::vec4 kScaleColors[] = {{0.55f, 0.75f, 0.98f, 1.0f},
                                      {0.45f, 0.85f, 0.55f, 1.0f},
                                      {1.0f, 0.78f, 0.25f, 1.0f},
                                      {0.45f, 0.85f, 0.55f, 1.0f},
                                      {0.55f, 0.75f, 0.98f, 1.0f}};
// These labels have to agree with MultiplierForOffset, which decides what is really paid.
constexpr const char* kScaleTexts[] = {"x2", "x3", "x5", "x3", "x2"};
constexpr glm::vec4 kStageColor{0.93f, 0.88f, 0.80f, 1.0f};
constexpr glm::vec4 kBarBack{0.86f, 0.82f, 0.76f, 1.0f};

engine::Image* Plain(engine::GameObject* parent, std::string name, vec2 size, vec2 position, glm::vec4 color,
                     float radius = 0.0f) {
    engine::Image* image = DialogStyle::RoundedPanel(parent, std::move(name), size, position, color, radius);
    // Decoration must not catch taps: a graphic lying over a button would otherwise be hit in its
    // place.
    image->raycastTarget = false;
    return image;
}

// The coin row: the coin icon and the amount the level pays.
void BuildRewardRow(engine::GameObject* panel, GameFinishDialog& dialog) {
    engine::GameObject* row =
        DialogStyle::Element(panel, "RewardCoinsItem", vec2(600.0f, 110.0f), vec2(0.0f, kRewardY))->gameObject();
    dialog.RewardCoinsItem = row;
    dialog.CoinIconInRewardCoins = DialogStyle::Icon(row, "CoinIcon", "coin", 100.0f, vec2(-110.0f, 0.0f))
                                       ->gameObject()
                                       ->GetComponent<engine::RectTransform>();
    // The "0" stands until InitCoinContent writes the reward.
    dialog.CoinTextInRewardCoins =
        DialogStyle::Label(row, "CoinText", "0", 76.0f, vec2(320.0f, 100.0f), vec2(90.0f, 0.0f), Colors::Ink, true);
    dialog.CoinTextInRewardCoins->alignment = engine::TextAlign::Left;
}

// The multiplier: a scale of ×2 ×3 ×5 ×3 ×2 with the pointer that swings over it, and the advert button
// showing the offer.
void BuildMultipleRow(engine::GameObject* panel, GameFinishDialog& dialog) {
    engine::GameObject* row =
        DialogStyle::Element(panel, "MultipleCoinsItem", vec2(760.0f, 260.0f), vec2(0.0f, kMultipleY))->gameObject();
    dialog.MultipleCoinsItem = row;
    // The scale is as wide as the pointer's whole travel, so the ends of the swing fall on the
    // ends of the outer cells.
    const float travel = GameFinishDialog::PointerHalfTravel * 2.0f;
    engine::GameObject* scale =
        DialogStyle::Element(row, "Scale", vec2(travel, 60.0f), vec2(0.0f, 70.0f))->gameObject();
    for (int i = 0; i < 5; ++i) {
        const float w = travel / 5.0f;
        // The centre of cell i lies at (i + 0.5) fifths of the width, measured from the left end.
        // With a travel of 500, cell 0 is centred at -200 and cell 2 at 0. Taking 4 off the width
        // leaves thin gaps.
        engine::Image* cell = Plain(scale, std::string("Cell") + std::to_string(i), vec2(w - 4.0f, 56.0f),
                                    vec2(-travel * 0.5f + w * (static_cast<float>(i) + 0.5f), 0.0f), kScaleColors[i],
                                    i == 0 || i == 4 ? 30.0f : 6.0f);
        DialogStyle::Label(cell->gameObject(), "Text", kScaleTexts[i], 40.0f, vec2(w, 60.0f), vec2(0.0f), Colors::White,
                           true)
            ->outlineColor = {0.0f, 0.0f, 0.0f, 0.35f};
    }
    engine::GameObject* pointer = DialogStyle::Element(scale, "Point", vec2(28.0f, 90.0f), vec2(0.0f))->gameObject();
    Plain(pointer, "Needle", vec2(14.0f, 86.0f), vec2(0.0f), Colors::Ink, 7.0f);
    dialog.PointInMultipleCoinsButton = pointer->GetComponent<engine::RectTransform>();

    engine::Button* button = DialogStyle::BigButton(row, "MultipleCoinsButton", "", vec2(0.0f, -35.0f), Colors::Green,
                                                    {}, vec2(560.0f, 120.0f));
    DialogStyle::Icon(button->gameObject(), "Advert", "advert", 80.0f, vec2(-200.0f, 0.0f));
    DialogStyle::Icon(button->gameObject(), "Coin", "coin", 70.0f, vec2(-100.0f, 0.0f));
    dialog.CoinTextInMultipleCoinsButton = DialogStyle::Label(
        button->gameObject(), "CoinText", "0", 64.0f, vec2(300.0f, 100.0f), vec2(90.0f, 0.0f), Colors::White, true);
    button->AddListener([d = &dialog] { d->OnClickMultipleRewardCoinsButton(); });

    // A child of the panel and not of the row, so hiding the row does not hide it; GetCoins does
    // that itself.
    engine::Button* noThanks =
        DialogStyle::TextButton(panel, "NoThanksForMultipleRewardCoins", "No Thanks", vec2(0.0f, kNoThanksY));
    noThanks->AddListener([d = &dialog] { d->GetCoins(); });
    dialog.NoThanksForMultipleRewardCoins = noThanks->gameObject();
}

// The tournament stages, final on top, with the arrow that climbs to the stage reached; and the champion
// label that takes their place after the final.
void BuildTournament(engine::GameObject* panel, GameFinishDialog& dialog) {
    engine::GameObject* tournament =
        DialogStyle::Element(panel, "Tournament", vec2(800.0f, 620.0f), vec2(0.0f, kLadderY))->gameObject();
    dialog.Tournament = tournament;
    const char* titles[] = {MatchManager::StageTitle(MatchManager::StatusQuarter),
                            MatchManager::StageTitle(MatchManager::StatusSemiFinal),
                            MatchManager::StageTitle(MatchManager::StatusFinal)};
    // Built from the bottom up at y = -200, 0 and 200. InitTournament uses the stage number as an
    // index into TournamentProgressItems, so the marks must be appended in this order.
    for (int i = 0; i < 3; ++i) {
        engine::Image* stage = Plain(tournament, std::string("Stage") + std::to_string(i), vec2(520.0f, 150.0f),
                                     vec2(60.0f, -200.0f + 200.0f * static_cast<float>(i)), kStageColor, 40.0f);
        DialogStyle::Label(stage->gameObject(), "Title", titles[i], 58.0f, vec2(480.0f, 120.0f), vec2(0.0f),
                           Colors::Ink, true);
        dialog.TournamentProgressItems.push_back(stage->gameObject()->GetComponent<engine::RectTransform>());
    }
    DialogStyle::Icon(tournament, "Trophy", "trophy", 130.0f, vec2(-300.0f, 200.0f));
    dialog.Arrow = DialogStyle::Icon(tournament, "Arrow", "play", 100.0f, vec2(-270.0f, -200.0f))
                       ->gameObject()
                       ->GetComponent<engine::RectTransform>();

    // Created before the label, so that it lies behind the crown and the title.
    dialog.ChampionBg =
        Plain(panel, "ChampionBg", vec2(760.0f, 560.0f), vec2(0.0f, kLadderY), Colors::Glow, 280.0f)->gameObject();
    engine::GameObject* champion =
        DialogStyle::Element(panel, "ChampionLabel", vec2(760.0f, 560.0f), vec2(0.0f, kLadderY))->gameObject();
    DialogStyle::Icon(champion, "Crown", "crown", 260.0f, vec2(0.0f, 90.0f));
    DialogStyle::Label(champion, "Title", "CHAMPION!", 96.0f, vec2(740.0f, 130.0f), vec2(0.0f, -150.0f), Colors::Ribbon,
                       true)
        ->outlineColor = Colors::RibbonEdge;
    dialog.ChampionLabel = champion;
}

// The skin offer: the skin's picture, the unlock bar, the claim controls and the two declines.
void BuildSkinOffer(engine::GameObject* panel, GameFinishDialog& dialog) {
    // Covers the whole panel and stays inactive until InitSkinContent finds a skin to offer.
    engine::GameObject* layer = DialogStyle::Stretch(panel, "UnlockSkinLayer")->gameObject();
    dialog.UnlockSkinLayer = layer;
    DialogStyle::Label(layer, "Title", "NEW SKIN", 72.0f, vec2(800.0f, 110.0f), vec2(0.0f, 530.0f), Colors::Ink, true);
    Plain(layer, "Glow", vec2(460.0f, 460.0f), vec2(0.0f, 250.0f), Colors::Glow, 230.0f);
    dialog.SkinIcon = DialogStyle::Icon(layer, "SkinIcon", "star", 320.0f, vec2(0.0f, 250.0f));
    Plain(layer, "BarBack", vec2(720.0f, 80.0f), vec2(0.0f, -30.0f), kBarBack, 40.0f);
    engine::Image* bar = Plain(layer, "Bar", vec2(700.0f, 62.0f), vec2(0.0f, -30.0f), Colors::Green, 31.0f);
    // SetProgress works through fillAmount, which needs the filled type; a horizontal fill makes
    // the bar grow sideways.
    bar->type = engine::ImageType::Filled;
    bar->fillMethod = engine::FillMethod::Horizontal;
    bar->fillAmount = 0.0f;
    dialog.BarInUnlockingSkinProgress = bar;
    dialog.TextInUnlockingSkinProgress =
        DialogStyle::Label(layer, "Percent", "0%", 50.0f, vec2(300.0f, 70.0f), vec2(0.0f, -30.0f), Colors::White, true);
    dialog.TextInUnlockingSkinProgress->outlineColor = {0.0f, 0.0f, 0.0f, 0.45f};

    // The three claim buttons share this place because OnProgressBarDone shows just one of them.
    const vec2 claimAt{0.0f, -260.0f};
    engine::Button* now = DialogStyle::BigButton(layer, "GetNowButton", "GET NOW", claimAt, Colors::Blue, "advert");
    now->AddListener([d = &dialog] { d->OnClickGetNow(); });
    dialog.GetNowButton = now->gameObject();
    engine::Button* viaAd = DialogStyle::BigButton(layer, "GetViaRADButton", "CLAIM", claimAt, Colors::Green, "advert");
    viaAd->AddListener([d = &dialog] { d->OnClickGetViaRAD(); });
    dialog.GetViaRADButton = viaAd->gameObject();
    engine::Button* viaCoins = DialogStyle::BigButton(layer, "GetViaCoinsButton", "", claimAt, Colors::Green, "coin");
    dialog.TextInGetViaCoinsButton =
        DialogStyle::Label(viaCoins->gameObject(), "Price", "0", DialogStyle::ButtonTextSize, vec2(400.0f, 120.0f),
                           vec2(40.0f, 0.0f), Colors::White, true);
    viaCoins->AddListener([d = &dialog] { d->OnClickGetViaCoins(); });
    dialog.GetViaCoinsButton = viaCoins->gameObject();
    // Both declines lie at y = -692 + 160 = -532 and lead to NextLevel. They are separate objects
    // only for their wording, and declineControl_ names the one to show.
    engine::Button* noThanks =
        DialogStyle::TextButton(layer, "NoThanksForNewSkin", "No Thanks", vec2(0.0f, kNoThanksY + 160.0f));
    noThanks->AddListener([d = &dialog] { d->NextLevel(); });
    dialog.NoThanksForNewSkin = noThanks->gameObject();
    engine::Button* lose = DialogStyle::TextButton(layer, "LoseGift", "Lose It", vec2(0.0f, kNoThanksY + 160.0f));
    lose->AddListener([d = &dialog] { d->NextLevel(); });
    dialog.LoseGift = lose->gameObject();

    // Confetti: a ring of pieces that bursts out from the skin and fades.
    engine::GameObject* confetti =
        DialogStyle::Element(layer, "Confetti", vec2(10.0f), vec2(0.0f, 250.0f))->gameObject();
    auto* animator = confetti->AddComponent<Animator>();
    std::vector<Animator::Step> steps;
    // The first step sets the small starting size before it activates the ring, then grows it to
    // full size in 0.6 s.
    steps.push_back([](engine::GameObject& object) {
        object.transform().localScale = glm::vec3(0.1f);
        object.SetActive(true);
        return engine::tween::Scale(&object, glm::vec3(1.0f), 0.6f).SetEase(engine::Ease::OutCubic);
    });
    steps.push_back([](engine::GameObject& object) {
        // The ring swells a little further and then drops to scale zero, which hides it while
        // leaving the object active for another run.
        return engine::tween::Scale(&object, glm::vec3(1.15f), 0.6f).OnComplete([&object] {
            object.transform().localScale = glm::vec3(0.0f);
        });
    });
    // The clip name has to match the trigger that OnSkinClaimed sets.
    animator->SetClip("Play", std::move(steps));
    for (int i = 0; i < 12; ++i) {
        // 0.5236 radians is 30 degrees, so twelve pieces close the circle: piece 0 lies to the
        // right and piece 3 straight up, each 300 from the centre.
        const float angle = static_cast<float>(i) * 0.5236f;
        Plain(confetti, "Piece", vec2(34.0f, 20.0f), vec2(std::cos(angle), std::sin(angle)) * 300.0f,
              kScaleColors[i % 5], 6.0f);
    }
    // Scale zero keeps the pieces out of sight until the clip first plays.
    confetti->transform().localScale = glm::vec3(0.0f);
    dialog.ConfettiUIForUnlockedSkin = animator;
    // None of these may show while the bar is still running; OnProgressBarDone brings up the right
    // claim and, later, its decline.
    for (engine::GameObject* object : {dialog.GetNowButton, dialog.GetViaRADButton, dialog.GetViaCoinsButton,
                                       dialog.NoThanksForNewSkin, dialog.LoseGift}) {
        object->SetActive(false);
    }
    layer->SetActive(false);
}

}  // namespace

GameFinishDialogObjects BuildGameFinishDialog(engine::GameObject* canvasParent) {
    GameFinishDialogObjects out;
    engine::GameObject* panel = nullptr;
    engine::GameObject* root =
        DialogStyle::ModalFrame(canvasParent, "GameFinishDialog", "LEVEL COMPLETE!", kPanelSize, &panel);
    auto* dialog = root->AddComponent<GameFinishDialog>();
    out.dialog = dialog;
    out.root = root;

    // The panel's own coin balance where the HUD shows it, the landing place of the coin rain.
    engine::Image* label = DialogStyle::RoundedPanel(root, "CoinsLabel", vec2(300.0f, 110.0f), vec2(180.0f, -90.0f),
                                                     {0.12f, 0.14f, 0.22f, 0.85f}, 55.0f);
    label->raycastTarget = false;
    // Anchored to the top left corner, so its position of (180, -90) counts rightwards and down
    // from there.
    label->gameObject()->GetComponent<engine::RectTransform>()->SetAnchor(vec2(0.0f, 1.0f));
    dialog->CoinIconInCoinsLabel = DialogStyle::Icon(label->gameObject(), "CoinIcon", "coin", 86.0f, vec2(-95.0f, 0.0f))
                                       ->gameObject()
                                       ->GetComponent<engine::RectTransform>();
    out.coinText = DialogStyle::Label(label->gameObject(), "Count", "0", 52.0f, vec2(190.0f, 90.0f), vec2(45.0f, 0.0f),
                                      Colors::White, true);
    // Shows the balance as it stands when the panel is built; the label is handed out in the
    // result so that its owner can update it.
    out.coinText->text = std::to_string(GameDataManager::Instance().GetIntValue(DataKey::Currency));

    // The ladder takes the same place as the tournament and champion views, which works because
    // Start shows only the one that fits the mode.
    RankManager* ladder = BuildRankManager(panel, vec2(0.0f, kLadderY), 820.0f, Colors::Panel);
    dialog->RankRef = ladder;
    dialog->RankItem = ladder->gameObject();
    BuildTournament(panel, *dialog);
    BuildRewardRow(panel, *dialog);
    BuildMultipleRow(panel, *dialog);
    BuildSkinOffer(panel, *dialog);
    // The title ribbon stays over the ladder's edges.
    if (engine::GameObject* ribbon = panel->FindDeep("TitleRibbon")) ribbon->SetAsLastSibling();
    return out;
}
