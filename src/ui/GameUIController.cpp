/*
 * Builds the HUD of a game scene and runs it. BuildHud creates the widgets under a canvas, hands
 * the ones it needs to a GameUIController and wires each button to one of its methods or to a
 * dialog. From then on the controller is driven by those taps and by events: saved counts flow
 * into labels, a level's end passes through a delay and perhaps an advert to a panel, and a
 * purchase removes what is no longer for sale. The store popup has two ways in, the store button
 * and the offer made on leaving a level; the second parks a continuation that closing the popup
 * runs. Widgets must be assigned before Start, which fills and fits them.
 */
#include "ui/GameUIController.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/DelayUtil.h"
#include "foundation/EventManager.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/TimeUtil.h"
#include "foundation/VoxelArtSceneData.h"
#include "progression/PlayerRewards.h"
#include "services/GameAdsManager.h"
#include "services/GameIAPManager.h"
#include "services/IAPItems.h"
#include "services/PublisherServices.h"
#include "widgets/AudioManager.h"
#include "widgets/DialogStyle.h"
#include "widgets/ToastCanvas.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::GameDataManager;
using Key = ZembrikGames::GameDataManager::DataKey;

namespace {

// When the store offer was last evaluated in this run of the game (whole seconds; never persisted).
struct NoAdsPopupSession {
    // While false, the first evaluation past the level gate counts as due, whatever the saved time
    // and level say.
    bool evaluated = false;
    int64_t ProcessNoAdsPopupSessionTime = 0;
    // Offers shown in this run, for the publisher's pace.
    int shown = 0;
};

// For events that carry no payload; the mode events that name their source call Notify themselves.
void Publish(std::string_view name) { EventManager::Instance().Notify(name); }

// Null is accepted because a scene may lack a panel or button, so callers need no check of their
// own.
void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Looks at the whole parent chain: an object that is active itself but sits under an inactive
// parent counts as not shown, and so does null.
bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

// The rectangle's edge insets from its parent (left/bottom, right/top), as a stretched rectangle holds them.
void Offsets(const engine::RectTransform& rect, glm::vec2& offsetMin, glm::vec2& offsetMax) {
    // On a stretched axis sizeDelta is the size relative to the parent, so it is negative for an
    // inset rectangle. With sizeDelta.y -100, pivot 0.5 and position 0, offsetMin.y is 50 and
    // offsetMax.y is -50: the top inset comes out negative.
    offsetMin = rect.anchoredPosition - rect.sizeDelta * rect.pivot;
    offsetMax = rect.anchoredPosition + rect.sizeDelta * (glm::vec2(1.0f) - rect.pivot);
}

// The inverse of Offsets. The size has to be set first, as the position is worked out from it:
// insets 50 and -50 give size -100, then position 50 + -100 * 0.5 = 0 for a centred pivot.
void SetOffsets(engine::RectTransform& rect, glm::vec2 offsetMin, glm::vec2 offsetMax) {
    rect.sizeDelta = offsetMax - offsetMin;
    rect.anchoredPosition = offsetMin + rect.sizeDelta * rect.pivot;
}

}  // namespace

// Decides what follows a level without touching the scene; OnLevelEnd carries it out. A won
// default level 1 gives the Finish panel with neither advert nor rating prompt, a failed level 5
// gives an advert and then the Fail panel.
GameUIController::LevelEndRoute GameUIController::RouteLevelEnd(GameStatus status, LevelType type, int level) {
    LevelEndRoute route;
    // The first level ends without an advert, whether won or lost.
    route.interstitial = level != 1;
    // Every status other than Fail is routed as a win, so Playing has to be filtered out before,
    // as ChangeGameStatus does.
    if (status == GameStatus::Fail) {
        route.panel = LevelEndPanel::Fail;
        return route;
    }
    route.panel = type == LevelType::SortColors ? LevelEndPanel::Challenge : LevelEndPanel::Finish;
    // Tied to the advert because OnLevelEnd asks for the rating inside the advert's callback;
    // level 1 therefore gets no prompt even if RateUsLevels lists it.
    route.rateUs = route.interstitial && type == LevelType::Default &&
                   std::find(RateUsLevels.begin(), RateUsLevels.end(), level) != RateUsLevels.end();
    return route;
}

// ChangeGameStatus and ShowRaceEndedDialog read a payload from the message. The other three take
// none and read the current state again, so a repeated event changes nothing further.
void GameUIController::Awake() {
    RegisterEvent(Events::ChangeGameStatus, &GameUIController::ChangeGameStatus);
    RegisterEvent(Events::UpdateCurrencyCount, &GameUIController::UpdateCurrencyCount);
    RegisterEvent(Events::UpdateVoxelBlockCount, &GameUIController::UpdateVoxelBlockCount);
    RegisterEvent(Events::ShowRaceEndedDialog, &GameUIController::ShowRaceEndedDialog);
    RegisterEvent(Events::UpdatePurchaseStatus, &GameUIController::UpdatePurchaseStatus);
}

// The order matters: owed coins are paid before the counters are filled, and the purchase state is
// applied last, over whatever visibility the scene was built with.
void GameUIController::Start() {
    const GameSceneData& run = GameSceneData::Instance();
    const GameDataManager& data = GameDataManager::Instance();
    if (LevelTitle) LevelTitle->text = "LEVEL " + std::to_string(run.CurrentLevelIndex);
    // A won level whose panel never paid (the game closed at the advert or the panel) pays now.
    if (const int owed = PlayerRewards::PayUnpaidLevelCoins(); owed > 0) {
        ZembrikGames::ToastCanvas::Instance().Show("+" + std::to_string(owed) + UnpaidRewardToast,
                                                   UnpaidRewardToastSeconds);
    }
    // After the payment above, so that the counter starts with the owed coins included.
    UpdateCurrencyCount();
    UpdateVoxelBlockCount();
    AdaptScreen();
    // Hides the whole object, not just the text, so the developer button that BuildHud may have
    // put on the title goes with it in the other level types.
    if (LevelTitle && run.CurrentLevelType != LevelType::Default) LevelTitle->gameObject()->SetActive(false);
    // The menu starts closed in every scene; OnClickDebugMenuOpener brings it up.
    SetShown(DebugMenu, false);
    if (TextInMatchButton) TextInMatchButton->text = "LEVEL " + std::to_string(data.GetIntValue(Key::NextMatchDay));
    if (TextInChampionCountLabel) {
        TextInChampionCountLabel->text = ": " + std::to_string(data.GetIntValue(Key::ChampionCount));
    }
    // A product bought in an earlier scene (or restored at boot) must not be offered again.
    UpdatePurchaseStatus();
}

// --- counters and layout ---

void GameUIController::UpdateCurrencyCount() {
    // The saved value is the source, not the event, so whoever changes the coins must save them
    // before notifying. Null entries in the list are skipped.
    const std::string count = std::to_string(GameDataManager::Instance().GetIntValue(Key::Currency));
    for (engine::Text* text : CurrencyTexts) {
        if (text) text->text = count;
    }
}

// Works like the coin counter: labels are refreshed even while their plate is hidden, so the
// number is right when the plate appears.
void GameUIController::UpdateVoxelBlockCount() {
    const std::string count = std::to_string(GameDataManager::Instance().GetIntValue(Key::VoxelBlock));
    for (engine::Text* text : VoxelBlockTexts) {
        if (text) text->text = count;
    }
}

// Insets UI at the bottom and top so that it keeps to the screen's safe area. Example with scale
// 2, a helper 2400 units tall starting at 0 and a safe area from pixel 120 with height 4400:
// lower.y is 60 and upper.y is 4520 / 2 = 2260, so the bottom inset grows by 60 and the top one by
// 2400 - 2260 = 140.
void GameUIController::AdaptScreen() {
    if (!UI || !AdaptScreenHelper) return;
    const engine::Input& input = engine::Context::Current().input();
    const float scale = CanvasRef ? CanvasRef->ScaleFactor() : 1.0f;
    // The helper's local coordinates, measured from its lower-left corner.
    const engine::Rect helper = AdaptScreenHelper->CanvasRect();
    // The safe area holds x, y, width and height in screen pixels, so the upper corner is a sum.
    const glm::vec2 lowerScreen(input.safeArea.x, input.safeArea.y);
    const glm::vec2 upperScreen = lowerScreen + glm::vec2(input.safeArea.z, input.safeArea.w);
    // Dividing by the canvas scale turns pixels into canvas units, the unit of the helper's
    // rectangle and of the insets.
    const glm::vec2 lower = lowerScreen / scale - helper.min;
    const glm::vec2 upper = upperScreen / scale - helper.min;
    // The scene's own insets are taken once, before the first fit overwrites them. The flag also
    // switches on the check in LateUpdate.
    if (!adapted_) {
        adapted_ = true;
        Offsets(*UI, sceneOffsetMin_, sceneOffsetMax_);
    }
    // The three inputs of this fit, kept so that LateUpdate can tell when one of them has changed.
    adaptedScreen_ = input.screenSize;
    adaptedSafeArea_ = input.safeArea;
    adaptedScale_ = scale;
    // From the scene's insets each time, so fitting again after a resize does not add up.
    glm::vec2 offsetMin = sceneOffsetMin_;
    glm::vec2 offsetMax = sceneOffsetMax_;
    // Just the vertical insets move; left and right stay as the scene set them. The upper one is
    // subtracted because a top inset is negative in this form.
    offsetMin.y += lower.y;
    offsetMax.y -= helper.size().y - upper.y;
    SetOffsets(*UI, offsetMin, offsetMax);
}

// Watches for a resize or a changed safe area by comparing with the inputs of the last fit, so an
// unchanged frame costs a few comparisons. While AdaptScreen has had no UI or helper to work on,
// the flag is false and nothing is compared.
void GameUIController::LateUpdate() {
    if (!adapted_) return;
    const engine::Input& input = engine::Context::Current().input();
    const float scale = CanvasRef ? CanvasRef->ScaleFactor() : 1.0f;
    // Exact comparison of floats is enough here: an unchanged canvas gives the same value again,
    // and any difference at all should cause a new fit.
    if (input.screenSize != adaptedScreen_ || input.safeArea != adaptedSafeArea_ || scale != adaptedScale_)
        AdaptScreen();
}

// --- end of a level ---

void GameUIController::ChangeGameStatus(const EventMessage& msg) {
    // The sender must put a GameStatus into the message. Playing marks a level under way, so it
    // neither stops the music nor leads to a panel.
    const GameStatus status = msg.GetParam<GameStatus>();
    if (status == GameStatus::Playing) return;
    // However the level ended (a sort-colors table out of moves has no winner's spin), its music ends.
    AudioManager::Instance().StopMusic();
    // The status is captured by value, since the message is a reference that need not live as long
    // as the delay.
    StartCoroutine(ZembrikGames::DelayUtil::Delay(LevelEndDelay, [this, status] { OnLevelEnd(status); }));
}

// Level type and number are read here, after the delay, and not when the status changed.
// GameSceneData must therefore still describe the level that ended until LevelEndDelay is over.
void GameUIController::OnLevelEnd(GameStatus status) {
    const GameSceneData& run = GameSceneData::Instance();
    const LevelEndRoute route = RouteLevelEnd(status, run.CurrentLevelType, run.CurrentLevelIndex);
    // No advert means no callback to wait for, so the panel comes at once. A rating prompt cannot
    // be lost on this path, as the route sets it just for levels with an advert.
    if (!route.interstitial) {
        ShowPanel(route.panel);
        return;
    }
    // The panel hangs on this callback: it appears when the advert manager reports back. That may
    // be after the scene is gone, so the lambda holds its own copy of alive_ and checks it before
    // it touches the controller.
    GameAdsManager::Instance().ShowIAD(LevelEndAdLocation, [this, alive = alive_, route] {
        if (!*alive) return;
        // The rating is asked for once the advert is done and before the panel is activated.
        if (route.rateUs) PublisherServices::Instance().ShowRateUs(false);
        ShowPanel(route.panel);
    });
}

// Anything that is neither Fail nor Finish falls through to the challenge panel, so a new
// LevelEndPanel value needs a branch of its own here.
void GameUIController::ShowPanel(LevelEndPanel panel) {
    engine::GameObject* object = panel == LevelEndPanel::Fail     ? FailDialog
                                 : panel == LevelEndPanel::Finish ? FinishDialog
                                                                  : ChallengeDialog;
    // A level that ends with no panel would look like a hang, so the missing one is logged.
    if (!object) {
        engine::Log::Error("GameUIController: the scene has no end-of-level panel for this level");
        return;
    }
    object->SetActive(true);
}

// The dialog is reached through a callable that the scene's setup assigns; BuildHud leaves it
// unset. The message must carry a bool.
void GameUIController::ShowRaceEndedDialog(const EventMessage& msg) {
    const bool goalReached = msg.GetParam<bool>();
    if (RaceEndedDialogRef) {
        RaceEndedDialogRef(goalReached);
    } else {
        engine::Log::Error("GameUIController: the scene has no race-ended dialog");
    }
}

// Switches the popup off directly and not through CloseStorePopup, so a continuation waiting in
// afterStorePopup_ is not run by this call.
void GameUIController::HideStoreControls() {
    SetShown(NoAdsButton, false);
    SetShown(StoreButton, false);
    SetShown(StorePopup, false);
}

// --- mode buttons ---

void GameUIController::BackToDefaultMode() { Publish(Events::BackToDefaultMode); }

// The payload names what started the mode. It is built as a std::string and not left as a char
// pointer, so a receiver has to read it back as std::string.
void GameUIController::PlaySortColorsMode() {
    EventManager::Instance().Notify(Events::PlaySortColorsMode, EventMessage(std::string("Button")));
}

void GameUIController::PlayCoinMode() {
    EventManager::Instance().Notify(Events::PlayCoinMode, EventMessage(std::string("Button")));
}

void GameUIController::OnClickVoxelArtButton() {
    // Set before the event goes out, so that a handler which loads the scene at once already finds
    // it.
    VoxelArtSceneData::Instance().Entrance = "Button";
    Publish(Events::LoadVoxelArtScene);
}

// --- purchases ---

void GameUIController::BuyPackage(const char* productId) {
    // The common path of the three buy buttons. It changes no controls itself: owned products
    // disappear when the purchase event reaches UpdatePurchaseStatus.
    GameIAPManager& iap = GameIAPManager::Instance();
    // The store sheet is already open for a purchase: a second tap must not start another one.
    if (iap.Purchasing) {
        engine::Log::Info(std::string("GameUIController: a purchase is in progress; ") + productId + " not started");
        return;
    }
    // The callback captures nothing from this controller, so an answer that arrives after a scene
    // change has no dangling pointer to follow. The toast texts and duration must stay static
    // members for that to compile.
    iap.BuyPackage(productId, [](GameIAPManager::PackageResult result) {
        ZembrikGames::ToastCanvas::Instance().Show(
            result == GameIAPManager::PackageResult::AlreadyOwned ? AlreadyPurchasedToast : PurchaseSuccessfulToast,
            ToastSeconds);
    });
}

void GameUIController::OnCickNoAdsButton() { BuyPackage(IAPItems::NoAds); }

void GameUIController::OnCickBuyPackageA() { BuyPackage(IAPItems::PackageA); }

void GameUIController::OnCickBuyPackageB() { BuyPackage(IAPItems::PackageB); }

// Rows are laid out before the popup is shown, so it opens at its final height. No continuation is
// set here, so closing it just returns to the scene.
void GameUIController::OnClickStoreButton() {
    LayOutStorePopup();
    SetShown(StorePopup, true);
}

// The one close path that also continues what the popup interrupted; the close button and the
// purchase of the last product both come through here.
void GameUIController::CloseStorePopup() {
    SetShown(StorePopup, false);
    if (!afterStorePopup_) return;
    // Taken out of the member before it is called, because it may leave the scene or store a new
    // continuation. A moved-from std::function has no specified content, hence the explicit reset;
    // together they make it run at most once.
    std::function<void()> then = std::move(afterStorePopup_);
    afterStorePopup_ = nullptr;
    then();
}

// Two thresholds: owning any product removes the No Ads button, while the store button stays until
// all are owned. With one of the three offers bought, the store is still reachable and lists the
// other two.
void GameUIController::UpdatePurchaseStatus() {
    const GameIAPManager& iap = GameIAPManager::Instance();
    if (Shown(NoAdsButton) && iap.AnyPurchased()) NoAdsButton->SetActive(false);
    if (Shown(StoreButton) && iap.AllPurchased()) StoreButton->SetActive(false);
    // Done even with the popup closed; if it is open, the row just bought disappears and the rest
    // move up under the player's eyes.
    LayOutStorePopup();
    // The last product was bought from the popup: nothing is left to offer, and the way on goes on.
    if (Shown(StorePopup) && iap.AllPurchased()) CloseStorePopup();
}

// Works in two passes, since the position of the first row depends on the panel height and the
// height on the number of rows offered. Call it again whenever the owned products change.
void GameUIController::LayOutStorePopup() {
    if (!StorePanel) return;
    const GameIAPManager& iap = GameIAPManager::Instance();
    int shown = 0;
    // A missing row is not counted, matching the loop below that skips it; otherwise the panel
    // would keep an empty slot.
    for (const StoreOffer& offer : StoreOffers) shown += offer.row && !iap.IsPurchased(offer.product) ? 1 : 0;
    const float height = StoreOfferTop + StoreOfferPitch * static_cast<float>(shown) + StoreOfferBottom;
    DialogStyle::SetPanelHeight(StorePanel, height);
    // Positions count from the panel's centre, so its top edge is at height / 2. With two offers
    // the first row starts StoreOfferTop below that edge and the second one StoreOfferPitch
    // further down.
    float top = height * 0.5f - StoreOfferTop;
    for (const StoreOffer& offer : StoreOffers) {
        if (!offer.row) continue;
        const bool offered = !iap.IsPurchased(offer.product);
        // A bought row is hidden without moving `top`, so the next offered row takes its slot.
        offer.row->SetActive(offered);
        if (!offered) continue;
        auto* rect = offer.row->GetComponent<engine::RectTransform>();
        // Rows are placed by their centre, so half the row's own height is taken off its top edge.
        rect->anchoredPosition.y = top - rect->sizeDelta.y * 0.5f;
        top -= StoreOfferPitch;
    }
}

// Decides whether the store offer is due and, if so, shows it and records it. The call has lasting
// effects, so make it just where the popup may really appear; true means that it is now open.
bool GameUIController::ProcessNoAdsPopup() {
    GameDataManager& data = GameDataManager::Instance();
    const int32_t nextLevel = data.GetIntValue(Key::NextLevel);
    // Returns before the session is touched, so calls made below the first offer level do not use
    // up the run's first evaluation.
    if (GameIAPManager::Instance().AllPurchased() || nextLevel < NoAdsPopupFirstLevel) return false;
    NoAdsPopupSession& session = engine::Context::Current().Service<NoAdsPopupSession>();
    const int64_t now = ZembrikGames::TimeUtil::GetTimestampSeconds();
    // Any one of the four conditions is enough. The level gap has to be exceeded, not just
    // reached: with a gap of 5 and the last offer at level 10, level 15 is not yet due by this
    // condition and level 16 is.
    const bool due = nextLevel == NoAdsPopupFirstLevel || !session.evaluated ||
                     now - data.GetTimeValue(Key::LastIAPPopupShowTime) >= NoAdsPopupIntervalSeconds ||
                     nextLevel - data.GetIntValue(Key::LastIAPPopupShowLevel) > NoAdsPopupLevelGap;
    // Marked whatever the outcome, so later calls in this run depend on the first level, the
    // interval or the gap.
    session.evaluated = true;
    session.ProcessNoAdsPopupSessionTime = now;
    if (!due) return false;
    // Over the game's own rule, the publisher's pace: so many a run, so many levels apart.
    const GameIAPManager::OfferPace pace = GameIAPManager::Instance().StoreOfferPace();
    const int32_t lastLevel = data.GetIntValue(Key::LastIAPPopupShowLevel);
    // A limit of 0 or less is switched off, and the level gap is skipped while no earlier offer
    // level is saved. Here reaching the gap is enough: with 5 and the last offer at level 10,
    // level 14 is held back and level 15 passes. The subtraction is widened to 64 bits so that it
    // cannot overflow.
    if ((pace.perRun > 0 && session.shown >= pace.perRun) ||
        (pace.levelGap > 0 && lastLevel > 0 && int64_t{nextLevel} - lastLevel < pace.levelGap)) {
        engine::Log::Info("GameUIController: the store offer is due but paced out (next level " +
                          std::to_string(nextLevel) + ")");
        // Nothing is saved for an offer that was held back, so the time and level conditions go on
        // counting from the last one really shown.
        return false;
    }
    ++session.shown;
    engine::Log::Info("GameUIController: store offer shown (next level " + std::to_string(nextLevel) + ", clock " +
                      std::to_string(now) + " s)");
    // The time and level saved here are what the next evaluation measures from, in this run or a
    // later one. The counter saturates so that it cannot wrap round.
    data.AddIntSaturating(Key::IAPPopupShowCount, 1);
    data.SetTimeValue(Key::LastIAPPopupShowTime, now);
    data.SetIntValue(Key::LastIAPPopupShowLevel, nextLevel);
    LayOutStorePopup();
    SetShown(StorePopup, true);
    return true;
}

// The offer waits for a calm moment: a level just won and its panel done, never the start screen, where
// it would stand over the Play button of a player who wants to play.
bool GameUIController::OfferStoreBeforeLeaving(std::function<void()> then) {
    // Checked before ProcessNoAdsPopup, which would otherwise record an offer that nobody could
    // see. On false, `then` is dropped uncalled and the caller must go on by itself; on true,
    // CloseStorePopup runs it.
    if (!StorePopup || GameSceneData::Instance().CurrentLevelType != LevelType::Default) return false;
    if (!ProcessNoAdsPopup()) return false;
    afterStorePopup_ = std::move(then);
    return true;
}

// --- developer menu ---

void GameUIController::OnClickDebugMenuOpener() {
    // Unscaled time, so the taps are timed the same when the game's clock is slowed or stopped.
    const double now = engine::Context::Current().time().unscaledTime;
    // The window runs from the first tap of a series, not from the latest. With a window of 3 s
    // and taps at 0, 1 and 4 s, the third is too late and becomes the first tap of a new series.
    if (debugTaps_ == 0 || now - debugFirstTapTime_ > DebugMenuTapWindow) {
        debugTaps_ = 0;
        debugFirstTapTime_ = now;
    }
    if (++debugTaps_ < DebugMenuTaps) return;
    // Start again from zero, so that reopening the menu takes a full series of taps.
    debugTaps_ = 0;
    SetShown(DebugMenu, true);
}

void GameUIController::CloseDebugMenu() { SetShown(DebugMenu, false); }

// The menu is closed first, so that an order that ends the level does not leave it standing over
// the result. The orders themselves are carried out by whoever assigned DebugOrder.
void GameUIController::RunDebugOrder(std::string_view order) {
    CloseDebugMenu();
    if (!DebugOrder) {
        engine::Log::Error("GameUIController: no match controller takes developer orders in this scene");
        return;
    }
    DebugOrder(order);
}

// --- the scene's HUD ---

namespace {

using Colors = DialogStyle::Colors;
using glm::vec2;

constexpr glm::vec4 kBarColor{0.12f, 0.14f, 0.22f, 0.85f};
constexpr glm::vec4 kTitleOutline{0.0f, 0.0f, 0.0f, 0.45f};
// Anchors are fractions of the parent with y pointing up. From the top left corner a position such
// as (180, -90) therefore lies 180 to the right and 90 down, and from a right edge x has to be
// negative to stay inside.
constexpr vec2 kTopLeft{0.0f, 1.0f};
constexpr vec2 kTopRight{1.0f, 1.0f};
constexpr vec2 kTop{0.5f, 1.0f};
constexpr vec2 kLeft{0.0f, 0.5f};
constexpr vec2 kRight{1.0f, 0.5f};
constexpr float kSideButton = 170.0f;
constexpr float kCornerButton = 140.0f;
// A side button's captions stay within the screen edge its button keeps to (110 units to its centre).
constexpr float kSideCaptionWidth = 200.0f;
constexpr float kSideButtonInset = 110.0f;
// The wider of button and caption decides: 110 + max(170, 200) / 2 = 210, so SideButtonsReach has
// to be more than 210. Change the sizes above and this stops the build until the reach fits again.
static_assert(GameUIController::SideButtonsReach > kSideButtonInset + std::max(kSideButton, kSideCaptionWidth) * 0.5f);

// Applied after a widget is made, so that the position it was given counts from this anchor.
engine::RectTransform* Anchored(engine::RectTransform* rect, vec2 anchor) {
    rect->SetAnchor(anchor);
    return rect;
}

// An icon anchored to a corner or edge of its parent.
engine::GameObject* IconAt(engine::GameObject* parent, std::string name, std::string_view role, float size, vec2 anchor,
                           vec2 position) {
    engine::GameObject* icon = DialogStyle::Icon(parent, std::move(name), role, size, position)->gameObject();
    Anchored(icon->GetComponent<engine::RectTransform>(), anchor);
    return icon;
}

// A counter in the top bar: a dark rounded plate, an icon at its left and the count.
engine::GameObject* Counter(engine::GameObject* parent, std::string name, std::string_view icon, vec2 anchor,
                            vec2 position, engine::Text** text, engine::RectTransform** iconRect) {
    // The corner radius of 55 is half the height of 110, which makes the ends fully round. `text`
    // must point to a variable, as it is written unchecked; `iconRect` may be null.
    engine::Image* plate =
        DialogStyle::RoundedPanel(parent, std::move(name), vec2(300.0f, 110.0f), position, kBarColor, 55.0f);
    Anchored(plate->gameObject()->GetComponent<engine::RectTransform>(), anchor);
    // The plate is display only and must not swallow taps.
    plate->raycastTarget = false;
    // The icon covers x from -138 to -52 and the count from -50 to 140 on a plate reaching 150
    // either way, so there is no room to enlarge one without moving the other.
    engine::Image* image = DialogStyle::Icon(plate->gameObject(), "Icon", icon, 86.0f, vec2(-95.0f, 0.0f));
    if (iconRect) *iconRect = image->gameObject()->GetComponent<engine::RectTransform>();
    *text = DialogStyle::Label(plate->gameObject(), "Count", "0", 52.0f, vec2(190.0f, 90.0f), vec2(45.0f, 0.0f),
                               Colors::White, true);
    return plate->gameObject();
}

// A round side button with an icon and a caption under it, hidden until the match controller shows it.
engine::GameObject* SideButton(engine::GameObject* parent, std::string name, std::string_view icon, std::string caption,
                               vec2 anchor, vec2 position, glm::vec4 color, std::function<void()> onClick) {
    // The button's own label stays empty, because the caption goes below the circle and not on it.
    engine::Button* button =
        DialogStyle::BigButton(parent, std::move(name), "", position, color, {}, vec2(kSideButton));
    Anchored(button->gameObject()->GetComponent<engine::RectTransform>(), anchor);
    DialogStyle::Icon(button->gameObject(), "Icon", icon, kSideButton * 0.62f, vec2(0.0f, 6.0f));
    if (!caption.empty()) {
        // The caption's centre is at -85 - 26 = -111 and its height is 44, so it starts 4 units
        // under the button's edge and ends 133 below the button's centre.
        engine::Text* label = DialogStyle::Label(button->gameObject(), "Caption", std::move(caption), 34.0f,
                                                 vec2(kSideCaptionWidth, 44.0f),
                                                 vec2(0.0f, -kSideButton * 0.5f - 26.0f), Colors::White, true);
        label->outlineColor = kTitleOutline;
    }
    // An empty function adds no listener, so a button whose dialog is missing does nothing when
    // tapped.
    if (onClick) button->AddListener(std::move(onClick));
    button->gameObject()->SetActive(false);
    return button->gameObject();
}

// One offer row of the store popup: what it holds, and its buy button. The popup stacks the rows it shows.
void OfferRow(GameUIController* hud, engine::GameObject* panel, std::string name, std::string title,
              std::string contents, std::string_view product, std::function<void()> onBuy) {
    engine::Image* row = DialogStyle::RoundedPanel(
        panel, std::move(name), vec2(820.0f, GameUIController::StoreOfferHeight), vec2(0.0f), Colors::White, 40.0f);
    // The order of these calls is the order in which LayOutStorePopup stacks the rows; it also
    // replaces the zero position given above.
    hud->StoreOffers.push_back({row->gameObject(), product});
    row->raycastTarget = false;
    // Title and contents cover x from -390 to 130 and the buy button 140 to 390, so a wider text
    // box would run under the button.
    DialogStyle::Label(row->gameObject(), "Title", std::move(title), 50.0f, vec2(520.0f, 70.0f), vec2(-130.0f, 40.0f),
                       Colors::Ink, true);
    DialogStyle::Label(row->gameObject(), "Contents", std::move(contents), 36.0f, vec2(520.0f, 90.0f),
                       vec2(-130.0f, -40.0f), Colors::Ink);
    // The price the store names, as a store's buy button shows it.
    const std::string price = GameIAPManager::Instance().Price(product);
    // The price is read once, while the popup is built; when the store has none at that point, the
    // button says BUY.
    DialogStyle::BigButton(row->gameObject(), "BuyButton", price.empty() ? "BUY" : price, vec2(265.0f, 0.0f),
                           Colors::Green, {}, vec2(250.0f, 140.0f))
        ->AddListener(std::move(onBuy));
}

engine::GameObject* BuildStorePopup(engine::GameObject* canvas, GameUIController* hud) {
    engine::GameObject* panel = nullptr;
    // The frame is made for all three offers, and the layout call at the end shrinks it to those
    // still on sale.
    constexpr float kThreeRows =
        GameUIController::StoreOfferTop + GameUIController::StoreOfferPitch * 3.0f + GameUIController::StoreOfferBottom;
    engine::GameObject* popup =
        DialogStyle::ModalFrame(canvas, "StorePopup", "SPECIAL OFFER", vec2(920.0f, kThreeRows), &panel);
    // Must be set before LayOutStorePopup, which returns at once without a panel.
    hud->StorePanel = panel;
    OfferRow(hud, panel, "NoAdsOffer", "No Ads", "Play without adverts", IAPItems::NoAds,
             [hud] { hud->OnCickNoAdsButton(); });
    OfferRow(hud, panel, "PackageAOffer", "No Ads + Coins", "2500 coins", IAPItems::PackageA,
             [hud] { hud->OnCickBuyPackageA(); });
    OfferRow(hud, panel, "PackageBOffer", "Mega Pack", "2500 coins and 10 boosters", IAPItems::PackageB,
             [hud] { hud->OnCickBuyPackageB(); });
    // Goes through CloseStorePopup and does not just hide the popup, so that a player who was
    // leaving the level moves on.
    DialogStyle::CloseButton(panel)->AddListener([hud] { hud->CloseStorePopup(); });
    hud->LayOutStorePopup();
    return popup;
}

engine::GameObject* BuildDebugMenu(engine::GameObject* canvas, GameUIController* hud) {
    struct Order {
        // Sent to DebugOrder exactly as written and also used in the button's name, so the
        // spelling must match what the receiver expects.
        const char* order;
        const char* label;
    };
    static constexpr Order kOrders[] = {
        {"PreviousLevel", "PREV LEVEL"},
        {"NextLevel", "NEXT LEVEL"},
        {"AddCoins", "+1000 COINS"},
        {"ClearCoins", "NO COINS"},
        {"AddBlocks", "+50 BLOCKS"},
        {"Win", "WIN"},
        {"Fail", "FAIL"},
        {"6x3", "6 x 3"},
        {"7x4", "7 x 4"},
        {"8x5", "8 x 5"},
    };
    engine::GameObject* panel = nullptr;
    engine::GameObject* menu = DialogStyle::ModalFrame(canvas, "DebugMenu", "DEVELOPER", vec2(900.0f, 1240.0f), &panel);
    // Two columns filled row by row: entry 0 is at (-215, 360), entry 1 at (215, 360) and entry 9
    // at (215, 360 - 170 * 4 = -320). Five rows fit the 1240 high panel; more entries need a
    // taller one.
    for (size_t i = 0; i < std::size(kOrders); ++i) {
        const float x = i % 2 == 0 ? -215.0f : 215.0f;
        const float y = 360.0f - 170.0f * static_cast<float>(i / 2);
        // The listener keeps a view of a string literal, which lives as long as the program, and
        // so does not depend on the loop.
        const std::string_view order = kOrders[i].order;
        DialogStyle::BigButton(panel, std::string("Debug") + kOrders[i].order, kOrders[i].label, vec2(x, y),
                               Colors::Blue, {}, vec2(400.0f, 140.0f))
            ->AddListener([hud, order] { hud->RunDebugOrder(order); });
    }
    DialogStyle::CloseButton(panel)->AddListener([hud] { hud->CloseDebugMenu(); });
    return menu;
}

}  // namespace

// The controller is created first because nearly every listener below captures its pointer. The
// returned struct gives the caller the objects it shows and hides during play.
HudObjects BuildHud(engine::GameObject* canvas, const HudPanels& panels) {
    HudObjects hud;
    auto* controller = canvas->AddComponent<GameUIController>();
    hud.controller = controller;
    // Null when no canvas is found above; AdaptScreen then reckons with a scale of 1.
    controller->CanvasRef = canvas->GetComponentInParent<engine::Canvas>();
    // The helper keeps the full size of the canvas and serves as the measure, while UI is the
    // rectangle that gets inset. They must stay two objects, or each fit would measure its own
    // result.
    controller->AdaptScreenHelper = DialogStyle::Stretch(canvas, "AdaptScreenHelper");
    controller->UI = DialogStyle::Stretch(canvas, "UI");
    // Taken over unchecked; a panel that is null is reported by ShowPanel when a level needs it.
    controller->FailDialog = panels.failDialog;
    controller->FinishDialog = panels.finishDialog;
    controller->ChallengeDialog = panels.challengeDialog;
    engine::GameObject* ui = controller->UI->gameObject();
    hud.ui = ui;

    // Top bar: coins at the left, the level title in the middle, settings (the pause in play) at the right.
    // The voxel blocks, shown when a decided level's tiles fly into them, take the bar's right end: the
    // settings left with the start screen, the pause as the level was decided and the race track before the
    // counter grows in, while under the bar the opponent's label and the table may reach the screen's edge.
    engine::Text* coins = nullptr;
    hud.coinLabel = Counter(ui, "CoinLabel", "coin", kTopLeft, vec2(180.0f, -90.0f), &coins, nullptr);
    controller->CurrencyTexts.push_back(coins);
    engine::Text* blocks = nullptr;
    hud.voxelBlockLabel = Counter(ui, "VoxelBlockLabel", "voxel_block", kTopRight, vec2(-180.0f, -90.0f), &blocks,
                                  &hud.iconInVoxelBlockLabel);
    controller->VoxelBlockTexts.push_back(blocks);
    hud.voxelBlockLabel->SetActive(false);

    engine::Text* title = DialogStyle::Label(ui, "LevelTitle", "LEVEL", 68.0f, vec2(420.0f, 120.0f), vec2(0.0f, -90.0f),
                                             Colors::White, true);
    Anchored(title->gameObject()->GetComponent<engine::RectTransform>(), kTop);
    title->outlineColor = kTitleOutline;
    // For a developer the title doubles as the hidden way into the developer menu.
    if (GameConfig::Instance().DeveloperMode) {
        // A plain label takes no taps, so it has to become a raycast target for the button added
        // to it. The mode is read while the HUD is built, so switching it later has no effect on
        // this title.
        title->raycastTarget = true;
        title->gameObject()->AddComponent<engine::Button>()->AddListener(
            [controller] { controller->OnClickDebugMenuOpener(); });
    }
    controller->LevelTitle = title;
    hud.levelTitle = title->gameObject();

    engine::Button* settings =
        DialogStyle::BigButton(ui, "SettingButton", "", vec2(-100.0f, -90.0f), Colors::Purple, {}, vec2(kCornerButton));
    Anchored(settings->gameObject()->GetComponent<engine::RectTransform>(), kTopRight);
    DialogStyle::Icon(settings->gameObject(), "Icon", "gear", kCornerButton * 0.6f, vec2(0.0f));
    // The dialog pointer is copied into the listener, which outlives this function and its
    // `panels` reference. Without a dialog the button is still there but does nothing.
    if (engine::GameObject* dialog = panels.settingsDialog)
        settings->AddListener([dialog] { dialog->SetActive(true); });
    hud.settingButton = settings->gameObject();
    // In its place while a level is under way: the pause, when the scene has a pause panel.
    if (engine::GameObject* pause = panels.pauseDialog) {
        // Same corner, position and size as the settings button, so just one of the two should be
        // active at a time. Without a pause panel hud.pauseButton is left unset, and users of it
        // must check.
        engine::Button* button = DialogStyle::BigButton(ui, "PauseButton", "", vec2(-100.0f, -90.0f), Colors::Purple,
                                                        {}, vec2(kCornerButton));
        Anchored(button->gameObject()->GetComponent<engine::RectTransform>(), kTopRight);
        DialogStyle::Icon(button->gameObject(), "Icon", "pause", kCornerButton * 0.6f, vec2(0.0f));
        button->AddListener([pause] { pause->SetActive(true); });
        button->gameObject()->SetActive(false);
        hud.pauseButton = button->gameObject();
    }

    // The way back from the other level types, under the coins.
    const auto backButton = [&](std::string name) {
        // Both buttons made here share one place and one action, so they are meant to be shown one
        // at a time. The listener copies the controller pointer, because the enclosing captures by
        // reference end with BuildHud.
        engine::Button* button = DialogStyle::BigButton(ui, std::move(name), "", vec2(100.0f, -240.0f), Colors::Blue,
                                                        {}, vec2(kCornerButton));
        Anchored(button->gameObject()->GetComponent<engine::RectTransform>(), kTopLeft);
        DialogStyle::Icon(button->gameObject(), "Icon", "home", kCornerButton * 0.6f, vec2(0.0f));
        button->AddListener([controller] { controller->BackToDefaultMode(); });
        button->gameObject()->SetActive(false);
        return button->gameObject();
    };
    hud.backToDefaultModeButton = backButton("BackToDefaultModeButton");
    hud.doubleMoneyBackButton = backButton("DoubleMoneyBackButton");

    // Side buttons of the start screen.
    hud.sortColorsModeButton =
        SideButton(ui, "SortColorsModeButton", "gem", "Sort Colors", kLeft, vec2(kSideButtonInset, 260.0f),
                   Colors::Pink, [controller] { controller->PlaySortColorsMode(); });
    // The caption above ends at 260 - 133 = 127 and this button's top edge is at 40 + 85 = 125, so
    // the two cannot move closer without overlapping further.
    hud.coinModeButton =
        SideButton(ui, "CoinModeButton", "money_bag", "Coin Mode", kLeft, vec2(kSideButtonInset, 40.0f), Colors::Green,
                   [controller] { controller->PlayCoinMode(); });
    hud.voxelArtButton =
        SideButton(ui, "VoxelArtButton", "voxel_art", "Voxel Art", kRight, vec2(-kSideButtonInset, 260.0f),
                   Colors::Blue, [controller] { controller->OnClickVoxelArtButton(); });
    // The tournament badge opens the bracket.
    std::function<void()> openBracket;
    // Without a bracket dialog the function stays empty, and SideButton then adds no listener.
    if (engine::GameObject* bracket = panels.matchBoardDialog) openBracket = [bracket] { bracket->SetActive(true); };
    // No caption is passed, as the badge gets two lines of its own below.
    hud.tournamentButton = SideButton(ui, "TournamentButton", "trophy", "", kRight, vec2(-kSideButtonInset, 40.0f),
                                      Colors::Ribbon, std::move(openBracket));
    engine::GameObject* tournament = hud.tournamentButton;
    // This line reaches from 88 to 134 below the badge's centre and the match day from 134 to 176,
    // so they touch without overlapping.
    hud.titleInTournamentButton =
        DialogStyle::Label(tournament, "Title", "Quarter", 36.0f, vec2(kSideCaptionWidth, 46.0f),
                           vec2(0.0f, -kSideButton * 0.5f - 26.0f), Colors::White, true);
    hud.titleInTournamentButton->outlineColor = kTitleOutline;
    controller->TextInMatchButton =
        DialogStyle::Label(tournament, "MatchDay", "LEVEL", 32.0f, vec2(kSideCaptionWidth, 42.0f),
                           vec2(0.0f, -kSideButton * 0.5f - 70.0f), Colors::White, true);
    controller->TextInMatchButton->outlineColor = kTitleOutline;
    // The cup a little smaller and higher, so the champion count beside the crown in the lower corner keeps
    // off it, and off the caption of the button above; the lock in the upper corner.
    if (auto* cup = tournament->FindDeep("Icon")->GetComponent<engine::RectTransform>()) {
        // The cup is found by the name "Icon" that SideButton gives its image; renaming it there
        // breaks this lookup. It shrinks from 170 * 0.62 = 105.4 to 84 units.
        cup->sizeDelta = vec2(84.0f);
        cup->anchoredPosition = vec2(0.0f, 8.0f);
    }
    constexpr vec2 kBottomLeft{0.0f, 0.0f};
    hud.lockInTournamentButton = IconAt(tournament, "Lock", "lock", 52.0f, kTopRight, vec2(-28.0f, -30.0f));
    IconAt(tournament, "Crown", "crown", 44.0f, kBottomLeft, vec2(28.0f, 26.0f));
    // The crown covers x from 6 to 50 and this label starts at 102 - 50 = 52. Left alignment keeps
    // the text beside the crown and lets longer numbers grow away from it.
    controller->TextInChampionCountLabel = DialogStyle::Label(
        tournament, "ChampionCount", ": 0", 30.0f, vec2(100.0f, 40.0f), vec2(102.0f, 26.0f), Colors::White, true);
    controller->TextInChampionCountLabel->alignment = engine::TextAlign::Left;
    Anchored(controller->TextInChampionCountLabel->gameObject()->GetComponent<engine::RectTransform>(), kBottomLeft);

    // Store controls; shown on the start screen while something is left to buy.
    hud.noAdsButton = SideButton(ui, "NoAdsButton", "no_ads", "No Ads", kLeft, vec2(kSideButtonInset, 500.0f),
                                 Colors::Ribbon, [controller] { controller->OnCickNoAdsButton(); });
    hud.storeButton = SideButton(ui, "StoreButton", "shop", "Store", kRight, vec2(-kSideButtonInset, 500.0f),
                                 Colors::Ribbon, [controller] { controller->OnClickStoreButton(); });
    // SideButton leaves its buttons hidden, so these two are switched on here;
    // UpdatePurchaseStatus in Start hides them again if the products are owned.
    hud.noAdsButton->SetActive(true);
    hud.storeButton->SetActive(true);
    controller->NoAdsButton = hud.noAdsButton;
    controller->StoreButton = hud.storeButton;

    // The popup and the developer menu hang on the canvas and not on `ui`, so the safe area insets
    // do not shift them.
    hud.storePopup = BuildStorePopup(canvas, controller);
    controller->StorePopup = hud.storePopup;
    hud.debugMenu = BuildDebugMenu(canvas, controller);
    controller->DebugMenu = hud.debugMenu;
    return hud;
}
