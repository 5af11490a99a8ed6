#pragma once
#include "ui/ModeIntroDialog.h"

namespace engine {
class GameObject;
}

// The panel that introduces the coin mode when it unlocks: play it now, or skip it.
class CoinModeDialog : public ModeIntroDialog {
public:
    // Starts the coin mode (the event carries no value from here).
    void PlayCoinMode();
};

// Creates the panel (inactive) under the scene's canvas; Play calls PlayCoinMode, "Later" NextLevel.
CoinModeDialog* BuildCoinModeDialog(engine::GameObject* canvasParent);
