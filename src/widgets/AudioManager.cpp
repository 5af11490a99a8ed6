/*
 * Plays the game's effects and music through one mixer and one sound backend per process context.
 * The context's AudioOutput owns both and points to the live manager, which Instance creates on
 * demand. Awake gives that manager a looping music player and a separate effects player, and
 * points its clip fields into a shared bank. Each Update takes over a backend that has finished
 * opening, steps the music's fade and duck, then updates the backend. Music requests only change
 * state: `music_` names the wanted piece, `musicHolds_` counts the pauses on it, and `musicVoice_`
 * tells whether its player is running. Until Awake has finished, and again after OnDestroy, the
 * playback calls do nothing.
 */
#include "widgets/AudioManager.h"

#include <algorithm>
#include <chrono>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/GameDataManager.h"
#include "services/PublisherServices.h"

using ZembrikGames::GameDataManager;

namespace {

// A refusal answers a tap; it should be felt, not heard over the table.
constexpr float kRefuseVolume = 0.6f;

// The clips never change once synthesised, so every context shares one bank and pays the synthesis
// once per process.
const engine::SoundBank& SharedBank() {
    static const engine::SoundBank bank;
    return bank;
}

// The sound output of one process context: the mixer and where its sound goes, and the live manager.
// Members are declared so that the backend closes before the mixer goes.
struct AudioOutput {
    std::unique_ptr<engine::AudioMixer> mixer = std::make_unique<engine::AudioMixer>();
    std::unique_ptr<engine::AudioBackend> backend;
    // A backend still opening on its own thread; waited for (joined) before the mixer goes.
    std::future<std::unique_ptr<engine::AudioBackend>> opening;
    // Not owned: Awake sets it and OnDestroy clears it.
    AudioManager* live = nullptr;

    // This body runs before any member is destroyed, so the mixer still exists for both closes.
    // get() waits for the opening thread, and its backend must be closed here because it was never
    // moved into `backend`.
    ~AudioOutput() {
        if (opening.valid()) {
            if (std::unique_ptr<engine::AudioBackend> late = opening.get()) late->Close();
        }
        if (backend) backend->Close();
    }
};

AudioOutput& Output() {
    AudioOutput& output = engine::Context::Current().Service<AudioOutput>();
    // A silent backend goes in on first use, so the rest of the code can use output.backend
    // without a null check.
    if (!output.backend) {
        output.backend = std::make_unique<engine::SilentAudioBackend>();
        output.backend->Open(*output.mixer);
    }
    return output;
}

// The manager's clip field of that name (const for a const manager); nullptr for Count.
template <class Manager>
auto ClipSlot(Manager& m, engine::SoundClip clip) -> decltype(&m.PrepareWinSound) {
    // Awake writes through the returned address unchecked, so every clip its loop reaches needs a
    // case here. Clip reads through the same switch, which keeps both on the same field.
    switch (clip) {
        case engine::SoundClip::PrepareWinSound:
            return &m.PrepareWinSound;
        case engine::SoundClip::WinSound:
            return &m.WinSound;
        case engine::SoundClip::MahjongHit:
            return &m.MahjongHit;
        case engine::SoundClip::GetCoins:
            return &m.GetCoins;
        case engine::SoundClip::Buy:
            return &m.Buy;
        case engine::SoundClip::Spin:
            return &m.Spin;
        case engine::SoundClip::TileDrop:
            return &m.TileDrop;
        case engine::SoundClip::CollectTilesSound:
            return &m.CollectTilesSound;
        case engine::SoundClip::RankItemPopupSound:
            return &m.RankItemPopupSound;
        case engine::SoundClip::RankItemRollSound:
            return &m.RankItemRollSound;
        case engine::SoundClip::PopupSound:
            return &m.PopupSound;
        case engine::SoundClip::PixelSound:
            return &m.PixelSound;
        case engine::SoundClip::RefuseSound:
            return &m.RefuseSound;
        case engine::SoundClip::Count:
            break;
    }
    return nullptr;
}

}  // namespace

AudioManager& AudioManager::Instance() {
    AudioOutput& output = Output();
    if (output.live) return *output.live;
    // The persistent scene is always awake, so the new manager wakes, and goes live, right here.
    engine::GameObject* object = engine::Context::Current().scenes().persistentScene().CreateObject("AudioManager");
    AudioManager* manager = object->AddComponent<AudioManager>();
    return output.live ? *output.live : *manager;
}

engine::AudioMixer& AudioManager::Mixer() { return *Output().mixer; }

// Takes ownership of the backend and opens it on the mixer unless it is already open. Null, or one
// that fails to open, is replaced by a silent backend, so output.backend is never left empty.
void AudioManager::UseBackend(std::unique_ptr<engine::AudioBackend> backend) {
    AudioOutput& output = Output();
    if (backend && !backend->IsOpen() && !backend->Open(*output.mixer)) {
        engine::Log::Error(std::string("AudioManager: the ") + backend->Name() +
                           " audio backend did not open; sound stays silent");
        backend.reset();
    }
    if (!backend) {
        backend = std::make_unique<engine::SilentAudioBackend>();
        backend->Open(*output.mixer);
    }
    // The old backend is closed only once its replacement is settled, and before the assignment
    // destroys it.
    output.backend->Close();
    output.backend = std::move(backend);
    engine::Log::Info(std::string("AudioManager: sound through the ") + output.backend->Name() + " backend");
}

// Takes the backend at once if it is ready; otherwise Update asks again each frame.
void AudioManager::UseBackendWhenReady(std::future<std::unique_ptr<engine::AudioBackend>> opening) {
    Output().opening = std::move(opening);
    TakeReadyBackend();
}

void AudioManager::TakeReadyBackend() {
    AudioOutput& output = Output();
    // valid() must come first, as waiting on an empty future is undefined. The zero wait keeps the
    // frame from stalling. A deferred future never reports ready, so the opening has to be running
    // on its own already.
    if (!output.opening.valid() || output.opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return;
    }
    // get() empties the future, so later polls return early. A null result ends up as the silent
    // backend.
    UseBackend(output.opening.get());
}

engine::AudioBackend& AudioManager::Backend() { return *Output().backend; }

const engine::SoundBank& AudioManager::Sounds() { return SharedBank(); }

AudioManager::~AudioManager() {
    // The players stop their voices on a mixer that outlives every scene object.
    SoundPlayer.reset();
    MusicPlayer.reset();
}

void AudioManager::Awake() {
    AudioOutput& output = Output();
    // A second manager removes itself while a working one is live. Its Inited stays false, so its
    // own calls do nothing and its OnDestroy leaves `live` alone.
    if (output.live && output.live != this && output.live->Inited) {
        engine::Destroy(gameObject());
        return;
    }
    engine::Context::Current().scenes().DontDestroyOnLoad(gameObject());
    // Music and effects need separate players: SetSoundPitch must not bend the music, and
    // StepMusic ducks the music by asking whether the effects player is playing.
    MusicPlayer = std::make_unique<engine::AudioPlayer>(*output.mixer);
    MusicPlayer->SetLoop(true);
    SoundPlayer = std::make_unique<engine::AudioPlayer>(*output.mixer);
    const engine::SoundBank& bank = SharedBank();
    for (int i = 0; i < engine::SoundBank::kClipCount; ++i) {
        const auto clip = static_cast<engine::SoundClip>(i);
        *ClipSlot(*this, clip) = &bank.Get(clip);
    }
    output.live = this;
    Inited = true;
}

void AudioManager::Update() {
    if (!Inited) return;
    TakeReadyBackend();
    // Unscaled time keeps fades at their normal length when game time is slowed or stopped.
    const float dt = engine::Context::Current().time().unscaledDeltaTime;
    if (musicVoice_) StepMusic(dt);
    Output().backend->Update(dt);
}

// Asking for the current piece again changes nothing, so it does not restart. A different piece
// cuts the old one off and fades in from silence. The choice is stored even while muted or held,
// and Resume or the last release starts it.
void AudioManager::PlayMusic(engine::MusicPiece piece) {
    if (!Inited || piece == engine::MusicPiece::Count) return;
    if (piece == music_) return;
    music_ = piece;
    MusicPlayer->SetClip(&SharedBank().Music(piece));
    MusicPlayer->Stop();
    // StartMusicVoice refuses while this is true, so it must be cleared first.
    musicVoice_ = false;
    StartMusicVoice();
}

void AudioManager::StopMusic() {
    if (!Inited) return;
    // Only the wish is dropped here; StepMusic sees Count, fades the voice out and then stops the
    // player.
    music_ = engine::MusicPiece::Count;
}

void AudioManager::StopMusicIfLive() {
    engine::Context* context = engine::Context::TryCurrent();
    // HasService is asked first because Service would create the output just to stop music that
    // never played.
    if (!context || !context->HasService<AudioOutput>()) return;
    if (AudioManager* live = context->Service<AudioOutput>().live) live->StopMusic();
}

void AudioManager::HoldMusicIfLive(bool held) {
    engine::Context* context = engine::Context::TryCurrent();
    if (!context || !context->HasService<AudioOutput>()) return;
    AudioManager* live = context->Service<AudioOutput>().live;
    if (!live || !live->Inited) return;
    if (held) {
        // Holds are counted, so overlapping holders do not release each other: after two holds,
        // one release leaves 1 and the music stays down, and the second brings it back. A release
        // without a hold is ignored.
        ++live->musicHolds_;
    } else if (live->musicHolds_ > 0 && --live->musicHolds_ == 0) {
        // If the voice is still fading out, this call does nothing and StepMusic raises the fade
        // again from where it stands.
        live->StartMusicVoice();
    }
    // The fade on its way asks for frames of its own.
    if (live->musicVoice_) context->time().WakeWithin(0.03);
}

// Starts the player only when a piece is wanted, no voice is running, nothing holds it and the
// volume is above 0. Callers can therefore call it after any change of state.
void AudioManager::StartMusicVoice() {
    if (music_ == engine::MusicPiece::Count || musicVoice_ || musicHolds_ > 0 || MusicPlayer->Volume() <= 0.0f) return;
    fade_ = 0.0f;
    // The gain goes to 0 before Play, so the music does not start with a burst at its old level.
    MusicPlayer->SetGain(0.0f);
    MusicPlayer->Play();
    musicVoice_ = true;
}

void AudioManager::StepMusic(float unscaledSeconds) {
    const float fadeTarget = music_ == engine::MusicPiece::Count || musicHolds_ > 0 ? 0.0f : 1.0f;
    // The step is this frame's share of a full fade, so a fade that turns around halfway takes
    // only half the time back.
    const float fadeStep = unscaledSeconds / (fadeTarget > fade_ ? MusicFadeInSeconds : MusicFadeOutSeconds);
    fade_ = fadeTarget > fade_ ? std::min(fadeTarget, fade_ + fadeStep) : std::max(fadeTarget, fade_ - fadeStep);
    // Both tests are needed: at the start of a fade-in fade_ is also 0, but the target is 1 and
    // the voice must go on.
    if (fade_ <= 0.0f && fadeTarget <= 0.0f) {
        MusicPlayer->Stop();
        musicVoice_ = false;
        return;
    }
    // Down quickly under an effect, back up slowly after it.
    const float duckTarget = SoundPlayer->IsPlaying() ? MusicDuck : 1.0f;
    // The times are for a full change of 1.0. A 0.016 s frame lowers the duck by up to about 0.27
    // but raises it by at most 0.032.
    const float duckStep = unscaledSeconds / (duckTarget < duck_ ? 0.06f : 0.5f);
    duck_ = duckTarget < duck_ ? std::max(duckTarget, duck_ - duckStep) : std::min(duckTarget, duck_ + duckStep);
    const float gain = fade_ * duck_;
    if (gain != MusicPlayer->Gain()) MusicPlayer->SetGain(gain);
    // A fade or a duck on its way asks for frames; steady music leaves a still window asleep.
    if (fade_ != fadeTarget || duck_ != duckTarget) engine::Context::Current().time().WakeWithin(0.03);
}

void AudioManager::OnDestroy() {
    // A duplicate that Awake turned away leaves here.
    if (!Inited) return;
    Inited = false;
    // Teardown must not create anything, so this looks for an existing context and output instead
    // of calling Output().
    if (engine::Context* context = engine::Context::TryCurrent()) {
        if (context->HasService<AudioOutput>()) {
            AudioOutput& output = context->Service<AudioOutput>();
            if (output.live == this) output.live = nullptr;
        }
    }
}

void AudioManager::PrepareWin() { PlaySound(PrepareWinSound); }
void AudioManager::OnWin() { PlaySound(WinSound); }

void AudioManager::OnTilesCollide() {
    PlaySound(MahjongHit);
    HapticPulse();
}

void AudioManager::OnTileDrop() {
    PlaySound(TileDrop);
    HapticPulse();
}

void AudioManager::OnGetCoins() { PlaySound(GetCoins); }
void AudioManager::OnBuy() { PlaySound(Buy); }
void AudioManager::OnSpin() { PlaySound(Spin); }
void AudioManager::OnCollectTiles() { PlaySound(CollectTilesSound); }
void AudioManager::PrepareRankItemRoll() { PlaySound(RankItemPopupSound); }
void AudioManager::OnRankItemRoll() { PlaySound(RankItemRollSound); }
void AudioManager::OnPopup() { PlaySound(PopupSound); }
void AudioManager::OnPixelFit() { PlaySound(PixelSound); }
void AudioManager::OnRefuse() { PlaySound(RefuseSound, kRefuseVolume); }

void AudioManager::PlaySound(const engine::AudioClip* clip, float volumeScale) {
    if (!Inited || !clip || !SoundPlayer) return;
    SoundPlayer->PlayOneShot(*clip, volumeScale);
}

// SoundClip::Count has no field, so Clip returns null and nothing plays.
void AudioManager::PlaySound(engine::SoundClip clip) { PlaySound(Clip(clip)); }

const engine::AudioClip* AudioManager::Clip(engine::SoundClip clip) const {
    const auto* slot = ClipSlot(*this, clip);
    return slot ? *slot : nullptr;
}

void AudioManager::Mute() {
    if (!Inited) return;
    MusicPlayer->SetVolume(0.0f);
    SoundPlayer->SetVolume(0.0f);
    // Nothing plays at volume 0: the voice goes, and the device can sleep.
    MusicPlayer->Stop();
    // `music_` is kept, so Resume can fade the same piece in again.
    musicVoice_ = false;
}

void AudioManager::Resume() {
    if (!Inited) return;
    // The volume must be raised before StartMusicVoice, which refuses to start at volume 0.
    MusicPlayer->SetVolume(1.0f);
    SoundPlayer->SetVolume(1.0f);
    StartMusicVoice();
}

void AudioManager::RefreshVolumeStatus() {
    if (!Inited) return;
    if (GameDataManager::Instance().GetBoolValue(GameDataManager::DataKey::EnableVolume)) {
        Resume();
    } else {
        Mute();
    }
}

void AudioManager::RefreshVibrateStatus() {
    if (!Inited) return;
    // HapticPulse reads this copy, not the saved setting, so call this after the setting changes.
    EnableVibrate = GameDataManager::Instance().GetBoolValue(GameDataManager::DataKey::EnableVibrate);
}

void AudioManager::SetSoundPitch(float pitch) {
    if (Inited) SoundPlayer->SetPitch(pitch);
}

// Without a player the answer is 1, the unchanged pitch.
float AudioManager::SoundPitch() const { return Inited ? SoundPlayer->Pitch() : 1.0f; }

void AudioManager::HapticPulse() const {
    if (!Inited || !EnableVibrate) return;
    PublisherServices::Instance().TriggerHaptic(PublisherServices::HapticLightImpact, false);
}
