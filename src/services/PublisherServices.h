#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "services/ServicesSettings.h"

// The publisher's services as the game sees them: adverts, billing, analytics, prompts, remote
// configuration and haptics. Every call is made, and every callback arrives, on the main thread.
// The game reaches it through GameAdsManager, GameIAPManager and GameAnalysis, and at boot.
class PublisherServices {
public:
    enum class PurchaseCode : int { Success = 0, Cancelled = 1, Failed = 2 };
    struct PurchaseResult {
        std::string productId;
        PurchaseCode code = PurchaseCode::Failed;
    };
    using AnalyticsValue = std::variant<int32_t, std::string>;
    using AnalyticsParams = std::map<std::string, AnalyticsValue, std::less<>>;
    // The publisher analytics target that every named event goes to.
    static constexpr int AnalyticsTarget = 4;
    // The haptic preset of a light impact.
    static constexpr int HapticLightImpact = 4;

    // The provider of the current engine context: the one installed, else the local provider.
    static PublisherServices& Instance();
    // Replaces the provider of the current context (a real SDK, or a fake in tests).
    static void Install(std::unique_ptr<PublisherServices> provider);

    virtual ~PublisherServices() = default;

    // Where the provider keeps its files (billing.sqlite, analytics.jsonl) and how it behaves. An empty
    // dataDir keeps everything in memory. Called by the app before the first scene.
    virtual void Init(const std::string& dataDir, const ServicesSettings& settings) = 0;

    // Core set-up, once at boot.
    virtual void SetUp() = 0;
    // The general analytics service, once, as the last step of boot.
    virtual void InitGeneralAnalytics() = 0;

    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    // onClosed runs exactly once: when the interstitial closes, or at once when none is shown.
    virtual void ShowInterstitial(const std::string& location, std::function<void()> onClosed) = 0;
    virtual bool IsRewardedReady() const = 0;
    // onResult runs exactly once: true when the reward was earned.
    virtual void ShowRewarded(const std::string& location, std::function<void(bool)> onResult) = 0;

    // The handler is raised with the result of every purchase that completes, game-started or not.
    virtual void SubscribeItemPurchased(std::function<void(const PurchaseResult&)> handler) = 0;
    virtual void Purchase(const std::string& productId, std::function<void(PurchaseCode)> onResult) = 0;
    virtual void RestorePurchases(std::function<void(bool)> onRestored) = 0;
    virtual bool IsOwned(std::string_view productId) const = 0;
    // The product's price as the store shows it; empty when the store names none.
    virtual std::string Price(std::string_view productId) const {
        (void)productId;
        return {};
    }

    virtual void LogEvent(int target, const std::string& name, const AnalyticsParams& params, bool timed,
                          bool internal) = 0;
    virtual void MissionStarted(int missionNumber, const AnalyticsParams& params) = 0;
    virtual void MissionComplete(const AnalyticsParams& params) = 0;
    virtual void MissionFailed(const AnalyticsParams& params) = 0;

    // The automatic prompt (the service decides whether it appears) or the settings button's.
    virtual void ShowRateUs(bool fromSettingsButton) = 0;
    virtual int ConsentStatus() const = 0;
    virtual void ShowPrivacySettings() = 0;

    // Raised once, when remote values are ready or the service stops waiting.
    virtual void SubscribeRemoteConfigReady(std::function<void()> handler) = 0;

    virtual void TriggerHaptic(int preset, bool force) = 0;

    // How the provider was set up (its pace figures among them); a provider with no settings of its own
    // gives the defaults.
    virtual const ServicesSettings& Settings() const;

    // Whether a pulse reaches a vibrator (the settings panel shows its switch only then).
    virtual bool HasHapticDevice() const { return false; }
};
