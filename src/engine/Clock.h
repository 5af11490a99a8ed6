#pragma once
#include <chrono>
#include <cstdint>

namespace engine {

// The wall clock, injectable: every reading of real time goes through the current context's clock.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since 1970-01-01 00:00 UTC.
    virtual int64_t NowMs() const = 0;
    // Called once per frame with the unscaled frame time; a virtual clock advances by it.
    virtual void Tick(double /*unscaledSeconds*/) {}
};

class SystemClock final : public Clock {
public:
    int64_t NowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
};

// A clock that starts at a given moment and moves only with game frames (headless runs, tests).
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t startMs) : nowUs_(startMs * 1000) {}
    int64_t NowMs() const override { return nowUs_ / 1000; }
    void Tick(double unscaledSeconds) override { nowUs_ += static_cast<int64_t>(unscaledSeconds * 1e6 + 0.5); }
    void SetMs(int64_t ms) { nowUs_ = ms * 1000; }
    void AdvanceMs(int64_t ms) { nowUs_ += ms * 1000; }

private:
    int64_t nowUs_;
};

}  // namespace engine
