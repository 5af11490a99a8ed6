#pragma once
#include <string>

#include "engine/Context.h"

namespace EasyMessageSystem {
class EventMessage;
}

// The race: once accepted, the player has six hours to finish 20 regular levels against four computer
// racers whose progress is a fixed share of the player's. The race lives in the store; its end is found
// when a regular level is laid out ("Game.CheckoutRaceEvent"), the time-out first.
class RaceManager {
public:
    static constexpr int RaceLength = 20;
    static constexpr int LastTime = 21600;
    static constexpr int RacerCount = 5;

    // Registers the race check on the bus: made at start-up, before the first level is laid out.
    static RaceManager& Instance() { return engine::Context::Current().Service<RaceManager>(); }
    RaceManager();
    ~RaceManager();
    RaceManager(const RaceManager&) = delete;
    RaceManager& operator=(const RaceManager&) = delete;

    void NewRace(int beginLevel);
    bool Racing() const;
    // Seconds left; negative once the six hours are over.
    float CurrentTimer() const;
    // Progress of racer n (1 is the player) as a share of the race; 0 for any other n.
    float GetPlayerRaceProgress(int n) const;
    void Reset();
    void CheckoutRaceEvent(const EasyMessageSystem::EventMessage& message);

    // Stores today as the day the player turned a race down: no other offer until tomorrow.
    void DeclineToday();
    // Whether the player turned a race down today; a stored date that is not one reads as "not declined"
    // (one log line).
    bool DeclinedToday() const;
    // Whether the last check ended a race (no new race is offered at that same table).
    bool EndedAtLastCheck = false;

private:
    mutable bool loggedBadDeclinedDate_ = false;
};
