#include "engine/backends/sdl/SdlAudio.h"

#include <SDL.h>

#include <string>

#include "engine/Log.h"
#include "engine/backends/sdl/AlsaErrorLog.h"

namespace engine {
namespace {

void Callback(void* user, Uint8* stream, int length) {
    const int frames = length / static_cast<int>(sizeof(int16_t) * SdlAudio::kChannels);
    static_cast<AudioMixer*>(user)->MixS16(reinterpret_cast<int16_t*>(stream), frames, SdlAudio::kChannels);
}

}  // namespace

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = mixer_->OutputRate();
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = Callback;
    want.userdata = mixer_;
    SDL_AudioSpec have{};
    // No format changes allowed: SDL converts to the device's format itself.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return device_ != 0;
}

bool SdlAudio::Open(AudioMixer& mixer) {
    Close();
    mixer_ = &mixer;
    // Before SDL opens libasound: its lines on a machine without a sound card go to the log, not stderr.
    AlsaErrorLog::Install();
    subsystemInit_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystemInit_ && OpenDevice()) {
        SDL_PauseAudioDevice(device_, 0);
        Log::Info(std::string("Audio: playing through SDL driver ") + DriverName());
        return true;
    }
    Log::Info(std::string("Audio: no sound device (") + SDL_GetError() + "), trying the dummy driver");
    // SDL_AudioInit restarts the audio subsystem on another driver; the subsystem's init count,
    // if it was taken, stays with us and SDL_QuitSubSystem later shuts it down.
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") == 0) {
        directInit_ = !subsystemInit_;
        if (OpenDevice()) {
            SDL_PauseAudioDevice(device_, 0);
            Log::Info("Audio: playing through SDL driver dummy");
            return true;
        }
    }
    Log::Error(std::string("Audio: cannot open an SDL audio device (") + SDL_GetError() + ")");
    Close();
    return false;
}

void SdlAudio::Close() {
    if (device_ != 0) {
        // Waits for a running callback to return, so the mixer is no longer touched afterwards.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (directInit_) SDL_AudioQuit();
    if (subsystemInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    directInit_ = false;
    subsystemInit_ = false;
    mixer_ = nullptr;
}

const char* SdlAudio::DriverName() const {
    const char* name = device_ != 0 ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

std::unique_ptr<AudioBackend> SdlAudio::OpenOrSilent(AudioMixer& mixer) {
    auto sdl = std::make_unique<SdlAudio>();
    if (sdl->Open(mixer)) return sdl;
    Log::Info("Audio: sound is off for this run (silent backend)");
    auto silent = std::make_unique<SilentAudioBackend>();
    silent->Open(mixer);
    return silent;
}

}  // namespace engine
