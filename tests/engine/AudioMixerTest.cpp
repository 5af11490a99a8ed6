/*
 * Drives the software mixer by hand, then through the silent backend and, where SDL is built in,
 * through a real device thread. Voices started on the mixer or through an AudioPlayer share one
 * fixed set of slots; mixing and Advance both move them on, and a VoiceHandle tells whether its
 * voice still runs. The clips hold one constant value, so an expected sample is plain arithmetic.
 * The SDL tests choose a driver through an environment variable and wait in real time.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/SoundBank.h"

#ifdef TILEDUEL_HAVE_SDL
#include "engine/backends/sdl/SdlAudio.h"
#endif

namespace engine {
namespace {

// Clips and mixer share this rate, so at pitch 1 one clip sample lasts one output frame.
constexpr int kRate = 44100;

// A constant level stays the same when it is resampled between neighbours, so pitch and rate
// changes alter the length and not the value. Zero frames give an empty clip.
AudioClip Constant(int16_t value, int frames, const char* name = "constant") {
    AudioClip clip;
    clip.name = name;
    clip.sampleRate = kRate;
    clip.samples.assign(static_cast<size_t>(frames), value);
    return clip;
}

class AudioMixerTest : public ::testing::Test {
protected:
    // Also moves the voices on by that many frames, so two calls in a row hear successive parts of
    // a clip.
    std::vector<int16_t> MixMono(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames));
        mixer.MixS16(out.data(), frames, 1);
        return out;
    }
    // Frames until the voice has ended, stepping the mixer one frame at a time.
    int FramesUntilEnd(VoiceHandle voice, int limit) {
        // Returns the limit itself if the voice is still running by then, which keeps a looping
        // voice from hanging the test.
        int frames = 0;
        while (mixer.IsPlaying(voice) && frames < limit) {
            mixer.Advance(1);
            ++frames;
        }
        return frames;
    }

    AudioMixer mixer{kRate};
    AudioClip quarter = Constant(8192, 1000, "quarter");  // a quarter of full scale
};

TEST_F(AudioMixerTest, MixesTwoVoicesBySumming) {
    const AudioClip eighth = Constant(4096, 500);
    mixer.Play(quarter);
    mixer.Play(eighth);
    const std::vector<int16_t> out = MixMono(1000);
    EXPECT_NEAR(out[0], 8192 + 4096, 2);
    // Frame 498 lies near the end of the 500-frame clip, so both still sound: 8192 + 4096 = 12288.
    // By frame 600 the longer one plays alone.
    EXPECT_NEAR(out[498], 8192 + 4096, 2);
    EXPECT_NEAR(out[600], 8192, 2);
    EXPECT_NEAR(out[999], 8192, 2);
    // The mix covered exactly 1000 frames, so mixing alone has to release the finished voice.
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST_F(AudioMixerTest, SumsBeyondFullScaleAreClampedNotWrapped) {
    const AudioClip loud = Constant(30000, 100);
    mixer.Play(loud);
    mixer.Play(loud);
    // The sum is 60000. Wrapped to 16 bits it would come out as -5536, a loud crack, and not the
    // 32767 expected here.
    EXPECT_EQ(MixMono(10)[5], 32767);
}

TEST_F(AudioMixerTest, EveryChannelGetsTheMonoMix) {
    mixer.Play(quarter);
    std::vector<float> stereo(2 * 64);
    mixer.Mix(stereo.data(), 64, 2);
    for (int i = 0; i < 64; ++i) {
        // Samples are interleaved, so frame i sits at 2i and 2i + 1. The float mix uses full scale
        // 1: 8192 / 32768 = 0.25.
        EXPECT_FLOAT_EQ(stereo[2 * i], stereo[2 * i + 1]);
        EXPECT_NEAR(stereo[2 * i], 0.25f, 1e-3f);
    }
}

TEST_F(AudioMixerTest, PitchScalesThePlayingTime) {
    const struct {
        float pitch;
        // The expected length is 1000 / pitch, for example 1000 / 0.5 = 2000.
        int frames;
    } rows[] = {{1.0f, 1000}, {2.0f, 500}, {0.5f, 2000}, {4.0f, 250}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pitch);
        EXPECT_EQ(FramesUntilEnd(mixer.Play(quarter, nullptr, 1.0f, row.pitch), 10000), row.frames);

        // Mixing ends the voice on the same frame as advancing does.
        mixer.Play(quarter, nullptr, 1.0f, row.pitch);
        // Longer than the slowest row's 2000 frames, so there is silence to look at after the end
        // in each row.
        const std::vector<int16_t> out = MixMono(3000);
        // Pins the end to the exact frame: the last one still sounds and the next is zero.
        EXPECT_NE(out[static_cast<size_t>(row.frames) - 1], 0);
        EXPECT_EQ(out[static_cast<size_t>(row.frames)], 0);
        EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
    }
}

TEST_F(AudioMixerTest, ResamplesAClipOfAnotherRate) {
    AudioClip slow = quarter;
    slow.sampleRate = kRate / 2;  // 1000 samples at 22,050 Hz last 2000 output frames
    EXPECT_EQ(FramesUntilEnd(mixer.Play(slow), 10000), 2000);
}

TEST_F(AudioMixerTest, PlayerVolumeMuteAndPitchApplyToVoicesAlreadyPlaying) {
    AudioPlayer player(mixer);
    const AudioClip longClip = Constant(8192, 20000);
    // Counts the frames mixed at pitch 1, which the last step needs to work out how much of the
    // clip is left.
    int played = 0;
    auto mix = [&](int frames) {
        played += frames;
        return MixMono(frames);
    };
    player.PlayOneShot(longClip);
    mix(600);

    player.SetMute(true);
    mix(600);  // the gain glides to silence within one block
    for (int16_t s : mix(600)) ASSERT_EQ(s, 0);
    EXPECT_TRUE(player.IsPlaying()) << "a muted voice still runs";

    player.SetMute(false);
    player.SetVolume(0.5f);
    mix(600);
    // Half of 8192. The mix before it gives the gain time to settle.
    EXPECT_NEAR(mix(10)[5], 4096, 2);

    player.SetVolume(0.0f);
    mix(600);
    EXPECT_EQ(mix(10)[5], 0);

    // The rest of the clip goes twice as fast.
    player.SetPitch(2.0f);
    // By now 3020 frames have gone by, leaving 16980 samples. At double pitch they last 8490
    // frames, so the voice must survive 8489 and end on the next one.
    mixer.Advance((20000 - played) / 2 - 1);
    EXPECT_TRUE(player.IsPlaying());
    mixer.Advance(1);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(AudioMixerTest, MasterVolumeScalesEverything) {
    mixer.SetMasterVolume(0.5f);
    mixer.Play(quarter);
    EXPECT_NEAR(MixMono(10)[5], 4096, 2);
}

TEST_F(AudioMixerTest, OddSettingsAreClamped) {
    // A volume that is not a number has to count as silence; multiplied in, it would spoil the
    // whole sum.
    mixer.Play(quarter, nullptr, std::nanf(""));
    EXPECT_EQ(MixMono(10)[5], 0);
    mixer.StopAll();

    mixer.Play(quarter, nullptr, 7.0f);
    EXPECT_NEAR(MixMono(10)[5], 8192, 2) << "volume tops out at 1";
    mixer.StopAll();

    // Pitch 0 would never end; it plays at the slowest pitch instead.
    const VoiceHandle slowest = mixer.Play(quarter, nullptr, 1.0f, 0.0f);
    // 1000 samples over 64000 frames is a pitch of 1/64, the lowest the mixer allows.
    EXPECT_EQ(FramesUntilEnd(slowest, 100000), 64000);

    const AudioClip empty = Constant(0, 0);
    EXPECT_FALSE(mixer.Play(empty).valid());
    // The three accepted voices count, the refused empty clip does not, and StopAll leaves the
    // count alone.
    EXPECT_EQ(mixer.PlayCount(), 3);
}

TEST_F(AudioMixerTest, EndedVoicesFreeTheirSlots) {
    std::vector<VoiceHandle> voices;
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) voices.push_back(mixer.Play(quarter));
    EXPECT_EQ(mixer.ActiveVoiceCount(), AudioMixer::kMaxVoices);

    mixer.Advance(1000);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
    for (VoiceHandle v : voices) EXPECT_FALSE(mixer.IsPlaying(v));

    // A slot is reused, but the old handle does not name the new voice.
    const VoiceHandle fresh = mixer.Play(quarter);
    EXPECT_TRUE(mixer.IsPlaying(fresh));
    // The stale handles include one for the slot that fresh now uses. Stopping them must not touch
    // the new voice.
    for (VoiceHandle v : voices) mixer.Stop(v);
    EXPECT_TRUE(mixer.IsPlaying(fresh));
}

TEST_F(AudioMixerTest, AFullMixerReplacesItsOldestOneShotButNeverALoop) {
    AudioPlayer music(mixer);
    music.SetClip(&quarter);
    music.SetLoop(true);
    music.Play();
    std::vector<VoiceHandle> shots;
    // Starts at 1 because the music already holds a slot, so the mixer is exactly full after this
    // loop.
    for (int i = 1; i < AudioMixer::kMaxVoices; ++i) shots.push_back(mixer.Play(quarter));

    const VoiceHandle newest = mixer.Play(quarter);
    EXPECT_TRUE(mixer.IsPlaying(newest));
    // The music is older than this shot, but it loops, so the oldest one-shot has to make room
    // instead.
    EXPECT_FALSE(mixer.IsPlaying(shots.front()));
    EXPECT_TRUE(mixer.IsPlaying(shots[1]));
    EXPECT_TRUE(music.IsPlaying());

    mixer.StopAll();
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) mixer.Play(quarter, nullptr, 1.0f, 1.0f, true);
    // With loops in all the slots there is nothing to replace, and Play returns an invalid handle.
    EXPECT_FALSE(mixer.Play(quarter).valid());
}

TEST_F(AudioMixerTest, LoopsWrapUntilStopped) {
    const VoiceHandle loop = mixer.Play(quarter, nullptr, 1.0f, 1.0f, true);
    // Not a multiple of the clip length: 123 whole rounds leave the voice at sample 457, so the
    // remainder has to be carried over.
    mixer.Advance(123457);
    EXPECT_TRUE(mixer.IsPlaying(loop));
    // Frame 2500 comes after two more wraps within a single mix, as 457 + 2500 = 2957.
    EXPECT_NEAR(MixMono(3000)[2500], 8192, 2);
    mixer.Stop(loop);
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
}

TEST_F(AudioMixerTest, PlayerPlayRestartsItsOwnClipAndStopEndsAllItsVoices) {
    AudioPlayer player(mixer);
    AudioPlayer other(mixer);
    player.SetClip(&quarter);
    player.Play();
    player.Play();
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1) << "Play restarts, it does not stack";
    player.PlayOneShot(quarter);
    player.PlayOneShot(quarter);
    other.PlayOneShot(quarter);
    // One restarted clip, two one-shots of the same player and one of the other: one-shots stack
    // where Play does not.
    EXPECT_EQ(mixer.ActiveVoiceCount(), 4);

    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(other.IsPlaying());
    {
        AudioPlayer shortLived(mixer);
        shortLived.PlayOneShot(quarter);
    }
    // The voice left belongs to the other player, which shows that Stop and the destructor end
    // just their own player's voices.
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1) << "a destroyed player's voices stop with it";
}

TEST_F(AudioMixerTest, CountsPlaysPerClip) {
    const AudioClip other = Constant(100, 10);
    AudioPlayer player(mixer);
    player.PlayOneShot(quarter);
    player.PlayOneShot(quarter);
    mixer.Play(other);
    EXPECT_EQ(mixer.PlayCount(), 3);
    EXPECT_EQ(mixer.PlayCount(quarter), 2);
    EXPECT_EQ(mixer.PlayCount(other), 1);
    // This clip was not played, yet it has the same default name as other, whose count is 1. Plays
    // are therefore not told apart by name alone.
    EXPECT_EQ(mixer.PlayCount(Constant(1, 1)), 0);
}

TEST(SilentAudioBackend, AdvancesVoicesWithGameTimeAndCountsPlays) {
    const SoundBank bank;
    AudioMixer mixer;
    SilentAudioBackend silent;
    ASSERT_TRUE(silent.Open(mixer));
    AudioPlayer effects(mixer);

    const AudioClip& win = bank.Get(SoundClip::WinSound);
    effects.PlayOneShot(win);
    // The loop below waits for both sounds, so its length matches the win sound only if this one
    // is no longer.
    effects.PlayOneShot(bank.Get(SoundClip::MahjongHit));
    EXPECT_EQ(silent.PlayedCount(), 2);

    // A 60 fps run: the voices end once their length of game time has passed.
    int frames = 0;
    while (effects.IsPlaying() && frames < 1000) {
        silent.Update(1.0 / 60.0);
        ++frames;
    }
    // Time moves in steps of one frame, so the end may be seen up to 1/60 second off.
    EXPECT_NEAR(frames / 60.0, win.LengthSeconds(), 1.0 / 60.0);
    silent.Close();
    EXPECT_FALSE(silent.IsOpen());
}

#ifdef TILEDUEL_HAVE_SDL
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied, because the text getenv returns may change once a test calls setenv. An empty
        // saved_ stands for no earlier value, and TearDown then removes the variable.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) saved_ = old;
    }
    void TearDown() override {
        if (saved_.empty()) {
            unsetenv("SDL_AUDIODRIVER");
        } else {
            setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        }
    }
    // Waits (briefly, in real time) for the device thread to play the voice to its end.
    static bool PlaysToTheEnd(AudioMixer& mixer, VoiceHandle voice) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (mixer.IsPlaying(voice) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Asks the mixer again and does not judge by the deadline, so a voice that ended at the
        // last moment still counts.
        return !mixer.IsPlaying(voice);
    }

    std::string saved_;
    AudioMixer mixer;
    AudioClip blip = Constant(4000, 2205);  // 50 ms
};

TEST_F(SdlAudioTest, OpensTheDummyDriverAndPullsTheMixer) {
    // Has to come before Open, as SDL reads the variable when it chooses its audio driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio;
    ASSERT_TRUE(audio.Open(mixer));
    EXPECT_STREQ(audio.DriverName(), "dummy");
    EXPECT_TRUE(PlaysToTheEnd(mixer, mixer.Play(blip)));
    audio.Close();
    EXPECT_FALSE(audio.IsOpen());
}

// With nothing playing the device thread sleeps (no silence fed); a voice wakes it at once, and closing a
// sleeping device does not hang.
TEST_F(SdlAudioTest, TheDeviceSleepsWhileNothingPlaysAndWakesForASound) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlAudio audio;
    ASSERT_TRUE(audio.Open(mixer));
    const auto asleepWithin = [&](int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!audio.asleep() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return audio.asleep();
    };
    ASSERT_TRUE(asleepWithin(3000));
    // The sleeping device thread is the one waiter. After Close the number must be back at zero,
    // or a thread would still be waiting on the mixer.
    EXPECT_EQ(mixer.Waiters(), 1);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(PlaysToTheEnd(mixer, mixer.Play(blip)));
    // The clip lasts 50 ms, so this leaves ample room for a slow machine and still catches a
    // thread that is not woken by the new voice.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
    EXPECT_TRUE(asleepWithin(3000)) << "asleep again after the sound";
    audio.Close();
    EXPECT_EQ(mixer.Waiters(), 0);
}

// Opened on a thread of its own, the device starts on the game thread's first Update.
TEST_F(SdlAudioTest, OpenedInTheBackgroundItStartsOnItsFirstUpdate) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Waits for the opening thread to finish, so the checks below see a device that is open but
    // not yet started.
    std::unique_ptr<AudioBackend> backend = SdlAudio::OpenInBackground(mixer).get();
    ASSERT_TRUE(backend && backend->IsOpen());
    const VoiceHandle voice = mixer.Play(blip);
    // Four times the length of the clip: a running device would have ended the voice by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(mixer.IsPlaying(voice)) << "a paused device pulls nothing";
    // Starts the device even with no game time passing, since the device thread and not Update
    // moves the voices.
    backend->Update(0.0);
    EXPECT_TRUE(PlaysToTheEnd(mixer, voice));
    backend->Close();
}

TEST_F(SdlAudioTest, AnUnusableDriverFallsBackToTheDummyOne) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const std::unique_ptr<AudioBackend> backend = SdlAudio::OpenOrSilent(mixer);
    ASSERT_TRUE(backend->IsOpen());
    // Must be an ASSERT: the cast below is valid only when the backend really is the SDL one and
    // not the silent stand-by.
    ASSERT_STREQ(backend->Name(), "sdl");
    EXPECT_STREQ(static_cast<SdlAudio&>(*backend).DriverName(), "dummy");
    EXPECT_TRUE(PlaysToTheEnd(mixer, mixer.Play(blip)));
}
#endif

}  // namespace
}  // namespace engine
