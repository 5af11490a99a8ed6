#pragma once
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

// The settings panel: the sound and vibration switches (persisted, and passed on to the audio manager
// at once), the privacy controls the player's consent status calls for, rate-us and restoring purchases.
class SettingsDialog : public engine::Component {
public:
    static constexpr const char* RestoreSuccessfulToast = "Restore Successful!";
    static constexpr float kSwitchRowHeight = 170.0f;

    engine::GameObject* VolumeSwitchOn = nullptr;
    engine::GameObject* VolumeSwitchOff = nullptr;
    engine::GameObject* VibrateSwitchOn = nullptr;
    engine::GameObject* VibrateSwitchOff = nullptr;
    engine::GameObject* ColorBlindAidSwitchOn = nullptr;
    engine::GameObject* ColorBlindAidSwitchOff = nullptr;
    // The rows' icons show the state too: a speaker or a crossed-out speaker, a phone buzzing or not.
    engine::GameObject* VolumeIconOn = nullptr;
    engine::GameObject* VolumeIconOff = nullptr;
    engine::GameObject* VibrateIconOn = nullptr;
    engine::GameObject* VibrateIconOff = nullptr;
    engine::GameObject* PrivacySettingsButton = nullptr;
    engine::GameObject* PrivacyPolicyButton = nullptr;
    engine::GameObject* TermsOfUseButton = nullptr;
    engine::GameObject* RestoreButton = nullptr;
    // The vibration row shows only where pulses reach a vibrator; the colour-symbols row then takes its place.
    engine::GameObject* VibrationRow = nullptr;
    engine::GameObject* ColorBlindAidRow = nullptr;
    // The panel is as tall as what it shows: without the vibration row it is one row shorter, what lies above
    // that row moves down and what lies below moves up by half a row each (both halves stay centred).
    engine::RectTransform* PanelRect = nullptr;
    struct Placed {
        engine::RectTransform* rect;
        float y;  // its place with every row shown
    };
    std::vector<Placed> AboveVibration, BelowVibration;
    float FullPanelHeight = 0.0f;
    // Where the platform says how it keeps the saved progress (a browser's storage); hidden when it says nothing.
    engine::Text* StorageNoteLabel = nullptr;

    void OnVolumeSwitchClick();
    void OnVibrateSwitchClick();
    // The colour-blind aid: a symbol on each plain-colour tile; the tiles on the table redraw at once.
    void OnColorBlindAidSwitchClick();
    // The privacy service's own settings screen (for players under the consent regime).
    void OnPrivacySettingsButtonClick();
    // The privacy-policy and terms-of-use pages of the game's links, in the system browser.
    void OnPrivacyPolicyButtonClick();
    void OnTermsOfUseButtonClick();
    // The rate-us prompt in its settings-button form.
    void OnRateUsButtonClick();
    // Asks the billing service to restore purchases; "Restore Successful!" when it did.
    void OnRestoreButtonClick();

    // Whether a consent status puts the player under the consent regime (1 non-personalised, 2 personalised).
    static bool UnderConsentRegime(int consentStatus) { return consentStatus == 1 || consentStatus == 2; }

protected:
    void OnEnable() override;

private:
    void RefreshSwitches() const;
    void LayOutRows(bool vibrationShown);
};

// Creates the panel (inactive) under the scene's canvas: both switches, the three privacy controls,
// rate-us, restore and a close button, each bound to its operation.
SettingsDialog* BuildSettingsDialog(engine::GameObject* canvasParent);
