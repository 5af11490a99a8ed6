#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"

// The sort-colors challenge's four-hour countdown. One timer lives per process, in the scene that survives
// loads; it starts with the first paid entry of a challenge, counts down with frame time, and an expiry
// (seen at start-up from the stored start time, or reached while playing) begins a new challenge at the
// next sort-colors level.
class ChallengeTimer : public engine::Cloneable<ChallengeTimer> {
public:
    // The challenge's length in seconds.
    static constexpr int LastTime = 14400;

    // The live timer, created in the persistent scene on first use.
    static ChallengeTimer& Instance();

    bool EnableCounter = false;
    // Seconds left.
    double CurrentTime = LastTime;

    // Starts the countdown if it is not running and stores its start time.
    void StartCounter();
    // Stops the countdown: nothing stored, the whole time left.
    void Reset();
    // CurrentTime as "hh:mm:ss".
    const std::string& GetStringTime() const;
    // The stored start time was read (on the timer's first frame, once per process).
    bool Inited() const { return inited_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Reads the stored start time: a countdown that ran out while the game was closed begins a new
    // challenge without an event.
    void Init();
    // The time ran out: the next sort-colors level begins a new challenge.
    void Expire();
    bool inited_ = false;
    // The last whole second shown, so the text is built once a second.
    mutable int64_t shownSecond_ = -1;
    mutable std::string shown_;
};
