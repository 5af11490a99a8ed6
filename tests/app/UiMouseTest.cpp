/*
 * Clicks through the settings panel, the start screen, its popups, the store sheet and the
 * adverts, and checks both what a click reaches and what it must leave alone. Each test starts a
 * level first, then clicks objects by name or a bare point. Results are read from three places:
 * the scene (shown or reachable objects), the stored game data, and the state held by the provider
 * and the game's singletons. Steps depend on the screen the previous click left, so most of them
 * are ASSERTs that end the test, while independent checks are EXPECTs.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "GameWindowFixture.h"
#include "engine/Audio.h"
#include "engine/Time.h"
#include "foundation/GameDataManager.h"
#include "services/GameAdsManager.h"
#include "services/GameIAPManager.h"
#include "services/IAPItems.h"
#include "ui/PublisherOverlays.h"
#include "ui/SettingsDialog.h"
#include "widgets/AudioManager.h"
#include "widgets/ToastCanvas.h"

namespace apptest {
namespace {

using DataKey = ZembrikGames::GameDataManager::DataKey;
using Names = PublisherOverlays::ButtonNames;

// The interface around the duel, clicked with a real mouse: SDL button events at a control's centre,
// read by SdlPlatform::PollEvents and turned into a touch by the input translator.
class UiMouseTest : public GameWindowTest {
protected:
    // gtest calls this once, before the suite's first test, so the tests share one window and each
    // has to call Start for itself.
    static void SetUpTestSuite() { OpenWindow(QuickWindow()); }

    bool SoundOn() { return Data().GetBoolValue(DataKey::EnableVolume); }
    int32_t Coins() { return Data().GetIntValue(DataKey::Currency); }
    // activeInHierarchy also counts the parents: a toast that is active under an inactive parent
    // is not up.
    bool ToastUp() { return ZembrikGames::ToastCanvas::Instance().Toast->activeInHierarchy(); }
    // Returns a reference to the provider's view, so the tests call it again for each check
    // instead of keeping a copy from before a click.
    const LocalPublisherServices::AdvertView& Advert() { return Provider().Advert(); }
};

TEST_F(UiMouseTest, TheSettingsButtonOpensThePanelWhoseSoundSwitchTogglesAndPersists) {
    // A failed ASSERT inside a helper only returns from that helper. The wrapper ends this test as
    // well, so no click is sent to a game that did not start.
    ASSERT_NO_FATAL_FAILURE(Start(2));
    ASSERT_FALSE(Shown("SettingsDialog"));
    ASSERT_TRUE(Click("SettingButton")) << "the settings button cannot be clicked on the start screen";
    ASSERT_TRUE(Shown("SettingsDialog"));
    EXPECT_FALSE(Reachable("NoAdsButton")) << "the open panel covers the start screen's controls";
    auto* dialog = Find("SettingsDialog")->GetComponent<SettingsDialog>();
    // Searched for under SoundRow, so that the click lands on the sound switch and not on another
    // object named Switch.
    engine::GameObject* soundSwitch = Find("SoundRow")->FindDeep("Switch");
    // The click below toggles. If sound were already off it would turn on, and every check after
    // it would fail for the wrong reason, so the test stops here instead.
    ASSERT_TRUE(SoundOn());
    EXPECT_TRUE(dialog->VolumeSwitchOn->activeInHierarchy());

    ASSERT_TRUE(Click(soundSwitch));
    EXPECT_FALSE(SoundOn());
    EXPECT_TRUE(dialog->VolumeSwitchOff->activeInHierarchy());
    EXPECT_FALSE(dialog->VolumeSwitchOn->activeInHierarchy());
    // The saved flag and the switch's picture could both change while the player stays loud, so
    // the volume itself is compared too: exactly 0 when off, exactly 1 when on.
    EXPECT_EQ(AudioManager::Instance().SoundPlayer->Volume(), 0.0f);
    EXPECT_TRUE(Data().GetBoolValue(DataKey::EnableVibrate)) << "the other switch stays as it was";
    ASSERT_TRUE(Click(Find("SettingsDialog")->FindDeep("CloseButton")));
    EXPECT_FALSE(Shown("SettingsDialog"));
    EXPECT_TRUE(Reachable("NoAdsButton"));

    // A new run of the game on the same data reads the switch back, and the sound stays off.
    ASSERT_NO_FATAL_FAILURE(Start(2));
    EXPECT_FALSE(SoundOn());
    EXPECT_EQ(AudioManager::Instance().SoundPlayer->Volume(), 0.0f);
    ASSERT_TRUE(Click("SettingButton"));
    // Looked up again because Start began a new run; the pointer taken before it belongs to the
    // earlier run's dialog. The switch is found afresh below for the same reason.
    dialog = Find("SettingsDialog")->GetComponent<SettingsDialog>();
    EXPECT_TRUE(dialog->VolumeSwitchOff->activeInHierarchy());
    ASSERT_TRUE(Click(Find("SoundRow")->FindDeep("Switch")));
    EXPECT_TRUE(SoundOn());
    EXPECT_TRUE(dialog->VolumeSwitchOn->activeInHierarchy());
    EXPECT_EQ(AudioManager::Instance().SoundPlayer->Volume(), 1.0f);
}

TEST_F(UiMouseTest, TheStartScreensControlsTakeClicksAndATapElsewhereStartsTheLevel) {
    // Level 1 waits behind a tap-to-start layer over the whole table, later levels behind the skins panel.
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        ASSERT_NO_FATAL_FAILURE(Start(level));
        for (std::string_view name : {"SettingButton", "NoAdsButton", "StoreButton"}) {
            EXPECT_TRUE(WhollyReachable(name)) << name << " cannot be clicked all over";
        }
        if (level > 1) {
            EXPECT_TRUE(WhollyReachable("PlayButton")) << "the banner lies over the Play button";
        }
        ASSERT_TRUE(Click("SettingButton"));
        EXPECT_TRUE(Shown("SettingsDialog"));
        // On level 1 the tap-to-start layer lies over the whole table, so a click that also passed
        // through the button would start the level.
        EXPECT_FALSE(Game()->Started()) << "the click was for the settings, not for play";
        ASSERT_TRUE(Click(Find("SettingsDialog")->FindDeep("CloseButton")));
        // The closing click is checked as well: it must not carry on to what the panel uncovers.
        EXPECT_FALSE(Game()->Started());
        if (level == 1) {
            ClickAt(CentreOf("TapToStartLayer"));
        } else {
            ASSERT_TRUE(Click("PlayButton"));
        }
        EXPECT_TRUE(Game()->Started());
        EXPECT_FALSE(Shown("SettingButton")) << "play hides the start screen's controls";
    }
}

TEST_F(UiMouseTest, APopupOverTheStartScreenTakesEveryClick) {
    struct Row {
        int level;
        const char* popup;
    };
    // The store popup from the store button, the developer menu from five taps on the level title.
    for (const Row row : {Row{4, "StorePopup"}, Row{2, "DebugMenu"}}) {
        SCOPED_TRACE(row.popup);
        ASSERT_NO_FATAL_FAILURE(Start(row.level));
        EXPECT_FALSE(Shown(row.popup)) << "nothing opens over the start screen by itself";
        // row.popup is a plain char pointer; wrapping it in a string_view compares the text and
        // not the addresses.
        if (std::string_view(row.popup) == "DebugMenu") {
            ASSERT_NO_FATAL_FAILURE(OpenDeveloperMenu());
        } else {
            ASSERT_TRUE(Click("StoreButton"));
        }
        ASSERT_TRUE(Shown(row.popup));
        EXPECT_FALSE(Reachable("PlayButton")) << "the start screen's Play button lies over the popup";
        // Aimed at a point and not at a named control, since the button is expected to be covered.
        // The popup has to take the click: play does not start and the popup stays open.
        ClickAt(CentreOf("PlayButton"));
        EXPECT_FALSE(Game()->Started());
        EXPECT_TRUE(Shown(row.popup));
        ASSERT_TRUE(Click(Find(row.popup)->FindDeep("CloseButton")));
        EXPECT_FALSE(Shown(row.popup));
        ASSERT_TRUE(Click("PlayButton"));
        EXPECT_TRUE(Game()->Started());
    }
}

TEST_F(UiMouseTest, TheStoreSheetsCancelClosesItWithoutAPurchase) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    // Taken before any purchase is offered, and compared after each cancelled sheet.
    const int32_t coins = Coins();
    struct Row {
        const char* what;
        const char* product;
    };
    // The no-ads side button asks for its product at once; the store popup's offer rows each ask for theirs.
    for (const Row row : {Row{"NoAdsButton", IAPItems::NoAds}, Row{"PackageBOffer", IAPItems::PackageB}}) {
        SCOPED_TRACE(row.what);
        const std::string_view what = row.what;
        if (what == "NoAdsButton") {
            ASSERT_TRUE(Click("NoAdsButton"));
        } else {
            ASSERT_TRUE(Click("StoreButton"));
            ASSERT_TRUE(Shown("StorePopup"));
            // Each offer's buy button shows the price from the store's price list.
            EXPECT_EQ(Find(what)->FindDeep("BuyButton")->FindDeep("Label")->GetComponent<engine::Text>()->text,
                      Provider().Price(row.product));
            ASSERT_TRUE(Click(Find(what)->FindDeep("BuyButton")));
        }
        ASSERT_TRUE(Provider().StoreSheet().open);
        // The provider's sheet is open already; one frame runs before the scene's label and panel
        // are read, so they can take up the product.
        Frames(1);
        EXPECT_EQ(Find(Names::StoreBuy)->FindDeep("Label")->GetComponent<engine::Text>()->text,
                  "BUY " + Provider().Price(row.product));
        // Guards the label check above: with an empty price, a bare "BUY " would match and prove
        // nothing.
        EXPECT_FALSE(Provider().Price(row.product).empty());
        EXPECT_EQ(Provider().StoreSheet().productId, row.product);
        ASSERT_TRUE(Shown("StoreSheet"));
        EXPECT_FALSE(Reachable("SettingButton")) << "the sheet covers the game";

        ASSERT_TRUE(Click(Names::StoreCancel));
        EXPECT_FALSE(Provider().StoreSheet().open);
        EXPECT_FALSE(Shown("StoreSheet"));
        EXPECT_FALSE(GameIAPManager::Instance().IsPurchased(row.product));
        EXPECT_FALSE(GameIAPManager::Instance().Purchasing);
        EXPECT_EQ(Coins(), coins);
        EXPECT_FALSE(ToastUp()) << "a cancelled purchase shows no toast";
        // The no-ads button opens the sheet without the popup, while the offer row goes through
        // it. Where the popup is still up it is closed first, as it would cover the buttons
        // checked next.
        if (Shown("StorePopup")) {
            ASSERT_TRUE(Click(Find("StorePopup")->FindDeep("CloseButton")));
        }
        EXPECT_TRUE(Reachable("NoAdsButton")) << "the store controls stay usable";
        EXPECT_TRUE(Reachable("StoreButton"));
    }
}

TEST_F(UiMouseTest, TheLevelEndInterstitialClosesOnlyAfterItsCountdown) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    // Past the quiet period after boot: the level end asks for an interstitial.
    clock_->AdvanceMs(31'000);
    ASSERT_TRUE(Click("PlayButton"));
    ASSERT_NO_FATAL_FAILURE(FailThroughDeveloperMenu());
    // Waits up to half a second beyond LevelEndDelay, since the advert comes only after that
    // delay.
    ASSERT_TRUE(RunUntil([this] { return Advert().up(); }, GameUIController::LevelEndDelay + 0.5, 0.05));
    ASSERT_EQ(Advert().kind, LocalPublisherServices::AdvertKind::Interstitial);
    EXPECT_EQ(Advert().location, GameUIController::LevelEndAdLocation);
    // Game time stands still under the advert; the scale must be back at 1 once it closes.
    EXPECT_EQ(context_->time().timeScale, 0.0f);

    // Before the countdown there is no close button; a click where it will be does nothing, and nothing
    // under the advert takes it either.
    EXPECT_FALSE(Reachable(Names::InterstitialClose));
    ClickAt(CentreOf(Names::InterstitialClose));
    EXPECT_TRUE(Advert().up());
    EXPECT_FALSE(Shown("GameFailDialog"));

    ASSERT_TRUE(RunUntil([this] { return Reachable(Names::InterstitialClose); }, 1.0));
    // The end of the countdown only brings the close button; the advert itself stays until that is
    // clicked.
    EXPECT_TRUE(Advert().up());
    ASSERT_TRUE(Click(Names::InterstitialClose));
    EXPECT_FALSE(Advert().up());
    EXPECT_FALSE(Shown("AdvertPanel"));
    EXPECT_EQ(context_->time().timeScale, 1.0f);
    EXPECT_TRUE(Shown("GameFailDialog")) << "the level-failed panel follows the closed advert";
}

TEST_F(UiMouseTest, ARewardedAdvertClosedEarlyPaysNothing) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    ASSERT_TRUE(Click("PlayButton"));
    ASSERT_NO_FATAL_FAILURE(FailThroughDeveloperMenu());
    // Within the quiet period after boot: no interstitial, the level-failed panel comes at once.
    ASSERT_TRUE(RunUntil([this] { return Reachable("SkipButton"); }, GameUIController::LevelEndDelay + 0.5, 0.05));

    // Baseline for both halves of the test: unchanged after the early close, one higher after the
    // full watch.
    const int loads = context_->scenes().loadCount();
    ASSERT_TRUE(Click("SkipButton"));
    ASSERT_TRUE(Advert().up());
    ASSERT_EQ(Advert().kind, LocalPublisherServices::AdvertKind::Rewarded);
    EXPECT_EQ(Advert().location, "Skip");
    EXPECT_FALSE(Reachable("SkipButton")) << "the advert covers the panel";
    Seconds(0.3);
    ASSERT_TRUE(Click(Names::RewardedClose));
    EXPECT_FALSE(Advert().up());
    EXPECT_EQ(context_->time().timeScale, 1.0f);
    // Gives a late reward or scene load time to show itself before the checks below say that none
    // came.
    Seconds(0.2);
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 2) << "closed early, the level is not skipped";
    EXPECT_EQ(context_->scenes().loadCount(), loads) << "no reload to the next level";
    EXPECT_TRUE(Reachable("SkipButton")) << "the offer stays on the panel";

    // Watched to the end, the same offer skips the level.
    ASSERT_TRUE(Click("SkipButton"));
    // Nothing is clicked this time: the advert has to close by itself, within half a second after
    // rewardedSeconds.
    ASSERT_TRUE(RunUntil([this] { return !Advert().up(); }, services.rewardedSeconds + 0.5, 0.05));
    Frames(2);
    // The level started was 2, so a skip stores 3, where the early close above left 2.
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 3);
    EXPECT_EQ(context_->scenes().loadCount(), loads + 1) << "the next level loads";
}

}  // namespace
}  // namespace apptest
