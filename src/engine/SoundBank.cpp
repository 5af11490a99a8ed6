#include "engine/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

namespace engine {
namespace {

constexpr float kRate = static_cast<float>(SoundBank::kSampleRate);
constexpr float kTwoPi = 6.28318530717958647692f;

constexpr std::array<std::string_view, SoundBank::kClipCount> kNames = {
    "PrepareWinSound", "WinSound",          "MahjongHit",         "GetCoins",          "Buy",        "Spin",
    "TileDrop",        "CollectTilesSound", "RankItemPopupSound", "RankItemRollSound", "PopupSound", "PixelSound",
    "RefuseSound",
};

// One component of a tone: frequency ratio to the fundamental, amplitude, and how fast it dies
// relative to the note's decay (higher modes of struck things die sooner).
struct Partial {
    float ratio;
    float amp;
    float decayScale;
};

constexpr Partial kSine[] = {{1.0f, 1.0f, 1.0f}};
// Modes of a free bar: a struck wooden block or tile.
constexpr Partial kWood[] = {{1.0f, 1.0f, 1.0f}, {2.76f, 0.45f, 0.5f}, {5.40f, 0.18f, 0.3f}, {8.93f, 0.06f, 0.2f}};
// Thin metal: the same bar modes, ringing longer.
constexpr Partial kCoin[] = {{1.0f, 1.0f, 1.0f}, {2.76f, 0.55f, 0.7f}, {5.40f, 0.3f, 0.5f}, {8.93f, 0.12f, 0.35f}};
// A soft electric-piano bell.
constexpr Partial kBell[] = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.3f, 0.7f}, {3.0f, 0.1f, 0.5f}, {4.0f, 0.05f, 0.3f}};
// A mellow brass-like stack of harmonics.
constexpr Partial kBrass[] = {{1.0f, 1.0f, 1.0f},  {2.0f, 0.55f, 1.0f}, {3.0f, 0.35f, 0.9f}, {4.0f, 0.22f, 0.8f},
                              {5.0f, 0.14f, 0.7f}, {6.0f, 0.08f, 0.6f}, {7.0f, 0.05f, 0.5f}};
// A square wave with only its first odd harmonics: chiptune colour without aliasing.
constexpr Partial kSoftSquare[] = {{1.0f, 1.0f, 1.0f}, {3.0f, 0.33f, 1.0f}, {5.0f, 0.2f, 1.0f}, {7.0f, 0.14f, 1.0f}};
// A tone with a little octave on top, for pitch sweeps.
constexpr Partial kSweep[] = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.18f, 1.0f}};

struct Tone {
    float start = 0.0f;
    float length = 0.2f;
    float freq = 440.0f;
    float freqEnd = 0.0f;  // 0: no sweep; otherwise an exponential glide to it over the length
    float amp = 1.0f;
    float attack = 0.004f;
    float decay = 0.0f;  // exponential time constant in seconds; 0 holds the level
    float release = 0.01f;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the frequency
    std::span<const Partial> partials = kSine;
};

struct Noise {
    float start = 0.0f;
    float length = 0.1f;
    float amp = 1.0f;
    // Band-pass centre: glides start -> peak (at peakAt of the length) -> end.
    float cutoffStart = 1000.0f;
    float cutoffPeak = 1000.0f;
    float cutoffEnd = 1000.0f;
    float peakAt = 0.5f;
    float damping = 0.7f;  // band width; lower is narrower
    float attack = 0.001f;
    float decay = 0.0f;  // 0: a smooth swell and fade over the whole length
};

// sin(2 pi x) for x in [0, 1), from a table: synthesis calls it millions of times at start-up.
float Sine(double x) {
    constexpr int kSize = 4096;
    static const std::array<float, kSize + 1> table = [] {
        std::array<float, kSize + 1> t{};
        for (int i = 0; i <= kSize; ++i) t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSize));
        return t;
    }();
    const double scaled = x * kSize;
    const int index = static_cast<int>(scaled);
    const float frac = static_cast<float>(scaled - index);
    return table[index] + (table[index + 1] - table[index]) * frac;
}

// A mono float buffer that recipes add notes and noise into, finished into a 16-bit clip.
class Synth {
public:
    explicit Synth(float seconds, float rate = kRate)
        : rate_(rate), buffer_(static_cast<size_t>(seconds * rate + 0.5f), 0.0f) {}

    void Add(const Tone& t) {
        const auto [first, count] = Span(t.start, t.length);
        // Glides and decays advance by a constant factor per sample.
        const double glide =
            t.freqEnd > 0.0f ? std::pow(static_cast<double>(t.freqEnd) / t.freq, 1.0 / (t.length * rate_)) : 1.0;
        std::array<float, 8> level{};
        std::array<float, 8> fall{};
        const size_t partials = std::min(t.partials.size(), level.size());
        for (size_t p = 0; p < partials; ++p) {
            level[p] = t.partials[p].amp;
            fall[p] = t.decay > 0.0f ? std::exp(-1.0f / (t.decay * t.partials[p].decayScale * rate_)) : 1.0f;
        }
        std::array<double, 8> phase{};  // in cycles
        double baseFreq = t.freq;
        for (size_t i = 0; i < count; ++i) {
            const float time = static_cast<float>(i) / rate_;
            double freq = baseFreq;
            if (t.vibratoHz > 0.0f) freq *= 1.0f + t.vibratoDepth * std::sin(kTwoPi * t.vibratoHz * time);
            baseFreq *= glide;
            float s = 0.0f;
            for (size_t p = 0; p < partials; ++p) {
                const double step = freq * t.partials[p].ratio / rate_;
                if (step < 0.5) s += level[p] * Sine(phase[p]);
                // Wrapped only when it passes a whole cycle: the floor is the slow part.
                phase[p] += step;
                if (phase[p] >= 1.0) phase[p] -= std::floor(phase[p]);
                level[p] *= fall[p];
            }
            buffer_[first + i] += t.amp * Envelope(time, t.length, t.attack, t.release) * s;
        }
    }

    void Add(const Noise& n) {
        const auto [first, count] = Span(n.start, n.length);
        float low = 0.0f;
        float band = 0.0f;
        float f = 0.0f;
        for (size_t i = 0; i < count; ++i) {
            const float time = static_cast<float>(i) / rate_;
            const float u = time / n.length;
            // The filter centre moves slowly enough to be recomputed every 16 samples.
            if (i % 16 == 0) {
                const float cutoff = u < n.peakAt
                                         ? Glide(n.cutoffStart, n.cutoffPeak, u / n.peakAt)
                                         : Glide(n.cutoffPeak, n.cutoffEnd, (u - n.peakAt) / (1.0f - n.peakAt));
                f = 2.0f * std::sin(kTwoPi * 0.5f * std::min(cutoff, rate_ / 6.0f) / rate_);
            }
            // Chamberlin state-variable filter, band-pass output.
            const float high = NextNoise() - low - n.damping * band;
            band += f * high;
            low += f * band;
            float env;
            if (n.decay > 0.0f) {
                env = Envelope(time, n.length, n.attack, 0.002f) * std::exp(-time / n.decay);
            } else {
                const float swell = std::sin(0.5f * kTwoPi * u);
                env = swell * swell;
            }
            buffer_[first + i] += n.amp * env * band;
        }
    }

    // A feedback echo: a touch of room for the longer melodic sounds.
    void Echo(float delaySeconds, float feedback) {
        const auto delay = static_cast<size_t>(delaySeconds * rate_);
        for (size_t i = delay; i < buffer_.size(); ++i) buffer_[i] += feedback * buffer_[i - delay];
    }

    // Fades the ends so the clip starts and stops without a click, scales it to `peak` of full
    // scale and rounds it to 16 bits.
    AudioClip Finish(SoundClip id, float peak) {
        const size_t n = buffer_.size();
        const size_t fadeIn = std::min(n, static_cast<size_t>(0.001f * rate_));
        const size_t fadeOut = std::min(n, static_cast<size_t>(0.006f * rate_));
        for (size_t i = 0; i < fadeIn; ++i) buffer_[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
        for (size_t i = 0; i < fadeOut; ++i) buffer_[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(fadeOut);
        return Round(kNames[static_cast<int>(id)], peak);
    }

    // A loop of `seconds`: what rang on past its end (the buffer beyond it) is added back onto its start, so
    // the last bar's tails run into the first bar of the next pass and the seam cannot be heard. No fades.
    AudioClip FinishLoop(std::string_view name, float seconds, float peak) {
        const size_t n = std::min(buffer_.size(), static_cast<size_t>(seconds * rate_ + 0.5f));
        for (size_t i = n; i < buffer_.size() && n > 0; ++i) buffer_[i % n] += buffer_[i];
        buffer_.resize(n);
        return Round(name, peak);
    }

private:
    // Scales the buffer to `peak` of full scale and rounds it to 16 bits.
    AudioClip Round(std::string_view name, float peak) const {
        float maxAbs = 0.0f;
        for (float s : buffer_) maxAbs = std::max(maxAbs, std::fabs(s));
        const float scale = maxAbs > 0.0f ? peak * 32767.0f / maxAbs : 0.0f;
        AudioClip clip;
        clip.name.assign(name);
        clip.sampleRate = static_cast<int>(rate_);
        clip.samples.resize(buffer_.size());
        for (size_t i = 0; i < buffer_.size(); ++i)
            clip.samples[i] = static_cast<int16_t>(std::lrint(buffer_[i] * scale));
        return clip;
    }

    struct Range {
        size_t first;
        size_t count;
    };
    Range Span(float start, float length) const {
        const size_t first = std::min(buffer_.size(), static_cast<size_t>(start * rate_ + 0.5f));
        const size_t count = std::min(buffer_.size() - first, static_cast<size_t>(length * rate_ + 0.5f));
        return {first, count};
    }
    static float Envelope(float time, float length, float attack, float release) {
        float env = attack > 0.0f ? std::min(1.0f, time / attack) : 1.0f;
        if (release > 0.0f) env *= std::clamp((length - time) / release, 0.0f, 1.0f);
        return env;
    }
    static float Glide(float from, float to, float u) { return from * std::pow(to / from, std::clamp(u, 0.0f, 1.0f)); }
    // xorshift32: the same noise on every run.
    float NextNoise() {
        noise_ ^= noise_ << 13;
        noise_ ^= noise_ >> 17;
        noise_ ^= noise_ << 5;
        return static_cast<float>(noise_) * (2.0f / 4294967295.0f) - 1.0f;
    }

    float rate_;
    std::vector<float> buffer_;
    uint32_t noise_ = 0x9E3779B9u;
};

// A tile striking the column: a short wooden knock, then a faint rebound.
AudioClip MakeMahjongHit() {
    Synth s(0.22f);
    s.Add(Noise{
        .length = 0.012f, .amp = 0.5f, .cutoffStart = 3500, .cutoffPeak = 3500, .cutoffEnd = 3500, .decay = 0.003f});
    s.Add(Tone{.length = 0.2f, .freq = 820, .attack = 0.0008f, .decay = 0.035f, .partials = kWood});
    s.Add(Tone{.length = 0.08f, .freq = 300, .amp = 0.25f, .attack = 0.001f, .decay = 0.02f});
    s.Add(Tone{.start = 0.028f,
               .length = 0.15f,
               .freq = 860,
               .amp = 0.3f,
               .attack = 0.0008f,
               .decay = 0.02f,
               .partials = kWood});
    return s.Finish(SoundClip::MahjongHit, 0.6f);
}

// The current tile landing on the table: a low thud with a click on top.
AudioClip MakeTileDrop() {
    Synth s(0.2f);
    s.Add(Tone{.length = 0.19f, .freq = 180, .freqEnd = 110, .attack = 0.001f, .decay = 0.05f});
    s.Add(Tone{.length = 0.1f, .freq = 1500, .amp = 0.45f, .attack = 0.0005f, .decay = 0.012f, .partials = kWood});
    s.Add(Noise{
        .length = 0.02f, .amp = 0.4f, .cutoffStart = 1200, .cutoffPeak = 1200, .cutoffEnd = 1200, .decay = 0.008f});
    return s.Finish(SoundClip::TileDrop, 0.7f);
}

// The turn arrow sweeping past: a band of air rising and falling.
AudioClip MakeSpin() {
    Synth s(0.32f);
    s.Add(Noise{
        .length = 0.32f, .cutoffStart = 500, .cutoffPeak = 2200, .cutoffEnd = 800, .peakAt = 0.45f, .damping = 0.5f});
    return s.Finish(SoundClip::Spin, 0.45f);
}

// A handful of coins: bright metallic pings, each with a tiny tick.
AudioClip MakeGetCoins() {
    constexpr float kTimes[] = {0.0f, 0.06f, 0.12f, 0.19f, 0.27f, 0.36f};
    constexpr float kFreqs[] = {1568, 2093, 1760, 2349, 1976, 2637};
    constexpr float kAmps[] = {1.0f, 0.8f, 0.9f, 0.75f, 0.85f, 0.7f};
    Synth s(0.9f);
    for (int i = 0; i < 6; ++i) {
        s.Add(Noise{.start = kTimes[i],
                    .length = 0.006f,
                    .amp = 0.25f,
                    .cutoffStart = 6000,
                    .cutoffPeak = 6000,
                    .cutoffEnd = 6000,
                    .decay = 0.002f});
        s.Add(Tone{.start = kTimes[i],
                   .length = 0.5f,
                   .freq = kFreqs[i],
                   .amp = kAmps[i],
                   .attack = 0.001f,
                   .decay = 0.12f + 0.015f * static_cast<float>(i),
                   .partials = kCoin});
    }
    s.Echo(0.045f, 0.25f);
    return s.Finish(SoundClip::GetCoins, 0.7f);
}

// A purchase: a quick "ka" and two rising bells with a coin shimmer.
AudioClip MakeBuy() {
    Synth s(0.9f);
    s.Add(Noise{.length = 0.035f,
                .amp = 0.6f,
                .cutoffStart = 2500,
                .cutoffPeak = 2500,
                .cutoffEnd = 2500,
                .damping = 0.6f,
                .decay = 0.01f});
    s.Add(Tone{
        .start = 0.03f, .length = 0.3f, .freq = 988, .amp = 0.7f, .attack = 0.002f, .decay = 0.12f, .partials = kBell});
    s.Add(Tone{.start = 0.11f, .length = 0.78f, .freq = 1319, .attack = 0.002f, .decay = 0.35f, .partials = kBell});
    s.Add(Tone{
        .start = 0.11f, .length = 0.6f, .freq = 2637, .amp = 0.3f, .attack = 0.001f, .decay = 0.2f, .partials = kCoin});
    s.Add(Tone{.start = 0.14f,
               .length = 0.5f,
               .freq = 3951,
               .amp = 0.2f,
               .attack = 0.001f,
               .decay = 0.15f,
               .partials = kCoin});
    return s.Finish(SoundClip::Buy, 0.75f);
}

// The victory fanfare: a rising call in C major that settles on a held chord.
AudioClip MakeWinSound() {
    struct Note {
        float start, length, freq;
    };
    constexpr Note kCall[] = {{0.00f, 0.13f, 392}, {0.14f, 0.13f, 523}, {0.28f, 0.13f, 659},
                              {0.42f, 0.30f, 784}, {0.74f, 0.12f, 659}, {0.88f, 0.15f, 784}};
    constexpr float kChord[] = {523, 659, 784, 1047};
    Synth s(2.1f);
    for (const Note& n : kCall) {
        s.Add(Tone{.start = n.start,
                   .length = n.length,
                   .freq = n.freq,
                   .amp = 0.8f,
                   .attack = 0.015f,
                   .release = 0.03f,
                   .vibratoHz = 5.5f,
                   .vibratoDepth = 0.003f,
                   .partials = kBrass});
    }
    for (float f : kChord) {
        s.Add(Tone{.start = 1.05f,
                   .length = 1.0f,
                   .freq = f,
                   .amp = 0.45f,
                   .attack = 0.02f,
                   .decay = 0.7f,
                   .release = 0.15f,
                   .vibratoHz = 5.0f,
                   .vibratoDepth = 0.004f,
                   .partials = kBrass});
    }
    s.Add(Tone{
        .start = 1.05f, .length = 1.0f, .freq = 131, .amp = 0.5f, .attack = 0.01f, .decay = 0.5f, .release = 0.15f});
    s.Add(Tone{
        .start = 1.05f, .length = 1.0f, .freq = 262, .amp = 0.3f, .attack = 0.01f, .decay = 0.5f, .release = 0.15f});
    s.Echo(0.09f, 0.2f);
    return s.Finish(SoundClip::WinSound, 0.85f);
}

// Before the result: a rising arpeggio of bells over a swelling breath.
AudioClip MakePrepareWinSound() {
    constexpr float kFreqs[] = {523, 659, 784, 1047, 1319, 1568};
    Synth s(1.0f);
    s.Add(Noise{
        .length = 0.45f, .amp = 0.15f, .cutoffStart = 800, .cutoffPeak = 4000, .cutoffEnd = 4000, .peakAt = 0.9f});
    for (int i = 0; i < 6; ++i) {
        s.Add(Tone{.start = 0.07f * static_cast<float>(i),
                   .length = 0.55f,
                   .freq = kFreqs[i],
                   .amp = 0.6f + 0.08f * static_cast<float>(i),
                   .attack = 0.003f,
                   .decay = 0.25f,
                   .release = 0.05f,
                   .partials = kBell});
    }
    s.Echo(0.07f, 0.3f);
    return s.Finish(SoundClip::PrepareWinSound, 0.75f);
}

// The tiles flying off the table: a run of wooden plinks climbing in whole tones, with air behind.
AudioClip MakeCollectTilesSound() {
    Synth s(1.15f);
    s.Add(
        Noise{.length = 0.9f, .amp = 0.15f, .cutoffStart = 600, .cutoffPeak = 3000, .cutoffEnd = 2000, .peakAt = 0.7f});
    for (int i = 0; i < 10; ++i) {
        const float fi = static_cast<float>(i);
        s.Add(Tone{.start = 0.09f * fi,
                   .length = 0.2f,
                   .freq = 700.0f * std::exp2(2.0f * fi / 12.0f),
                   .amp = 0.6f + 0.03f * fi,
                   .attack = 0.0008f,
                   .decay = 0.03f,
                   .partials = kWood});
    }
    s.Add(Tone{
        .start = 0.9f, .length = 0.25f, .freq = 2093, .amp = 0.4f, .attack = 0.002f, .decay = 0.1f, .partials = kBell});
    return s.Finish(SoundClip::CollectTilesSound, 0.65f);
}

// The rank table starting to roll: a rising pop and two answering bells.
AudioClip MakeRankItemPopupSound() {
    Synth s(0.45f);
    s.Add(Tone{.length = 0.14f,
               .freq = 260,
               .freqEnd = 900,
               .amp = 0.8f,
               .attack = 0.005f,
               .release = 0.03f,
               .partials = kSweep});
    s.Add(Tone{
        .start = 0.1f, .length = 0.3f, .freq = 1319, .amp = 0.6f, .attack = 0.002f, .decay = 0.15f, .partials = kBell});
    s.Add(Tone{.start = 0.16f,
               .length = 0.29f,
               .freq = 1760,
               .amp = 0.5f,
               .attack = 0.002f,
               .decay = 0.15f,
               .partials = kBell});
    return s.Finish(SoundClip::RankItemPopupSound, 0.7f);
}

// One step of the rolling rank number: a tiny high tick (it repeats quickly).
AudioClip MakeRankItemRollSound() {
    Synth s(0.06f);
    s.Add(Tone{.length = 0.06f, .freq = 2200, .attack = 0.0005f, .decay = 0.008f, .partials = kWood});
    s.Add(Noise{
        .length = 0.004f, .amp = 0.4f, .cutoffStart = 5000, .cutoffPeak = 5000, .cutoffEnd = 5000, .decay = 0.0015f});
    return s.Finish(SoundClip::RankItemRollSound, 0.5f);
}

// A panel appearing: an upward bloop with a small bell.
AudioClip MakePopupSound() {
    Synth s(0.35f);
    s.Add(Tone{.length = 0.09f,
               .freq = 380,
               .freqEnd = 1050,
               .amp = 0.9f,
               .attack = 0.003f,
               .release = 0.02f,
               .partials = kSweep});
    s.Add(Tone{.start = 0.07f,
               .length = 0.28f,
               .freq = 1568,
               .amp = 0.4f,
               .attack = 0.002f,
               .decay = 0.09f,
               .partials = kBell});
    return s.Finish(SoundClip::PopupSound, 0.65f);
}

// A voxel block snapping into place: a two-note chiptune blip.
AudioClip MakePixelSound() {
    Synth s(0.16f);
    s.Add(Tone{.length = 0.055f, .freq = 880, .attack = 0.002f, .release = 0.01f, .partials = kSoftSquare});
    s.Add(Tone{.start = 0.06f,
               .length = 0.095f,
               .freq = 1319,
               .attack = 0.002f,
               .decay = 0.06f,
               .release = 0.01f,
               .partials = kSoftSquare});
    return s.Finish(SoundClip::PixelSound, 0.5f);
}

// A tap the table cannot take: two soft, low wooden knocks falling a fourth, muffled and short.
AudioClip MakeRefuseSound() {
    Synth s(0.2f);
    s.Add(Tone{.length = 0.09f, .freq = 392, .attack = 0.002f, .decay = 0.03f, .release = 0.01f, .partials = kWood});
    s.Add(Tone{.start = 0.085f,
               .length = 0.11f,
               .freq = 294,
               .amp = 0.85f,
               .attack = 0.002f,
               .decay = 0.035f,
               .release = 0.015f,
               .partials = kWood});
    return s.Finish(SoundClip::RefuseSound, 0.42f);
}

// --- Music: soft loops for the table and the voxel-art scene ---

// Music needs no more than this: half the effects' rate halves the synthesis and the memory.
constexpr float kMusicRate = static_cast<float>(SoundBank::kMusicSampleRate);

float Midi(int note) { return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f); }

// A warm pad: the fundamental and two quiet harmonics.
constexpr Partial kPad[] = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.22f, 1.0f}, {3.0f, 0.06f, 1.0f}};
// A round bass: a sine with a touch of octave.
constexpr Partial kBass[] = {{1.0f, 1.0f, 1.0f}, {2.0f, 0.15f, 0.6f}};

struct Bar {
    std::array<int, 4> chord;  // MIDI notes, lowest first; 0 for none
    int bass;
    // Arpeggio steps as indices into the chord (an octave up), one per eighth; -1 rests.
    std::array<int, 8> arpeggio;
};

// Eight bars at `bpm` in 4/4: a held pad per chord, the bass on beats 1 and 3, an arpeggio of eighths in
// `lead`'s colour. Everything is added with its tail and folded back onto the start as a loop.
AudioClip MakeLoop(std::string_view name, float bpm, std::span<const Bar> bars, std::span<const Partial> lead,
                   float leadDecay, float leadAmp, float padAmp, float peak) {
    const float beat = 60.0f / bpm;
    const float bar = 4.0f * beat;
    const float loop = bar * static_cast<float>(bars.size());
    Synth s(loop + 2.5f, kMusicRate);
    for (size_t b = 0; b < bars.size(); ++b) {
        const Bar& in = bars[b];
        const float at = bar * static_cast<float>(b);
        for (int note : in.chord) {
            if (note <= 0) continue;
            s.Add(Tone{.start = at,
                       .length = bar + 0.9f,
                       .freq = Midi(note),
                       .amp = padAmp,
                       .attack = 0.45f,
                       .release = 1.1f,
                       .partials = kPad});
        }
        s.Add(Tone{.start = at,
                   .length = 2.0f * beat,
                   .freq = Midi(in.bass),
                   .amp = 0.36f,
                   .attack = 0.02f,
                   .decay = 1.2f,
                   .release = 0.25f,
                   .partials = kBass});
        s.Add(Tone{.start = at + 2.0f * beat,
                   .length = 2.0f * beat,
                   .freq = Midi(in.bass + 7),
                   .amp = 0.22f,
                   .attack = 0.02f,
                   .decay = 1.0f,
                   .release = 0.25f,
                   .partials = kBass});
        for (size_t step = 0; step < in.arpeggio.size(); ++step) {
            const int index = in.arpeggio[step];
            if (index < 0 || in.chord[static_cast<size_t>(index)] <= 0) continue;
            // Off-beats a little softer: the pattern breathes.
            const float amp = leadAmp * (step % 2 == 0 ? 1.0f : 0.7f);
            s.Add(Tone{.start = at + 0.5f * beat * static_cast<float>(step),
                       .length = 1.2f,
                       .freq = Midi(in.chord[static_cast<size_t>(index)] + 12),
                       .amp = amp,
                       .attack = 0.006f,
                       .decay = leadDecay,
                       .release = 0.3f,
                       .partials = lead});
        }
    }
    s.Echo(0.75f * beat, 0.22f);
    return s.FinishLoop(name, loop, peak);
}

// The table: a slow, warm round of four-note chords in C with an electric-piano arpeggio, 80 beats a minute.
AudioClip MakeTableMusic() {
    constexpr int R = -1;
    static constexpr Bar kBars[] = {
        {{48, 52, 55, 59}, 36, {0, R, 2, 1, 3, R, 2, R}},  // Cmaj7
        {{45, 52, 55, 60}, 33, {0, R, 1, 2, 3, R, 1, R}},  // Am7
        {{50, 53, 57, 60}, 38, {0, R, 2, 1, 3, R, 2, 1}},  // Dm7
        {{43, 50, 53, 55}, 31, {1, R, 3, R, 2, R, R, R}},  // G7
        {{48, 52, 55, 59}, 36, {0, R, 2, 1, 3, R, 2, R}},  // Cmaj7
        {{40, 47, 50, 55}, 28, {1, R, 2, 3, 2, R, 1, R}},  // Em7
        {{41, 48, 52, 57}, 29, {0, R, 2, 1, 3, R, 2, 3}},  // Fmaj7
        {{43, 50, 52, 55}, 31, {3, R, 2, R, 1, R, R, R}},  // G6
    };
    return MakeLoop("TableMusic", 80.0f, kBars, kBell, 0.45f, 0.34f, 0.15f, 0.3f);
}

// The voxel-art scene: a lighter round in F with soft square-wave plucks, 96 beats a minute.
AudioClip MakeVoxelArtMusic() {
    constexpr int R = -1;
    static constexpr Bar kBars[] = {
        {{53, 57, 60, 65}, 41, {0, 2, 1, 3, 2, R, 1, R}},  // F
        {{50, 57, 62, 65}, 38, {0, 1, 2, R, 3, 2, R, R}},  // Dm
        {{46, 53, 58, 62}, 34, {0, 2, 1, 3, 2, R, 3, R}},  // Bb
        {{48, 55, 60, 64}, 36, {3, R, 2, R, 1, 2, 0, R}},  // C
        {{53, 57, 60, 65}, 41, {0, 2, 1, 3, 2, R, 1, R}},  // F
        {{45, 52, 57, 60}, 33, {0, 1, 2, 3, 2, R, 1, R}},  // Am
        {{46, 53, 58, 62}, 34, {0, 2, 1, 3, 2, 1, 3, R}},  // Bb
        {{48, 55, 58, 64}, 36, {3, 2, 1, R, 0, R, R, R}},  // C7
    };
    return MakeLoop("VoxelArtMusic", 96.0f, kBars, kSoftSquare, 0.16f, 0.24f, 0.1f, 0.28f);
}

constexpr std::array<AudioClip (*)(), SoundBank::kMusicCount> kMusicRecipes = {MakeTableMusic, MakeVoxelArtMusic};

// In the order of SoundClip.
constexpr std::array<AudioClip (*)(), SoundBank::kClipCount> kRecipes = {
    MakePrepareWinSound,
    MakeWinSound,
    MakeMahjongHit,
    MakeGetCoins,
    MakeBuy,
    MakeSpin,
    MakeTileDrop,
    MakeCollectTilesSound,
    MakeRankItemPopupSound,
    MakeRankItemRollSound,
    MakePopupSound,
    MakePixelSound,
    MakeRefuseSound,
};

}  // namespace

SoundBank::SoundBank() {
    for (int i = 0; i < kClipCount; ++i) clips_[i] = kRecipes[i]();
}

const AudioClip& SoundBank::Music(MusicPiece piece) const {
    const int index = std::clamp(static_cast<int>(piece), 0, kMusicCount - 1);
    std::call_once(music_[index].rendered, [&] { music_[index].clip = kMusicRecipes[index](); });
    return music_[index].clip;
}

bool SoundBank::MusicRendered(MusicPiece piece) const {
    const int index = std::clamp(static_cast<int>(piece), 0, kMusicCount - 1);
    return !music_[index].clip.samples.empty();
}

const AudioClip& SoundBank::Get(SoundClip clip) const {
    const int index = std::clamp(static_cast<int>(clip), 0, kClipCount - 1);
    return clips_[index];
}

const AudioClip* SoundBank::Find(std::string_view name) const {
    const std::optional<SoundClip> clip = FromName(name);
    return clip ? &Get(*clip) : nullptr;
}

std::string_view SoundBank::Name(SoundClip clip) {
    const int index = static_cast<int>(clip);
    return index >= 0 && index < kClipCount ? kNames[index] : std::string_view{};
}

std::optional<SoundClip> SoundBank::FromName(std::string_view name) {
    for (int i = 0; i < kClipCount; ++i) {
        if (kNames[i] == name) return static_cast<SoundClip>(i);
    }
    return std::nullopt;
}

}  // namespace engine
