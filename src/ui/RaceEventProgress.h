#pragma once
#include <array>
#include <map>

#include <glm/vec2.hpp>

#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// The race's track: five markers, first place first, moved to each racer's share of the race; the
// player's badge rides the player's marker. Redrawn on "Game.UpdateRaceEventProgress".
class RaceEventProgress : public EasyMessageSystem::MessageSystemBehaviour {
public:
    // The panel drawn; the component's own object stays active so the track is redrawn while it is hidden.
    engine::GameObject* Panel = nullptr;
    std::array<engine::RectTransform*, 5> Items{};
    engine::RectTransform* You = nullptr;
    // Track length in canvas units.
    float Length = 600.0f;

    // The last progress drawn at each place, for the whole process.
    static std::map<int, float>& SavedItemsProgress();

    // Shows the panel and moves the markers (while a race runs).
    void UpdateProgress();
    void Hide();
    void SetItemsProgress(int youIndex, const std::array<float, 5>& values);

protected:
    void Awake() override;
};

// The track panel under `parent` at `position` from its centre, hidden; on the canvas, its Panel is what the
// table hides 1.5 s after a win.
RaceEventProgress* BuildRaceEventProgress(engine::GameObject* parent, glm::vec2 position = {0.0f, 470.0f});
