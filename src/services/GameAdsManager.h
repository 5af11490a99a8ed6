#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Context.h"

// The game's one doorway to the ads service. It stops the game clock while an advert is on screen,
// and keeps interstitials away for 30 s after boot and after a rewarded advert that paid out.
class GameAdsManager {
public:
    static constexpr std::string_view Tag = "GameAdsManager:";
    // Whole seconds after boot or a paid-out rewarded advert in which no interstitial is shown.
    static constexpr int32_t InterstitialQuietSeconds = 30;

    static GameAdsManager& Instance() { return engine::Context::Current().Service<GameAdsManager>(); }

    // Whole seconds since 1970 of the boot, or of the last rewarded advert that paid out.
    int64_t LastShowAdTime = 0;

    // Starts the interstitial quiet period; once, at boot.
    void Init();
    // Shows the banner; once, at boot.
    void ShowBAD();
    // Whether a rewarded advert is ready now (cheap: the booster buttons ask every frame).
    bool IsRADValid() const;
    // Rewarded advert: onContinueAction(true) only when the reward was earned; false at once when none
    // is ready.
    void ShowRAD(const std::string& location, std::function<void(bool)> onContinueAction);
    // Interstitial: onContinueAction() once, when it closes, or at once inside the quiet period.
    void ShowIAD(const std::string& location, std::function<void()> onContinueAction);

    bool AdvertOnScreen() const { return advertsOnScreen_ > 0; }

private:
    static int64_t NowSeconds();
    // Time scale 0 while any advert requested here is on screen; the scale from before comes back after
    // the last one closes.
    void PauseGame();
    void ResumeGame();

    int advertsOnScreen_ = 0;
    float timeScaleBeforeAdvert_ = 1.0f;
};
