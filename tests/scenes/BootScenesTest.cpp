/*
 * Steps the boot scenes frame by frame, from waiting for remote configuration, through the loading
 * screen that starts the services, to the game scene. A recording provider notes the service calls
 * in order and holds back the ready event until a test fires it, so both the waiting and the start
 * order can be checked. The game scene is replaced by a counter, which keeps the real table out of
 * these tests. The last two tests use the local provider's own timed wait and the loading icon
 * alone.
 */
#include "scenes/BootScenes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../engine/EngineHarness.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "services/GameAdsManager.h"
#include "services/LocalPublisherServices.h"
#include "services/Main.h"
#include "services/PublisherServices.h"
#include "services/WaitForRemoteConfigReady.h"

namespace {

// Records the boot's calls in order; remote configuration becomes ready only when the test says so.
class RecordingServices final : public PublisherServices {
public:
    std::vector<std::string> calls;
    std::vector<std::function<void()>> readyHandlers;

    // The list is emptied before the handlers run, so each is called once, and one that subscribes
    // again lands in the fresh list instead of changing the one being walked.
    void FireRemoteConfigReady() {
        std::vector<std::function<void()>> handlers;
        handlers.swap(readyHandlers);
        for (auto& handler : handlers) handler();
    }

    void Init(const std::string&, const ServicesSettings&) override {}
    void SetUp() override { calls.push_back("SetUp"); }
    void InitGeneralAnalytics() override { calls.push_back("InitGeneralAnalytics"); }
    // A zero LastShowAdTime records a different text, so a plain comparison of the call lists also
    // fails when the banner comes before the ads gateway has started.
    void ShowBanner() override {
        // The ads gateway's quiet period must already have begun.
        calls.push_back(GameAdsManager::Instance().LastShowAdTime > 0 ? "ShowBanner" : "ShowBanner before ads Init");
    }
    void HideBanner() override { calls.push_back("HideBanner"); }
    // Closes at once, inside the call, so nothing in the boot can be left waiting for an advert.
    void ShowInterstitial(const std::string&, std::function<void()> onClosed) override { onClosed(); }
    bool IsRewardedReady() const override { return false; }
    void ShowRewarded(const std::string&, std::function<void(bool)> onResult) override { onResult(false); }
    void SubscribeItemPurchased(std::function<void(const PurchaseResult&)>) override {
        calls.push_back("SubscribeItemPurchased");
    }
    void Purchase(const std::string&, std::function<void(PurchaseCode)> onResult) override {
        onResult(PurchaseCode::Failed);
    }
    void RestorePurchases(std::function<void(bool)> onRestored) override { onRestored(false); }
    bool IsOwned(std::string_view) const override { return false; }
    void LogEvent(int, const std::string&, const AnalyticsParams&, bool, bool) override {}
    void MissionStarted(int, const AnalyticsParams&) override {}
    void MissionComplete(const AnalyticsParams&) override {}
    void MissionFailed(const AnalyticsParams&) override {}
    void ShowRateUs(bool) override {}
    int ConsentStatus() const override { return 0; }
    void ShowPrivacySettings() override {}
    void SubscribeRemoteConfigReady(std::function<void()> handler) override {
        calls.push_back("SubscribeRemoteConfigReady");
        readyHandlers.push_back(std::move(handler));
    }
    void TriggerHaptic(int, bool) override {}
};

class BootScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        scenes::RegisterBootScenes(h.ctx);
        h.ctx.scenes().Register("Game", [this](engine::Scene&) { ++gameLoads; });
    }
    void TearDown() override { engine::Log::SetQuiet(false); }

    // Ownership passes to PublisherServices, so the returned reference is good only while this
    // provider stays installed. Call it before loading a scene, or the early calls go unrecorded.
    RecordingServices& InstallRecorder() {
        auto owned = std::make_unique<RecordingServices>();
        RecordingServices* raw = owned.get();
        PublisherServices::Install(std::move(owned));
        return *raw;
    }
    std::string SceneName() { return h.ctx.scenes().activeScene()->name(); }

    enginetest::Harness h;
    int gameLoads = 0;
};

TEST_F(BootScenesTest, WaitsForRemoteConfigThenStartsTheServicesInOrderAndOpensTheTable) {
    RecordingServices& services = InstallRecorder();
    ASSERT_TRUE(h.ctx.scenes().LoadNow(scenes::kBootScene));
    // Far more frames than the boot needs once the event fires; staying put shows that the scene
    // has no time limit of its own.
    h.Frames(600);
    EXPECT_EQ(SceneName(), scenes::kBootScene);
    EXPECT_EQ(services.calls, std::vector<std::string>{"SubscribeRemoteConfigReady"});

    services.FireRemoteConfigReady();
    // After the event the scenes change one frame at a time: the first frame still shows the boot
    // scene, the second the loading screen, the third the game.
    h.Frames(1);
    EXPECT_EQ(SceneName(), scenes::kBootScene) << "the load is asynchronous";
    h.Frames(1);
    EXPECT_EQ(SceneName(), WaitForRemoteConfigReady::MainSceneName);
    h.Frames(1);
    EXPECT_EQ(SceneName(), "Game");
    EXPECT_EQ(gameLoads, 1);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"SubscribeRemoteConfigReady", "SubscribeItemPurchased", "SetUp",
                                                        "ShowBanner", "InitGeneralAnalytics"}));
}

TEST_F(BootScenesTest, ShowingTheLoadingScreenAgainStartsNothingTwice) {
    RecordingServices& services = InstallRecorder();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(h.ctx.scenes().LoadNow(std::string(WaitForRemoteConfigReady::MainSceneName)));
        h.Frames(1);
        EXPECT_EQ(SceneName(), "Game");
    }
    // The loading screen is entered directly, so there is no remote configuration subscription,
    // and the second pass adds no calls although it opens the game again.
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"SubscribeItemPurchased", "SetUp", "ShowBanner", "InitGeneralAnalytics"}));
    EXPECT_EQ(gameLoads, 2);
}

TEST_F(BootScenesTest, AReadyEventAfterTheWaitSceneIsGoneLoadsNothing) {
    RecordingServices& services = InstallRecorder();
    ASSERT_TRUE(h.ctx.scenes().LoadNow(scenes::kBootScene));
    ASSERT_TRUE(h.ctx.scenes().LoadNow("Game"));
    // The recorder still holds the handler although the wait scene that subscribed it has been
    // replaced, so this calls it after its owner is gone.
    services.FireRemoteConfigReady();
    h.Frames(3);
    EXPECT_EQ(SceneName(), "Game");
    // The scene name alone would prove little, since a wrongly started loading screen also ends in
    // "Game". No pending load and no service calls beyond the subscription show that the late
    // event did nothing.
    EXPECT_FALSE(h.ctx.scenes().loadPending());
    EXPECT_EQ(services.calls, std::vector<std::string>{"SubscribeRemoteConfigReady"});
}

TEST_F(BootScenesTest, TheLocalProviderBootsIntoTheTableWithOneBanner) {
    ServicesSettings settings;
    settings.remoteConfigWaitSeconds = 2.0f;
    LocalPublisherServices& local = h.ctx.Service<LocalPublisherServices>();
    local.Init("", settings);
    ASSERT_TRUE(h.ctx.scenes().LoadNow(scenes::kBootScene));
    // These 90 frames fall short of the two-second wait; the 60 that follow carry the clock past
    // it and leave enough frames for both scene changes.
    h.Frames(90);
    EXPECT_EQ(SceneName(), scenes::kBootScene);
    EXPECT_FALSE(local.CoreSetUp());
    h.Frames(60);
    EXPECT_EQ(SceneName(), "Game");
    EXPECT_EQ(local.BannerRequests(), 1);
    EXPECT_TRUE(local.BannerVisible());
    EXPECT_TRUE(local.CoreSetUp());
    EXPECT_TRUE(local.GeneralAnalyticsStarted());
    EXPECT_GT(GameAdsManager::Instance().LastShowAdTime, 0);
}

TEST_F(BootScenesTest, TheLoadingIconTurnsHalfATurnPerSecondClockwise) {
    engine::GameObject icon("Loading");
    Main main;
    main.Loading = &icon;
    for (int i = 0; i < 3; ++i) {
        h.ctx.time().Advance(0.25f);
        main.RotateLoading();
    }
    // Half a turn a second is 180 degrees, so three steps of 0.25 s give 3 x 45 = 135, negative
    // because clockwise runs against positive z.
    EXPECT_FLOAT_EQ(main.LoadingRotationZ, -135.0f);
    // Turning the x axis checks the icon's own transform and not just the stored angle: cosine and
    // sine of -135 degrees are both about -0.7071.
    const glm::vec3 turned = icon.transform().localRotation * glm::vec3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(turned.x, -0.70710678f, 1e-5f);
    EXPECT_NEAR(turned.y, -0.70710678f, 1e-5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-6f);
}

}  // namespace
