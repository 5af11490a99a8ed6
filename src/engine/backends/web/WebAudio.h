#pragma once
#include <memory>
#include <vector>

#include "engine/Audio.h"

namespace engine {

// The page's sound through Web Audio: a script processor node pulls stereo from the same mixer the desktop
// uses, on the page's main thread (the web build has no threads). Browsers start an audio context only
// after a user gesture, so the context is resumed on the first touch, click or key.
class WebAudio final : public AudioBackend {
public:
    static constexpr int kChannels = 2;
    static constexpr int kBufferFrames = 2048;

    WebAudio() = default;
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    bool Open(AudioMixer& mixer) override;
    void Close() override;
    bool IsOpen() const override { return mixer_ != nullptr; }
    // While the browser keeps the context suspended (no gesture yet), voices advance with the frames, silently.
    void Update(double unscaledSeconds) override;
    const char* Name() const override { return "webaudio"; }

    // Mixes `frames` interleaved stereo frames for the page's audio callback; the buffer lives until the next call.
    const float* Mix(int frames);

    // Web Audio when the browser has it, else the silent backend, with a line in the log.
    static std::unique_ptr<AudioBackend> OpenOrSilent(AudioMixer& mixer);

private:
    AudioMixer* mixer_ = nullptr;
    std::vector<float> buffer_;
    double pendingFrames_ = 0.0;
};

}  // namespace engine
