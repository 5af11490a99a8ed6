#pragma once
#include <atomic>
#include <cstdint>
#include <future>
#include <memory>

#include "engine/Audio.h"

namespace engine {

// The sound card through SDL2: a device callback pulls 16-bit stereo from the mixer. Without a
// sound card it opens SDL's dummy driver, which runs the callback at real-time pace. While nothing
// has played for kIdleBlocks device blocks the device thread sleeps in the mixer (no silence is fed,
// so the thread does not wake) until a voice starts: the next block then mixes it.
class SdlAudio final : public AudioBackend {
public:
    static constexpr int kChannels = 2;
    static constexpr int kBufferFrames = 1024;
    // About a quarter of a second of silence at 44.1 kHz before the device sleeps.
    static constexpr int kIdleBlocks = 10;

    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool Open(AudioMixer& mixer) override;
    void Close() override;
    bool IsOpen() const override { return device_ != 0; }
    // Starts a device opened paused (OpenInBackground) on the game's thread.
    void Update(double unscaledSeconds) override;
    const char* Name() const override { return "sdl"; }
    // The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...), or "" while closed.
    const char* DriverName() const;
    // Whether the device thread sleeps now, waiting for a voice.
    bool asleep() const { return asleep_.load(); }

    // A device-backed backend when one opens (the dummy driver counts), else the silent backend,
    // with an error line in the log.
    static std::unique_ptr<AudioBackend> OpenOrSilent(AudioMixer& mixer);
    // The same on a thread of its own (probing the drivers takes about a tenth of a second where there is
    // no sound card): the device is opened paused and starts on its first Update.
    static std::future<std::unique_ptr<AudioBackend>> OpenInBackground(AudioMixer& mixer);

private:
    bool OpenDevice();
    bool OpenPaused(AudioMixer& mixer);
    static void Callback(void* user, std::uint8_t* stream, int length);

    AudioMixer* mixer_ = nullptr;
    uint32_t device_ = 0;
    bool started_ = false;
    // How the audio subsystem was started, so Close undoes exactly that.
    bool subsystemInit_ = false;
    bool directInit_ = false;
    // Device blocks in a row in which nothing played (the device thread's own count).
    int silentBlocks_ = 0;
    std::atomic<bool> asleep_{false};
};

}  // namespace engine
