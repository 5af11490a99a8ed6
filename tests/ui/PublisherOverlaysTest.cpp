/*
 * Plays through the adverts, store sheet, prompts and banner that the local provider puts over the
 * game, and checks what each answer gives back to the managers that asked. Begin sets up a game
 * with chosen provider settings, and Tap feeds a touch through the engine's input, so hit testing
 * and covering panels count as they do for a finger. After each request a frame is run before
 * looking, since the overlays follow the provider's state on update. The last tests ask the
 * built-in player which button it would press in the same situations.
 */
#include "ui/PublisherOverlays.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "services/GameAdsManager.h"
#include "services/GameIAPManager.h"
#include "services/IAPItems.h"
#include "ui/DialogButtons.h"
#include "widgets/DialogStyle.h"

namespace {

using Names = PublisherOverlays::ButtonNames;
using Prompt = LocalPublisherServices::PromptKind;

// The overlays of a fresh game on the "Game" scene; taps go in through the engine's input as a finger's.
class PublisherOverlaysTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        Begin(ServicesSettings{});
    }
    // Tests call this again for each table row to start from a fresh game, although SetUp has
    // already done it once. The overlays are installed after the provider and the purchase manager
    // are ready, and the closing frame lets them settle before the first look.
    void Begin(const ServicesSettings& settings, std::function<void(engine::GameObject*)> build = {}) {
        Build(std::move(build));
        InitProvider(settings);
        GameIAPManager::Instance().Init();
        overlays_ = PublisherOverlays::Install();
        // The touch goes in just before the update and is then cleared, so each phase is delivered
        // on one frame only.
        engine_->beforeUpdate = [this] {
            if (pending_) context_->input().AddOrUpdateTouch(*pending_);
            pending_.reset();
        };
        RunSeconds(1.0 / 60.0);
    }
    // A finger down on one frame and up on the next, at the centre of the named overlay or dialog button.
    bool Tap(std::string_view name) {
        const std::optional<ui::VisibleButton> button = ui::FindVisibleButton(name);
        if (!button) return false;
        engine::Touch touch;
        touch.position = button->screenRect.center();
        touch.phase = engine::TouchPhase::Began;
        pending_ = touch;
        RunSeconds(1.0 / 60.0);
        touch.phase = engine::TouchPhase::Ended;
        pending_ = touch;
        RunSeconds(1.0 / 60.0);
        return true;
    }
    bool Visible(std::string_view name) const { return ui::FindVisibleButton(name).has_value(); }
    double GameTime() const { return context_->time().time; }

    PublisherOverlays* overlays_ = nullptr;
    std::optional<engine::Touch> pending_;
};

TEST_F(PublisherOverlaysTest, ARewardedAdvertPaysOnlyWhenWatchedToTheEndWhileTheGameClockStandsStill) {
    struct Row {
        const char* what;
        double closeAfter;  // seconds until the close button is tapped; < 0 never
        bool paid;
    };
    const Row rows[] = {{"closed after a second", 1.0, false}, {"watched to the end", -1.0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Begin(ServicesSettings{});
        std::vector<bool> results;
        // Collecting the answers in a list, not a flag, shows that the callback ran exactly once
        // as well as what it said.
        GameAdsManager::Instance().ShowRAD("MoreKeys", [&results](bool success) { results.push_back(success); });
        RunSeconds(1.0 / 60.0);
        ASSERT_TRUE(overlays_->AdvertPanel->activeInHierarchy());
        EXPECT_EQ(overlays_->AdvertTitle->text, "Advert");
        EXPECT_EQ(overlays_->AdvertNote->text, "Watch it to the end for your reward");
        // rfind with position 0 is a starts-with test, so text after the seconds is allowed. One
        // frame in, about 2.98 s are left and the label reads 3; a second later 1.98 reads 2.
        EXPECT_EQ(overlays_->AdvertCountdown->text.rfind("Reward in 3 s", 0), 0u) << overlays_->AdvertCountdown->text;
        EXPECT_EQ(context_->time().timeScale, 0.0f);
        const double frozenAt = GameTime();

        if (row.closeAfter >= 0.0) {
            RunSeconds(row.closeAfter);
            EXPECT_EQ(overlays_->AdvertCountdown->text.rfind("Reward in 2 s", 0), 0u) << "the countdown runs unscaled";
            EXPECT_DOUBLE_EQ(GameTime(), frozenAt);
            ASSERT_TRUE(Tap(Names::RewardedClose));
        } else {
            // Just over the three seconds of the countdown, so the advert ends by itself and no
            // button is tapped.
            RunSeconds(3.1);
        }
        EXPECT_EQ(results, std::vector<bool>{row.paid});
        EXPECT_FALSE(overlays_->AdvertPanel->activeInHierarchy());
        EXPECT_EQ(context_->time().timeScale, 1.0f);
        RunSeconds(0.5);
        EXPECT_GT(GameTime(), frozenAt) << "the game clock runs again";
    }
}

TEST_F(PublisherOverlaysTest, AnInterstitialCanBeClosedOnlyAfterItsCountdown) {
    int continued = 0;
    GameAdsManager::Instance().ShowIAD("LevelEnd", [&continued] { ++continued; });
    RunSeconds(1.0 / 60.0);
    ASSERT_TRUE(overlays_->AdvertPanel->activeInHierarchy());
    EXPECT_EQ(overlays_->AdvertCountdown->text, "You can close it in 2 s");
    EXPECT_EQ(overlays_->AdvertTitle->text, "Advert");
    EXPECT_EQ(overlays_->AdvertNote->text, "The game goes on when it ends");
    EXPECT_FALSE(Visible(Names::InterstitialClose));
    EXPECT_FALSE(Visible(Names::RewardedClose));
    // With the first frame this makes about 1.52 s, still short of the two-second wait. The 0.6 s
    // run below brings it to about 2.12 s, and the close button must be there.
    RunSeconds(1.5);
    EXPECT_FALSE(Visible(Names::InterstitialClose));
    EXPECT_EQ(context_->time().timeScale, 0.0f);
    RunSeconds(0.6);
    ASSERT_TRUE(Visible(Names::InterstitialClose));
    EXPECT_EQ(overlays_->AdvertCountdown->text, "Ends in 3 s");
    ASSERT_TRUE(Tap(Names::InterstitialClose));
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(overlays_->AdvertPanel->activeInHierarchy());
    EXPECT_EQ(context_->time().timeScale, 1.0f);
    // The next advert, of the other kind, says what it is: nothing of the one before stays.
    GameAdsManager::Instance().ShowRAD("MoreKeys", [](bool) {});
    // The new advert is requested straight after the close, so this one frame must replace the
    // title, note and countdown of the interstitial.
    RunSeconds(1.0 / 60.0);
    ASSERT_TRUE(overlays_->AdvertPanel->activeInHierarchy());
    EXPECT_EQ(overlays_->AdvertNote->text, "Watch it to the end for your reward");
    EXPECT_EQ(overlays_->AdvertCountdown->text.rfind("Reward in 3 s", 0), 0u) << overlays_->AdvertCountdown->text;
}

TEST_F(PublisherOverlaysTest, TheStoreSheetBuysOrCancelsTheProductThroughItsButtons) {
    struct Row {
        std::string_view button;
        const char* product;
        bool owned;
    };
    const Row rows[] = {{Names::StoreCancel, IAPItems::PackageB, false}, {Names::StoreBuy, IAPItems::PackageB, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.button));
        Begin(ServicesSettings{});
        // Counts calls and ignores the argument: cancelling must not call back at all, buying must
        // do so once.
        int purchased = 0;
        GameIAPManager::Instance().PurchaseItem(row.product, [&purchased](bool) { ++purchased; });
        RunSeconds(1.0 / 60.0);
        ASSERT_TRUE(overlays_->StoreSheet->activeInHierarchy());
        EXPECT_EQ(overlays_->StoreProductTitle->text, "No Ads + Coins + Boosters");
        EXPECT_NE(overlays_->StoreProductContents->text.find("2500 coins"), std::string::npos);
        ASSERT_TRUE(Tap(row.button));
        EXPECT_FALSE(overlays_->StoreSheet->activeInHierarchy());
        EXPECT_EQ(GameIAPManager::Instance().IsPurchased(row.product), row.owned);
        EXPECT_EQ(purchased, row.owned ? 1 : 0);
        EXPECT_FALSE(GameIAPManager::Instance().Purchasing);
    }
}

TEST_F(PublisherOverlaysTest, PromptsAnswerTheProviderAndGoAway) {
    struct Row {
        bool privacy;
        std::string_view button;
        int consentAfter;
    };
    // Every row starts with consent status 2. Declining privacy lowers it to 1 and allowing leaves
    // 2, while either answer to the rating prompt must not touch it.
    const Row rows[] = {
        {false, Names::RateUsLater, 2},
        {false, Names::RateUsAccept, 2},
        {true, Names::PrivacyDecline, 1},
        {true, Names::PrivacyAllow, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.button));
        ServicesSettings underConsent;
        underConsent.consentStatus = 2;
        Begin(underConsent);
        if (row.privacy) {
            PublisherServices::Instance().ShowPrivacySettings();
        } else {
            PublisherServices::Instance().ShowRateUs(true);
        }
        RunSeconds(1.0 / 60.0);
        EXPECT_EQ(overlays_->PrivacyPrompt->activeInHierarchy(), row.privacy);
        EXPECT_EQ(overlays_->RateUsPrompt->activeInHierarchy(), !row.privacy);
        ASSERT_TRUE(Tap(row.button));
        // Checks both sides of the answer: the provider no longer has a prompt open, and the
        // overlays have hidden both panels.
        EXPECT_EQ(Provider().Prompt(), Prompt::None);
        EXPECT_FALSE(overlays_->PrivacyPrompt->activeInHierarchy() || overlays_->RateUsPrompt->activeInHierarchy());
        EXPECT_EQ(Provider().ConsentStatus(), row.consentAfter);
    }
}

TEST_F(PublisherOverlaysTest, TheBannerSitsAtTheBottomOfTheSafeAreaUntilAdvertsAreRemoved) {
    // The safe area begins 60 above the screen's bottom edge, so the banner must span from 60 to
    // 60 plus its height; y grows upwards here.
    context_->input().safeArea = {0.0f, 60.0f, 1080.0f, 1800.0f};
    GameAdsManager::Instance().ShowBAD();
    RunSeconds(1.0 / 60.0);
    ASSERT_TRUE(overlays_->Banner->activeInHierarchy());
    const engine::Rect banner = overlays_->Banner->GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_FLOAT_EQ(banner.min.y, 60.0f);
    EXPECT_FLOAT_EQ(banner.max.y, 60.0f + PublisherOverlays::BannerHeight);

    GameAdsManager::Instance().ShowIAD("LevelEnd", [] {});
    RunSeconds(1.0 / 60.0);
    EXPECT_FALSE(overlays_->Banner->activeInHierarchy()) << "a full-screen advert covers it";
    // Ends the advert through the provider directly, one frame after it opened, without waiting
    // for the close button to appear.
    ASSERT_TRUE(Provider().CloseEarly());
    RunSeconds(1.0 / 60.0);
    EXPECT_TRUE(overlays_->Banner->activeInHierarchy());

    // The purchase arrives without the store sheet, and the banner must still go on the next
    // frame.
    Provider().CompleteExternalPurchase(IAPItems::NoAds);
    RunSeconds(1.0 / 60.0);
    EXPECT_FALSE(overlays_->Banner->activeInHierarchy());
}

// --- the built-in player's answers ---

// A failed-level panel with a rewarded skip and a free replay, and a button it covers.
void BuildFailPanel(engine::GameObject* canvas) {
    // Built before the panel and therefore beneath it. Its name resembles the panel's own replay
    // choice, so a search that ignored covering would find the wrong button.
    DialogStyle::BigButton(canvas, "ReplayButton", "UNDER THE PANEL", glm::vec2(0.0f), DialogStyle::Colors::Green);
    engine::GameObject* panel = nullptr;
    // The frame is returned for switching on, while the panel pointer is filled in for the buttons
    // below to be placed on.
    DialogStyle::ModalFrame(canvas, "Fail", "LEVEL FAILED", glm::vec2(880.0f, 900.0f), &panel)->SetActive(true);
    DialogStyle::BigButton(panel, "SkipButton", "SKIP", glm::vec2(0.0f, 100.0f), DialogStyle::Colors::Blue);
    DialogStyle::TextButton(panel, "ReplayText", "Replay", glm::vec2(0.0f, -200.0f));
    DialogStyle::BigButton(panel, "NoAdsButton", "NO ADS", glm::vec2(0.0f, -350.0f), DialogStyle::Colors::Pink);
}

TEST_F(PublisherOverlaysTest, TheBuiltInPlayerDeclinesOffersUnlessItWatchesAdverts) {
    struct Row {
        bool accept;
        bool advertsAvailable;
        const char* answer;
    };
    // Accepting leads to the rewarded skip only while adverts can be had; otherwise the free
    // replay is chosen. The NO ADS button is on the panel in every row and is never the answer.
    const Row rows[] = {{false, true, "ReplayText"}, {true, true, "SkipButton"}, {true, false, "ReplayText"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        ServicesSettings settings;
        settings.advertsAvailable = row.advertsAvailable;
        Begin(settings, BuildFailPanel);
        EXPECT_FALSE(Visible("ReplayButton")) << "covered by the panel's backdrop";
        const std::optional<ui::VisibleButton> answer = ui::ChooseDialogAnswer({row.accept});
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->name, row.answer);
    }
}

TEST_F(PublisherOverlaysTest, TheBuiltInPlayerClosesAdvertsAsAPlayerWouldAndWaitsOtherwise) {
    Begin(ServicesSettings{}, BuildFailPanel);
    GameAdsManager::Instance().ShowIAD("LevelEnd", [] {});
    RunSeconds(1.0 / 60.0);
    EXPECT_TRUE(ui::PublisherOverlayUp());
    // The fail panel's buttons are still there under the advert, yet the answer must be empty:
    // waiting is right until the close button shows, here after 2.1 s more.
    EXPECT_FALSE(ui::ChooseDialogAnswer({false})) << "nothing under the advert is tapped before it may close";
    RunSeconds(2.1);
    std::optional<ui::VisibleButton> answer = ui::ChooseDialogAnswer({false});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->name, Names::InterstitialClose);
    ASSERT_TRUE(Tap(answer->name));
    EXPECT_FALSE(ui::PublisherOverlayUp());

    bool paid = false;
    GameAdsManager::Instance().ShowRAD("Skip", [&paid](bool success) { paid = success; });
    RunSeconds(1.0 / 60.0);
    // The same advert gives two answers: a player who accepts gets none and waits for the reward,
    // one who declines is sent to the close button at once.
    EXPECT_FALSE(ui::ChooseDialogAnswer({true})) << "a player who watches lets it run";
    answer = ui::ChooseDialogAnswer({false});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->name, Names::RewardedClose);
    ASSERT_TRUE(Tap(answer->name));
    EXPECT_FALSE(paid);

    Provider().CompleteExternalPurchase(IAPItems::NoAds);  // no interstitial from here on
    GameIAPManager::Instance().PurchaseItem(IAPItems::PackageA, [](bool) {});
    RunSeconds(1.0 / 60.0);
    // Accepting covers adverts, not purchases: even with it set, the store sheet is cancelled.
    answer = ui::ChooseDialogAnswer({true});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->name, Names::StoreCancel);
}

}  // namespace
