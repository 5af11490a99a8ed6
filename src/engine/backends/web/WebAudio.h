#pragma once
#include <memory>
#include <vector>

#include "engine/Audio.h"

namespace engine {

// The page's sound through Web Audio: an AudioWorklet node plays stereo blocks that the page's main thread
// mixes from the same mixer the desktop uses (the web build has no threads). The worklet hands each block it
// has played back for the next mix, so a few blocks go round and nothing is allocated while sound plays.
// A browser without AudioWorklet gets a script processor node instead.
// Browsers start an audio context only after a user gesture, so the context is resumed on the first touch,
// click or key. It is suspended while the tab is hidden and after a second in which nothing plays, and
// resumed when a voice starts again.
class WebAudio final : public AudioBackend {
public:
    static constexpr int kChannels = 2;
    static constexpr int kBlockFrames = 1024;
    // Seconds without a playing voice after which the context is suspended.
    static constexpr double kIdleSeconds = 1.0;

    WebAudio() = default;
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    bool Open(AudioMixer& mixer) override;
    void Close() override;
    bool IsOpen() const override { return mixer_ != nullptr; }
    // Wakes a context suspended for silence when a voice plays. While the browser keeps the context suspended
    // (no gesture yet, a hidden tab), voices advance with the frames, silently.
    void Update(double unscaledSeconds) override;
    const char* Name() const override { return "webaudio"; }

    // Mixes `frames` interleaved stereo frames for the page's audio node; the buffer lives until the next call.
    const float* Mix(int frames);

    // Web Audio when the browser has it, else the silent backend, with a line in the log.
    static std::unique_ptr<AudioBackend> OpenOrSilent(AudioMixer& mixer);

private:
    AudioMixer* mixer_ = nullptr;
    std::vector<float> buffer_;
    double pendingFrames_ = 0.0;
    double silentFrames_ = 0.0;
};

}  // namespace engine
