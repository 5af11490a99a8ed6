#pragma once
#include <cstdint>
#include <memory>

#include "engine/Audio.h"

namespace engine {

// The sound card through SDL2: a device callback pulls 16-bit stereo from the mixer. Without a
// sound card it opens SDL's dummy driver, which runs the callback at real-time pace.
class SdlAudio final : public AudioBackend {
public:
    static constexpr int kChannels = 2;
    static constexpr int kBufferFrames = 1024;

    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Open(AudioMixer& mixer) override;
    void Close() override;
    bool IsOpen() const override { return device_ != 0; }
    const char* Name() const override { return "sdl"; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...), or "" while closed.
    const char* DriverName() const;

    // A device-backed backend when one opens (the dummy driver counts), else the silent backend,
    // with an error line in the log.
    static std::unique_ptr<AudioBackend> OpenOrSilent(AudioMixer& mixer);

private:
    bool OpenDevice();

    AudioMixer* mixer_ = nullptr;
    uint32_t device_ = 0;
    // How the audio subsystem was started, so Close undoes exactly that.
    bool subsystemInit_ = false;
    bool directInit_ = false;
};

}  // namespace engine
