#pragma once
#include <future>
#include <memory>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/SoundBank.h"

// The game's sound effects and haptic pulses: one effects player, one music player, both muted by the
// sound switch. One live instance per process, on an object that survives scene loads. A further copy
// that wakes in a loaded scene destroys itself and leaves the first one in charge.
class AudioManager : public engine::Component {
public:
    // The live manager; made on first use, on an object in the persistent scene.
    static AudioManager& Instance();

    // The mixer every player of the manager feeds; made on first use, with the silent backend until
    // the app hands over another one.
    static engine::AudioMixer& Mixer();
    // Sends the mixer's sound to `backend` (opened here when it is not open yet). A backend that cannot
    // open, or none at all, is replaced by the silent one, with an error line.
    static void UseBackend(std::unique_ptr<engine::AudioBackend> backend);
    // The same once `opening` (a backend opening on another thread) is ready: looked at every frame; until
    // then the present backend plays.
    static void UseBackendWhenReady(std::future<std::unique_ptr<engine::AudioBackend>> opening);
    // Hands over a backend that finished opening; nothing while none is ready.
    static void TakeReadyBackend();
    static engine::AudioBackend& Backend();
    // The synthesised clips the manager plays.
    static const engine::SoundBank& Sounds();

    AudioManager() = default;
    ~AudioManager() override;

    // True on the live instance; every operation does nothing while it is false.
    bool Inited = false;
    std::unique_ptr<engine::AudioPlayer> MusicPlayer;
    std::unique_ptr<engine::AudioPlayer> SoundPlayer;
    // Cached "GameDataManager.EnableVibrate"; false until RefreshVibrateStatus.
    bool EnableVibrate = false;

    // Clips, filled from the sound bank when the live instance wakes; a cleared clip plays nothing.
    const engine::AudioClip* PrepareWinSound = nullptr;
    const engine::AudioClip* WinSound = nullptr;
    const engine::AudioClip* MahjongHit = nullptr;
    const engine::AudioClip* GetCoins = nullptr;
    const engine::AudioClip* Buy = nullptr;
    const engine::AudioClip* Spin = nullptr;
    const engine::AudioClip* TileDrop = nullptr;
    const engine::AudioClip* CollectTilesSound = nullptr;
    const engine::AudioClip* RankItemPopupSound = nullptr;
    const engine::AudioClip* RankItemRollSound = nullptr;
    const engine::AudioClip* PopupSound = nullptr;
    const engine::AudioClip* PixelSound = nullptr;
    const engine::AudioClip* RefuseSound = nullptr;

    void PrepareWin();
    void OnWin();
    // A tile pushed into a column: the hit sound and a light haptic pulse.
    void OnTilesCollide();
    // The tap that starts a level: the drop sound and a light haptic pulse.
    void OnTileDrop();
    void OnGetCoins();
    void OnBuy();
    void OnSpin();
    void OnCollectTiles();
    void PrepareRankItemRoll();
    void OnRankItemRoll();
    void OnPopup();
    void OnPixelFit();
    // A tap the table refuses: a soft knock, quieter than the table's other sounds.
    void OnRefuse();

    // Plays the clip once on the effects player, when the manager is live and the clip is set.
    void PlaySound(const engine::AudioClip* clip, float volumeScale = 1.0f);
    void PlaySound(engine::SoundClip clip);
    // The manager's clip field of that name (nullptr for none).
    const engine::AudioClip* Clip(engine::SoundClip clip) const;

    // Volume 0 on both players; the music stops, so a silent game lets the sound device sleep.
    void Mute();
    // Volume 1 on both players (never a remembered level); the music asked for plays again.
    void Resume();

    // The music: `piece` loops on the music player, fading in, until StopMusic or another piece; ducked
    // under the effects while they play, and stopped (still asked for) while the sound is muted. The loop is
    // synthesised the first time it is asked for.
    static constexpr float MusicDuck = 0.4f;
    static constexpr float MusicFadeInSeconds = 1.0f;
    static constexpr float MusicFadeOutSeconds = 0.8f;
    void PlayMusic(engine::MusicPiece piece);
    // Fades the music out, then stops it.
    void StopMusic();
    // The piece asked for; MusicPiece::Count for none.
    engine::MusicPiece Music() const { return music_; }
    // The live manager's StopMusic; nothing when none is live (a scene going with the process).
    static void StopMusicIfLive();
    // A hold on the music (the pause panel): while any is held the piece asked for fades out and its voice
    // stops; once the last is released it fades in again, the sound switch permitting. Nothing when no
    // manager is live.
    static void HoldMusicIfLive(bool held);
    bool MusicHeld() const { return musicHolds_ > 0; }
    // Resume when "GameDataManager.EnableVolume" is on, else Mute.
    void RefreshVolumeStatus();
    // Re-reads "GameDataManager.EnableVibrate" into EnableVibrate.
    void RefreshVibrateStatus();

    // The effects player's playback speed (the voxel builder raises it block by block).
    void SetSoundPitch(float pitch);
    float SoundPitch() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HapticPulse() const;
    // Starts the music player's loop from silence when a piece is asked for and the sound is on.
    void StartMusicVoice();
    // One frame of the music's fade and duck; asks for the next frame while either still moves.
    void StepMusic(float unscaledSeconds);

    engine::MusicPiece music_ = engine::MusicPiece::Count;
    // The fade (0 silent, 1 full) and the duck under the effects, multiplied into the music player's gain.
    float fade_ = 0.0f;
    float duck_ = 1.0f;
    bool musicVoice_ = false;
    int musicHolds_ = 0;
};
