#pragma once
#include <array>
#include <optional>
#include <string_view>

#include "engine/Audio.h"

namespace engine {

// Every sound effect of the game, by the name the audio manager knows it by.
enum class SoundClip {
    PrepareWinSound,
    WinSound,
    MahjongHit,
    GetCoins,
    Buy,
    Spin,
    TileDrop,
    CollectTilesSound,
    RankItemPopupSound,
    RankItemRollSound,
    PopupSound,
    PixelSound,
    RefuseSound,
    Count
};

// The game's sound effects, synthesised at start-up from small recipes (no audio files): mono
// 16-bit at 44,100 Hz, the same samples on every run.
class SoundBank {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kClipCount = static_cast<int>(SoundClip::Count);

    SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    const AudioClip& Get(SoundClip clip) const;
    // The clip of that name, or nullptr when there is none.
    const AudioClip* Find(std::string_view name) const;

    static std::string_view Name(SoundClip clip);
    static std::optional<SoundClip> FromName(std::string_view name);

private:
    std::array<AudioClip, kClipCount> clips_;
};

}  // namespace engine
