#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/GameStatus.h"
#include "foundation/LevelType.h"
#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// The interface layer of the table scene: the level title, the coin and voxel-block counters, the
// tournament button texts, the mode and purchase buttons and the hidden developer menu, all kept inside
// the screen's safe area. It turns the end of a level into the right panel: 2.5 s after a win or a loss
// it asks for the level-end interstitial (never on level 1), may raise the rate-us prompt, and opens the
// complete, challenge or failed panel.
class GameUIController : public EasyMessageSystem::MessageSystemBehaviour {
public:
    static constexpr float LevelEndDelay = 2.5f;
    static constexpr const char* LevelEndAdLocation = "LevelEnd";
    // Regular levels whose win raises the rate-us prompt.
    static constexpr std::array<int, 3> RateUsLevels = {5, 8, 11};
    static constexpr const char* AlreadyPurchasedToast = "You Have Already Purchased It!";
    static constexpr const char* PurchaseSuccessfulToast = "Purchase Successful!";
    static constexpr float ToastSeconds = 1.0f;
    // After the amount: the coins of a won level whose panel the game closed on, paid at the next start.
    static constexpr const char* UnpaidRewardToast = " Coins From Your Last Level!";
    static constexpr float UnpaidRewardToastSeconds = 2.5f;
    // Canvas units in from each side edge that the start screen's side buttons and their captions take, with
    // a gap: toasts keep within the rest.
    static constexpr float SideButtonsReach = 230.0f;
    // The store offer: not before this next level, and again after these many seconds or levels.
    static constexpr int32_t NoAdsPopupFirstLevel = 4;
    static constexpr int32_t NoAdsPopupIntervalSeconds = 240;
    static constexpr int32_t NoAdsPopupLevelGap = 2;
    // The store popup's layout in canvas units: the room its title takes above the first offer row, each row's
    // height and the step from one row to the next, and the margin under the last.
    static constexpr float StoreOfferTop = 200.0f;
    static constexpr float StoreOfferHeight = 220.0f;
    static constexpr float StoreOfferPitch = 240.0f;
    static constexpr float StoreOfferBottom = 80.0f;
    // Taps on the level title, within DebugMenuTapWindow unscaled seconds, that open the developer menu.
    static constexpr int DebugMenuTaps = 5;
    static constexpr float DebugMenuTapWindow = 3.0f;

    // The panel that ends a level.
    enum class LevelEndPanel { Fail, Finish, Challenge };
    // What the end of a level does, in order: the interstitial, the rate-us prompt, the panel.
    struct LevelEndRoute {
        bool interstitial = false;
        bool rateUs = false;
        LevelEndPanel panel = LevelEndPanel::Fail;
    };
    // The route of a won or lost level of that type and index.
    static LevelEndRoute RouteLevelEnd(GameStatus status, LevelType type, int level);

    // --- scene references ---
    engine::Canvas* CanvasRef = nullptr;
    // A full-screen rectangle of the canvas, for converting screen points.
    engine::RectTransform* AdaptScreenHelper = nullptr;
    // The root of the HUD's controls, fitted to the safe area on the first frame.
    engine::RectTransform* UI = nullptr;
    engine::Text* LevelTitle = nullptr;
    // The end-of-level panels, inactive at start.
    engine::GameObject* FailDialog = nullptr;
    engine::GameObject* FinishDialog = nullptr;
    engine::GameObject* ChallengeDialog = nullptr;
    std::vector<engine::Text*> CurrencyTexts;
    std::vector<engine::Text*> VoxelBlockTexts;
    engine::GameObject* DebugMenu = nullptr;
    engine::Text* TextInMatchButton = nullptr;
    engine::Text* TextInChampionCountLabel = nullptr;
    // The race-ended dialog's Show(goalReached).
    std::function<void(bool)> RaceEndedDialogRef;
    // The store controls.
    engine::GameObject* NoAdsButton = nullptr;
    engine::GameObject* StoreButton = nullptr;
    engine::GameObject* StorePopup = nullptr;
    // The store popup's panel and its offer rows, one a product, in the order they stack.
    struct StoreOffer {
        engine::GameObject* row = nullptr;
        std::string_view product;
    };
    engine::GameObject* StorePanel = nullptr;
    std::vector<StoreOffer> StoreOffers;
    // Runs one developer order of the match controller (its Debug); set by the scene.
    std::function<void(std::string_view)> DebugOrder;

    // --- operations bound to controls ---
    void BackToDefaultMode();
    void PlaySortColorsMode();
    void PlayCoinMode();
    void OnClickVoxelArtButton();
    void OnCickNoAdsButton();
    void OnCickBuyPackageA();
    void OnCickBuyPackageB();
    void OnClickStoreButton();
    void CloseStorePopup();
    // The store controls belong to the start screen: the table and its side labels need the room once play is
    // on, so they leave with the start screen, before the arrow spins.
    void HideStoreControls();
    // A tap on the level title; enough of them in a short while open the developer menu.
    void OnClickDebugMenuOpener();
    void CloseDebugMenu();
    void RunDebugOrder(std::string_view order);

    // Hides the no-ads button once any product is owned and the store button once all are; the store popup
    // offers only what is left to buy, and closes when nothing is.
    void UpdatePurchaseStatus();
    // The store popup's rows of the products not owned, stacked under its title, the panel as tall as they need.
    void LayOutStorePopup();
    // Shows the store offer when it is due (from next level 4 on, while something is left to buy) and the
    // publisher's pace allows it (GameIAPManager::StoreOfferPace); true when it was shown.
    bool ProcessNoAdsPopup();
    // The moment of the store offer: a won regular level's complete panel is done. True when the offer
    // opened; `then`, the way on from the panel, runs when the offer is closed.
    bool OfferStoreBeforeLeaving(std::function<void()> then);
    // Fits UI to the screen's safe area.
    void AdaptScreen();
    void UpdateCurrencyCount();
    void UpdateVoxelBlockCount();

protected:
    void Awake() override;
    void Start() override;
    // A window resized live: the safe area is fitted again.
    void LateUpdate() override;
    void OnDestroyBehaviour() override { *alive_ = false; }

private:
    void ChangeGameStatus(const EasyMessageSystem::EventMessage& msg);
    void ShowRaceEndedDialog(const EasyMessageSystem::EventMessage& msg);

    // The end-of-level step that runs LevelEndDelay seconds after the status.
    void OnLevelEnd(GameStatus status);
    void ShowPanel(LevelEndPanel panel);
    void BuyPackage(const char* productId);

    // Cleared when the HUD goes, so an advert that answers after a scene change touches nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The way on from a level-complete panel, held while the store offer it opened is up.
    std::function<void()> afterStorePopup_;
    int debugTaps_ = 0;
    double debugFirstTapTime_ = 0.0;
    // UI's insets as the scene set them, and the screen and safe area they were last fitted to.
    bool adapted_ = false;
    glm::vec2 sceneOffsetMin_{0.0f};
    glm::vec2 sceneOffsetMax_{0.0f};
    glm::vec2 adaptedScreen_{0.0f};
    glm::vec4 adaptedSafeArea_{0.0f};
    float adaptedScale_ = 0.0f;
};

// The objects BuildHud creates, for the scene to hand to the match controller and the other panels.
struct HudObjects {
    GameUIController* controller = nullptr;
    engine::GameObject* ui = nullptr;
    engine::GameObject* levelTitle = nullptr;
    engine::GameObject* coinLabel = nullptr;
    engine::GameObject* voxelBlockLabel = nullptr;
    engine::RectTransform* iconInVoxelBlockLabel = nullptr;
    engine::GameObject* settingButton = nullptr;
    engine::GameObject* sortColorsModeButton = nullptr;
    engine::GameObject* coinModeButton = nullptr;
    engine::GameObject* voxelArtButton = nullptr;
    engine::GameObject* tournamentButton = nullptr;
    engine::Text* titleInTournamentButton = nullptr;
    engine::GameObject* lockInTournamentButton = nullptr;
    engine::GameObject* backToDefaultModeButton = nullptr;
    engine::GameObject* doubleMoneyBackButton = nullptr;
    engine::GameObject* noAdsButton = nullptr;
    engine::GameObject* storeButton = nullptr;
    engine::GameObject* storePopup = nullptr;
    engine::GameObject* debugMenu = nullptr;
    // Shown by the match while a level is under way, when the scene has a pause panel.
    engine::GameObject* pauseButton = nullptr;
};

// What the HUD links to but does not build.
struct HudPanels {
    engine::GameObject* failDialog = nullptr;
    engine::GameObject* finishDialog = nullptr;
    engine::GameObject* challengeDialog = nullptr;
    // Shown by the settings button.
    engine::GameObject* settingsDialog = nullptr;
    // Shown by the pause button.
    engine::GameObject* pauseDialog = nullptr;
    // The tournament bracket, shown by the tournament badge.
    engine::GameObject* matchBoardDialog = nullptr;
};

// Builds the HUD on the scene's canvas (1080 x 1920 reference): the safe-area root with the top bar
// (level title, coin counter, settings button, voxel-block counter), the mode, tournament and store
// buttons at the sides, the store offer popup and the hidden developer menu. Optional and start-screen
// controls start hidden; the match controller shows them. Buttons are at least 140 units.
HudObjects BuildHud(engine::GameObject* canvas, const HudPanels& panels);
