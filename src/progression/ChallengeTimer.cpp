/*
 * Counts a fixed span down across scene loads and restarts by storing only the moment it began.
 * Init rebuilds the time left from that stored start, Update then subtracts frame time, and
 * StartCounter and Reset write or erase the start. Expiry stores the next begin level and, when
 * reached during play, notifies listeners.
 */
#include "progression/ChallengeTimer.h"

#include <cmath>
#include <cstdio>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/TimeUtil.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {
// The live timer of the process context.
struct LiveChallengeTimer {
    ChallengeTimer* timer = nullptr;
};

LiveChallengeTimer& Live() { return engine::Context::Current().Service<LiveChallengeTimer>(); }
}  // namespace

ChallengeTimer& ChallengeTimer::Instance() {
    LiveChallengeTimer& live = Live();
    if (live.timer) return *live.timer;
    engine::GameObject* object = engine::Context::Current().scenes().persistentScene().CreateObject("ChallengeTimer");
    ChallengeTimer* timer = object->AddComponent<ChallengeTimer>();
    // Awake fills the slot when it runs; the new component itself is the fallback if the slot is
    // still empty.
    return live.timer ? *live.timer : *timer;
}

void ChallengeTimer::Awake() {
    LiveChallengeTimer& live = Live();
    // A duplicate removes itself and returns before Init, so it neither replaces the live timer
    // nor touches the stored start.
    if (live.timer && live.timer != this) {
        engine::Destroy(gameObject());
        return;
    }
    live.timer = this;
    engine::Context::Current().scenes().DontDestroyOnLoad(gameObject());
    // Read at once rather than on the first frame: the panel built in the same load shows the right time.
    Init();
}

void ChallengeTimer::OnDestroy() {
    LiveChallengeTimer& live = Live();
    if (live.timer == this) live.timer = nullptr;
}

void ChallengeTimer::Init() {
    if (inited_) return;
    inited_ = true;
    GameDataManager& data = GameDataManager::Instance();
    const int64_t start = data.GetTimeValue(DataKey::ChallengeTimer);
    // A negative start is the mark Reset leaves for no countdown.
    if (start < 0) {
        CurrentTime = LastTime;
        EnableCounter = false;
        return;
    }
    // A start at 1000 read at 5000 leaves 1000 + 14400 - 5000 = 10400 seconds.
    const int64_t remaining = start + LastTime - ZembrikGames::TimeUtil::GetTimestampSeconds();
    CurrentTime = static_cast<double>(remaining);
    if (remaining <= 0) {
        // Erasing the start here keeps the next launch from expiring the same challenge again.
        Reset();
        data.SetIntValue(DataKey::ChallengeBeginLevel, data.GetIntValue(DataKey::NextSortColorsLevel));
        engine::Log::Info("ChallengeTimer: the challenge ran out while the game was closed; a new one begins");
        return;
    }
    // A start time in the future (a clock set back) still counts no more than the whole challenge.
    if (CurrentTime > LastTime) CurrentTime = LastTime;
    EnableCounter = true;
}

// Besides counting down, asks for a frame just past the next whole second: with 12.4 seconds left
// at scale 1, that is within 0.401 seconds. A scale of zero makes no request, which also avoids
// dividing by it.
void ChallengeTimer::Update() {
    if (!EnableCounter) return;
    engine::Time& time = engine::Context::Current().time();
    CurrentTime -= time.deltaTime;
    if (CurrentTime <= 0.0) {
        Expire();
        return;
    }
    // The shown time changes at whole seconds, and the timer runs out on one.
    if (time.timeScale > 0.0f) time.WakeWithin((CurrentTime - std::floor(CurrentTime) + 0.001) / time.timeScale);
}

void ChallengeTimer::Expire() {
    // The counter is stopped and the begin level stored before the event goes out, so listeners
    // see the finished state and may overwrite the begin level afterwards.
    Reset();
    GameDataManager& data = GameDataManager::Instance();
    data.SetIntValue(DataKey::ChallengeBeginLevel, data.GetIntValue(DataKey::NextSortColorsLevel));
    engine::Log::Info("ChallengeTimer: time is up; the next sort-colors level begins a new challenge");
    EasyMessageSystem::EventManager::Instance().Notify(EasyMessageSystem::MessageSystemEvents::Game::ChallengeTimeUp);
}

void ChallengeTimer::StartCounter() {
    // A call during a running countdown changes nothing, so later entries cannot extend the time.
    if (EnableCounter) return;
    EnableCounter = true;
    CurrentTime = LastTime;
    GameDataManager::Instance().SetTimeValue(DataKey::ChallengeTimer, ZembrikGames::TimeUtil::GetTimestampSeconds());
}

void ChallengeTimer::Reset() {
    EnableCounter = false;
    GameDataManager::Instance().SetIntValue(DataKey::ChallengeTimer, -1);
    CurrentTime = LastTime;
}

// The returned reference points at the cached text, which a later call may rewrite; copy it to
// keep it. The cache starts at second -1, which no total can equal, so the first call builds the
// text. For example, 3725.8 seconds gives "01:02:05".
const std::string& ChallengeTimer::GetStringTime() const {
    // Whole seconds of the time span, as a time span shows them (rounded toward zero).
    const int64_t total = CurrentTime > 0.0 ? static_cast<int64_t>(CurrentTime) : 0;
    if (total == shownSecond_) return shown_;
    shownSecond_ = total;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    shown_ = text;
    return shown_;
}
