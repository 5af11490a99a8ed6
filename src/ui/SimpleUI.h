#pragma once
#include "engine/Component.h"

namespace engine {
class GameObject;
}

// The three minimal end-of-level panels.
namespace SimpleUI {

class FailDialog : public engine::Component {
public:
    // Plays the level again.
    void Replay();
};

class FinishDialog : public engine::Component {
public:
    void NextLevel();
};

// Shown when every level is done: play again, or rate the game on its store page.
class FinishAllLevelDialog : public engine::Component {
public:
    void Replay();
    // Opens the game's store page (an https address of the game's links) in the system browser.
    void GoAppStore();
};

}  // namespace SimpleUI

// Each creates its panel (inactive) under the scene's canvas with its controls bound.
SimpleUI::FailDialog* BuildSimpleFailDialog(engine::GameObject* canvasParent);
SimpleUI::FinishDialog* BuildSimpleFinishDialog(engine::GameObject* canvasParent);
SimpleUI::FinishAllLevelDialog* BuildSimpleFinishAllLevelDialog(engine::GameObject* canvasParent);
