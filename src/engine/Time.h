#pragma once
#include <cstdint>
#include <limits>

namespace engine {

// Frame time. deltaTime is scaled by timeScale (0 stops scaled time while an advert is up);
// unscaledDeltaTime is not.
class Time {
public:
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;          // scaled seconds since start
    double unscaledTime = 0.0;  // unscaled seconds since start
    float timeScale = 1.0f;
    int64_t frameCount = 0;
    int targetFrameRate = 60;
    // A frame longer than this (a stall, a debugger stop) is clamped so animations do not jump.
    float maximumDeltaTime = 1.0f / 3.0f;

    // Something that polls in its Update (a countdown, a timer kept by hand) asks for a frame within this many
    // unscaled seconds; a still window otherwise sleeps until input, a routine or a tween is due. Asked every
    // frame it matters: Advance forgets it.
    void WakeWithin(double unscaledSeconds) {
        if (unscaledSeconds < wakeWithin_) wakeWithin_ = unscaledSeconds < 0.0 ? 0.0 : unscaledSeconds;
    }
    // The earliest WakeWithin of this frame; infinity when none was asked.
    double wakeWithin() const { return wakeWithin_; }

    // `slept` is the part of the frame the window slept on purpose (a still screen): it counts in full, where
    // a stall is clamped to maximumDeltaTime.
    void Advance(float unscaledSeconds, float slept = 0.0f) {
        wakeWithin_ = std::numeric_limits<double>::infinity();
        if (unscaledSeconds < 0.0f) unscaledSeconds = 0.0f;
        const float most = maximumDeltaTime + (slept > 0.0f ? slept : 0.0f);
        if (unscaledSeconds > most) unscaledSeconds = most;
        unscaledDeltaTime = unscaledSeconds;
        deltaTime = unscaledSeconds * (timeScale < 0.0f ? 0.0f : timeScale);
        time += deltaTime;
        unscaledTime += unscaledDeltaTime;
        ++frameCount;
    }

private:
    double wakeWithin_ = std::numeric_limits<double>::infinity();
};

}  // namespace engine
