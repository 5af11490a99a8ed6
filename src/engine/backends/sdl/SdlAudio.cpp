#include "engine/backends/sdl/SdlAudio.h"

#include <SDL.h>

#include <string>

#include "engine/Log.h"
#include "engine/backends/sdl/AlsaErrorLog.h"

namespace engine {

void SdlAudio::Callback(void* user, Uint8* stream, int length) {
    auto& self = *static_cast<SdlAudio*>(user);
    // The block before this one (the end of the last sound) is with the device already: sleeping here
    // cuts nothing short.
    if (self.silentBlocks_ >= kIdleBlocks) {
        self.asleep_ = true;
        self.mixer_->WaitForVoice();
        self.asleep_ = false;
        self.silentBlocks_ = 0;
    }
    const int frames = length / static_cast<int>(sizeof(int16_t) * kChannels);
    self.mixer_->MixS16(reinterpret_cast<int16_t*>(stream), frames, kChannels);
    self.silentBlocks_ = self.mixer_->ActiveVoiceCount() == 0 ? self.silentBlocks_ + 1 : 0;
}

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = mixer_->OutputRate();
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No format changes allowed: SDL converts to the device's format itself.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    return device_ != 0;
}

bool SdlAudio::Open(AudioMixer& mixer) {
    if (!OpenPaused(mixer)) return false;
    Update(0.0);
    return true;
}

void SdlAudio::Update(double) {
    if (started_ || device_ == 0) return;
    started_ = true;
    SDL_PauseAudioDevice(device_, 0);
}

bool SdlAudio::OpenPaused(AudioMixer& mixer) {
    Close();
    mixer_ = &mixer;
    mixer.HoldWaiters();
    silentBlocks_ = 0;
    // Before SDL opens libasound: its lines on a machine without a sound card go to the log, not stderr.
    AlsaErrorLog::Install();
    subsystemInit_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (subsystemInit_ && OpenDevice()) {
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
        // A device thread asleep in the mixer must wake to see the device closing.
        mixer_->ReleaseWaiters();
        // Waits for a running callback to return, so the mixer is no longer touched afterwards.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (directInit_) SDL_AudioQuit();
    if (subsystemInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    directInit_ = false;
    subsystemInit_ = false;
    started_ = false;
    mixer_ = nullptr;
}

const char* SdlAudio::DriverName() const {
    const char* name = device_ != 0 ? SDL_GetCurrentAudioDriver() : nullptr;
    return name ? name : "";
}

std::future<std::unique_ptr<AudioBackend>> SdlAudio::OpenInBackground(AudioMixer& mixer) {
    return std::async(std::launch::async, [&mixer]() -> std::unique_ptr<AudioBackend> {
        // SDL keeps its error text per thread and frees it only for threads of its own making: this one
        // gives it back before it ends.
        struct ThreadData {
            ~ThreadData() { SDL_TLSCleanup(); }
        } threadData;
        auto sdl = std::make_unique<SdlAudio>();
        if (sdl->OpenPaused(mixer)) return sdl;
        Log::Info("Audio: sound is off for this run (silent backend)");
        return nullptr;
    });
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
