#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Component;
class Time;

// A timed routine: its step runs once per frame (after Update) until it returns true.
struct Routine {
    std::function<bool(const Time&)> step;
    bool unscaled = false;
    // Seconds of the routine's own time (scaled or not) until its step can next finish; unset: it must run
    // every frame (a condition polled, a hand-made step).
    std::function<double()> secondsLeft;

    // Calls fn once after `seconds` of game time (scaled, so it waits while the game is paused).
    static Routine Delay(float seconds, std::function<void()> fn);
    static Routine DelayUnscaled(float seconds, std::function<void()> fn);
    // Calls fn once on the first frame on which condition() is true.
    static Routine WaitUntil(std::function<bool()> condition, std::function<void()> fn);
    // Runs the given routines one after another.
    static Routine Sequence(std::vector<Routine> steps);
};

using RoutineHandle = uint64_t;

// Runs every routine of the context once per frame; a routine dies with its owner.
class RoutineScheduler {
public:
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopOwner(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    void Run(const Time& time);
    // Unscaled seconds until some routine's step must run: 0 when one runs every frame, infinity when none
    // waits (or only scaled waits while timeScale is 0).
    double SecondsUntilDue(const Time& time) const;
    size_t count() const;
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        RoutineHandle id;
        Component* owner;
        Routine routine;
        bool dead;
    };
    std::vector<Entry> entries_;
    RoutineHandle nextId_ = 1;
    bool running_ = false;
};

}  // namespace engine
