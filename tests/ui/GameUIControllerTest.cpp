/*
 * Runs the in-game HUD and checks four things: the way from a finished level to its panel, the
 * texts and layout, the purchases, and when the store offer comes up. Start sets the run record,
 * builds the HUD, starts the services and the purchase manager and runs one frame. Tests then send
 * events, tap controls or call the controller, and read the open panel, the provider's advert,
 * prompt and store sheet, the stored values and the published events. The offer depends on stored
 * values that outlast a scene and on state that begins anew with each Start, so calling Start
 * again within a test stands for the next run.
 */
#include "ui/GameUIController.h"

#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "foundation/BufferType.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/GameStatus.h"
#include "foundation/TimeUtil.h"
#include "services/GameIAPManager.h"
#include "services/IAPItems.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;
using Panel = GameUIController::LevelEndPanel;
using Prompt = LocalPublisherServices::PromptKind;

GameDataManager& Data() { return GameDataManager::Instance(); }

// The HUD on a "Game" scene, with three plain end-of-level panels, for a level of the given type and index.
class GameUIControllerTest : public DialogsTest {
protected:
    void Start(LevelType type, int level, const ServicesSettings& settings = ServicesSettings{},
               const std::function<void()>& beforeWake = {}) {
        Build([this, type, level, beforeWake](engine::GameObject* canvas) {
            GameSceneData& run = GameSceneData::Instance();
            run.CurrentLevelType = type;
            run.CurrentLevelIndex = level;
            // Runs after the run record is set and before the HUD is built, so values, settings or
            // screen sizes that the HUD reads as it starts belong in here. Setting them after
            // Start would be too late for that.
            if (beforeWake) beforeWake();
            HudPanels panels;
            panels.failDialog = PanelObject(canvas, "FailPanel");
            panels.finishDialog = PanelObject(canvas, "FinishPanel");
            panels.challengeDialog = PanelObject(canvas, "ChallengePanel");
            hud_ = BuildHud(canvas, panels);
        });
        InitProvider(settings);
        // The purchase manager starts after the services and before the first frame, so the HUD's
        // first frame finds both ready.
        GameIAPManager::Instance().Init();
        RunSeconds(1.0 / 60.0);
    }
    static engine::GameObject* PanelObject(engine::GameObject* canvas, const char* name) {
        engine::GameObject* panel = canvas->CreateChild(name);
        panel->AddComponent<engine::RectTransform>()->SetStretch();
        // The panels begin closed, so OpenPanel reports one only after the HUD has opened it.
        panel->SetActive(false);
        return panel;
    }
    GameUIController& Hud() { return *hud_.controller; }
    // The panel on screen now; nullptr when none is.
    const char* OpenPanel() const {
        // The names are string literals, so the returned pointer stays valid. Compare it by
        // content with EXPECT_STREQ, after a check for nullptr.
        for (const char* name : {"FailPanel", "FinishPanel", "ChallengePanel"}) {
            if (Shown(canvas_, name)) return name;
        }
        return nullptr;
    }
    void Status(GameStatus status) {
        // The status goes over the event system rather than by a direct call, so the HUD's own
        // subscription is tested as well.
        EasyMessageSystem::EventManager::Instance().Notify(Events::ChangeGameStatus,
                                                           EasyMessageSystem::EventMessage(status));
    }
    // The object must carry a Button of its own; there is no check for null here.
    static void Click(engine::GameObject* object) { object->GetComponent<engine::Button>()->Click(); }

    HudObjects hud_;
};

struct RouteRow {
    GameStatus status;
    LevelType type;
    int level;
    bool interstitial;
    const char* panel;
    bool rateUs;
};

// A loss leads to the fail panel for each type, while a win leads to the challenge panel for
// SortColors and to the finish panel for the other two. Level 1 ends without an interstitial. The
// rating prompt comes with won Default levels 5, 8 and 11, three apart, and neither at 4 or 12 nor
// for the other types at 5 and 8.
const RouteRow kRoutes[] = {
    {GameStatus::Fail, LevelType::Default, 1, false, "FailPanel", false},
    {GameStatus::Fail, LevelType::Default, 5, true, "FailPanel", false},
    {GameStatus::Fail, LevelType::SortColors, 3, true, "FailPanel", false},
    {GameStatus::Fail, LevelType::DoubleMoney, 8, true, "FailPanel", false},
    {GameStatus::Win, LevelType::Default, 1, false, "FinishPanel", false},
    {GameStatus::Win, LevelType::SortColors, 1, false, "ChallengePanel", false},
    {GameStatus::Win, LevelType::DoubleMoney, 1, false, "FinishPanel", false},
    {GameStatus::Win, LevelType::Default, 4, true, "FinishPanel", false},
    {GameStatus::Win, LevelType::Default, 5, true, "FinishPanel", true},
    {GameStatus::Win, LevelType::Default, 8, true, "FinishPanel", true},
    {GameStatus::Win, LevelType::Default, 11, true, "FinishPanel", true},
    {GameStatus::Win, LevelType::Default, 12, true, "FinishPanel", false},
    {GameStatus::Win, LevelType::SortColors, 5, true, "ChallengePanel", false},
    {GameStatus::Win, LevelType::DoubleMoney, 8, true, "FinishPanel", false},
};

TEST_F(GameUIControllerTest, TheEndOfALevelWaitsThenRoutesThroughTheInterstitialToItsPanel) {
    for (const RouteRow& row : kRoutes) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.status)) + " type " +
                     std::to_string(static_cast<int>(row.type)) + " level " + std::to_string(row.level));
        Start(row.type, row.level);
        Status(row.status);
        // Nothing may show 2.4 s after the status, and the advert or the panel must be there at
        // 2.6 s, so the wait ends between the two.
        RunSeconds(2.4);
        EXPECT_EQ(OpenPanel(), nullptr);
        EXPECT_FALSE(Provider().Advert().up());
        RunSeconds(0.2);
        if (row.interstitial) {
            ASSERT_EQ(Provider().Advert().kind, LocalPublisherServices::AdvertKind::Interstitial);
            EXPECT_EQ(Provider().Advert().location, "LevelEnd");
            EXPECT_EQ(OpenPanel(), nullptr) << "the panel waits for the advert to close";
            EXPECT_EQ(Provider().Prompt(), Prompt::None);
            // Closing the advert early is enough to go on, unlike with a rewarded one. No time
            // passes before the next check, so the panel has to open as part of the close.
            ASSERT_TRUE(Provider().CloseEarly());
        } else {
            EXPECT_FALSE(Provider().Advert().up());
        }
        ASSERT_NE(OpenPanel(), nullptr);
        EXPECT_STREQ(OpenPanel(), row.panel);
        // Compares both ways: the prompt must come where the row says so and stay away where it
        // does not.
        EXPECT_EQ(Provider().Prompt() == Prompt::RateUs, row.rateUs);
    }
}

TEST_F(GameUIControllerTest, WithoutAnyAdvertTheLevelEndStillOpensItsPanelAndAPlayingStatusDoesNothing) {
    ServicesSettings never;
    never.advertsAvailable = false;
    Start(LevelType::Default, 5, never);
    // Three seconds are longer than the wait at a level's end, so a panel wrongly started by this
    // status would be open by the check.
    Status(GameStatus::Playing);
    RunSeconds(3.0);
    EXPECT_EQ(OpenPanel(), nullptr);

    Status(GameStatus::Win);
    // With no advert to show, the panel opens in the same 2.6 s and the rating prompt still comes
    // at level 5.
    RunSeconds(2.6);
    EXPECT_STREQ(OpenPanel(), "FinishPanel");
    EXPECT_EQ(Provider().Prompt(), Prompt::RateUs);
}

TEST_F(GameUIControllerTest, TheFirstFrameFillsTheTitleCountersAndTournamentTexts) {
    Start(LevelType::Default, 7, ServicesSettings{}, [] {
        // Set before the HUD starts, so the expectations below show that it fills its texts from
        // the stored values without any event.
        Data().SetIntValue(Key::Currency, 321);
        Data().SetIntValue(Key::VoxelBlock, 45);
        Data().SetIntValue(Key::NextMatchDay, 10);
        Data().SetIntValue(Key::ChampionCount, 2);
    });
    EXPECT_EQ(Hud().LevelTitle->text, "LEVEL 7");
    EXPECT_TRUE(hud_.levelTitle->activeInHierarchy());
    EXPECT_EQ(Hud().CurrencyTexts.at(0)->text, "321");
    EXPECT_EQ(Hud().VoxelBlockTexts.at(0)->text, "45");
    EXPECT_EQ(Hud().TextInMatchButton->text, "LEVEL 10");
    EXPECT_EQ(Hud().TextInChampionCountLabel->text, ": 2");
    EXPECT_FALSE(hud_.debugMenu->activeSelf());

    // Changed behind the HUD's back, then announced by the two events. The texts have to follow at
    // once, with no frame in between, and an empty stock reads \"0\".
    Data().SetIntValue(Key::Currency, 9);
    Data().SetIntValue(Key::VoxelBlock, 0);
    EasyMessageSystem::EventManager::Instance().Notify(Events::UpdateCurrencyCount);
    EasyMessageSystem::EventManager::Instance().Notify(Events::UpdateVoxelBlockCount);
    EXPECT_EQ(Hud().CurrencyTexts.at(0)->text, "9");
    EXPECT_EQ(Hud().VoxelBlockTexts.at(0)->text, "0");

    // The level title belongs to the Default type; the other two hide it.
    for (LevelType type : {LevelType::SortColors, LevelType::DoubleMoney}) {
        Start(type, 3);
        EXPECT_FALSE(hud_.levelTitle->activeInHierarchy());
    }
}

TEST_F(GameUIControllerTest, TheHudFitsTheSafeAreaInCanvasUnits) {
    // A half-size screen: one pixel is two canvas units. 45 px are notched away at the bottom, 65 at the top.
    Start(LevelType::Default, 2, ServicesSettings{}, [] {
        engine::Input& input = engine::Context::Current().input();
        input.screenSize = {540.0f, 960.0f};
        // Given as x, y, width and height from the bottom left. The height is 960 - 45 - 65 = 850
        // px, so the area ends at 895 px, which is 1790 canvas units or 1920 - 130.
        input.safeArea = {0.0f, 45.0f, 540.0f, 960.0f - 45.0f - 65.0f};
    });
    const engine::Rect ui = hud_.ui->GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_FLOAT_EQ(ui.min.x, 0.0f);
    EXPECT_FLOAT_EQ(ui.min.y, 90.0f);
    EXPECT_FLOAT_EQ(ui.max.x, 1080.0f);
    EXPECT_FLOAT_EQ(ui.max.y, 1920.0f - 130.0f);
    // The top bar sits inside it.
    const engine::Rect title = hud_.levelTitle->GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_LE(title.max.y, ui.max.y);
}

TEST_F(GameUIControllerTest, ModeButtonsPublishTheirRequests) {
    Start(LevelType::Default, 9);
    struct Row {
        engine::GameObject* button;
        std::string event;
    };
    // Where an event carries a text, the log holds it after a colon. The two mode requests say
    // that they came from a button, and both back buttons ask for the same thing.
    const Row rows[] = {
        {hud_.sortColorsModeButton, std::string(Events::PlaySortColorsMode) + ":Button"},
        {hud_.coinModeButton, std::string(Events::PlayCoinMode) + ":Button"},
        {hud_.voxelArtButton, std::string(Events::LoadVoxelArtScene)},
        {hud_.backToDefaultModeButton, std::string(Events::BackToDefaultMode)},
        {hud_.doubleMoneyBackButton, std::string(Events::BackToDefaultMode)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.event);
        // Cleared for each row, so the list holds this button's event alone.
        published_.clear();
        Click(row.button);
        EXPECT_EQ(published_, std::vector<std::string>{row.event});
    }
}

TEST_F(GameUIControllerTest, TheDeveloperMenuOpensOnFiveTitleTapsAndPassesItsOrders) {
    Start(LevelType::Default, 3);
    EXPECT_EQ(hud_.levelTitle->GetComponent<engine::Button>(), nullptr) << "only a developer's title opens the menu";
    // Developer mode has to be on before the HUD starts, because the title gets its button only
    // then.
    Start(LevelType::Default, 3, ServicesSettings{}, [] { GameConfig::Instance().DeveloperMode = true; });
    std::vector<std::string> orders;
    Hud().DebugOrder = [&orders](std::string_view order) { orders.emplace_back(order); };
    // One tap short of the five that open the menu.
    for (int i = 0; i < 4; ++i) Click(hud_.levelTitle);
    EXPECT_FALSE(hud_.debugMenu->activeSelf());
    RunSeconds(3.5);
    // The first four taps are out of date by now, so this one counts as the first of a new series.
    // The four taps after the check make it five.
    Click(hud_.levelTitle);
    EXPECT_FALSE(hud_.debugMenu->activeSelf()) << "taps spread over more than the window start again";
    for (int i = 0; i < 4; ++i) Click(hud_.levelTitle);
    ASSERT_TRUE(hud_.debugMenu->activeSelf());

    // The order is passed on without the control's prefix, DebugWin as \"Win\", and the menu
    // closes behind it.
    Control(hud_.debugMenu, "DebugWin")->Click();
    EXPECT_EQ(orders, std::vector<std::string>{"Win"});
    EXPECT_FALSE(hud_.debugMenu->activeSelf());
}

// --- purchases ---

int Stock(BufferType type) { return Data().GetIntValue(GameDataManager::ItemKey(Key::BufferCountPre, type)); }

TEST_F(GameUIControllerTest, APackageIsPaidOnceAndASecondPurchaseIsRefused) {
    Start(LevelType::Default, 2);
    // The amounts from before the purchase are kept, so the checks do not depend on what a fresh
    // game grants.
    const int coins = Data().GetIntValue(Key::Currency);
    const int turnOver = Stock(BufferType::TurnOverColumn);
    const int flips = Stock(BufferType::FlipTiles);
    Hud().OnCickBuyPackageB();
    ASSERT_TRUE(Provider().StoreSheet().open);
    EXPECT_EQ(Provider().StoreSheet().productId, IAPItems::PackageB);
    // A second tap while the sheet is open starts nothing more.
    Hud().OnCickBuyPackageB();
    // Accepted once for two taps. The sums below would be off if the second tap had started a
    // purchase of its own.
    ASSERT_TRUE(Provider().AcceptPurchase());

    EXPECT_EQ(Data().GetIntValue(Key::Currency), coins + 2500);
    EXPECT_EQ(Stock(BufferType::TurnOverColumn), turnOver + 5);
    EXPECT_EQ(Stock(BufferType::FlipTiles), flips + 5);
    // The counter follows the payment at once, without a frame in between.
    EXPECT_EQ(Hud().CurrencyTexts.at(0)->text, std::to_string(coins + 2500));
    EXPECT_EQ(ToastText(), "Purchase Successful!");
    EXPECT_FALSE(hud_.noAdsButton->activeSelf()) << "any product removes adverts";
    EXPECT_TRUE(hud_.storeButton->activeSelf()) << "two products are left to buy";

    RunSeconds(1.5);
    Hud().OnCickBuyPackageB();
    // The refusal comes before the store sheet opens, so the player is not asked to pay for a
    // product already owned.
    EXPECT_FALSE(Provider().StoreSheet().open);
    EXPECT_TRUE(ToastShown());
    EXPECT_EQ(ToastText(), "You Have Already Purchased It!");
    EXPECT_EQ(Data().GetIntValue(Key::Currency), coins + 2500);
    EXPECT_EQ(Stock(BufferType::FlipTiles), flips + 5);
}

TEST_F(GameUIControllerTest, ACancelledPurchasePaysNothingAndCanBeStartedAgain) {
    Start(LevelType::Default, 2);
    const int coins = Data().GetIntValue(Key::Currency);
    Hud().OnCickBuyPackageA();
    ASSERT_TRUE(Provider().DeclinePurchase());
    // Cancelling is the player's own choice and is not answered with a toast.
    EXPECT_FALSE(ToastShown());
    EXPECT_EQ(Data().GetIntValue(Key::Currency), coins);
    EXPECT_TRUE(hud_.noAdsButton->activeSelf());

    // This also shows that the declined purchase is over and done with: if it still counted as
    // running, the guard against a second tap would swallow this one.
    Hud().OnCickBuyPackageA();
    EXPECT_TRUE(Provider().StoreSheet().open);
}

TEST_F(GameUIControllerTest, PurchasesReportedOutsideTheGamePayNothingAndOnlyRefreshTheStoreControls) {
    Start(LevelType::Default, 2);
    const int coins = Data().GetIntValue(Key::Currency);
    // This purchase was not started from the HUD. Its coins are not paid, yet it counts as owned,
    // so the no-ads control goes while the store stays for the two products left.
    Provider().CompleteExternalPurchase(IAPItems::PackageA);
    EXPECT_EQ(Data().GetIntValue(Key::Currency), coins);
    EXPECT_FALSE(hud_.noAdsButton->activeSelf());
    EXPECT_TRUE(hud_.storeButton->activeSelf());
    Provider().CompleteExternalPurchase(IAPItems::NoAds);
    Provider().CompleteExternalPurchase(IAPItems::PackageB);
    // With all three products owned there is nothing to sell, so the store control goes too.
    EXPECT_FALSE(hud_.storeButton->activeSelf());
    EXPECT_EQ(Data().GetIntValue(Key::Currency), coins);

    // The next scene does not offer what is owned.
    Start(LevelType::Default, 2);
    // Ownership outlasts the scene, and the new HUD hides both controls from its first frame.
    EXPECT_FALSE(hud_.noAdsButton->activeSelf());
    EXPECT_FALSE(hud_.storeButton->activeSelf());
}

TEST_F(GameUIControllerTest, TheStoreControlsLeaveWithTheStartScreen) {
    Start(LevelType::Default, 2);
    Click(hud_.storeButton);
    ASSERT_TRUE(hud_.storePopup->activeSelf());
    Control(hud_.storePopup, "CloseButton")->Click();
    EXPECT_FALSE(hud_.storePopup->activeSelf());
    // Nothing has been bought here, so both controls go because of this call and not because of
    // ownership.
    hud_.controller->HideStoreControls();
    EXPECT_FALSE(hud_.noAdsButton->activeSelf());
    EXPECT_FALSE(hud_.storeButton->activeSelf());
}

// One case for the offer's timing. evaluatedBefore says whether an evaluation has already run
// since Start, and the two fields after it set how long ago and at which level the offer was last
// shown.
struct PopupRow {
    const char* what;
    int nextLevel;
    bool evaluatedBefore;
    int secondsSinceShown;
    int lastShownLevel;
    bool allOwned;
    bool shown;
};

// Below level 4 the offer stays away, and at exactly 4 it comes even 5 s after the last one. Above
// that it is due on the first evaluation of a run, after 240 s, or more than two levels on: 8 - 5
// = 3 is enough, 7 - 5 = 2 is not. With everything owned it stays away even at level 4.
const PopupRow kPopups[] = {
    {"below level 4", 3, false, 10000, 0, false, false},
    {"exactly level 4", 4, true, 5, 4, false, true},
    {"first evaluation of the run", 6, false, 5, 5, false, true},
    {"recently shown, close level", 6, true, 239, 5, false, false},
    {"240 s since shown", 6, true, 240, 5, false, true},
    {"more than two levels since", 8, true, 10, 5, false, true},
    {"two levels since", 7, true, 10, 5, false, false},
    {"everything owned", 4, false, 10000, 0, true, false},
};

// The game's own rule, with the publisher's pace off.
ServicesSettings Unpaced() {
    ServicesSettings settings;
    // Zero switches a limit off. Tests of the pace itself use the default settings instead.
    settings.storeOffersPerRun = 0;
    settings.storeOfferLevelGap = 0;
    return settings;
}

TEST_F(GameUIControllerTest, TheStoreOfferComesWhenItIsDue) {
    for (const PopupRow& row : kPopups) {
        SCOPED_TRACE(row.what);
        // Next level 1 while the scene starts: its own evaluation stops at once and records nothing.
        Start(LevelType::Default, 1, Unpaced(), [] { Data().SetIntValue(Key::NextLevel, 1); });
        if (row.allOwned) {
            // Bought outside the game, so ownership is the only thing that changes for this row.
            for (const char* id : IAPItems::All) Provider().CompleteExternalPurchase(id);
        }
        Data().SetIntValue(Key::NextLevel, row.nextLevel);
        if (row.evaluatedBefore) {
            // The first evaluation of a run is due from level 4 on, so it must show. It also
            // writes the time, level and count, which is why the row's own values are set after
            // it, and the popup is closed so that the next result can be seen.
            ASSERT_TRUE(Hud().ProcessNoAdsPopup());
            hud_.storePopup->SetActive(false);
        }
        // Read once and used for both the setup and the check. No time is run in between, so 239 s
        // stays 239 s.
        const int32_t now = ZembrikGames::TimeUtil::GetTimestampSeconds();
        Data().SetIntValue(Key::LastIAPPopupShowTime, now - row.secondsSinceShown);
        Data().SetIntValue(Key::LastIAPPopupShowLevel, row.lastShownLevel);
        // Read after the earlier evaluation, so the difference counts this one alone.
        const int count = Data().GetIntValue(Key::IAPPopupShowCount);

        EXPECT_EQ(Hud().ProcessNoAdsPopup(), row.shown);
        EXPECT_EQ(hud_.storePopup->activeSelf(), row.shown);
        EXPECT_EQ(Data().GetIntValue(Key::IAPPopupShowCount), count + (row.shown ? 1 : 0));
        if (row.shown) {
            EXPECT_EQ(Data().GetIntValue(Key::LastIAPPopupShowTime), now);
            EXPECT_EQ(Data().GetIntValue(Key::LastIAPPopupShowLevel), row.nextLevel);
        }
    }
}

// The publisher's pace over the game's rule: once a run, and never again within ten levels of the last.
TEST_F(GameUIControllerTest, TheStoreOfferComesOnceARunAndTenLevelsApart) {
    // The default settings bring the pace with them. As in the test above, next level 1 keeps the
    // start of the scene from using up the run's offer.
    Start(LevelType::Default, 1, ServicesSettings{}, [] { Data().SetIntValue(Key::NextLevel, 1); });
    Data().SetIntValue(Key::NextLevel, 4);
    ASSERT_TRUE(Hud().ProcessNoAdsPopup());
    hud_.storePopup->SetActive(false);
    // Due by the game's rule at every later level of this run (more than two levels on), never shown.
    for (int level : {7, 15, 30}) {
        Data().SetIntValue(Key::NextLevel, level);
        EXPECT_FALSE(Hud().ProcessNoAdsPopup()) << level;
    }
    EXPECT_EQ(Data().GetIntValue(Key::IAPPopupShowCount), 1);
    // The next runs: the first evaluation is due, but only ten levels after level 4.
    for (const auto& [level, shown] : {std::pair{13, false}, std::pair{14, true}}) {
        Start(LevelType::Default, 1, ServicesSettings{}, [] { Data().SetIntValue(Key::NextLevel, 1); });
        Data().SetIntValue(Key::NextLevel, level);
        EXPECT_EQ(Hud().ProcessNoAdsPopup(), shown) << level;
        hud_.storePopup->SetActive(false);
    }
    EXPECT_EQ(Data().GetIntValue(Key::IAPPopupShowCount), 2);
    EXPECT_EQ(Data().GetIntValue(Key::LastIAPPopupShowLevel), 14);
}

// Across 2038-01-19T03:14:07Z the 240 s spacing is worked out in 64 bits, and a time past the 32-bit
// stored format is stored clamped to its end, never as a negative number.
TEST_F(GameUIControllerTest, TheStoreOfferAcross2038) {
    Start(LevelType::Default, 1, Unpaced(), [] { Data().SetIntValue(Key::NextLevel, 1); });
    Data().SetIntValue(Key::NextLevel, 6);
    constexpr int64_t kEnd = std::numeric_limits<int32_t>::max();
    // The clock takes milliseconds. kEnd is 64 bits wide, so the product does not overflow.
    clock_->SetMs((kEnd - 100) * 1000);
    ASSERT_TRUE(Hud().ProcessNoAdsPopup());
    EXPECT_EQ(Data().GetIntValue(Key::LastIAPPopupShowTime), kEnd - 100);
    hud_.storePopup->SetActive(false);
    // Now 100 s past kEnd. The last offer was at kEnd - 100, so the gap is 200 s. The next level
    // is still 6, so the level distance cannot make the offer due.
    clock_->AdvanceMs(200'000);
    EXPECT_FALSE(Hud().ProcessNoAdsPopup()) << "200 s after the last offer, past the end of 32-bit seconds";
    // Now 140 s past kEnd and 240 s after the last offer, exactly the gap that is needed.
    clock_->AdvanceMs(40'000);
    EXPECT_TRUE(Hud().ProcessNoAdsPopup()) << "240 s after";
    // The true time no longer fits the stored value, so the largest one that does is kept.
    EXPECT_EQ(Data().GetIntValue(Key::LastIAPPopupShowTime), kEnd);
}

// The offer waits for a won regular level's panel to be done, never the start screen; the way on from the
// panel waits for the offer to be closed.
TEST_F(GameUIControllerTest, TheStoreOfferComesAsAWonLevelsPanelClosesAndHoldsTheWayOnUntilItIsClosed) {
    const auto atLevel4 = [] { Data().SetIntValue(Key::NextLevel, 4); };
    int wentOn = 0;
    const auto goOn = [&wentOn] { ++wentOn; };

    Start(LevelType::Default, 4, ServicesSettings{}, atLevel4);
    // Level 4 would make the offer due, so its absence shows that the start of a scene does not
    // bring it up.
    EXPECT_FALSE(hud_.storePopup->activeSelf()) << "nothing stands over the start screen's Play button";
    EXPECT_EQ(Data().GetIntValue(Key::IAPPopupShowCount), 0);

    // True means that the HUD has taken over the continuation and runs it on closing; the caller
    // must not go on by itself.
    ASSERT_TRUE(Hud().OfferStoreBeforeLeaving(goOn));
    EXPECT_TRUE(hud_.storePopup->activeSelf());
    EXPECT_EQ(Data().GetIntValue(Key::IAPPopupShowCount), 1);
    EXPECT_EQ(wentOn, 0);
    Control(hud_.storePopup, "CloseButton")->Click();
    EXPECT_FALSE(hud_.storePopup->activeSelf());
    EXPECT_EQ(wentOn, 1);
    // The first close used up the continuation, so closing again finds nothing to run.
    Control(hud_.storePopup, "CloseButton")->Click();
    EXPECT_EQ(wentOn, 1) << "the way on runs once";

    // Not due (evaluated a moment ago, one level on): the panel goes on at once and holds nothing.
    Data().SetIntValue(Key::NextLevel, 5);
    // False leaves going on to the caller, and goOn is not called. The count checked further down
    // is still 1.
    EXPECT_FALSE(Hud().OfferStoreBeforeLeaving(goOn));
    EXPECT_FALSE(hud_.storePopup->activeSelf());
    // The store button's popup is not the offer: closing it sends no one on.
    Hud().OnClickStoreButton();
    Control(hud_.storePopup, "CloseButton")->Click();
    EXPECT_EQ(wentOn, 1);

    // The other level types' panels never bring it.
    Start(LevelType::SortColors, 4, ServicesSettings{}, atLevel4);
    // Level 4 is due for a Default level, so the level type is the reason for the refusal here and
    // below.
    EXPECT_FALSE(Hud().OfferStoreBeforeLeaving(goOn));
    Start(LevelType::DoubleMoney, 4, ServicesSettings{}, atLevel4);
    EXPECT_FALSE(Hud().OfferStoreBeforeLeaving(goOn));
    EXPECT_FALSE(hud_.storePopup->activeSelf());
    // The count outlasts both new scenes and has not moved since the single offer above.
    EXPECT_EQ(Data().GetIntValue(Key::IAPPopupShowCount), 1);
}

// The store popup's rows, top to bottom, as it shows them: each under the title ribbon and the row above it,
// and the last one above the panel's bottom edge.
std::vector<std::string> OfferedRows(const GameUIController& hud) {
    std::vector<std::string> names;
    const engine::Rect panel = hud.StorePanel->GetComponent<engine::RectTransform>()->CanvasRect();
    // y grows upwards, so this is the lower edge of the ribbon. The loop moves it down to the
    // lower edge of each visible row, and the next row must lie wholly below it.
    float above = hud.StorePanel->FindDeep("TitleRibbon")->GetComponent<engine::RectTransform>()->CanvasRect().min.y;
    for (const GameUIController::StoreOffer& offer : hud.StoreOffers) {
        // A row that is not on offer is skipped and does not move the edge, so a gap it left would
        // show in the margin check after the loop.
        if (!offer.row->activeInHierarchy()) continue;
        const engine::Rect row = offer.row->GetComponent<engine::RectTransform>()->CanvasRect();
        EXPECT_LE(row.max.y, above) << offer.row->name << " reaches into what is above it";
        above = row.min.y;
        names.push_back(offer.row->name);
    }
    // After the loop this is the lower edge of the last visible row. It has to lie 50 to 150 units
    // above the panel's edge, which fails if the panel keeps its height after a row has gone.
    EXPECT_GE(above, panel.min.y + 50.0f) << "the last row keeps a margin to the panel's bottom edge";
    EXPECT_LE(above, panel.min.y + 150.0f) << "no empty room is left under the last row";
    return names;
}

// A product the player owns is not offered: its row goes, from the popup up now as soon as it is bought, and
// the panel is as tall as the rows it shows; once everything is owned the popup closes and sends the player on.
TEST_F(GameUIControllerTest, TheStorePopupOffersOnlyWhatIsLeftToBuy) {
    using Rows = std::vector<std::string>;
    // Asks for the HUD on each call, since a new Start replaces it.
    const auto panelHeight = [this] { return Hud().StorePanel->GetComponent<engine::RectTransform>()->sizeDelta.y; };
    Start(LevelType::Default, 2);
    Click(hud_.storeButton);
    ASSERT_TRUE(hud_.storePopup->activeSelf());
    EXPECT_EQ(OfferedRows(Hud()), (Rows{"NoAdsOffer", "PackageAOffer", "PackageBOffer"}));
    const float threeRows = panelHeight();

    // StoreOffers keeps all its entries in a fixed order whether their rows show or not: 0 is the
    // no-ads offer here and 2 is still package B further down.
    Click(Hud().StoreOffers[0].row->FindDeep("BuyButton"));
    ASSERT_TRUE(Provider().AcceptPurchase());
    EXPECT_EQ(ToastText(), GameUIController::PurchaseSuccessfulToast);
    ASSERT_TRUE(hud_.storePopup->activeSelf());
    EXPECT_EQ(OfferedRows(Hud()), (Rows{"PackageAOffer", "PackageBOffer"}));
    // One row less makes the panel shorter by exactly one row pitch.
    EXPECT_FLOAT_EQ(panelHeight(), threeRows - GameUIController::StoreOfferPitch);

    // The next scene's offer, after a won level's panel, leaves the owned product out too.
    Start(LevelType::Default, 4, Unpaced(), [] { Data().SetIntValue(Key::NextLevel, 4); });
    int wentOn = 0;
    // Exactly level 4 makes the offer due, and the continuation is held until the popup closes.
    ASSERT_TRUE(Hud().OfferStoreBeforeLeaving([&wentOn] { ++wentOn; }));
    EXPECT_EQ(OfferedRows(Hud()), (Rows{"PackageAOffer", "PackageBOffer"}));
    // One bought elsewhere while it is up (a delayed purchase), the last one from the popup.
    Provider().CompleteExternalPurchase(IAPItems::PackageA);
    // The row goes while the popup is open, with no need to open it again, and the popup stays
    // because package B is left.
    EXPECT_EQ(OfferedRows(Hud()), (Rows{"PackageBOffer"}));
    Click(Hud().StoreOffers[2].row->FindDeep("BuyButton"));
    ASSERT_TRUE(Provider().AcceptPurchase());
    EXPECT_FALSE(hud_.storePopup->activeSelf()) << "nothing is left to offer";
    // Closing itself after the last purchase has to run the held continuation just as the close
    // button does, or the player would be stuck with no panel and no next level.
    EXPECT_EQ(wentOn, 1);
}

}  // namespace
