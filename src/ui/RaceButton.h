#pragma once
#include <cstdint>
#include <string>

#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class RaceEventProgress;

// The HUD's race button: while a race runs, the start screen of a regular level shows it with the time
// left ("5:42:10"), rewritten only when the shown second changes. It opens the race panel (the track with
// the five racers, the time left and the levels won), which its close button, and so Escape, closes again.
// A race accepted at the start screen opens the panel at once: that is where its track shows then.
// Hidden when no race runs, on the other level types and once play starts: the table needs the room then.
class RaceButton : public EasyMessageSystem::MessageSystemBehaviour {
public:
    // The HUD control and the time written in it.
    engine::GameObject* Button = nullptr;
    engine::Text* TimeText = nullptr;
    // The race panel, inactive at start, and what it shows.
    engine::GameObject* Panel = nullptr;
    RaceEventProgress* Track = nullptr;
    engine::Text* TimeTextInPanel = nullptr;
    engine::Text* LevelsTextInPanel = nullptr;

    // Hours, minutes and seconds, "5:42:10"; "0:00:00" once the time is up.
    static std::string TimeLeftText(int64_t seconds);

    void OpenPanel();
    void ClosePanel();
    // Shows or hides the button (and closes the panel when no race runs) for the race and the screen now.
    void Refresh();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void OnTurnPlayer();
    // A race accepted or a level won: the button follows, and a race just accepted opens the panel.
    void OnRaceProgress();
    // Writes the time left into the button and the panel when the shown second changed (or `force`).
    void ShowTimeLeft(bool force);

    bool startScreen_ = true;
    // When the running race's six hours are over, in whole seconds since 1970.
    int64_t endSeconds_ = 0;
    int64_t shownSeconds_ = -1;
};

// The race button in the HUD's safe-area root `hud` (top left, under the coin counter, clear of the side
// buttons) and its panel on `canvas`, both hidden.
RaceButton* BuildRaceButton(engine::GameObject* hud, engine::GameObject* canvas);
