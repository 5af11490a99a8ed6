/*
 * Passes advert requests to PublisherServices and stops the game clock around them. Both
 * full-screen kinds answer at once when no advert is to be shown; otherwise they pause, send the
 * request, and resume in the callback before running the caller's action. LastShowAdTime links
 * them: a rewarded advert that pays out restarts the quiet period ShowIAD tests.
 */
#include "services/GameAdsManager.h"

#include <memory>

#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/TimeUtil.h"
#include "services/PublisherServices.h"

int64_t GameAdsManager::NowSeconds() { return ZembrikGames::TimeUtil::GetTimestampSeconds(); }

void GameAdsManager::Init() { LastShowAdTime = NowSeconds(); }

void GameAdsManager::ShowBAD() {
    engine::Log::Info(std::string(Tag) + "ShowBAD");
    PublisherServices::Instance().ShowBanner();
}

bool GameAdsManager::IsRADValid() const { return PublisherServices::Instance().IsRewardedReady(); }

void GameAdsManager::PauseGame() {
    engine::Time& time = engine::Context::Current().time();
    // Only the first advert saves the scale; a second one would save the 0 set by the first and
    // leave the game frozen afterwards.
    if (advertsOnScreen_++ == 0) timeScaleBeforeAdvert_ = time.timeScale;
    time.timeScale = 0.0f;
}

void GameAdsManager::ResumeGame() {
    // An unmatched call is ignored, so the count can't go below zero.
    if (advertsOnScreen_ == 0) return;
    if (--advertsOnScreen_ == 0) engine::Context::Current().time().timeScale = timeScaleBeforeAdvert_;
}

void GameAdsManager::ShowRAD(const std::string& location, std::function<void(bool)> onContinueAction) {
    engine::Log::Info(std::string(Tag) + "ShowRAD " + location);
    if (!IsRADValid()) {
        if (onContinueAction) onContinueAction(false);
        return;
    }
    // Pausing comes before the request, so an answer given inside the call finds the count already
    // raised.
    PauseGame();
    // A provider that answers twice must not resume the game twice or pay twice.
    auto answered = std::make_shared<bool>(false);
    PublisherServices::Instance().ShowRewarded(
        location, [this, answered, onContinueAction = std::move(onContinueAction)](bool success) {
            if (*answered) return;
            *answered = true;
            ResumeGame();
            if (success) LastShowAdTime = NowSeconds();
            if (onContinueAction) onContinueAction(success);
        });
}

void GameAdsManager::ShowIAD(const std::string& location, std::function<void()> onContinueAction) {
    engine::Log::Info(std::string(Tag) + "ShowIAD " + location);
    // With the last time at 1000, a request at 1029 is skipped and one at 1030 goes through.
    if (NowSeconds() - LastShowAdTime < InterstitialQuietSeconds) {
        if (onContinueAction) onContinueAction();
        return;
    }
    PauseGame();
    // Shared, so copies of the callback see one flag.
    auto answered = std::make_shared<bool>(false);
    PublisherServices::Instance().ShowInterstitial(location,
                                                   [this, answered, onContinueAction = std::move(onContinueAction)] {
                                                       if (*answered) return;
                                                       *answered = true;
                                                       ResumeGame();
                                                       if (onContinueAction) onContinueAction();
                                                   });
}
