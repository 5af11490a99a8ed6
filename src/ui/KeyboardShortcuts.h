#pragma once
#include "engine/Component.h"

// The keyboard as a phone's buttons: Escape is the back button (the top panel's own way out, or from the
// table the settings panel); Space or Enter starts the level from its start screen. Each key presses the
// button a tap would reach, so a covered control is never pressed.
class KeyboardShortcuts : public engine::Cloneable<KeyboardShortcuts> {
protected:
    void Update() override;
};
