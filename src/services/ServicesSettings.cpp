/*
 * Fills in the default catalog and prices of the local provider, and turns a command-line word
 * into one of three advert presets laid over those defaults.
 */
#include "services/ServicesSettings.h"

#include "services/IAPItems.h"

ServicesSettings::ServicesSettings()
    : products(IAPItems::All.begin(), IAPItems::All.end()),
      prices{{IAPItems::NoAds, "$2.99"}, {IAPItems::PackageA, "$4.99"}, {IAPItems::PackageB, "$7.99"}} {}

ServicesSettings ServicesSettings::ForAds(AdsPreset preset) {
    ServicesSettings settings;
    switch (preset) {
        case AdsPreset::Ready:
            break;
        case AdsPreset::Never:
            settings.advertsAvailable = false;
            break;
        case AdsPreset::Slow:
            settings.advertLoadSeconds = 8.0f;
            settings.rewardedSeconds = 6.0f;
            // With these values an interstitial can be closed halfway, after 5 of its 10 seconds.
            settings.interstitialSeconds = 10.0f;
            settings.interstitialCloseAfterSeconds = 5.0f;
            break;
    }
    return settings;
}

bool ServicesSettings::ParseAdsPreset(std::string_view text, AdsPreset* out) {
    if (text == "ready") {
        *out = AdsPreset::Ready;
    } else if (text == "never") {
        *out = AdsPreset::Never;
    } else if (text == "slow") {
        *out = AdsPreset::Slow;
    } else {
        // *out is left untouched here; matching is case-sensitive, so "Ready" also ends up here.
        return false;
    }
    return true;
}
