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
