#pragma once
#include <functional>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

// The pause of a level under way, opened by the HUD's pause button or Escape: the game's clock stops and
// the music fades away while it is up. Resume goes back to the table, Settings opens the settings panel over it, Home
// leaves the level for its start screen (the level counts as lost, as a failed level books it).
class PauseDialog : public engine::Cloneable<PauseDialog> {
public:
    static constexpr const char* LeaveNote = "Leaving counts as a lost level.";

    engine::GameObject* SettingsDialog = nullptr;
    // The match controller's way out of the level; set by the scene.
    std::function<void()> LeaveLevel;

    void Resume();
    void OpenSettings();
    void GoHome();
    // Whether the pause holds the game's clock now.
    bool Holding() const { return holding_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

private:
    bool holding_ = false;
    float timeScaleBefore_ = 1.0f;
};

// The pause panel on the canvas, inactive: RESUME, SETTINGS and HOME, each a big button.
PauseDialog* BuildPauseDialog(engine::GameObject* canvas, engine::GameObject* settingsDialog);
