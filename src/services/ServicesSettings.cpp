/*
 * Builds the provider's settings, turns preset names into variations of them, and prints the pace
 * figures. ParseAdsPreset yields the preset that ForAds applies on top of the constructor's
 * defaults, so a preset changes only the fields it names. PaceText reads the current values, so
 * changed figures show up in its text.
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
            // The defaults already load adverts in 0 seconds, so nothing changes.
            break;
        case AdsPreset::Never:
            settings.advertsAvailable = false;
            break;
        case AdsPreset::Slow:
            settings.advertLoadSeconds = 8.0f;
            settings.rewardedSeconds = 6.0f;
            settings.interstitialSeconds = 10.0f;
            // Must stay below interstitialSeconds for the close button to matter: here it works
            // for the last 5 of 10 seconds.
            settings.interstitialCloseAfterSeconds = 5.0f;
            break;
    }
    return settings;
}

std::string ServicesSettings::PaceText() const {
    const auto number = [](double value) {
        std::string text = std::to_string(value);
        // Trims the six decimals of std::to_string: "180.000000" becomes "180." and then "180",
        // while "2.500000" becomes "2.5". The point stops the trim, so zeros of the whole part
        // survive.
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        return text;
    };
    std::string text = "  interstitials: none in the first " + number(interstitialSessionGraceSeconds) +
                       " s of a session or the first " + std::to_string(interstitialFreeLevels) +
                       " levels of a run,\n  then at most one per " + number(interstitialMinIntervalSeconds) +
                       " s of play, every location counted\n";
    for (const auto& entry : interstitialsPerLevel) {
        text += "  interstitials at " + entry.first + ": at most " + std::to_string(entry.second) + " a level\n";
    }
    text += "  store offer: at most " + std::to_string(storeOffersPerRun) + " a run, never twice within " +
            std::to_string(storeOfferLevelGap) + " levels\n";
    return text;
}

bool ServicesSettings::ParseAdsPreset(std::string_view text, AdsPreset* out) {
    if (text == "ready") {
        *out = AdsPreset::Ready;
    } else if (text == "never") {
        *out = AdsPreset::Never;
    } else if (text == "slow") {
        *out = AdsPreset::Slow;
    } else {
        // *out keeps its earlier value here; matching is exact and case-sensitive.
        return false;
    }
    return true;
}
