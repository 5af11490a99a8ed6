#pragma once
#include <array>
#include <map>

#include <glm/vec2.hpp>

#include "engine/Canvas.h"
#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// The race's track: five markers, first place first, moved to each racer's share of the race; the
// player's badge rides the player's marker. Redrawn on "Game.UpdateRaceEventProgress". Racers too close to
// share the track's line are stacked in lanes under it, so every marker and the badge read clearly.
class RaceEventProgress : public EasyMessageSystem::MessageSystemBehaviour {
public:
    // A marker's diameter, and the distance between two lanes (a marker and a small gap).
    static constexpr float MarkerSize = 54.0f;
    static constexpr float LanePitch = 58.0f;
    // Where the player's badge stands from its marker's centre (its left edge), and its width.
    static constexpr float YouOffsetX = 33.0f;
    static constexpr float YouWidth = 72.0f;

    // The panel drawn; the component's own object stays active so the track is redrawn while it is hidden.
    engine::GameObject* Panel = nullptr;
    std::array<engine::RectTransform*, 5> Items{};
    engine::RectTransform* You = nullptr;
    // Track length in canvas units.
    float Length = 600.0f;
    // The HUD's track: at the start screen the race button and its panel stand for it, so it shows only
    // once play has begun (after a win), never over the table the player is about to play.
    bool WaitsForPlay = false;
    // The HUD's track: its panel hangs from its top edge and is only as tall as the lanes in use.
    bool FitsLanes = false;

    // The last progress drawn at each place, for the whole process.
    static std::map<int, float>& SavedItemsProgress();

    // Shows the panel and moves the markers (while a race runs).
    void UpdateProgress();
    void Hide();
    void SetItemsProgress(int youIndex, const std::array<float, 5>& values);
    // The HUD's track keeps off the table: `table` holds its tiles and status labels, in canvas units from
    // the canvas centre. The panel stands beside the coin counter above the table, or where the table reaches
    // too high for it, under the counter left of the table.
    void KeepOff(const engine::Rect& table);
    // The HUD's track hangs under this element while it shows (the tournament's cup, at the top's middle).
    engine::RectTransform* HangsUnder = nullptr;
    // Where the HUD's track has its top edge, in canvas units from the canvas's bottom: under the canvas's top,
    // and under `over` (a canvas rectangle) when one shows there.
    static float HudPanelTop(float canvasHeight, const engine::Rect* over);
    // The HUD's track with all five lanes in use, with the margin it keeps under it: on a tall screen, where
    // no room is left beside the table, the table is framed under it while a race runs.
    static float TallestHudPanel();
    // Each place's height off the track's line: the player's marker keeps to the line, and every other
    // marker takes the nearest lane (the line, then each lane under it) where it is clear of the markers
    // and the badge already placed, along a track `length` long. With `from`, the progress each place glides
    // from, a marker's lane is clear along its whole glide, so no marker passes over another on its way.
    static std::array<float, 5> LaneOffsets(int youIndex, const std::array<float, 5>& values, float length,
                                            const std::array<float, 5>* from = nullptr);

protected:
    void Awake() override;

private:
    void OnTurnPlayer();
    void PlacePanel();

    bool playing_ = false;
    engine::Rect table_{};
    bool keepsOff_ = false;
    float fittedHeight_ = 0.0f;
};

// The track panel under `parent` at `position` from its centre, hidden; on the canvas, its Panel is what the
// table hides 1.5 s after a win.
RaceEventProgress* BuildRaceEventProgress(engine::GameObject* parent, glm::vec2 position = {0.0f, 470.0f});
// The HUD's track, shown for a moment after a win: in the top bar beside the coin counter, where the level
// title stood during play, above the table, with no title of its own and only as tall as its lanes.
RaceEventProgress* BuildHudRaceEventProgress(engine::GameObject* parent);
