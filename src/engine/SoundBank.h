#pragma once
#include <array>
#include <mutex>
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

// The game's music: soft loops, one for the table and one for the voxel-art scene.
enum class MusicPiece { Table, VoxelArt, Count };

// The game's sound effects, synthesised at start-up from small recipes (no audio files): mono
// 16-bit at 44,100 Hz, the same samples on every run. The music is synthesised the same way, once, the
// first time a piece is asked for (mono 16-bit at 22,050 Hz, seamless loops).
class SoundBank {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kMusicSampleRate = 22050;
    static constexpr int kClipCount = static_cast<int>(SoundClip::Count);
    static constexpr int kMusicCount = static_cast<int>(MusicPiece::Count);

    SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    const AudioClip& Get(SoundClip clip) const;
    // The loop of a piece, rendered on the first call (some tens of milliseconds) and kept.
    const AudioClip& Music(MusicPiece piece) const;
    bool MusicRendered(MusicPiece piece) const;
    // The clip of that name, or nullptr when there is none.
    const AudioClip* Find(std::string_view name) const;

    static std::string_view Name(SoundClip clip);
    static std::optional<SoundClip> FromName(std::string_view name);

private:
    struct LazyClip {
        std::once_flag rendered;
        AudioClip clip;
    };
    std::array<AudioClip, kClipCount> clips_;
    mutable std::array<LazyClip, kMusicCount> music_;
};

}  // namespace engine
