#pragma once
#include "ui/ModeIntroDialog.h"

namespace engine {
class GameObject;
}

// The panel that introduces the sort-colors mode when it unlocks: play it now, or skip it.
class SortColorsChallengeDialog : public ModeIntroDialog {
public:
    // Starts the sort-colors mode, telling it the panel sent the player ("Popup").
    void PlaySortColorsMode();
};

// Creates the panel (inactive) under the scene's canvas; Play calls PlaySortColorsMode, "Later" NextLevel.
SortColorsChallengeDialog* BuildSortColorsChallengeDialog(engine::GameObject* canvasParent);
