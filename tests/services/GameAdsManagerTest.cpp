/*
 * Drives the adverts manager against a local provider, with a settable clock and simulated frames
 * in place of real waiting. Two measures of time matter: the clock decides whether the quiet
 * period between adverts is over, while unscaled frame time runs down the advert on screen, as the
 * game's time scale is 0 until it closes. RunSeconds moves both; AdvanceMs and SetMs move the
 * clock alone. Tests of the quiet period call Init first and then move the clock. Callbacks are
 * counted or collected, so a missing or repeated answer fails the test.
 */
#include "services/GameAdsManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "ServicesTestFixture.h"
#include "engine/Routine.h"
#include "engine/Time.h"

namespace {

using AdsPreset = ServicesSettings::AdsPreset;
using AdvertKind = LocalPublisherServices::AdvertKind;

class GameAdsManagerTest : public ServicesTest {
protected:
    GameAdsManager& Ads() { return GameAdsManager::Instance(); }
    engine::Time& Time() { return context_->time(); }
};

TEST_F(GameAdsManagerTest, RewardedReadinessFollowsTheAdsSetting) {
    struct Row {
        AdsPreset preset;
        bool readyAtStart;
        bool readyAfter7s;
        bool readyAfter9s;
    };
    // The checks fall at 7 s and 7 + 2 = 9 s after the provider starts, so the slow setting has to
    // become ready between them.
    const std::vector<Row> rows = {
        {AdsPreset::Ready, true, true, true},
        {AdsPreset::Never, false, false, false},
        {AdsPreset::Slow, false, false, true},
    };
    for (const Row& row : rows) {
        // A new context for each row keeps the loading time of one setting from carrying over to
        // the next.
        NewContext();
        InitProvider(ServicesSettings::ForAds(row.preset));
        SCOPED_TRACE(static_cast<int>(row.preset));
        EXPECT_EQ(Ads().IsRADValid(), row.readyAtStart);
        RunSeconds(7);
        EXPECT_EQ(Ads().IsRADValid(), row.readyAfter7s);
        RunSeconds(2);
        EXPECT_EQ(Ads().IsRADValid(), row.readyAfter9s);
    }
}

TEST_F(GameAdsManagerTest, RewardedPaysOnlyWhenWatchedToTheEnd) {
    InitProvider();
    std::vector<bool> results;
    Ads().ShowRAD("MultipleRewardCoins", [&](bool success) { results.push_back(success); });
    EXPECT_EQ(Provider().Advert().kind, AdvertKind::Rewarded);
    EXPECT_EQ(Provider().Advert().location, "MultipleRewardCoins");
    RunSeconds(1);
    // One second into the advert, closing answers false at once and gives the game its time scale
    // back.
    EXPECT_TRUE(Provider().CloseEarly());
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(Time().timeScale, 1.0f);

    // The next advert has loaded (ready mode); this one is watched through.
    ASSERT_TRUE(Ads().IsRADValid());
    Ads().ShowRAD("Skip", [&](bool success) { results.push_back(success); });
    // Four seconds outlast the 3 s advert, so it ends and pays without being closed by hand.
    RunSeconds(4);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_FALSE(Provider().Advert().up());
}

TEST_F(GameAdsManagerTest, NoRewardedReadyAnswersFalseAtOnceWithoutPausing) {
    InitProvider(ServicesSettings::ForAds(AdsPreset::Never));
    // The optional tells a callback that never ran from one that answered false.
    std::optional<bool> result;
    Ads().ShowRAD("MoreKeys", [&](bool success) { result = success; });
    EXPECT_EQ(result, false);
    EXPECT_EQ(Time().timeScale, 1.0f);
    EXPECT_FALSE(Provider().Advert().up());
}

TEST_F(GameAdsManagerTest, ResultArrivesAfterTheLengthInUnscaledTimeWhileTheGameStandsStill) {
    InitProvider();  // rewarded adverts last 3 s
    bool delayFired = false;
    // Half a second of scaled time: it would fire well within the 3 s advert if the game's
    // routines kept running.
    context_->routines().Start(nullptr, engine::Routine::Delay(0.5f, [&] { delayFired = true; }));
    std::optional<bool> result;
    Ads().ShowRAD("MoreTiles", [&](bool success) { result = success; });
    EXPECT_EQ(Time().timeScale, 0.0f);

    const double scaledBefore = Time().time;
    RunSeconds(2.9);
    EXPECT_FALSE(result.has_value());
    // 3 - 2.9 leaves 0.1 s; the tolerance absorbs float rounding summed over the frames.
    EXPECT_NEAR(Provider().Advert().secondsLeft, 0.1f, 1e-3f);
    EXPECT_EQ(Time().time, scaledBefore);
    EXPECT_FALSE(delayFired);

    RunSeconds(0.1);
    EXPECT_EQ(result, true);
    EXPECT_EQ(Time().timeScale, 1.0f);
    // The delay has gained nothing from the 3 s advert, so it still needs its own 0.5 s after the
    // game resumes.
    EXPECT_FALSE(delayFired);
    RunSeconds(0.5);
    EXPECT_TRUE(delayFired);
}

TEST_F(GameAdsManagerTest, InterstitialQuietPeriodComparesWholeSeconds) {
    struct Row {
        int64_t bootMs;
        int64_t requestMs;
        bool shown;
    };
    // Both moments are cut to whole seconds before they are subtracted, and a difference of 30 is
    // enough. Booting at 999 ms counts as second 0, so a request at 30,000 ms is 30 apart and
    // shown, while 29,999 ms counts as 29 and is skipped.
    const std::vector<Row> rows = {
        {0, 0, false},
        {0, 29'000, false},
        {0, 29'999, false},
        {0, 30'000, true},
        {0, 95'000, true},
        // 29.2 s and 29.001 s apart, but 30 whole seconds apart.
        {900, 30'100, true},
        {999, 30'000, true},
        {999, 29'999, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.bootMs << " -> " << row.requestMs);
        // The clock has to stand at the boot time before Init, from which the quiet period is
        // measured.
        NewContext(kStartMs + row.bootMs);
        InitProvider();
        Ads().Init();
        clock_->SetMs(kStartMs + row.requestMs);
        int continued = 0;
        Ads().ShowIAD("LevelEnd", [&] { ++continued; });
        EXPECT_EQ(Provider().Advert().kind == AdvertKind::Interstitial, row.shown);
        // A skipped advert continues the game at once; a shown one holds the callback back until
        // it closes.
        EXPECT_EQ(continued, row.shown ? 0 : 1);
    }
}

TEST_F(GameAdsManagerTest, InterstitialClosesAfterItsCountdownAndResumesTheGame) {
    InitProvider();  // countdown 2 s, length 5 s
    Ads().Init();
    clock_->AdvanceMs(31'000);
    int continued = 0;
    Ads().ShowIAD("CompletedColumn", [&] { ++continued; });
    ASSERT_TRUE(Provider().Advert().up());
    EXPECT_EQ(Time().timeScale, 0.0f);
    // Refused while the 2 s countdown runs, and the advert stays up.
    EXPECT_FALSE(Provider().CloseAdvert());
    RunSeconds(2);
    EXPECT_TRUE(Provider().Advert().closable());
    EXPECT_TRUE(Provider().CloseAdvert());
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(Time().timeScale, 1.0f);
    // An interstitial does not renew the quiet period.
    Ads().ShowIAD("LevelEnd", [&] { ++continued; });
    // Only about 2 s have passed since the first interstitial, so it would be skipped here had
    // that one restarted the 30 s.
    EXPECT_TRUE(Provider().Advert().up());
}

TEST_F(GameAdsManagerTest, OnlyAPaidRewardedAdvertRenewsTheQuietPeriod) {
    InitProvider();
    Ads().Init();
    clock_->AdvanceMs(40'000);
    Ads().ShowRAD("AddMoves", [](bool) {});
    ASSERT_TRUE(Provider().CloseEarly());
    int continued = 0;
    Ads().ShowIAD("LevelEnd", [&] { ++continued; });
    EXPECT_TRUE(Provider().Advert().up()) << "a rewarded advert closed early must not renew the quiet period";
    // Closing early works on an interstitial too, without waiting for its countdown, and runs its
    // callback: continued is now 1.
    ASSERT_TRUE(Provider().CloseEarly());

    Ads().ShowRAD("MultipleRewardCoins", [](bool) {});
    RunSeconds(3);  // paid out; the clock moves with the frames
    // The time of the last paid advert is kept in whole seconds, while the clock counts
    // milliseconds.
    ASSERT_EQ(Ads().LastShowAdTime, clock_->NowMs() / 1000);
    clock_->AdvanceMs(29'000);
    Ads().ShowIAD("LevelEnd", [&] { ++continued; });
    EXPECT_FALSE(Provider().Advert().up());
    // One call came from closing the first interstitial, the other from skipping this one 29 s
    // after the paid advert.
    EXPECT_EQ(continued, 2);
}

TEST_F(GameAdsManagerTest, OwnedProductKeepsInterstitialsAndBannerAway) {
    InitProvider();
    Ads().ShowBAD();
    EXPECT_TRUE(Provider().BannerVisible());
    Provider().CompleteExternalPurchase("bt_no_ads_pack_discount");
    EXPECT_FALSE(Provider().BannerVisible());
    // Past the 30 s, so the skip below is due to the owned product and not to the quiet period.
    clock_->AdvanceMs(31'000);
    int continued = 0;
    Ads().ShowIAD("LevelEnd", [&] { ++continued; });
    EXPECT_EQ(continued, 1);
    // Still the single request made by ShowBAD above: nothing asks for the banner again after the
    // purchase.
    EXPECT_EQ(Provider().BannerRequests(), 1);
    EXPECT_TRUE(Ads().IsRADValid()) << "rewarded adverts are the player's choice and stay";
}

// 2038-01-19T03:12:30Z: 97 s before 32-bit seconds run out. The quiet period and the paid-out time
// are kept in 64 bits, so they stay right on the far side.
TEST_F(GameAdsManagerTest, QuietPeriodHoldsAcrossTheEndOf32BitSeconds) {
    // The 64-bit literal matters: multiplying by 1000 in 32 bits would overflow.
    constexpr int64_t kBeforeEndMs = (int64_t{2147483647} - 97) * 1000;
    NewContext(kBeforeEndMs);
    InitProvider();
    Ads().Init();
    // 110 - 97 puts the clock 13 s past the last second that 32 bits can hold.
    clock_->AdvanceMs(110'000);  // past 03:14:07
    Ads().ShowRAD("MultipleRewardCoins", [](bool) {});
    RunSeconds(3);
    EXPECT_EQ(Ads().LastShowAdTime, clock_->NowMs() / 1000);
    EXPECT_GT(Ads().LastShowAdTime, int64_t{2147483647});
    int continued = 0;
    clock_->AdvanceMs(29'000);
    Ads().ShowIAD("LevelEnd", [&] { ++continued; });
    EXPECT_EQ(continued, 1) << "29 s after the paid advert: skipped";
    // 29 + 2 = 31 s since the paid advert; the skipped request in between did not restart the
    // wait.
    clock_->AdvanceMs(2'000);
    Ads().ShowIAD("LevelEnd", [&] { ++continued; });
    EXPECT_TRUE(Provider().Advert().up()) << "31 s after: shown";
}

}  // namespace
