#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/AnalyticsLog.h"
#include "services/BillingStore.h"
#include "services/PublisherServices.h"
#include "services/ServicesSettings.h"

// The publisher's services answered on this machine, behaving like real ones: adverts load, play for
// their length in unscaled time and report on the main thread; billing opens a store sheet and keeps
// ownership in <dataDir>/billing.sqlite; analytics go to <dataDir>/analytics.jsonl; prompts wait for an
// answer. What is on screen is exposed for the window layer to draw and for the autoplay to answer.
// It is driven once per frame by a component on a persistent object (created on first need), or by
// calling Tick directly.
class LocalPublisherServices final : public PublisherServices {
public:
    enum class AdvertKind { None, Interstitial, Rewarded };
    struct AdvertView {
        AdvertKind kind = AdvertKind::None;
        std::string location;
        // Unscaled seconds until the advert ends by itself.
        float secondsLeft = 0.0f;
        // Unscaled seconds until an interstitial's close button works.
        float closableInSeconds = 0.0f;
        bool up() const { return kind != AdvertKind::None; }
        bool closable() const { return kind == AdvertKind::Interstitial && closableInSeconds <= 0.0f; }
    };
    struct StoreSheetView {
        bool open = false;
        std::string productId;
    };
    enum class PromptKind { None, RateUs, PrivacySettings };

    LocalPublisherServices();
    ~LocalPublisherServices() override;
    LocalPublisherServices(const LocalPublisherServices&) = delete;
    LocalPublisherServices& operator=(const LocalPublisherServices&) = delete;

    void Init(const std::string& dataDir, const ServicesSettings& settings) override;
    void SetUp() override;
    void InitGeneralAnalytics() override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial(const std::string& location, std::function<void()> onClosed) override;
    bool IsRewardedReady() const override;
    void ShowRewarded(const std::string& location, std::function<void(bool)> onResult) override;
    void SubscribeItemPurchased(std::function<void(const PurchaseResult&)> handler) override;
    void Purchase(const std::string& productId, std::function<void(PurchaseCode)> onResult) override;
    void RestorePurchases(std::function<void(bool)> onRestored) override;
    bool IsOwned(std::string_view productId) const override;
    void LogEvent(int target, const std::string& name, const AnalyticsParams& params, bool timed,
                  bool internal) override;
    void MissionStarted(int missionNumber, const AnalyticsParams& params) override;
    void MissionComplete(const AnalyticsParams& params) override;
    void MissionFailed(const AnalyticsParams& params) override;
    void ShowRateUs(bool fromSettingsButton) override;
    int ConsentStatus() const override { return consentStatus_; }
    void ShowPrivacySettings() override;
    void SubscribeRemoteConfigReady(std::function<void()> handler) override;
    void TriggerHaptic(int preset, bool force) override;

    bool HasHapticDevice() const override { return static_cast<bool>(settings_.hapticPulse); }

    // Advances adverts, loading, remote configuration and posted answers by unscaled seconds.
    void Tick(float unscaledSeconds);
    // Seconds of unscaled time until a tick changes something (an advert loaded, the remote configuration
    // ready); 0 while an advert plays or answers wait, infinity when nothing is pending.
    double SecondsUntilDue() const;

    // What is on screen now.
    const AdvertView& Advert() const { return advert_; }
    const StoreSheetView& StoreSheet() const { return sheet_; }
    PromptKind Prompt() const { return prompt_; }
    // The banner is up once requested, unless a bought product removed adverts or it was hidden.
    bool BannerVisible() const;
    int BannerRequests() const { return bannerRequests_; }
    bool IsInterstitialReady() const;
    // Any product of the catalog owned: interstitials and the banner stay away (rewarded adverts stay,
    // the player asks for those).
    bool AdvertsRemoved() const;
    bool RemoteConfigReady() const { return remoteConfigRaised_; }
    bool CoreSetUp() const { return coreSetUpCount_ > 0; }
    bool GeneralAnalyticsStarted() const { return generalAnalyticsStarted_; }
    int HapticCount() const { return hapticCount_; }
    const ServicesSettings& Settings() const override { return settings_; }
    std::string Price(std::string_view productId) const override;
    // Seconds of play between two interstitials at least: the remote value "interstitial_min_interval", else
    // the settings' interstitialMinIntervalSeconds.
    double InterstitialMinInterval() const { return interstitialMinInterval_; }
    // Unscaled seconds since the session (this provider's Init) began.
    double SessionSeconds() const { return elapsed_; }
    // Of those, the seconds with no advert on screen.
    double PlaySeconds() const { return playSeconds_; }
    // Levels begun in this session (missions started).
    int LevelsStarted() const { return levelsStarted_; }
    const std::string& DataDir() const { return dataDir_; }
    const BillingStore& Billing() const { return *billing_; }
    const AnalyticsLog& Analytics() const { return analytics_; }

    // Answers: the window layer's buttons, the autoplay and tests. Each returns false when there is
    // nothing it applies to.
    // The interstitial's close button, usable once its countdown has run out.
    bool CloseAdvert();
    // Leaves the advert now, whatever its countdown: a rewarded advert closed early earns nothing.
    bool CloseEarly();
    bool AcceptPurchase();
    bool DeclinePurchase();
    // The payment fails after the player confirmed.
    bool FailPurchase();
    // A purchase completed outside the game (approved later, bought on another device): recorded and
    // announced through the item-purchased event, with no game purchase waiting for it.
    void CompleteExternalPurchase(const std::string& productId);
    bool AcceptPrompt() { return AnswerPrompt(true); }
    bool DeclinePrompt() { return AnswerPrompt(false); }

private:
    class Driver;

    void EnsureDriver();
    // Why the pace keeps an interstitial at `location` away now; nullptr when it may come.
    const char* PaceCap(const std::string& location) const;
    void EndAdvert(bool watchedToEnd);
    void AnswerPurchase(PurchaseCode code);
    bool AnswerPrompt(bool accepted);
    void RaiseItemPurchased(const PurchaseResult& result);
    // Runs fn on the next tick, on the main thread.
    void Post(std::function<void()> fn);
    void WriteMission(const char* type, int missionNumber, const AnalyticsParams& params);

    ServicesSettings settings_;
    std::string dataDir_;
    Driver* driver_ = nullptr;
    double elapsed_ = 0.0;
    double rewardedReadyAt_ = 0.0;
    double interstitialReadyAt_ = 0.0;
    double playSeconds_ = 0.0;
    double lastInterstitialAt_ = -1.0;  // play seconds when the last interstitial came on screen; -1: none yet
    double interstitialMinInterval_ = 180.0;
    int levelsStarted_ = 0;
    // Interstitials shown in the current level, at the locations that have a limit a level.
    std::map<std::string, int, std::less<>> levelInterstitials_;

    AdvertView advert_;
    std::function<void(bool)> rewardedResult_;
    std::function<void()> interstitialClosed_;
    bool bannerShown_ = false;
    int bannerRequests_ = 0;

    std::unique_ptr<BillingStore> billing_;
    bool billingFailed_ = false;
    StoreSheetView sheet_;
    std::function<void(PurchaseCode)> purchaseResult_;
    std::vector<std::function<void(const PurchaseResult&)>> itemPurchasedHandlers_;

    AnalyticsLog analytics_;
    int currentMission_ = -1;

    PromptKind prompt_ = PromptKind::None;
    bool rateUsAutoShown_ = false;
    bool rated_ = false;
    int consentStatus_ = 0;

    std::vector<std::function<void()>> remoteConfigHandlers_;
    bool remoteConfigRaised_ = false;
    int coreSetUpCount_ = 0;
    bool generalAnalyticsStarted_ = false;
    int hapticCount_ = 0;

    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> running_;
};
