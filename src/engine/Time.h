#pragma once
#include <cstdint>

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

    void Advance(float unscaledSeconds) {
        if (unscaledSeconds < 0.0f) unscaledSeconds = 0.0f;
        if (unscaledSeconds > maximumDeltaTime) unscaledSeconds = maximumDeltaTime;
        unscaledDeltaTime = unscaledSeconds;
        deltaTime = unscaledSeconds * (timeScale < 0.0f ? 0.0f : timeScale);
        time += deltaTime;
        unscaledTime += unscaledDeltaTime;
        ++frameCount;
    }
};

}  // namespace engine
