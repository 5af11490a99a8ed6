/*
 * Checks the synthesised sound bank clip by clip and as a whole. The parameterised tests run once
 * for each clip index and look at its name, length, loudness and quiet ends. The plain tests
 * compare clips with each other, look up wrong names and build a second bank to show that
 * synthesis is repeatable. Apart from that second bank, all of them read one shared, constant
 * bank.
 */
#include "engine/SoundBank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace engine {
namespace {

// Building the bank synthesises every clip; one bank serves the whole suite.
const SoundBank& Bank() {
    // Built on the first call and kept until the program ends, so references and pointers to its
    // clips stay valid in every test.
    static const SoundBank bank;
    return bank;
}

class EveryClip : public ::testing::TestWithParam<int> {
protected:
    // The parameter is a plain index, so this relies on the SoundClip values running from 0
    // without gaps.
    SoundClip Id() const { return static_cast<SoundClip>(GetParam()); }
    const AudioClip& Clip() const { return Bank().Get(Id()); }
};

TEST_P(EveryClip, IsNamedAndFoundByItsName) {
    const std::string_view name = SoundBank::Name(Id());
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Clip().name, name);
    // Compares addresses: looking up by name must lead to the very clip that the id gives, not to
    // an equal copy.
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
        // Widened to int first, since the magnitude of -32768 doesn't fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(s)));
        sumSquares += static_cast<double>(s) * s;
    }
    const double rms = std::sqrt(sumSquares / static_cast<double>(clip.samples.size()));
    EXPECT_LT(peak, 32767) << "saturated";
    // 0.4 of full scale is about 13,107 and the rms limit below is about 655. A lone spike could
    // pass the first, so the second asks for energy across the whole clip.
    EXPECT_GT(peak, 0.4 * 32767);
    EXPECT_GT(rms, 0.02 * 32767) << "too quiet to hear";
}

TEST_P(EveryClip, StartsAndEndsWithoutAClick) {
    const AudioClip& clip = Clip();
    // 200 is about 0.6 % of full scale; a larger jump from or to silence would be heard as a
    // click.
    EXPECT_LT(std::abs(clip.samples.front()), 200);
    EXPECT_LT(std::abs(clip.samples.back()), 200);
}

INSTANTIATE_TEST_SUITE_P(SoundBank, EveryClip, ::testing::Range(0, SoundBank::kClipCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Becomes part of the test's name, which in GoogleTest must be unique
                             // and made of letters, digits and underscores.
                             return std::string(SoundBank::Name(static_cast<SoundClip>(info.param)));
                         });

TEST(SoundBank, HoldsEveryClipOfTheAudioManagerUnderItsOwnName) {
    const char* expected[] = {"PrepareWinSound",   "WinSound",           "MahjongHit",        "GetCoins",
                              "Buy",               "Spin",               "TileDrop",          "CollectTilesSound",
                              "RankItemPopupSound", "RankItemRollSound", "PopupSound",        "PixelSound",
                              "RefuseSound"};
    std::set<std::string> names;
    for (const char* name : expected) {
        ASSERT_NE(Bank().Find(name), nullptr) << name;
        names.insert(Bank().Find(name)->name);
    }
    // The list has 13 different names, so a clip added to the bank has to be added here as well.
    EXPECT_EQ(names.size(), static_cast<size_t>(SoundBank::kClipCount));
}

TEST(SoundBank, UnknownNamesFindNothing) {
    // Lookup respects case and does not trim spaces. Count is an enumerator but marks the end and
    // names no clip.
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
    // A separately built bank must match sample for sample, so any noise in a clip has to come
    // from a repeatable sequence.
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

}  // namespace
}  // namespace engine
