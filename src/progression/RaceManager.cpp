/*
 * Runs a timed race whose start time and start level sit in the persisted store, while progress is
 * worked out from the player's next level on demand. The constructor registers CheckoutRaceEvent
 * on the event bus, and that check is where a race is found won or lost, cleared and announced.
 * The decline date is separate from the race itself and only answers whether today's offer was
 * refused.
 */
#include "progression/RaceManager.h"

#include "engine/Log.h"
#include "foundation/EventHandler.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/TimeUtil.h"

using EasyMessageSystem::EventHandler;
using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {
// Indexed by racer number minus one. The player's own share is 1.0 and the others are smaller, so
// no computer racer reaches the finish before the player.
constexpr float kShares[RaceManager::RacerCount] = {1.0f, 0.9f, 0.65f, 0.5f, 0.2f};
EventHandler CheckHandler(RaceManager* owner) {
    return EventHandler::FromFunction([owner](const EventMessage& msg) { owner->CheckoutRaceEvent(msg); }, owner, 0);
}
}  // namespace

RaceManager::RaceManager() { EventManager::Instance().Register(Events::CheckoutRaceEvent, CheckHandler(this)); }

RaceManager::~RaceManager() {
    // The context may already be gone at shutdown, and the event bus must not be asked for then.
    if (engine::Context::TryCurrent())
        EventManager::Instance().Unregister(Events::CheckoutRaceEvent, CheckHandler(this));
}

void RaceManager::NewRace(int beginLevel) {
    GameDataManager& data = GameDataManager::Instance();
    data.SetTimeValue(DataKey::RaceBeginTime, ZembrikGames::TimeUtil::GetTimestampSeconds());
    data.SetIntValue(DataKey::RaceBeginLevel, beginLevel);
    engine::Log::Info("RaceManager: a race from level " + std::to_string(beginLevel));
}

bool RaceManager::Racing() const { return GameDataManager::Instance().GetTimeValue(DataKey::RaceBeginTime) > 0; }

float RaceManager::CurrentTimer() const {
    const int64_t begin = GameDataManager::Instance().GetTimeValue(DataKey::RaceBeginTime);
    // The subtraction is done in whole seconds before the cast, because a float can't hold a
    // present-day timestamp to the second. A race begun 3600 seconds ago has 18000 left.
    return static_cast<float>(begin - ZembrikGames::TimeUtil::GetTimestampSeconds() + LastTime);
}

float RaceManager::GetPlayerRaceProgress(int n) const {
    if (n < 1 || n > RacerCount) return 0.0f;
    const GameDataManager& data = GameDataManager::Instance();
    // With a start at level 5 and next level 15, p is 10 / 20 = 0.5, so racer 2 stands at 0.45.
    // The value isn't capped at 1.
    const float p =
        static_cast<float>(data.GetIntValue(DataKey::NextLevel) - data.GetIntValue(DataKey::RaceBeginLevel)) /
        static_cast<float>(RaceLength);
    return kShares[n - 1] * p;
}

void RaceManager::DeclineToday() {
    GameDataManager::Instance().SetStringValue(DataKey::RaceDeclinedDate, ZembrikGames::TimeUtil::GetDate());
}

bool RaceManager::DeclinedToday() const {
    const std::string declined = GameDataManager::Instance().GetStringValue(DataKey::RaceDeclinedDate);
    if (declined.empty()) return false;
    if (!ZembrikGames::TimeUtil::ParseDay(declined)) {
        // The flag keeps a repeatedly asked question from filling the log with the same line.
        if (!loggedBadDeclinedDate_) {
            loggedBadDeclinedDate_ = true;
            engine::Log::Error("RaceManager: the stored \"" + std::string(DataKey::RaceDeclinedDate) + "\" is \"" +
                               declined + "\", not a date; read as not declined");
        }
        return false;
    }
    return declined == ZembrikGames::TimeUtil::GetDate();
}

void RaceManager::Reset() { GameDataManager::Instance().SetIntValue(DataKey::RaceBeginTime, -1); }

void RaceManager::CheckoutRaceEvent(const EventMessage&) {
    // Cleared before the early returns, so a check that ends no race leaves it false.
    EndedAtLastCheck = false;
    if (!Racing()) return;
    bool won;
    if (CurrentTimer() <= 0.0f) {
        won = false;
    } else if (GetPlayerRaceProgress(1) >= 1.0f) {
        won = true;
    } else {
        return;
    }
    // The race is cleared and the flag set before the notification, so a listener that asks
    // already sees no race running.
    Reset();
    EndedAtLastCheck = true;
    engine::Log::Info(std::string("RaceManager: the race is ") + (won ? "won" : "lost"));
    EventManager::Instance().Notify(Events::ShowRaceEndedDialog, EventMessage(won));
}
