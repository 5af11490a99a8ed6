#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A sound held in memory: mono 16-bit samples at its own sample rate.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;

    float LengthSeconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f;
    }
};

// Names one playing voice; stays valid (and harmless) after the voice has ended.
struct VoiceHandle {
    uint32_t id = 0;
    bool valid() const { return id != 0; }
};

class AudioPlayer;

// Mixes up to kMaxVoices playing clips into an output buffer. Playing, stopping and every player
// setting may be called from the game thread while a device thread mixes; nothing allocates after
// construction.
class AudioMixer {
public:
    static constexpr int kMaxVoices = 32;
    static constexpr int kMaxChannels = 8;
    static constexpr float kMinPitch = 1.0f / 64.0f;
    static constexpr float kMaxPitch = 4.0f;

    explicit AudioMixer(int outputRate = 44100);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The device's rate, set by the backend before it starts pulling.
    void SetOutputRate(int rate);
    int OutputRate() const;

    // Starts a voice. Volume is clamped to [0, 1], pitch (a playback-speed factor) to
    // [kMinPitch, kMaxPitch]. When every voice is busy the oldest one-shot is replaced; a request is
    // dropped (invalid handle) only when all voices loop, or the clip is empty.
    VoiceHandle Play(const AudioClip& clip, const AudioPlayer* player = nullptr, float volume = 1.0f,
                     float pitch = 1.0f, bool loop = false);
    void Stop(VoiceHandle voice);
    void StopAll();
    bool IsPlaying(VoiceHandle voice) const;
    int ActiveVoiceCount() const;

    // For a device thread while nothing plays: blocks until a voice starts or ReleaseWaiters() is called, so
    // the device sleeps instead of being fed silence. Returns at once while a voice plays or waiters are
    // released.
    void WaitForVoice();
    // Makes every WaitForVoice return, now and until HoldWaiters() (a device about to close).
    void ReleaseWaiters();
    void HoldWaiters();
    // Device threads blocked in WaitForVoice now (tests).
    int Waiters() const;

    void SetMasterVolume(float volume);
    float MasterVolume() const;

    // Writes `frames` interleaved frames (every channel gets the same mono mix), clamped to [-1, 1].
    void Mix(float* out, int frames, int channels);
    void MixS16(int16_t* out, int frames, int channels);
    // Moves every voice on by `frames` output frames without producing sound (the silent backend):
    // voices end and loop exactly as they would while mixed.
    void Advance(int64_t frames);

    // Voices started since construction, in total and of one clip (tests and headless runs read these).
    int PlayCount() const;
    int PlayCount(const AudioClip& clip) const;

private:
    friend class AudioPlayer;

    struct Voice {
        const AudioClip* clip = nullptr;
        const AudioPlayer* player = nullptr;
        uint64_t position = 0;  // 32.32 fixed point, in clip samples
        uint32_t generation = 0;
        uint64_t serial = 0;  // start order, for choosing which voice to replace
        float volume = 1.0f;
        float pitch = 1.0f;
        float appliedGain = 0.0f;  // gain reached at the end of the last mixed block
        bool loop = false;
        bool active = false;
    };
    struct ClipCount {
        const AudioClip* clip = nullptr;
        int count = 0;
    };
    static constexpr int kChunkFrames = 512;
    static constexpr int kMaxCountedClips = 64;

    int FindSlotLocked() const;
    Voice* FindLocked(VoiceHandle voice);
    const Voice* FindLocked(VoiceHandle voice) const;
    uint64_t StepLocked(const Voice& voice) const;
    float GainLocked(const Voice& voice) const;
    void CountLocked(const AudioClip& clip);
    void StopPlayerLocked(const AudioPlayer* player);
    void MixLocked(float* mono, int frames);
    template <class Sample>
    void MixInterleaved(Sample* out, int frames, int channels);

    mutable std::mutex mutex_;
    std::condition_variable voiceStarted_;
    bool waitersReleased_ = false;
    int waiters_ = 0;
    std::array<Voice, kMaxVoices> voices_{};
    std::array<ClipCount, kMaxCountedClips> clipCounts_{};
    std::vector<float> scratch_;
    int outputRate_;
    float masterVolume_ = 1.0f;
    uint64_t nextSerial_ = 1;
    int playCount_ = 0;
};

// A source of sound with its own volume, pitch and mute, applied live to every voice it started
// (the music player, the effects player). The mixer must outlive its players.
class AudioPlayer {
public:
    explicit AudioPlayer(AudioMixer& mixer) : mixer_(&mixer) {}
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // The player's own clip, started by Play(); nullptr for none.
    void SetClip(const AudioClip* clip) { clip_ = clip; }
    const AudioClip* Clip() const { return clip_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool Loop() const { return loop_; }

    // Restarts the player's own clip (a previous Play() voice stops; one-shots go on).
    void Play();
    // Plays a clip once over whatever already plays, at volumeScale times the player's volume.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
    // Stops every voice of this player.
    void Stop();
    bool IsPlaying() const;

    void SetVolume(float volume);
    float Volume() const { return volume_; }
    // A second factor on the volume, [0, 1], for ducking and fades: the volume stays what the player set.
    void SetGain(float gain);
    float Gain() const { return gain_; }
    void SetPitch(float pitch);
    float Pitch() const { return pitch_; }
    void SetMute(bool mute);
    bool Mute() const { return mute_; }

private:
    friend class AudioMixer;

    AudioMixer* mixer_;
    const AudioClip* clip_ = nullptr;
    VoiceHandle mainVoice_;
    bool loop_ = false;
    // Written under the mixer's lock: the device thread reads them while mixing.
    float volume_ = 1.0f;
    float gain_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
};

// Where mixed sound goes: a device that pulls from the mixer, or nothing at all.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts feeding the mixer's output to the device; false when no device could be opened.
    virtual bool Open(AudioMixer& mixer) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Called once per frame with unscaled seconds; a backend without a device thread advances here.
    virtual void Update(double /*unscaledSeconds*/) {}
    virtual const char* Name() const = 0;
};

// No device (headless runs, tests, a machine without sound): voices still advance with game time,
// so "is it still playing" answers the same as with a device, and plays are counted.
class SilentAudioBackend final : public AudioBackend {
public:
    bool Open(AudioMixer& mixer) override;
    void Close() override { mixer_ = nullptr; }
    bool IsOpen() const override { return mixer_ != nullptr; }
    void Update(double unscaledSeconds) override;
    const char* Name() const override { return "silent"; }

    // Voices started on the mixer since it was made.
    int PlayedCount() const { return mixer_ ? mixer_->PlayCount() : 0; }

private:
    AudioMixer* mixer_ = nullptr;
    double pendingFrames_ = 0.0;
};

}  // namespace engine
