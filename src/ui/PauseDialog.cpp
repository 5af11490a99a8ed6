/*
 * Stops the game's clock and holds the music while the pause panel is active. The panel's own
 * activation drives this: OnEnable saves the time scale and sets it to zero, OnDisable puts it
 * back, so Resume has nothing to do but deactivate the object. Leaving the level goes through
 * LeaveLevel, which has to be set from outside.
 */
#include "ui/PauseDialog.h"

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "widgets/AudioManager.h"
#include "widgets/DialogStyle.h"

// Without the guard a second call would save the 0 set by the first, and closing the panel would
// leave the game frozen.
void PauseDialog::OnEnable() {
    if (holding_) return;
    engine::Time& time = engine::Context::Current().time();
    timeScaleBefore_ = time.timeScale;
    time.timeScale = 0.0f;
    holding_ = true;
    // The level's music goes quiet with its clock and comes back with it.
    AudioManager::HoldMusicIfLive(true);
}

// OnDestroy calls this too, so a panel destroyed while open still gives the clock back; after a
// normal close the guard turns that call into nothing.
void PauseDialog::OnDisable() {
    if (!holding_) return;
    holding_ = false;
    // Returns to the saved scale and not to 1, so a game that ran at 0.5 goes on at 0.5.
    engine::Context::Current().time().timeScale = timeScaleBefore_;
    AudioManager::HoldMusicIfLive(false);
}

void PauseDialog::Resume() { gameObject()->SetActive(false); }

void PauseDialog::OpenSettings() {
    if (SettingsDialog) SettingsDialog->SetActive(true);
}

void PauseDialog::GoHome() {
    // Checked before Resume, so without a way out the panel stays up and the game stays paused.
    if (!LeaveLevel) {
        engine::Log::Error("PauseDialog: no match controller to leave the level through");
        return;
    }
    // The clock runs again before the table goes: what the way out books is not held back.
    Resume();
    LeaveLevel();
}

PauseDialog* BuildPauseDialog(engine::GameObject* canvas, engine::GameObject* settingsDialog) {
    using Colors = DialogStyle::Colors;
    engine::GameObject* panel = nullptr;
    engine::GameObject* root =
        DialogStyle::ModalFrame(canvas, "PauseDialog", "PAUSED", glm::vec2(820.0f, 860.0f), &panel);
    // The component must be on the root, the object that is switched on and off, for OnEnable and
    // OnDisable to follow the panel.
    auto* dialog = root->AddComponent<PauseDialog>();
    dialog->SettingsDialog = settingsDialog;
    DialogStyle::BigButton(panel, "ResumeButton", "RESUME", glm::vec2(0.0f, 190.0f), Colors::Green, "play")
        ->AddListener([dialog] { dialog->Resume(); });
    DialogStyle::BigButton(panel, "PauseSettingsButton", "SETTINGS", glm::vec2(0.0f, 0.0f), Colors::Purple, "gear")
        ->AddListener([dialog] { dialog->OpenSettings(); });
    DialogStyle::BigButton(panel, "HomeButton", "HOME", glm::vec2(0.0f, -190.0f), Colors::Blue, "home")
        ->AddListener([dialog] { dialog->GoHome(); });
    DialogStyle::Label(panel, "LeaveNote", PauseDialog::LeaveNote, 40.0f, glm::vec2(720.0f, 60.0f),
                       glm::vec2(0.0f, -320.0f));
    return dialog;
}
