#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "progression/MatchManager.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class Animator;
class ChestDialog;
class GameConfig;
class RankManager;

// The panel after a won regular or coin level. It pays the level's coins, which a rewarded advert can
// multiply by the ×2/×3/×5 a swinging pointer shows; for a regular level it shows the rank ladder
// rolling to the new rank, or the tournament stage reached; it moves the next skin's unlock progress on
// and offers that skin; then it sends the player on: a mode introduction, the chest, the voxel-art
// scene or the next level.
class GameFinishDialog : public engine::Component {
public:
    static constexpr float CurrencyFlyTime = 0.3f;
    static constexpr float CurrencyFlyDelay = 0.6f;
    // The no-thanks control under the multiplier waits this long before it shows.
    static constexpr float NoThanksDelay = 2.0f;
    // Coins for winning the tournament final, whatever the table paid.
    static constexpr int ChampionRewardCoins = MatchManager::ChampionRewardCoins;
    static constexpr int RainCoins = 16;
    // The coin rain: how far the coins burst, how long they take to land, when the coins are paid and
    // when the rain ends (the voxel-art scene's rain runs on the same figures).
    static constexpr float RainSpreadMin = 150.0f;
    static constexpr float RainSpreadMax = 300.0f;
    static constexpr float RainLandScaleSeconds = 0.25f;
    static constexpr float RainPayAt = 1.2f;
    static constexpr float RainEndAt = 2.2f;
    // Half the pointer's travel in canvas units.
    static constexpr float PointerHalfTravel = 330.0f;
    static constexpr float PointerSpeed = 0.66f;
    // The highest voxel picture index; while the next one is at most this, won levels lead there.
    static constexpr int LastVoxelArtIndex = 16;
    static constexpr int KeysPerChest = 3;
    static constexpr const char* MultipleRewardCoinsLocation = "MultipleRewardCoins";
    static constexpr const char* ClaimNewSkinLocation = "ClaimNewSkin";
    static constexpr const char* PreClaimNewSkinLocation = "PreClaimNewSkin";
    static constexpr const char* AdNotReadyToast = "Ad is not ready!";
    static constexpr const char* NotEnoughCoinsToast = "Not Enough Coins!";

    // --- scene references ---
    engine::Text* CoinTextInRewardCoins = nullptr;
    // The base reward's coin icon, also the template of the flying coins.
    engine::RectTransform* CoinIconInRewardCoins = nullptr;
    engine::Text* CoinTextInMultipleCoinsButton = nullptr;
    engine::RectTransform* PointInMultipleCoinsButton = nullptr;
    engine::GameObject* NoThanksForMultipleRewardCoins = nullptr;
    // Where the flying coins land: the coin icon of a balance label.
    engine::RectTransform* CoinIconInCoinsLabel = nullptr;
    engine::GameObject* RewardCoinsItem = nullptr;
    engine::GameObject* MultipleCoinsItem = nullptr;
    engine::GameObject* RankItem = nullptr;
    RankManager* RankRef = nullptr;
    engine::GameObject* Tournament = nullptr;
    // One per stage, quarter-final first.
    std::vector<engine::RectTransform*> TournamentProgressItems;
    engine::RectTransform* Arrow = nullptr;
    engine::GameObject* ChampionLabel = nullptr;
    engine::GameObject* ChampionBg = nullptr;
    engine::GameObject* UnlockSkinLayer = nullptr;
    engine::Image* SkinIcon = nullptr;
    engine::Image* BarInUnlockingSkinProgress = nullptr;
    engine::Text* TextInUnlockingSkinProgress = nullptr;
    engine::GameObject* GetNowButton = nullptr;
    engine::GameObject* GetViaRADButton = nullptr;
    engine::GameObject* GetViaCoinsButton = nullptr;
    engine::Text* TextInGetViaCoinsButton = nullptr;
    engine::GameObject* NoThanksForNewSkin = nullptr;
    engine::GameObject* LoseGift = nullptr;
    Animator* ConfettiUIForUnlockedSkin = nullptr;
    engine::GameObject* SortColorsChallengeDialog = nullptr;
    engine::GameObject* CoinModeDialog = nullptr;
    ChestDialog* ChestDialogRef = nullptr;
    // Asked once the panel is done, with the step that sends the player on: true when it takes that step
    // to run later (the store offer stands over the table until it is closed), and the panel closes;
    // false to go on at once. Set by the scene.
    std::function<bool(std::function<void()>)> BeforeLeaving;

    // --- operations bound to the controls ---
    void OnClickMultipleRewardCoinsButton();
    // Takes the base reward without an advert.
    void GetCoins();
    void OnClickGetViaCoins();
    void OnClickGetViaRAD();
    void OnClickGetNow();
    // Sends the player on from the level just won.
    void NextLevel();

    // --- the rules, for the panel and its tests ---
    // The multiplier the pointer offers at its distance e = |p − 0.5| from the scale's centre.
    static int MultiplierForOffset(float e);
    static int MultiplierAt(float p) { return MultiplierForOffset(p < 0.5f ? 0.5f - p : p - 0.5f); }
    // One frame of the pointer's swing: three times as fast at the centre as at the ends, turning back
    // at 0 and 1 (direction is +1 or −1 and flips there).
    static float PointerStep(float p, float dt, float& direction);
    // Where the panel sends the player after the level `level` was won.
    enum class Route { SortColorsIntro, CoinModeIntro, Chest, VoxelArt, NextLevel };
    // The first step: a mode introduction, the chest, or straight on (ContinueRoute).
    static Route FirstRoute(int level, int keyCount, int nextVoxelArtIndex, const GameConfig& config);
    // The step after the chest or straight on: the voxel-art scene or the next level.
    static Route ContinueRoute(int level, int nextVoxelArtIndex);

    // --- state, read by tests ---
    int RewardCoins() const { return rewardCoins_; }
    int MultipleRewardCoins() const { return multipleRewardCoins_; }
    bool GotRewardCoins() const { return gotRewardCoins_; }
    bool EnablePointAni() const { return enablePointAni_; }
    float PointAniProgress() const { return pointAniProgress_; }
    const std::string& UnlockingSkinId() const { return unlockingSkinId_; }
    bool GotUnlockedSkin() const { return gotUnlockedSkin_; }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { *alive_ = false; }

private:
    void InitCoinContent();
    void InitTournament();
    void InitRankContent();
    bool InitSkinContent();
    void StartCoinsRain(std::function<void()> onAniFinish);
    void AfterCoinsRain();
    void ProgressBarAni(int targetValue);
    void OnProgressBarDone(int targetValue);
    // The end every successful claim shares.
    void OnSkinClaimed(engine::GameObject* claimControl);
    // A claim paid by a rewarded advert at that location; the early claim unlocks the skin first.
    void ClaimByAdvert(const char* location, bool unlockFirst, engine::GameObject* claimControl);
    void StopProgress();
    void ShowPointer();
    // The first step on: a mode introduction, the chest, or Continue.
    void Leave();
    void Continue();
    void ShowModeIntro(engine::GameObject* dialog);
    void SetProgress(int percent);

    int rewardCoins_ = 0;
    int multipleRewardCoins_ = 0;
    bool gotRewardCoins_ = false;
    bool enablePointAni_ = false;
    float pointAniProgress_ = 0.5f;
    std::string unlockingSkinId_;
    bool gotUnlockedSkin_ = false;
    // The pointer's base and direction, taken when the swing starts.
    int pointBase_ = 0;
    float pointDirection_ = 1.0f;
    int shownMultiple_ = -1;
    bool routed_ = false;
    bool waitingForAdvert_ = false;
    engine::RoutineHandle progress_;
    engine::GameObject* declineControl_ = nullptr;
    // Cleared when the panel goes, so an advert that answers after a scene change touches nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// What BuildGameFinishDialog hands to the scene.
struct GameFinishDialogObjects {
    GameFinishDialog* dialog = nullptr;
    engine::GameObject* root = nullptr;
    // The panel's own coin balance, for the HUD's currency texts.
    engine::Text* coinText = nullptr;
};

// Builds the panel (inactive) under the scene's canvas, with its controls bound.
GameFinishDialogObjects BuildGameFinishDialog(engine::GameObject* canvasParent);
