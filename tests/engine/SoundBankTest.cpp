/*
 * Checks the synthesised sound effects and music that a sound bank holds. One group of tests runs
 * once for each clip id and covers names, length, loudness and quiet ends; the others compare
 * clips with each other, try unknown names and check that a second bank gives identical samples.
 * They share one bank through Bank(), and build another only where fresh state or a second
 * synthesis is the point. The music test also measures the loop's seam and can write the pieces to
 * disk.
 */
#include "engine/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace engine {
namespace {

// Building the bank synthesises every clip; one bank serves the whole suite.
const SoundBank& Bank() {
    // Built on the first call and kept until the program exits, so references to its clips stay
    // valid from test to test.
    static const SoundBank bank;
    return bank;
}

class EveryClip : public ::testing::TestWithParam<int> {
protected:
    SoundClip Id() const { return static_cast<SoundClip>(GetParam()); }
    const AudioClip& Clip() const { return Bank().Get(Id()); }
};

TEST_P(EveryClip, IsNamedAndFoundByItsName) {
    const std::string_view name = SoundBank::Name(Id());
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Clip().name, name);
    // Compares addresses: the lookup must give the bank's own clip, not an equal copy.
    EXPECT_EQ(Bank().Find(name), &Clip());
    EXPECT_EQ(SoundBank::FromName(name), Id());
}

TEST_P(EveryClip, IsAudibleUnclippedAndShort) {
    const AudioClip& clip = Clip();
    EXPECT_EQ(clip.sampleRate, 44100);
    EXPECT_GT(clip.LengthSeconds(), 0.03f);
    EXPECT_LT(clip.LengthSeconds(), 2.5f);

    int peak = 0;
    double sumSquares = 0.0;
    for (int16_t s : clip.samples) {
        // Widened to int, a sample of -32768 counts as 32768 and fails the saturation check just
        // as 32767 does.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        // Summed as double because two full-scale squares already reach 2^31, past the range of
        // int.
        sumSquares += static_cast<double>(s) * s;
    }
    const double rms = std::sqrt(sumSquares / static_cast<double>(clip.samples.size()));
    EXPECT_LT(peak, 32767) << "saturated";
    // The limits work out at a peak of at least 13107 and an RMS above about 655.
    EXPECT_GT(peak, 0.4 * 32767);
    EXPECT_GT(rms, 0.02 * 32767) << "too quiet to hear";
}

TEST_P(EveryClip, StartsAndEndsWithoutAClick) {
    const AudioClip& clip = Clip();
    // A clip starts from silence and falls back to it, so a large first or last sample would be
    // heard as a jump. 200 is about 0.6% of full scale.
    EXPECT_LT(std::abs(clip.samples.front()), 200);
    EXPECT_LT(std::abs(clip.samples.back()), 200);
}

// Range leaves out its end, so ids run from 0 to kClipCount - 1. The clip names become test names,
// so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(SoundBank, EveryClip, ::testing::Range(0, SoundBank::kClipCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(SoundBank::Name(static_cast<SoundClip>(info.param)));
                         });

TEST(SoundBank, HoldsEveryClipOfTheAudioManagerUnderItsOwnName) {
    const char* expected[] = {
        "PrepareWinSound", "WinSound",          "MahjongHit",         "GetCoins",          "Buy",        "Spin",
        "TileDrop",        "CollectTilesSound", "RankItemPopupSound", "RankItemRollSound", "PopupSound", "PixelSound",
        "RefuseSound"};
    std::set<std::string> names;
    for (const char* name : expected) {
        ASSERT_NE(Bank().Find(name), nullptr) << name;
        names.insert(Bank().Find(name)->name);
    }
    // The set drops duplicates, so a match means that the 13 names lead to 13 differently named
    // clips and that the bank has no clip beyond this list.
    EXPECT_EQ(names.size(), static_cast<size_t>(SoundBank::kClipCount));
}

TEST(SoundBank, UnknownNamesFindNothing) {
    // Lookup is exact: a different case or a trailing space finds nothing, and neither does the
    // enum's own Count.
    for (const char* name : {"", "winsound", "WinSound ", "Music", "Count"}) {
        EXPECT_EQ(Bank().Find(name), nullptr) << '"' << name << '"';
        EXPECT_FALSE(SoundBank::FromName(name).has_value());
    }
    EXPECT_TRUE(SoundBank::Name(SoundClip::Count).empty());
}

TEST(SoundBank, TheRefusalIsShortAndSofterThanAPush) {
    const auto peak = [](SoundClip id) {
        int p = 0;
        for (int16_t s : Bank().Get(id).samples) p = std::max(p, std::abs(static_cast<int>(s)));
        return p;
    };
    EXPECT_LT(Bank().Get(SoundClip::RefuseSound).LengthSeconds(), 0.25f);
    EXPECT_LT(peak(SoundClip::RefuseSound), peak(SoundClip::MahjongHit));
}

TEST(SoundBank, SynthesisesTheSameSamplesEveryTime) {
    // Synthesised separately from the shared bank, so the comparison covers two independent runs.
    const SoundBank other;
    for (int i = 0; i < SoundBank::kClipCount; ++i) {
        const auto id = static_cast<SoundClip>(i);
        EXPECT_EQ(other.Get(id).samples, Bank().Get(id).samples) << SoundBank::Name(id);
    }
}

TEST(SoundBank, ClipsDifferFromEachOther) {
    for (int i = 0; i < SoundBank::kClipCount; ++i) {
        // Starting at i + 1 compares each pair once and never a clip with itself.
        for (int j = i + 1; j < SoundBank::kClipCount; ++j) {
            EXPECT_NE(Bank().Get(static_cast<SoundClip>(i)).samples, Bank().Get(static_cast<SoundClip>(j)).samples);
        }
    }
}

// Writes a clip as a 16-bit mono WAV file (for listening to the music: TILEDUEL_MUSIC_WAV=folder).
void WriteWav(const std::string& path, const AudioClip& clip, int passes) {
    // A failed assertion returns from this function only; the calling test carries on with its
    // next piece.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    // Fields go out in the machine's byte order, which fits WAV on a little-endian machine.
    const auto u32 = [f](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    const auto u16 = [f](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    const uint32_t bytes = static_cast<uint32_t>(clip.samples.size() * 2 * passes);
    std::fwrite("RIFF", 1, 4, f);
    // The RIFF size leaves out its own first 8 bytes: of the 44 header bytes, 36 are counted, plus
    // the samples.
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    // The format block is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes
    // per sample frame, bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(clip.sampleRate));
    u32(static_cast<uint32_t>(clip.sampleRate * 2));
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(bytes);
    for (int i = 0; i < passes; ++i) std::fwrite(clip.samples.data(), 2, clip.samples.size(), f);
    std::fclose(f);
}

// The two pieces of music: soft eight-bar loops that join without a seam, quieter than the effects, and
// rendered once.
TEST(SoundBank, TheMusicIsASoftSeamlessLoopOfEightBars) {
    struct Row {
        MusicPiece piece;
        const char* name;
        float bpm;
    };
    for (const Row row :
         {Row{MusicPiece::Table, "TableMusic", 80.0f}, Row{MusicPiece::VoxelArt, "VoxelArtMusic", 96.0f}}) {
        SCOPED_TRACE(row.name);
        // This call has to come first, since it renders the piece that the next line expects to
        // find rendered.
        const AudioClip& clip = Bank().Music(row.piece);
        EXPECT_TRUE(Bank().MusicRendered(row.piece));
        EXPECT_EQ(&Bank().Music(row.piece), &clip) << "rendered once and kept";
        EXPECT_EQ(clip.name, row.name);
        EXPECT_EQ(clip.sampleRate, SoundBank::kMusicSampleRate);
        // Eight bars of four beats last 24 s at 80 bpm and 20 s at 96 bpm.
        EXPECT_NEAR(clip.LengthSeconds(), 8.0f * 4.0f * 60.0f / row.bpm, 0.01f);
        int peak = 0;
        double sumSquares = 0.0;
        // The largest jump between neighbouring samples, used below as the measure for the jump
        // from the last sample back to the first.
        int largestStep = 0;
        for (size_t i = 0; i < clip.samples.size(); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(clip.samples[i])));
            sumSquares += static_cast<double>(clip.samples[i]) * clip.samples[i];
            if (i > 0) largestStep = std::max(largestStep, std::abs(clip.samples[i] - clip.samples[i - 1]));
        }
        const double rms = std::sqrt(sumSquares / static_cast<double>(clip.samples.size()));
        // The limit is about 10157, while the per-clip test demands at least 13107 of each effect.
        EXPECT_LE(peak, 0.31 * 32767) << "music stays under the effects";
        EXPECT_GT(rms, 0.03 * 32767) << "too quiet to hear";
        // Across the seam the wave moves no more than it does anywhere inside the loop.
        EXPECT_LE(std::abs(clip.samples.front() - clip.samples.back()), largestStep);
        // Written only when the variable is set; two passes in a row let the seam be heard.
        if (const char* dir = std::getenv("TILEDUEL_MUSIC_WAV")) {
            WriteWav(std::string(dir) + "/" + row.name + ".wav", clip, 2);
        }
    }
    // The shared bank has already rendered both pieces, so only a new one can show the state
    // before the first request.
    const SoundBank other;
    EXPECT_FALSE(other.MusicRendered(MusicPiece::Table)) << "a bank renders no music until it is asked";
    EXPECT_EQ(other.Music(MusicPiece::VoxelArt).samples, Bank().Music(MusicPiece::VoxelArt).samples);
}

}  // namespace
}  // namespace engine
