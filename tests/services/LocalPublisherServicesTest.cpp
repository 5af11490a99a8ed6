#include "services/LocalPublisherServices.h"

#include <gtest/gtest.h>

#include <vector>

#include "ServicesTestFixture.h"

namespace {

using PurchaseCode = PublisherServices::PurchaseCode;
using PromptKind = LocalPublisherServices::PromptKind;

class LocalPublisherServicesTest : public ServicesTest {};

TEST_F(LocalPublisherServicesTest, RemoteConfigReadyAfterItsWaitAndForLateSubscribers) {
    ServicesSettings settings;
    settings.remoteConfigWaitSeconds = 1.0f;
    LocalPublisherServices& services = InitProvider(settings);
    int early = 0;
    int late = 0;
    services.SubscribeRemoteConfigReady([&] { ++early; });
    // 0.9 s is 54 frames, short of the 1 s wait; 12 more reach 1.1 s, so the event must fall
    // between the two checks.
    RunSeconds(0.9);
    EXPECT_EQ(early, 0);
    RunSeconds(0.2);
    EXPECT_EQ(early, 1);
    // The boot scene may subscribe after the event; it must not wait for ever.
    services.SubscribeRemoteConfigReady([&] { ++late; });
    RunSeconds(1.0 / 60.0);
    EXPECT_EQ(late, 1);
    RunSeconds(1);
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(LocalPublisherServicesTest, BillingRefusesWhatItCannotSell) {
    LocalPublisherServices& services = InitProvider();
    std::vector<PurchaseCode> codes;
    const auto record = [&](PurchaseCode code) { codes.push_back(code); };
    services.Purchase("not_a_product'; DROP TABLE owned; --", record);
    // Opens the store sheet and leaves its callback pending until AcceptPurchase.
    services.Purchase("bt_no_ads_pack_discount", record);
    services.Purchase("bt_no_ads_coins_pack_discount", record);  // while the first sheet is open
    ASSERT_TRUE(services.AcceptPurchase());
    services.Purchase("bt_no_ads_pack_discount", record);  // already owned
    // Codes come in order of answer, not of request: unknown product, request during the open
    // sheet, accepted sale, product already owned.
    EXPECT_EQ(codes, (std::vector<PurchaseCode>{PurchaseCode::Failed, PurchaseCode::Failed, PurchaseCode::Success,
                                                PurchaseCode::Failed}));
    EXPECT_FALSE(services.StoreSheet().open);
    EXPECT_EQ(services.Billing().Owned(), std::vector<std::string>{"bt_no_ads_pack_discount"});
}

TEST_F(LocalPublisherServicesTest, PromptsWaitForAnAnswer) {
    ServicesSettings settings;
    settings.consentStatus = 2;
    LocalPublisherServices& services = InitProvider(settings);
    services.ShowRateUs(false);
    EXPECT_EQ(services.Prompt(), PromptKind::RateUs);
    EXPECT_TRUE(services.DeclinePrompt());
    services.ShowRateUs(false);
    EXPECT_EQ(services.Prompt(), PromptKind::None) << "the automatic prompt asks once per run";
    services.ShowRateUs(true);
    EXPECT_EQ(services.Prompt(), PromptKind::RateUs);
    EXPECT_TRUE(services.AcceptPrompt());

    services.ShowPrivacySettings();
    EXPECT_EQ(services.Prompt(), PromptKind::PrivacySettings);
    EXPECT_TRUE(services.DeclinePrompt());
    // Declining moved the status from the 2 set above to 1 and closed the prompt, so the accept
    // below has nothing to answer.
    EXPECT_EQ(services.ConsentStatus(), 1);
    EXPECT_FALSE(services.AcceptPrompt());

    services.TriggerHaptic(PublisherServices::HapticLightImpact, false);
    services.TriggerHaptic(PublisherServices::HapticLightImpact, false);
    EXPECT_EQ(services.HapticCount(), 2);
}

// Like an advert network, the provider paces interstitials whatever the game asks: none in the session's
// first minute or while the run's first two levels are played, then one per three minutes of play (advert
// time not counted) across every location, and at the completed column once a level. A capped request is
// answered at once, as a refusal, and nothing is shown.
TEST_F(LocalPublisherServicesTest, InterstitialsComeAtThePacesOfTheSettings) {
    frequencyCap = true;
    ServicesSettings settings;
    settings.interstitialSeconds = 1.0f;
    settings.interstitialCloseAfterSeconds = 0.5f;
    NewContext();
    EXPECT_DOUBLE_EQ(InitProvider(settings).InterstitialMinInterval(), 180.0);
    int answered = 0;
    int levels = 0;
    const auto shown = [&](const char* location) {
        const int before = answered;
        Provider().ShowInterstitial(location, [&] { ++answered; });
        const bool up = Provider().Advert().up();
        EXPECT_EQ(answered, before + (up ? 0 : 1)) << "a capped request is answered at once";
        if (up) RunSeconds(1.5);  // watched to the end
        return up;
    };
    const auto levelStarts = [&] { Provider().MissionStarted(++levels, {}); };

    levelStarts();
    levelStarts();
    levelStarts();
    RunSeconds(59.0);
    EXPECT_FALSE(shown("LevelEnd")) << "the session's first minute";
    // A new run.
    NewContext();
    InitProvider(settings);
    levels = 0;
    RunSeconds(61.0);
    levelStarts();
    EXPECT_FALSE(shown("CompletedColumn")) << "the run's first level";
    levelStarts();
    EXPECT_FALSE(shown("LevelEnd")) << "the run's second level, to its end";
    levelStarts();
    EXPECT_TRUE(shown("CompletedColumn"));
    EXPECT_FALSE(shown("LevelEnd")) << "every location counts toward the interval";
    // The advert's second on screen was not play: 0.5 s of play since it, 179.5 after this.
    RunSeconds(179.0);
    EXPECT_FALSE(shown("LevelEnd"));
    RunSeconds(0.6);
    EXPECT_FALSE(shown("CompletedColumn")) << "once a level at the completed column";
    EXPECT_TRUE(shown("LevelEnd"));
    levelStarts();
    RunSeconds(180.0);
    EXPECT_TRUE(shown("CompletedColumn")) << "a new level, a new completed column";
    EXPECT_NEAR(Provider().PlaySeconds(), Provider().SessionSeconds() - 3.0, 1e-3) << "three adverts of a second";

    // The interval: the remote value when the service sends a good one, else the setting.
    struct Row {
        const char* remote;  // nullptr: the value is not delivered
        double interval;
    };
    for (const Row row :
         {Row{nullptr, 240.0}, Row{"90", 90.0}, Row{"12.5", 12.5}, Row{"soon", 240.0}, Row{"-5", 240.0}}) {
        SCOPED_TRACE(row.remote ? row.remote : "(none)");
        ServicesSettings interval;
        interval.interstitialMinIntervalSeconds = 240.0f;
        if (row.remote) interval.remoteValues["interstitial_min_interval"] = row.remote;
        NewContext();
        EXPECT_DOUBLE_EQ(InitProvider(interval).InterstitialMinInterval(), row.interval);
    }
    // Off (tests only): an interstitial at once.
    ServicesSettings off;
    off.interstitialFrequencyCap = false;
    NewContext();
    InitProvider(off).ShowInterstitial("LevelEnd", nullptr);
    EXPECT_TRUE(Provider().Advert().up());
}

}  // namespace
