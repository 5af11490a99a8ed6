/*
 * Plays the publisher's part on the local machine: timed adverts, a store sheet answered by method
 * calls, prompts, and analytics written as JSON lines. Time moves only in Tick, called each frame
 * by a hidden component, which runs posted answers, then the remote-configuration event, then the
 * advert countdown. elapsed_ counts all seconds and times the loading of adverts, while
 * playSeconds_ stands still during adverts and spaces interstitials. Advert and purchase callbacks
 * are moved out of their members before they run, so they can begin the next request. Init resets
 * the run's clocks and opens the billing store and the event log.
 */
#include "services/LocalPublisherServices.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "engine/Clock.h"
#include "engine/Component.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace {

// A ready time that elapsed_ can't reach: the advert is not loading, or adverts are unavailable.
constexpr double kNever = std::numeric_limits<double>::infinity();
// Slack for float frame steps: 180 steps of 1/60 s make a 3 s advert.
constexpr float kStepSlack = 1e-4f;
constexpr std::string_view kMinIntervalKey = "interstitial_min_interval";
constexpr double kMaxInterval = 86400.0;

// The seconds of play between two interstitials: the remote value "interstitial_min_interval" (whole or
// decimal seconds) when the service sends one, else the setting; the setting, with a line, when the value
// is unparsable, negative or beyond a day.
double ReadMinInterval(const ServicesSettings& settings) {
    // A negative setting becomes 0, which PaceCap reads as no wait at all.
    const double fallback = std::clamp(static_cast<double>(settings.interstitialMinIntervalSeconds), 0.0, kMaxInterval);
    const auto found = settings.remoteValues.find(kMinIntervalKey);
    if (found == settings.remoteValues.end()) return fallback;
    const std::string& text = found->second;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The parse must consume the whole text: "45.5" passes, "30s" is refused although strtod reads
    // 30 from it. The range test is negated so that NaN, which fails every comparison, is refused
    // too. Empty text needs its own test because its start is also its end.
    if (text.empty() || end != text.c_str() + text.size() || !(value >= 0.0 && value <= kMaxInterval)) {
        engine::Log::Error("PublisherServices: remote value " + std::string(kMinIntervalKey) + " \"" + text +
                           "\" is not a number of seconds from 0 to 86400; " +
                           std::to_string(static_cast<long long>(fallback)) + " is used");
        return fallback;
    }
    return value;
}

int64_t NowMs() { return engine::Context::Current().clock().NowMs(); }

nlohmann::json ToJson(const PublisherServices::AnalyticsParams& params) {
    // Starting from an explicit object makes empty params come out as {} instead of null.
    nlohmann::json object = nlohmann::json::object();
    // Not a structured binding: the web build's clang cannot capture one in a lambda.
    for (const auto& entry : params) {
        const auto& key = entry.first;
        // Each value is stored with its own type, so numbers stay JSON numbers and text stays a
        // string.
        std::visit([&](const auto& v) { object[key] = v; }, entry.second);
    }
    return object;
}

const char* KindName(LocalPublisherServices::AdvertKind kind) {
    return kind == LocalPublisherServices::AdvertKind::Rewarded ? "rewarded" : "interstitial";
}

}  // namespace

// Ticks the provider once per frame with unscaled time, so adverts play on while the game is paused.
class LocalPublisherServices::Driver final : public engine::Component {
public:
    // Driver and provider point at each other and neither owns the other; whichever goes first
    // clears the other's pointer.
    explicit Driver(LocalPublisherServices* owner) : owner_(owner) {}
    LocalPublisherServices* owner_;

protected:
    void Update() override {
        // Null once the provider is destroyed, which may happen while the scene object is still
        // alive.
        if (!owner_) return;
        engine::Time& time = engine::Context::Current().time();
        owner_->Tick(time.unscaledDeltaTime);
        // Asked after Tick, so answers posted during it count and give a wait of 0.
        time.WakeWithin(owner_->SecondsUntilDue());
    }
    void OnDestroy() override {
        // The comparison keeps an old driver from clearing the link to a newer one. Once driver_
        // is null, the next EnsureDriver builds a replacement.
        if (owner_ && owner_->driver_ == this) owner_->driver_ = nullptr;
        owner_ = nullptr;
    }
};

// The in-memory store makes billing_ usable before Init, so ownership questions need no null
// check.
LocalPublisherServices::LocalPublisherServices() : billing_(BillingStore::OpenInMemory()) {
    consentStatus_ = settings_.consentStatus;
    // Tick swaps these two buffers, so both get the same room.
    posted_.reserve(8);
    running_.reserve(8);
}

LocalPublisherServices::~LocalPublisherServices() {
    // The driver belongs to the scene and may tick again, so it must forget this object.
    if (driver_) driver_->owner_ = nullptr;
}

void LocalPublisherServices::Init(const std::string& dataDir, const ServicesSettings& settings) {
    settings_ = settings;
    dataDir_ = dataDir;
    consentStatus_ = settings.consentStatus;
    // The run's clocks and counts restart, while handlers already subscribed are left in place.
    elapsed_ = 0.0;
    playSeconds_ = 0.0;
    levelsStarted_ = 0;
    levelInterstitials_.clear();
    // A load time of 2 makes both kinds ready 2 seconds after Init, and a negative one counts as
    // 0. With adverts unavailable neither kind becomes ready.
    const double load = settings.advertsAvailable ? std::max(0.0f, settings.advertLoadSeconds) : kNever;
    rewardedReadyAt_ = load;
    interstitialReadyAt_ = load;
    // Negative means none shown yet; 0 would be a real moment, as playSeconds_ starts there.
    lastInterstitialAt_ = -1.0;
    interstitialMinInterval_ = ReadMinInterval(settings);

    bool dirUsable = !dataDir.empty();
    if (dirUsable) {
        std::error_code ec;
        // The error_code overload reports a failure instead of throwing, and a directory that
        // already exists is no error.
        std::filesystem::create_directories(dataDir, ec);
        if (ec) {
            engine::Log::Error("PublisherServices: cannot create data directory " + dataDir + " (" + ec.message() +
                               "); purchases are kept for this run only and analytics are dropped");
            dirUsable = false;
        }
    }
    if (dirUsable) {
        billing_ = BillingStore::Open(dataDir + "/billing.sqlite");
        // Open can hand back a store that does not persist. RestorePurchases reports this to its
        // caller as false.
        billingFailed_ = !billing_->persistent();
        analytics_.SetPath(dataDir + "/analytics.jsonl");
    } else {
        billing_ = BillingStore::OpenInMemory();
        // An empty dataDir is a request for memory only, so it is no failure; a named directory
        // that could not be created is.
        billingFailed_ = !dataDir.empty();
        analytics_.SetPath("");
    }
    EnsureDriver();
    engine::Log::Info("PublisherServices: local provider, data in " + (dataDir.empty() ? "memory" : dataDir));
}

void LocalPublisherServices::EnsureDriver() {
    // Called from every path that needs ticking. Without a current context it does nothing, and a
    // later call tries again.
    if (driver_) return;
    engine::Context* context = engine::Context::TryCurrent();
    if (!context) return;
    engine::GameObject* object = context->scenes().persistentScene().CreateObject("PublisherServices");
    driver_ = object->AddComponent<Driver>(this);
}

// Defers fn to a coming Tick, so the caller's own call has returned before its answer arrives.
void LocalPublisherServices::Post(std::function<void()> fn) {
    EnsureDriver();
    posted_.push_back(std::move(fn));
}

void LocalPublisherServices::Tick(float unscaledSeconds) {
    elapsed_ += unscaledSeconds;
    // An advert's own length does not count towards the interval: after a 30 s advert, a 60 s
    // interval still asks for 60 s of play.
    if (!advert_.up()) playSeconds_ += unscaledSeconds;

    if (!posted_.empty()) {
        // Answers posted while these run wait for the next tick.
        running_.swap(posted_);
        // Iterating here holds up because Post appends to posted_ and not to running_.
        for (auto& fn : running_) fn();
        running_.clear();
    }

    if (!remoteConfigRaised_ && elapsed_ >= settings_.remoteConfigWaitSeconds) {
        // Set before the handlers run, so one that subscribes again from inside is posted for the
        // next tick instead of joining a list that is not read again.
        remoteConfigRaised_ = true;
        engine::Log::Info("PublisherServices: remote configuration ready");
        std::vector<std::function<void()>> handlers;
        handlers.swap(remoteConfigHandlers_);
        for (auto& handler : handlers) handler();
    }

    // Comes last, so an advert opened by the callback in EndAdvert keeps its full length until the
    // next tick. One opened by a posted answer above already loses this frame's time.
    if (advert_.up()) {
        advert_.secondsLeft -= unscaledSeconds;
        advert_.closableInSeconds -= unscaledSeconds;
        // A remainder within the slack is rounding left by the frame steps, so it becomes exactly
        // 0; this also keeps the value from going negative.
        if (advert_.closableInSeconds <= kStepSlack) advert_.closableInSeconds = 0.0f;
        if (advert_.secondsLeft <= kStepSlack) EndAdvert(true);
    }
}

// The seconds until something here changes by itself: 0 while answers wait or an advert runs,
// infinity when nothing is scheduled. With elapsed_ at 1, configuration due at 3 and an advert
// ready at 5, it is 2.
double LocalPublisherServices::SecondsUntilDue() const {
    if (!posted_.empty() || advert_.up()) return 0.0;
    double due = std::numeric_limits<double>::infinity();
    const auto until = [&](double at) {
        // Moments already reached are skipped, since they would give 0 or a negative wait. kNever
        // leaves due unchanged.
        if (at > elapsed_) due = std::min(due, at - elapsed_);
    };
    if (!remoteConfigRaised_) until(settings_.remoteConfigWaitSeconds);
    until(rewardedReadyAt_);
    until(interstitialReadyAt_);
    return due;
}

void LocalPublisherServices::SetUp() {
    ++coreSetUpCount_;
    engine::Log::Info("PublisherServices: core set-up");
}

void LocalPublisherServices::InitGeneralAnalytics() {
    generalAnalyticsStarted_ = true;
    engine::Log::Info("PublisherServices: general analytics started");
}

// One owned product from the settings list is enough. The billing store is asked each time, so a
// purchase takes effect without a flag to update.
bool LocalPublisherServices::AdvertsRemoved() const {
    return std::any_of(settings_.products.begin(), settings_.products.end(),
                       [&](const std::string& id) { return billing_->IsOwned(id); });
}

void LocalPublisherServices::ShowBanner() {
    ++bannerRequests_;
    // The request is remembered even when a purchase hides the banner; BannerVisible weighs the
    // two.
    bannerShown_ = true;
    engine::Log::Info(AdvertsRemoved() ? "PublisherServices: banner requested; adverts removed by a purchase"
                                       : "PublisherServices: banner shown");
}

void LocalPublisherServices::HideBanner() { bannerShown_ = false; }

bool LocalPublisherServices::BannerVisible() const { return bannerShown_ && !AdvertsRemoved(); }

std::string LocalPublisherServices::Price(std::string_view productId) const {
    const auto found = settings_.prices.find(productId);
    return found == settings_.prices.end() ? std::string() : found->second;
}

bool LocalPublisherServices::IsInterstitialReady() const { return !advert_.up() && elapsed_ >= interstitialReadyAt_; }

bool LocalPublisherServices::IsRewardedReady() const { return !advert_.up() && elapsed_ >= rewardedReadyAt_; }

// onClosed runs whether or not the advert is shown, so a caller can continue its flow from there.
// On a refusal it runs before this method returns, otherwise when the advert ends.
void LocalPublisherServices::ShowInterstitial(const std::string& location, std::function<void()> onClosed) {
    EnsureDriver();
    // The order decides the reason that is logged. IsInterstitialReady is also false while an
    // advert is up, so that case is tested first.
    const char* refusal = AdvertsRemoved()         ? "adverts removed by a purchase"
                          : advert_.up()           ? "another advert is on screen"
                          : !IsInterstitialReady() ? "none loaded"
                                                   : nullptr;
    if (refusal) {
        engine::Log::Info("PublisherServices: interstitial at " + location + " not shown (" + refusal + ")");
        if (onClosed) onClosed();
        return;
    }
    // The network's own pace, whatever the game asks.
    if (const char* cap = PaceCap(location)) {
        engine::Log::Info("PublisherServices: interstitial at " + location + " not shown: frequency cap (" + cap + ")");
        if (onClosed) onClosed();
        return;
    }
    lastInterstitialAt_ = playSeconds_;
    // Only locations that have a limit are counted, as PaceCap looks up no others.
    if (settings_.interstitialsPerLevel.count(location) > 0) ++levelInterstitials_[location];
    advert_.kind = AdvertKind::Interstitial;
    advert_.location = location;
    advert_.secondsLeft = std::max(0.0f, settings_.interstitialSeconds);
    // clamp needs its upper bound to be at least 0, which the max above ensures. A close delay of
    // 10 on a 5 s advert becomes 5.
    advert_.closableInSeconds = std::clamp(settings_.interstitialCloseAfterSeconds, 0.0f, advert_.secondsLeft);
    interstitialClosed_ = std::move(onClosed);
    // Nothing is loaded from here until EndAdvert schedules the next one.
    interstitialReadyAt_ = kNever;
    engine::Log::Info("PublisherServices: interstitial at " + location + " on screen (session " +
                      std::to_string(static_cast<long long>(elapsed_)) + " s)");
}

// Returns the reason for holding the advert back, or null when it may show. The first rule that
// applies wins, and all of them are skipped when the frequency cap is off.
const char* LocalPublisherServices::PaceCap(const std::string& location) const {
    if (!settings_.interstitialFrequencyCap) return nullptr;
    if (elapsed_ < settings_.interstitialSessionGraceSeconds) return "the session's first seconds";
    // The current level is already counted: with 2 free levels, the first two starts are refused
    // and the third is let through. With 0, a request before any level start is still refused.
    if (levelsStarted_ <= settings_.interstitialFreeLevels) return "the run's first levels";
    // Measured in play seconds: after one at 100 with an interval of 60, the next must wait until
    // 160.
    if (lastInterstitialAt_ >= 0.0 && playSeconds_ - lastInterstitialAt_ < interstitialMinInterval_) {
        return "too soon after the last one";
    }
    if (const auto limit = settings_.interstitialsPerLevel.find(location);
        limit != settings_.interstitialsPerLevel.end()) {
        const auto shown = levelInterstitials_.find(location);
        // With a limit of 1 the first advert finds no count and passes, the second is refused, and
        // the next MissionStarted clears the count.
        if (shown != levelInterstitials_.end() && shown->second >= limit->second)
            return "enough at this location this level";
    }
    return nullptr;
}

void LocalPublisherServices::ShowRewarded(const std::string& location, std::function<void(bool)> onResult) {
    EnsureDriver();
    // Neither purchases nor PaceCap hold back a rewarded advert; it only has to be loaded with no
    // other advert on screen.
    if (!IsRewardedReady()) {
        engine::Log::Info("PublisherServices: rewarded advert at " + location + " not shown (none loaded)");
        if (onResult) onResult(false);
        return;
    }
    advert_.kind = AdvertKind::Rewarded;
    advert_.location = location;
    advert_.secondsLeft = std::max(0.0f, settings_.rewardedSeconds);
    // The close delay covers the whole advert, unlike an interstitial's, which may end sooner.
    advert_.closableInSeconds = advert_.secondsLeft;
    rewardedResult_ = std::move(onResult);
    rewardedReadyAt_ = kNever;
    engine::Log::Info("PublisherServices: rewarded advert at " + location + " on screen");
}

void LocalPublisherServices::EndAdvert(bool watchedToEnd) {
    // Copied first, because the kind is reset below and still has to select the callback.
    const AdvertKind kind = advert_.kind;
    engine::Log::Info(std::string("PublisherServices: ") + KindName(kind) + " advert at " + advert_.location +
                      (watchedToEnd ? " watched to the end" : " closed early"));
    advert_.kind = AdvertKind::None;
    advert_.secondsLeft = 0.0f;
    advert_.closableInSeconds = 0.0f;
    // The next advert of this kind starts loading now.
    const double next = settings_.advertsAvailable ? elapsed_ + std::max(0.0f, settings_.advertLoadSeconds) : kNever;
    // The state is cleared before the callback runs: it may ask for the next advert at once.
    if (kind == AdvertKind::Rewarded) {
        rewardedReadyAt_ = next;
        auto result = std::move(rewardedResult_);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly. Doing
        // this after the call would wipe the callback of an advert opened inside it.
        rewardedResult_ = nullptr;
        if (result) result(watchedToEnd);
    } else {
        interstitialReadyAt_ = next;
        auto closed = std::move(interstitialClosed_);
        interstitialClosed_ = nullptr;
        if (closed) closed();
    }
}

// Respects the close delay: returns false and changes nothing until the advert may be closed.
bool LocalPublisherServices::CloseAdvert() {
    if (!advert_.closable()) return false;
    EndAdvert(false);
    return true;
}

// Skips the close delay and ends whatever advert is up. A rewarded one then answers false.
bool LocalPublisherServices::CloseEarly() {
    if (!advert_.up()) return false;
    EndAdvert(false);
    return true;
}

void LocalPublisherServices::SubscribeItemPurchased(std::function<void(const PurchaseResult&)> handler) {
    // An empty function is dropped here, since calling it later would throw.
    if (handler) itemPurchasedHandlers_.push_back(std::move(handler));
}

// The size is read again on each pass, so a handler added during the event hears this same result.
void LocalPublisherServices::RaiseItemPurchased(const PurchaseResult& result) {
    // By index: a handler may subscribe another.
    for (size_t i = 0; i < itemPurchasedHandlers_.size(); ++i) itemPurchasedHandlers_[i](result);
}

// Opens the sheet and returns; the answer comes later through AcceptPurchase, DeclinePurchase or
// FailPurchase. A refusal answers Failed before this method returns.
void LocalPublisherServices::Purchase(const std::string& productId, std::function<void(PurchaseCode)> onResult) {
    const bool known =
        std::find(settings_.products.begin(), settings_.products.end(), productId) != settings_.products.end();
    // There is a single sheet and a single callback slot, so an open sheet must refuse the request
    // before anything is overwritten.
    const char* refusal = sheet_.open                    ? "another purchase is in progress"
                          : !known                       ? "not a product of this store"
                          : billing_->IsOwned(productId) ? "already owned"
                                                         : nullptr;
    if (refusal) {
        engine::Log::Info("PublisherServices: purchase of " + productId + " failed (" + refusal + ")");
        if (onResult) onResult(PurchaseCode::Failed);
        return;
    }
    sheet_.open = true;
    sheet_.productId = productId;
    purchaseResult_ = std::move(onResult);
    engine::Log::Info("PublisherServices: store sheet open for " + productId);
}

void LocalPublisherServices::AnswerPurchase(PurchaseCode code) {
    // The sheet and its callback are taken into locals and cleared before any handler runs, so a
    // handler can open the next purchase.
    const std::string productId = std::move(sheet_.productId);
    sheet_.open = false;
    sheet_.productId.clear();
    auto result = std::move(purchaseResult_);
    purchaseResult_ = nullptr;
    if (code == PurchaseCode::Success) {
        // Recorded before the handlers are told, so that IsOwned already counts the product when
        // they ask.
        billing_->RecordOwned(productId, NowMs());
        engine::Log::Info("PublisherServices: purchase of " + productId + " succeeded");
        // The item-purchased event comes before the purchase's own answer, as the store reports it.
        RaiseItemPurchased(PurchaseResult{productId, code});
    } else {
        engine::Log::Info("PublisherServices: purchase of " + productId +
                          (code == PurchaseCode::Cancelled ? " cancelled" : " failed"));
    }
    if (result) result(code);
}

bool LocalPublisherServices::AcceptPurchase() {
    if (!sheet_.open) return false;
    AnswerPurchase(PurchaseCode::Success);
    return true;
}

bool LocalPublisherServices::DeclinePurchase() {
    if (!sheet_.open) return false;
    AnswerPurchase(PurchaseCode::Cancelled);
    return true;
}

bool LocalPublisherServices::FailPurchase() {
    if (!sheet_.open) return false;
    AnswerPurchase(PurchaseCode::Failed);
    return true;
}

// There is no sheet and no callback here, only the event, which is how listeners learn of a
// purchase the game did not start.
void LocalPublisherServices::CompleteExternalPurchase(const std::string& productId) {
    billing_->RecordOwned(productId, NowMs());
    engine::Log::Info("PublisherServices: purchase of " + productId + " completed outside the game");
    RaiseItemPurchased(PurchaseResult{productId, PurchaseCode::Success});
}

void LocalPublisherServices::RestorePurchases(std::function<void(bool)> onRestored) {
    Post([this, onRestored = std::move(onRestored)] {
        // A local list, so purchases recorded by the handlers don't disturb the loop.
        const std::vector<std::string> owned = billing_->Owned();
        for (const std::string& id : owned) RaiseItemPurchased(PurchaseResult{id, PurchaseCode::Success});
        engine::Log::Info("PublisherServices: restored " + std::to_string(owned.size()) + " purchase(s)" +
                          (billingFailed_ ? "; the billing file is unavailable" : ""));
        // True says the billing store works, even if nothing was owned; false means that purchases
        // cannot be kept.
        if (onRestored) onRestored(!billingFailed_);
    });
}

bool LocalPublisherServices::IsOwned(std::string_view productId) const { return billing_->IsOwned(productId); }

void LocalPublisherServices::LogEvent(int target, const std::string& name, const AnalyticsParams& params, bool timed,
                                      bool internal) {
    analytics_.Write(nlohmann::json{{"ts", NowMs()},
                                    {"type", "event"},
                                    {"target", target},
                                    {"name", name},
                                    {"params", ToJson(params)},
                                    {"timed", timed},
                                    {"internal", internal}});
}

void LocalPublisherServices::WriteMission(const char* type, int missionNumber, const AnalyticsParams& params) {
    // A coin level has no level number (0): its mission lines carry none.
    nlohmann::json line{{"ts", NowMs()}, {"type", type}, {"params", ToJson(params)}};
    // The key is absent, not 0, when there is no number.
    if (missionNumber >= 1) line["mission"] = missionNumber;
    analytics_.Write(line);
}

void LocalPublisherServices::MissionStarted(int missionNumber, const AnalyticsParams& params) {
    // Kept for the complete and failed reports, which are given no number of their own. Until
    // another start, both use this one.
    currentMission_ = missionNumber;
    // A level begins: the pace's level counts move on.
    ++levelsStarted_;
    levelInterstitials_.clear();
    WriteMission("missionStarted", missionNumber, params);
}

// Complete and failed carry no number: the mission is the one last started, as the service tracks it.
void LocalPublisherServices::MissionComplete(const AnalyticsParams& params) {
    WriteMission("missionComplete", currentMission_, params);
}

void LocalPublisherServices::MissionFailed(const AnalyticsParams& params) {
    WriteMission("missionFailed", currentMission_, params);
}

void LocalPublisherServices::ShowRateUs(bool fromSettingsButton) {
    // Tested before the once-per-run flag is set, so an automatic request blocked by another
    // prompt can still be made later in the run.
    if (prompt_ != PromptKind::None) {
        engine::Log::Info("PublisherServices: rate-us prompt not shown (another prompt is up)");
        return;
    }
    if (!fromSettingsButton) {
        // The automatic prompt asks once per run, and never again once the player has rated.
        if (rateUsAutoShown_ || rated_) return;
        rateUsAutoShown_ = true;
    }
    prompt_ = PromptKind::RateUs;
    engine::Log::Info(fromSettingsButton ? "PublisherServices: rate-us prompt (settings)"
                                         : "PublisherServices: rate-us prompt (automatic)");
}

void LocalPublisherServices::ShowPrivacySettings() {
    if (prompt_ != PromptKind::None) {
        engine::Log::Info("PublisherServices: privacy settings not shown (another prompt is up)");
        return;
    }
    prompt_ = PromptKind::PrivacySettings;
    engine::Log::Info("PublisherServices: privacy settings open");
}

bool LocalPublisherServices::AnswerPrompt(bool accepted) {
    if (prompt_ == PromptKind::None) return false;
    if (prompt_ == PromptKind::RateUs) {
        // Once accepted it stays true; a later decline from the settings button does not undo it.
        rated_ = rated_ || accepted;
        engine::Log::Info(accepted ? "PublisherServices: rate-us accepted" : "PublisherServices: rate-us declined");
    } else {
        // Only the statuses 1 and 2 follow the answer, 2 for accepted and 1 for declined. Any
        // other value is left as it is.
        if (consentStatus_ == 1 || consentStatus_ == 2) consentStatus_ = accepted ? 2 : 1;
        engine::Log::Info(accepted ? "PublisherServices: privacy settings: personalised adverts allowed"
                                   : "PublisherServices: privacy settings: non-personalised adverts only");
    }
    prompt_ = PromptKind::None;
    return true;
}

void LocalPublisherServices::SubscribeRemoteConfigReady(std::function<void()> handler) {
    if (!handler) return;
    // The event is raised from Tick, so a subscriber needs the driver even if Init has not created
    // one.
    EnsureDriver();
    // A subscriber that comes after the event still hears it, on the next tick: boot must not hang.
    if (remoteConfigRaised_) {
        Post(std::move(handler));
    } else {
        remoteConfigHandlers_.push_back(std::move(handler));
    }
}

void LocalPublisherServices::TriggerHaptic(int preset, bool force) {
    // Counted before the test below, which relies on the first call of the run reading 1.
    ++hapticCount_;
    if (settings_.hapticPulse) {
        settings_.hapticPulse(preset);
    } else if (hapticCount_ == 1) {
        // Once a run: a push pulses on every tile.
        engine::Log::Info("PublisherServices: haptic pulses are counted only (no vibrator here)");
    }
    (void)force;
}
