#pragma once
#include <cstdint>
#include <functional>

namespace engine {

class Context;
class Platform;

// The frame loop: input poll, time, Update, timed routines, tweens, LateUpdate, destroy queue and
// scene switch, render.
class Engine {
public:
    Engine(Context& context, Platform& platform) : context_(context), platform_(platform) {}

    // Runs one frame; false when the platform asked to quit.
    bool RunFrame();
    // Runs frames until quit, until maxFrames (when > 0) or until stop() says so.
    void Run(int64_t maxFrames, const std::function<bool()>& stop = {});

    // Unscaled seconds from the end of the last frame until the game next has something to do without
    // input: a routine's wait, a tween's delay, a component's Time::WakeWithin; 0 while anything moves or
    // input is held, infinity when nothing is scheduled. A backend that can sleep (the desktop window, the
    // browser's animation frames) may skip frames until then while the picture stays the same.
    double SecondsUntilDue() const;

    // Whether the platform asked to quit (a close request); the loop runs no further frame after it.
    bool quitRequested() const { return quitRequested_; }

    // Called after the platform's input, before the frame's updates (scripted players add touches here).
    std::function<void()> beforeUpdate;

private:
    Context& context_;
    Platform& platform_;
    bool quitRequested_ = false;
};

}  // namespace engine
