/*
 * Runs the local publisher provider on the fixture's virtual clock, where time passes by running
 * frames, so waits and caps can be checked to the frame. The tests start it with InitProvider,
 * make requests, and play the user's part by accepting or declining the open sheet or prompt.
 * Callbacks write to local counters and lists, which show how a request ended and when. Provider
 * state lives in the engine context, so a new session takes NewContext and then InitProvider.
 */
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
// first minute, then one per "interstitial_min_interval" seconds from the last one shown; a capped request is
// answered at once, as a refusal, and nothing is shown.
TEST_F(LocalPublisherServicesTest, InterstitialsAreCappedToOnePerMinIntervalAfterAQuietFirstMinute) {
    // InitProvider ands this flag, false by default, with the setting, so it must be set first or
    // no cap applies.
    frequencyCap = true;
    struct Row {
        const char* remote;  // nullptr: the value is not delivered
        double interval;
    };
    // A missing, non-numeric or negative value falls back to 60 s; a fraction is kept.
    for (const Row row : {Row{nullptr, 60.0}, Row{"90", 90.0}, Row{"12.5", 12.5}, Row{"soon", 60.0}, Row{"-5", 60.0}}) {
        SCOPED_TRACE(row.remote ? row.remote : "(none)");
        ServicesSettings settings;
        settings.interstitialSeconds = 1.0f;
        settings.interstitialCloseAfterSeconds = 0.5f;
        if (row.remote) settings.remoteValues["interstitial_min_interval"] = row.remote;
        // Restarts the clock and the session, or the quiet minute would already be over from the
        // second row on. The previous provider is destroyed, so no reference to it may outlive its
        // row.
        NewContext();
        LocalPublisherServices& services = InitProvider(settings);
        EXPECT_DOUBLE_EQ(services.InterstitialMinInterval(), row.interval);
        int answered = 0;
        const auto ask = [&] { services.ShowInterstitial("LevelEnd", [&] { ++answered; }); };
        RunSeconds(59.0);
        ask();
        EXPECT_FALSE(services.Advert().up()) << "the session's first minute";
        EXPECT_EQ(answered, 1) << "a capped request is answered at once";
        RunSeconds(1.5);
        ask();
        ASSERT_TRUE(services.Advert().up());
        RunSeconds(1.5);  // watched to the end
        EXPECT_EQ(answered, 2);
        RunSeconds(row.interval - 4.0);  // shown at 60.5 s, now interval - 2.5 s later
        ask();
        EXPECT_FALSE(services.Advert().up()) << "sooner than the interval after the last one shown";
        EXPECT_EQ(answered, 3);
        // Brings the gap to the interval plus 0.5 s since the showing; the refusal just before
        // must not have restarted the count.
        RunSeconds(3.0);
        ask();
        EXPECT_TRUE(services.Advert().up()) << "the interval has passed";
    }
    // Off (tests only): an interstitial at once.
    ServicesSettings off;
    off.interstitialFrequencyCap = false;
    NewContext();
    InitProvider(off).ShowInterstitial("LevelEnd", nullptr);
    EXPECT_TRUE(Provider().Advert().up());
}

}  // namespace
