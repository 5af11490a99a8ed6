#pragma once
#include "engine/Platform.h"

namespace engine {

// No window, no sound: fixed 1/60 s steps as fast as the CPU allows.
class HeadlessPlatform final : public Platform {
public:
    explicit HeadlessPlatform(double step = 1.0 / 60.0) : step_(step) {}
    bool PollEvents(Input& /*input*/) override { return true; }
    double FrameDelta() override { return step_; }
    void Render(Context& /*context*/) override {}
    bool SaveScreenshot(const std::string& path) override;
    bool headless() const override { return true; }

private:
    double step_;
};

}  // namespace engine
