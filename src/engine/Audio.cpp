/*
 * Mixes a fixed set of voices into one mono signal and copies it to each output channel. Play
 * claims a slot and returns a handle; Mix and MixS16 then move the voice through its clip while
 * producing sound, and Advance moves it the same distance in silence. Voices keep plain pointers
 * to their clip and player, so a clip must outlive its active voices, and a player stops its own
 * on destruction. The mixer's mutex guards the voices and also the players' volume, gain, pitch
 * and mute; functions ending in Locked expect the caller to hold it.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace engine {
namespace {

// One sample in 32.32 fixed point: a position holds the sample index in its upper 32 bits and the
// fraction between two samples in its lower 32.
constexpr uint64_t kOne = uint64_t{1} << 32;
constexpr float kSampleScale = 1.0f / 32768.0f;
// Positions times frames can pass 64 bits in one long silent step.
__extension__ typedef unsigned __int128 Wide;

// NaN and infinity become silence here and normal speed in ClampPitch, because std::clamp would
// let NaN through into the mix.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

float ClampPitch(float v) {
    return std::isfinite(v) ? std::clamp(v, AudioMixer::kMinPitch, AudioMixer::kMaxPitch) : 1.0f;
}

// Voice handles pack the slot in the low byte and a per-slot generation above it, so a handle of
// an ended voice never names the voice that later reuses its slot.
uint32_t MakeId(int slot, uint32_t generation) { return (generation << 8) | static_cast<uint32_t>(slot + 1); }

}  // namespace

// The scratch buffer is sized once here, and mixing works through it in chunks of that size. The
// rate must stay above 0, since StepLocked divides by it.
AudioMixer::AudioMixer(int outputRate) : scratch_(kChunkFrames), outputRate_(outputRate > 0 ? outputRate : 44100) {}

void AudioMixer::SetOutputRate(int rate) {
    std::lock_guard lock(mutex_);
    if (rate > 0) outputRate_ = rate;
}

int AudioMixer::OutputRate() const {
    std::lock_guard lock(mutex_);
    return outputRate_;
}

// Takes a free slot if there is one, otherwise the one-shot that started first. Loops are never
// taken over, so -1 means all slots are looping and the new sound is dropped.
int AudioMixer::FindSlotLocked() const {
    int oldestOneShot = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        const Voice& v = voices_[i];
        if (!v.active) return i;
        if (!v.loop && (oldestOneShot < 0 || v.serial < voices_[oldestOneShot].serial)) oldestOneShot = i;
    }
    return oldestOneShot;
}

// Slot 2 in generation 5 has the id 5 * 256 + 3 = 1283. The low byte leads back to slot 2, and
// comparing the whole id rejects a handle from an earlier generation. Id 0 gives slot -1 and so
// nullptr.
AudioMixer::Voice* AudioMixer::FindLocked(VoiceHandle voice) {
    const int slot = static_cast<int>(voice.id & 0xffu) - 1;
    if (slot < 0 || slot >= kMaxVoices) return nullptr;
    Voice& v = voices_[slot];
    return v.active && MakeId(slot, v.generation) == voice.id ? &v : nullptr;
}

const AudioMixer::Voice* AudioMixer::FindLocked(VoiceHandle voice) const {
    return const_cast<AudioMixer*>(this)->FindLocked(voice);
}

// How far a voice moves per output frame. A 22050 Hz clip at pitch 1 on a 44100 Hz output has
// speed 0.5, so the step is half of kOne. The minimum of 1 keeps the voice moving and keeps
// Advance from dividing by zero.
uint64_t AudioMixer::StepLocked(const Voice& voice) const {
    const float playerPitch = voice.player ? voice.player->pitch_ : 1.0f;
    const double speed =
        static_cast<double>(ClampPitch(voice.pitch * playerPitch)) * voice.clip->sampleRate / outputRate_;
    return std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(speed * static_cast<double>(kOne))));
}

float AudioMixer::GainLocked(const Voice& voice) const {
    float gain = voice.volume * masterVolume_;
    if (voice.player) gain *= voice.player->mute_ ? 0.0f : voice.player->volume_ * voice.player->gain_;
    return gain;
}

// Rows fill from the front, so the first null row means the clip has none yet. Once all rows are
// taken, further clips count only in playCount_.
void AudioMixer::CountLocked(const AudioClip& clip) {
    ++playCount_;
    for (ClipCount& c : clipCounts_) {
        if (c.clip == &clip || c.clip == nullptr) {
            c.clip = &clip;
            ++c.count;
            return;
        }
    }
}

VoiceHandle AudioMixer::Play(const AudioClip& clip, const AudioPlayer* player, float volume, float pitch, bool loop) {
    // An empty clip must not become a voice: its end would be 0, and the wrap in MixLocked and
    // Advance takes a remainder by that end.
    if (clip.samples.empty() || clip.sampleRate <= 0) return {};
    std::lock_guard lock(mutex_);
    const int slot = FindSlotLocked();
    if (slot < 0) return {};
    Voice& v = voices_[slot];
    v.clip = &clip;
    v.player = player;
    v.position = 0;
    // Generation 0 is skipped so that no handle id is ever 0 (the invalid handle).
    v.generation = (v.generation + 1) & 0x00ffffffu;
    if (v.generation == 0) v.generation = 1;
    v.serial = nextSerial_++;
    v.volume = Clamp01(volume);
    v.pitch = ClampPitch(pitch);
    v.loop = loop;
    v.active = true;
    // Starting at the full gain keeps the attack of the sound; MixLocked would otherwise ramp up
    // from whatever the slot's previous voice left behind.
    v.appliedGain = GainLocked(v);
    CountLocked(clip);
    // A device asleep while nothing played wakes for this voice (its next block mixes it).
    if (waiters_ > 0) voiceStarted_.notify_all();
    return VoiceHandle{MakeId(slot, v.generation)};
}

// Blocks until a voice is active or ReleaseWaiters has been called. waiters_ changes under the
// mutex and counts only threads that really wait, which is what lets Play skip the notification
// when it is 0.
void AudioMixer::WaitForVoice() {
    std::unique_lock lock(mutex_);
    const auto wake = [this] {
        return waitersReleased_ || std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; });
    };
    if (wake()) return;
    ++waiters_;
    voiceStarted_.wait(lock, wake);
    --waiters_;
}

// The release lasts: later calls of WaitForVoice return at once too, until HoldWaiters is called.
void AudioMixer::ReleaseWaiters() {
    std::lock_guard lock(mutex_);
    waitersReleased_ = true;
    voiceStarted_.notify_all();
}

void AudioMixer::HoldWaiters() {
    std::lock_guard lock(mutex_);
    waitersReleased_ = false;
}

int AudioMixer::Waiters() const {
    std::lock_guard lock(mutex_);
    return waiters_;
}

void AudioMixer::Stop(VoiceHandle voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = FindLocked(voice)) v->active = false;
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) v.active = false;
}

void AudioMixer::StopPlayerLocked(const AudioPlayer* player) {
    for (Voice& v : voices_) {
        if (v.player == player) v.active = false;
    }
}

bool AudioMixer::IsPlaying(VoiceHandle voice) const {
    std::lock_guard lock(mutex_);
    return FindLocked(voice) != nullptr;
}

int AudioMixer::ActiveVoiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = Clamp01(volume);
}

float AudioMixer::MasterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

int AudioMixer::PlayCount() const {
    std::lock_guard lock(mutex_);
    return playCount_;
}

int AudioMixer::PlayCount(const AudioClip& clip) const {
    std::lock_guard lock(mutex_);
    for (const ClipCount& c : clipCounts_) {
        if (c.clip == &clip) return c.count;
    }
    return 0;
}

// Sums every voice into `mono` (frames <= kChunkFrames), resampling by linear interpolation and
// ramping each voice's gain across the chunk so volume changes and mutes do not click.
void AudioMixer::MixLocked(float* mono, int frames) {
    std::fill(mono, mono + frames, 0.0f);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        const int16_t* data = v.clip->samples.data();
        const uint64_t count = v.clip->samples.size();
        const uint64_t end = count << 32;
        const uint64_t step = StepLocked(v);
        const float target = GainLocked(v);
        // The gain is stepped before it is used, so the chunk's last frame lands on the target.
        // Going from 1 to 0 over 4 frames gives 0.75, 0.5, 0.25 and 0.
        const float gainStep = (target - v.appliedGain) / static_cast<float>(frames);
        float gain = v.appliedGain;
        uint64_t pos = v.position;
        for (int i = 0; i < frames; ++i) {
            const uint64_t index = pos >> 32;
            const float frac = static_cast<float>(pos & (kOne - 1)) * (1.0f / static_cast<float>(kOne));
            const float a = data[index];
            // The last sample has no right neighbour: a loop blends into its first sample so the
            // seam is smooth, a one-shot blends towards silence.
            const float b = index + 1 < count ? data[index + 1] : (v.loop ? data[0] : 0.0f);
            gain += gainStep;
            mono[i] += (a + (b - a) * frac) * kSampleScale * gain;
            pos += step;
            if (pos >= end) {
                if (!v.loop) {
                    v.active = false;
                    break;
                }
                // The remainder keeps the fraction, so a loop doesn't drift. It also copes with a
                // step longer than the whole clip, where one subtraction wouldn't be enough.
                pos %= end;
            }
        }
        v.position = pos;
        v.appliedGain = target;
    }
}

template <class Sample>
void AudioMixer::MixInterleaved(Sample* out, int frames, int channels) {
    channels = std::clamp(channels, 1, kMaxChannels);
    std::lock_guard lock(mutex_);
    for (int done = 0; done < frames; done += kChunkFrames) {
        const int n = std::min(kChunkFrames, frames - done);
        MixLocked(scratch_.data(), n);
        Sample* dst = out + static_cast<size_t>(done) * channels;
        for (int i = 0; i < n; ++i) {
            // Voices are summed without scaling, so several loud ones can pass full scale.
            // Clamping first also keeps the 16-bit conversion within -32767 to 32767.
            const float clamped = std::clamp(scratch_[i], -1.0f, 1.0f);
            Sample s;
            if constexpr (std::is_same_v<Sample, float>) {
                s = clamped;
            } else {
                s = static_cast<Sample>(std::lrint(clamped * 32767.0f));
            }
            for (int c = 0; c < channels; ++c) *dst++ = s;
        }
    }
}

void AudioMixer::Mix(float* out, int frames, int channels) { MixInterleaved(out, frames, channels); }

void AudioMixer::MixS16(int16_t* out, int frames, int channels) { MixInterleaved(out, frames, channels); }

void AudioMixer::Advance(int64_t frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        if (!v.active) continue;
        const uint64_t end = static_cast<uint64_t>(v.clip->samples.size()) << 32;
        const uint64_t step = StepLocked(v);
        // Enough frames to reach the end from anywhere: the voice ends (or, looping, wraps).
        const uint64_t framesToEnd = (end - v.position + step - 1) / step;
        if (static_cast<uint64_t>(frames) >= framesToEnd && !v.loop) {
            v.active = false;
            continue;
        }
        const Wide moved = static_cast<Wide>(step) * static_cast<uint64_t>(frames) + v.position;
        v.position = static_cast<uint64_t>(moved % end);
        // Nothing was heard during the step, so the current gain is taken over directly and a
        // later Mix doesn't ramp from an outdated one.
        v.appliedGain = GainLocked(v);
    }
}

// Active voices read the player's pitch and volume through a raw pointer, so they have to end
// before it goes away. Stop locks the mixer's mutex, which means the mixer must outlive its
// players.
AudioPlayer::~AudioPlayer() { Stop(); }

// Restarts the main sound instead of layering it, while one-shots play on. The voice gets volume
// and pitch 1 because the player's own values are applied during mixing, where later changes still
// reach it.
void AudioPlayer::Play() {
    mixer_->Stop(mainVoice_);
    mainVoice_ = clip_ ? mixer_->Play(*clip_, this, 1.0f, 1.0f, loop_) : VoiceHandle{};
}

void AudioPlayer::PlayOneShot(const AudioClip& clip, float volumeScale) {
    mixer_->Play(clip, this, volumeScale, 1.0f, false);
}

// Ends the one-shots of this player as well as its main voice.
void AudioPlayer::Stop() {
    std::lock_guard lock(mixer_->mutex_);
    mixer_->StopPlayerLocked(this);
}

bool AudioPlayer::IsPlaying() const {
    std::lock_guard lock(mixer_->mutex_);
    for (const AudioMixer::Voice& v : mixer_->voices_) {
        if (v.active && v.player == this) return true;
    }
    return false;
}

void AudioPlayer::SetVolume(float volume) {
    std::lock_guard lock(mixer_->mutex_);
    volume_ = Clamp01(volume);
}

void AudioPlayer::SetGain(float gain) {
    std::lock_guard lock(mixer_->mutex_);
    gain_ = Clamp01(gain);
}

void AudioPlayer::SetPitch(float pitch) {
    std::lock_guard lock(mixer_->mutex_);
    pitch_ = ClampPitch(pitch);
}

// Muted voices keep moving through their clips, so unmuting continues where the sound would have
// been by then.
void AudioPlayer::SetMute(bool mute) {
    std::lock_guard lock(mixer_->mutex_);
    mute_ = mute;
}

bool SilentAudioBackend::Open(AudioMixer& mixer) {
    mixer_ = &mixer;
    pendingFrames_ = 0.0;
    return true;
}

void SilentAudioBackend::Update(double unscaledSeconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // times.
    if (!mixer_ || !(unscaledSeconds > 0.0)) return;
    // The fraction of a frame is carried over, so short updates don't lose time. At 44100 Hz,
    // steps of 0.0101 s are 445.41 frames each: the first two advance 445 and the third 446.
    pendingFrames_ += unscaledSeconds * mixer_->OutputRate();
    const double whole = std::floor(pendingFrames_);
    pendingFrames_ -= whole;
    mixer_->Advance(static_cast<int64_t>(whole));
}

}  // namespace engine
