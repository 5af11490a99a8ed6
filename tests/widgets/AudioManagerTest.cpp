/*
 * Checks the single live audio manager: its effects, its looping music, the sound and vibration
 * switches, and its life across scene loads. The tests call its operations, step frames through
 * the harness and read the outcome from the shared mixer's play and voice counts, the gain of the
 * players and the haptic counter. Switches are written to GameDataManager first and reach the
 * manager through a refresh call. The music tests walk one timeline, so their frame counts build
 * on the steps before.
 */
#include "widgets/AudioManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "../engine/EngineHarness.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "foundation/GameDataManager.h"
#include "services/LocalPublisherServices.h"

using ZembrikGames::GameDataManager;

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    // The quiet flag is global to the log, so TearDown has to lift it again for the tests that
    // follow.
    void SetUp() override { engine::Log::SetQuiet(true); }
    void TearDown() override { engine::Log::SetQuiet(false); }

    int Haptics() { return h.ctx.Service<LocalPublisherServices>().HapticCount(); }
    // Counts by the sound object itself, so Sounds().Get has to return the same object for a clip
    // each time.
    static int Plays(engine::SoundClip clip) {
        return AudioManager::Mixer().PlayCount(AudioManager::Sounds().Get(clip));
    }
    static int ManagersIn(engine::Scene& scene) {
        std::vector<AudioManager*> found;
        scene.root().GetComponentsInChildren(found, true);
        return static_cast<int>(found.size());
    }

    // GoogleTest builds a new fixture, and with it a new harness, for each test. Several tests
    // compare play counts with fixed numbers and so rely on the mixer starting at zero.
    enginetest::Harness h;
};

// A member pointer per row lets one loop drive operations that differ only in name and clip.
struct ClipCase {
    const char* operation;
    void (AudioManager::*play)();
    engine::SoundClip clip;
};

const ClipCase kClipCases[] = {
    {"PrepareWin", &AudioManager::PrepareWin, engine::SoundClip::PrepareWinSound},
    {"OnWin", &AudioManager::OnWin, engine::SoundClip::WinSound},
    {"OnTilesCollide", &AudioManager::OnTilesCollide, engine::SoundClip::MahjongHit},
    {"OnTileDrop", &AudioManager::OnTileDrop, engine::SoundClip::TileDrop},
    {"OnGetCoins", &AudioManager::OnGetCoins, engine::SoundClip::GetCoins},
    {"OnBuy", &AudioManager::OnBuy, engine::SoundClip::Buy},
    {"OnSpin", &AudioManager::OnSpin, engine::SoundClip::Spin},
    {"OnCollectTiles", &AudioManager::OnCollectTiles, engine::SoundClip::CollectTilesSound},
    {"PrepareRankItemRoll", &AudioManager::PrepareRankItemRoll, engine::SoundClip::RankItemPopupSound},
    {"OnRankItemRoll", &AudioManager::OnRankItemRoll, engine::SoundClip::RankItemRollSound},
    {"OnPopup", &AudioManager::OnPopup, engine::SoundClip::PopupSound},
    {"OnPixelFit", &AudioManager::OnPixelFit, engine::SoundClip::PixelSound},
    {"OnRefuse", &AudioManager::OnRefuse, engine::SoundClip::RefuseSound},
};

TEST_F(AudioManagerTest, EveryOperationPlaysItsOwnClipOnceOnTheEffectsPlayer) {
    AudioManager& audio = AudioManager::Instance();
    ASSERT_TRUE(audio.Inited);
    for (const ClipCase& c : kClipCases) {
        SCOPED_TRACE(c.operation);
        // The total is watched as well as the clip's own count: an operation that also played a
        // second clip would raise the total by two.
        const int total = AudioManager::Mixer().PlayCount();
        const int before = Plays(c.clip);
        (audio.*c.play)();
        EXPECT_EQ(Plays(c.clip), before + 1);
        EXPECT_EQ(AudioManager::Mixer().PlayCount(), total + 1);
        EXPECT_EQ(audio.Clip(c.clip), &AudioManager::Sounds().Get(c.clip));
    }
    EXPECT_TRUE(audio.SoundPlayer->IsPlaying());
    EXPECT_FALSE(audio.MusicPlayer->IsPlaying());
}

TEST_F(AudioManagerTest, ACopyThatIsNotLiveAndAClearedClipPlayNothing) {
    AudioManager& audio = AudioManager::Instance();
    // A cleared clip must make the operation do nothing rather than play through a null pointer.
    audio.WinSound = nullptr;
    audio.OnWin();
    // Built on the stack and attached to no game object, so it never wakes and its operations must
    // leave the mixer and the live manager alone.
    AudioManager inert;
    inert.OnSpin();
    inert.Mute();
    EXPECT_EQ(AudioManager::Mixer().PlayCount(), 0);
}

TEST_F(AudioManagerTest, TheSoundSwitchMutesAndRestoresBothPlayersToFullVolume) {
    AudioManager& audio = AudioManager::Instance();
    // A volume other than 1 shows what switching on does: it sets full volume and does not bring
    // back the 0.4.
    audio.MusicPlayer->SetVolume(0.4f);
    GameDataManager::Instance().SetBoolValue(GameDataManager::DataKey::EnableVolume, false);
    // Storing the switch is only half of the change; this call carries it over to the players.
    audio.RefreshVolumeStatus();
    EXPECT_EQ(audio.SoundPlayer->Volume(), 0.0f);
    EXPECT_EQ(audio.MusicPlayer->Volume(), 0.0f);

    GameDataManager::Instance().SetBoolValue(GameDataManager::DataKey::EnableVolume, true);
    audio.RefreshVolumeStatus();
    EXPECT_EQ(audio.SoundPlayer->Volume(), 1.0f);
    EXPECT_EQ(audio.MusicPlayer->Volume(), 1.0f);
}

// The music loops on its own player: it fades in, ducks under an effect and comes back, goes (and lets the
// mixer fall silent) while the sound is off and comes back with it, and fades out to nothing when stopped.
TEST_F(AudioManagerTest, MusicLoopsDucksUnderEffectsFollowsTheSoundSwitchAndFadesOut) {
    AudioManager& audio = AudioManager::Instance();
    engine::AudioMixer& mixer = AudioManager::Mixer();
    ASSERT_EQ(mixer.ActiveVoiceCount(), 0) << "silent until a piece is asked for";
    audio.PlayMusic(engine::MusicPiece::Table);
    EXPECT_EQ(audio.MusicPlayer->Clip(), &AudioManager::Sounds().Music(engine::MusicPiece::Table));
    EXPECT_TRUE(audio.MusicPlayer->IsPlaying());
    EXPECT_EQ(mixer.ActiveVoiceCount(), 1) << "the mixer has something playing: the device stays awake";
    // The fade-in takes about 60 frames, so 30 give a gain near 0.5 and the 70 reached below are
    // past its end.
    h.Frames(30);
    EXPECT_NEAR(audio.MusicPlayer->Gain(), 0.5f, 0.03f) << "half way into its fade-in";
    h.Frames(40);
    EXPECT_FLOAT_EQ(audio.MusicPlayer->Gain(), 1.0f);
    // Asked again, the piece goes on where it is.
    audio.PlayMusic(engine::MusicPiece::Table);
    // Still one start: asking for the piece already playing must not begin it again.
    EXPECT_EQ(mixer.PlayCount(*audio.MusicPlayer->Clip()), 1);

    audio.OnWin();
    // Six frames are enough for the gain to come all the way down to the ducked level.
    h.Frames(6);
    EXPECT_FLOAT_EQ(audio.MusicPlayer->Gain(), AudioManager::MusicDuck);
    h.Frames(60 * 3);
    EXPECT_FLOAT_EQ(audio.MusicPlayer->Gain(), 1.0f) << "back up once the effect has ended";
    h.Frames(60 * 30);
    EXPECT_TRUE(audio.MusicPlayer->IsPlaying()) << "it loops";

    // The voice has to end, not merely turn silent, because an active voice is what keeps the
    // device awake.
    audio.Mute();
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0) << "muted music does not keep the device awake";
    audio.Resume();
    EXPECT_TRUE(audio.MusicPlayer->IsPlaying());
    EXPECT_EQ(audio.MusicPlayer->Gain(), 0.0f) << "it fades in again";

    // Asked for while the first piece is still fading in; the player changes to the new clip at
    // once.
    audio.PlayMusic(engine::MusicPiece::VoxelArt);
    EXPECT_EQ(audio.MusicPlayer->Clip(), &AudioManager::Sounds().Music(engine::MusicPiece::VoxelArt));
    h.Frames(70);
    // Fading out takes time too: after 30 frames the voice is still there, and after 60 it has
    // ended.
    audio.StopMusic();
    h.Frames(30);
    EXPECT_TRUE(audio.MusicPlayer->IsPlaying()) << "fading out";
    h.Frames(30);
    EXPECT_FALSE(audio.MusicPlayer->IsPlaying());
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
    // Asked for while the sound is off, it waits for the switch.
    audio.Mute();
    audio.PlayMusic(engine::MusicPiece::Table);
    // The request is only remembered while muted; starting a silent voice here would keep the
    // device awake.
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0);
    audio.Resume();
    EXPECT_TRUE(audio.MusicPlayer->IsPlaying());
}

// A hold (the pause panel) fades the music away and stops its voice; the sound switch turned off and on
// under the hold leaves it silent; the last release brings it back, fading in; a stray release does nothing.
TEST_F(AudioManagerTest, AHeldMusicFadesAwayThroughTheSoundSwitchAndComesBackWithTheLastRelease) {
    AudioManager& audio = AudioManager::Instance();
    engine::AudioMixer& mixer = AudioManager::Mixer();
    audio.PlayMusic(engine::MusicPiece::Table);
    h.Frames(70);
    ASSERT_FLOAT_EQ(audio.MusicPlayer->Gain(), 1.0f);

    // Holds are counted, so two of them need two releases. That lets independent holders overlap
    // without one lifting the other's hold.
    AudioManager::HoldMusicIfLive(true);
    AudioManager::HoldMusicIfLive(true);
    EXPECT_TRUE(audio.MusicHeld());
    h.Frames(30);
    EXPECT_LT(audio.MusicPlayer->Gain(), 0.7f) << "fading away";
    // Once the fade is over, the voice itself stops; a held piece is not kept running at zero
    // gain.
    h.Frames(30);
    EXPECT_FALSE(audio.MusicPlayer->IsPlaying());
    EXPECT_EQ(mixer.ActiveVoiceCount(), 0) << "a held piece lets the device sleep";
    EXPECT_EQ(audio.Music(), engine::MusicPiece::Table) << "still the piece asked for";

    // The switch and the hold are separate conditions, and music sounds only when the sound is on
    // and no hold stands.
    audio.Mute();
    audio.Resume();
    EXPECT_FALSE(audio.MusicPlayer->IsPlaying()) << "the sound back on does not lift the hold";
    AudioManager::HoldMusicIfLive(false);
    EXPECT_FALSE(audio.MusicPlayer->IsPlaying()) << "one hold still stands";
    AudioManager::HoldMusicIfLive(false);
    EXPECT_FALSE(audio.MusicHeld());
    EXPECT_TRUE(audio.MusicPlayer->IsPlaying());
    EXPECT_EQ(audio.MusicPlayer->Gain(), 0.0f) << "it fades in again";
    h.Frames(70);
    EXPECT_FLOAT_EQ(audio.MusicPlayer->Gain(), 1.0f);
    // The count has to stay at zero here. If it went negative, the next hold would merely bring it
    // back to zero and hold nothing.
    AudioManager::HoldMusicIfLive(false);
    EXPECT_FALSE(audio.MusicHeld()) << "a release without a hold is ignored";

    // Released while the sound is off, it waits for the switch.
    AudioManager::HoldMusicIfLive(true);
    audio.Mute();
    AudioManager::HoldMusicIfLive(false);
    EXPECT_FALSE(audio.MusicPlayer->IsPlaying());
    audio.Resume();
    EXPECT_TRUE(audio.MusicPlayer->IsPlaying());
}

TEST_F(AudioManagerTest, TableSoundsPulseOnlyWhileVibrationIsOn) {
    AudioManager& audio = AudioManager::Instance();
    // Not refreshed yet: the cached switch reads off.
    audio.OnTilesCollide();
    // The collision has played its sound but given no pulse, because the manager goes by its
    // cached switch and not by the stored one.
    EXPECT_EQ(Haptics(), 0);

    audio.RefreshVibrateStatus();  // the persisted switch defaults to on
    audio.OnTilesCollide();
    audio.OnTileDrop();
    audio.OnWin();
    audio.OnGetCoins();
    // Only the collision and the drop pulse, which makes two; the win and the coins add sound
    // alone.
    EXPECT_EQ(Haptics(), 2);

    GameDataManager::Instance().SetBoolValue(GameDataManager::DataKey::EnableVibrate, false);
    audio.RefreshVibrateStatus();
    // Vibration off must not silence the table sounds, so the hit is counted again while the
    // haptic total stays at 2.
    const int hits = Plays(engine::SoundClip::MahjongHit);
    audio.OnTilesCollide();
    audio.OnTileDrop();
    EXPECT_EQ(Haptics(), 2);
    EXPECT_EQ(Plays(engine::SoundClip::MahjongHit), hits + 1);
}

TEST_F(AudioManagerTest, SurvivesSceneLoadsAndASceneCopyStandsDown) {
    h.ctx.scenes().Register("Plain", [](engine::Scene&) {});
    h.ctx.scenes().Register("WithCopy",
                            [](engine::Scene& scene) { scene.CreateObject("Audio")->AddComponent<AudioManager>(); });
    h.ctx.scenes().LoadNow("Plain");
    AudioManager* first = &AudioManager::Instance();
    // The manager lives in the persistent scene, which is why loading another scene does not
    // destroy it.
    EXPECT_EQ(first->gameObject()->scene(), &h.ctx.scenes().persistentScene());

    h.ctx.scenes().LoadScene("WithCopy");
    // LoadScene does not switch at once as LoadNow does, so frames have to run before the new
    // scene is looked at.
    h.Frames(2);
    ASSERT_EQ(h.scene().name(), "WithCopy");
    EXPECT_EQ(&AudioManager::Instance(), first);
    // The scene's copy removed itself on finding a live manager. Were it to stay, two managers
    // would answer the same game.
    EXPECT_EQ(ManagersIn(h.scene()), 0);
    EXPECT_EQ(ManagersIn(h.ctx.scenes().persistentScene()), 1);

    h.ctx.scenes().LoadScene("Plain");
    h.Frames(2);
    EXPECT_EQ(&AudioManager::Instance(), first);
    // The old pointer is used on purpose: after two more loads the first manager must still play.
    first->OnPopup();
    EXPECT_EQ(Plays(engine::SoundClip::PopupSound), 1);
}

TEST_F(AudioManagerTest, TheFirstSceneCopyToWakeBecomesTheLiveManager) {
    h.ctx.scenes().Register("WithCopy",
                            [](engine::Scene& scene) { scene.CreateObject("Audio")->AddComponent<AudioManager>(); });
    // Instance() has not been called yet in this test, so no live manager exists and the scene's
    // own copy takes the role, moving to the persistent scene.
    h.ctx.scenes().LoadNow("WithCopy");
    std::vector<AudioManager*> found;
    h.ctx.scenes().persistentScene().root().GetComponentsInChildren(found, true);
    // Fatal, because the lines below read the first entry.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&AudioManager::Instance(), found[0]);
    EXPECT_TRUE(found[0]->Inited);
}

TEST_F(AudioManagerTest, TheSilentBackendReplacesOneThatCannotOpen) {
    // Refuses to open, which forces the fallback to the silent backend.
    class Broken final : public engine::AudioBackend {
    public:
        bool Open(engine::AudioMixer&) override { return false; }
        void Close() override {}
        bool IsOpen() const override { return false; }
        const char* Name() const override { return "broken"; }
    };
    // Ownership passes to the manager, so the test keeps no pointer to the refused backend.
    AudioManager::UseBackend(std::make_unique<Broken>());
    EXPECT_STREQ(AudioManager::Backend().Name(), "silent");
    EXPECT_TRUE(AudioManager::Backend().IsOpen());

    // Voices end with game time through the backend the manager drives.
    h.EmptyScene();
    AudioManager& audio = AudioManager::Instance();
    audio.OnCollectTiles();
    EXPECT_TRUE(audio.SoundPlayer->IsPlaying());
    // No sound device is involved: the voice ends only because the frames move the silent
    // backend's time past the length of the clip.
    h.Frames(60 * 5);
    EXPECT_FALSE(audio.SoundPlayer->IsPlaying());
}

TEST_F(AudioManagerTest, TheEffectsPitchIsTheManagersToSet) {
    AudioManager& audio = AudioManager::Instance();
    audio.SetSoundPitch(1.15f);
    EXPECT_FLOAT_EQ(audio.SoundPitch(), 1.15f);
    // The pitch belongs to the effects alone; music playing alongside must keep its own.
    EXPECT_FLOAT_EQ(audio.MusicPlayer->Pitch(), 1.0f);
    audio.SetSoundPitch(1.0f);
    EXPECT_FLOAT_EQ(audio.SoundPitch(), 1.0f);
}

}  // namespace
