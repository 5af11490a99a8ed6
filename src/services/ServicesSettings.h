#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// How the local publisher provider behaves: advert readiness and lengths, consent, remote-config wait.
// A real provider ignores what it has no use for.
struct ServicesSettings {
    enum class AdsPreset { Ready, Never, Slow };

    // false: no advert of either kind ever loads.
    bool advertsAvailable = true;
    // Unscaled seconds an advert takes to load, at start and again after each one shown.
    float advertLoadSeconds = 0.0f;
    // A rewarded advert pays when it has played this long.
    float rewardedSeconds = 3.0f;
    // An interstitial plays this long, and can be closed once interstitialCloseAfterSeconds have passed.
    float interstitialSeconds = 5.0f;
    float interstitialCloseAfterSeconds = 2.0f;
    // The privacy service's consent status: 1 non-personalised, 2 personalised (under the consent
    // regime); 0, 3, 4 not under it.
    int consentStatus = 0;
    // Unscaled seconds until remote configuration reports ready.
    float remoteConfigWaitSeconds = 0.5f;
    // The remote configuration's values, by key, as the service delivers them (texts).
    std::map<std::string, std::string, std::less<>> remoteValues;
    // Like an advert network, the provider paces interstitials, whatever the game asks for. Off only for
    // tests that need an interstitial at a given moment.
    bool interstitialFrequencyCap = true;
    // None in the first seconds of a session,
    float interstitialSessionGraceSeconds = 60.0f;
    // none while the run's first levels are played (levels as the analytics service hears them start:
    // the levels the run began and those up to this count),
    int interstitialFreeLevels = 2;
    // then at most one per this many seconds of play (time with no advert on screen), counted across
    // every location; the remote value "interstitial_min_interval" replaces it when the service sends one.
    float interstitialMinIntervalSeconds = 180.0f;
    // At these locations, at most this many a level.
    std::map<std::string, int, std::less<>> interstitialsPerLevel{{"CompletedColumn", 1}};
    // The game's store offer (the "SPECIAL OFFER" popup), which the publisher paces the same way: at most
    // this many times a run and never twice within this many levels (0: no such limit).
    int storeOffersPerRun = 1;
    int storeOfferLevelGap = 10;
    // The device's vibrator, where it has one: hands it a pulse of a haptic preset. Unset: pulses are only
    // counted (the settings panel then hides the vibration switch).
    std::function<void(int preset)> hapticPulse;
    // The billing service's catalog: products it will sell.
    std::vector<std::string> products;
    // Its price list, as a store shows it ("$2.99"), by product id.
    std::map<std::string, std::string, std::less<>> prices;

    ServicesSettings();
    // The pace figures as `--help` reports them, one per line.
    std::string PaceText() const;
    // The preset behind the command line's --ads ready|never|slow.
    static ServicesSettings ForAds(AdsPreset preset);
    // "ready", "never" or "slow"; false for anything else.
    static bool ParseAdsPreset(std::string_view text, AdsPreset* out);
};
