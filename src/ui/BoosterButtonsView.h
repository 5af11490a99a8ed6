#pragma once
#include <array>

#include "engine/Component.h"
#include "foundation/BufferType.h"

namespace engine {
class GameObject;
}
class BufferButton;

// The booster bar of the table screen at the 1080 x 1920 reference: five buttons in a row just above the
// publisher's banner, each with its icon, the label that says how the next press is paid (free use or
// stock, coin price, advert offer with its spinner), a disabled-state cover and a teaching pointer.
struct BoosterButtonsView {
    static constexpr float ButtonSize = 132.0f;
    static constexpr float ButtonSpacing = 196.0f;
    // The labels hang this far below a button.
    static constexpr float LabelOverhang = 22.0f;
    // From the bottom of the canvas to the buttons' lower edge: the banner and the labels' overhang.
    static constexpr float BarBottom = 150.0f + LabelOverhang + 14.0f;
    // From the bottom of the canvas to the top of the bar; the table and its labels stay above it.
    static constexpr float BarTop = BarBottom + ButtonSize;

    // The buttons by BufferType: Hint, TurnOverColumn, Robot, FlipTiles, ReplaceTheTile.
    std::array<engine::GameObject*, 5> buttons{};
    std::array<BufferButton*, 5> components{};

    engine::GameObject* Button(BufferType type) const { return buttons[static_cast<size_t>(type)]; }
};

// The teaching pointer's bob: it moves up and down over its resting place while it is shown.
class GuideBob : public engine::Cloneable<GuideBob> {
public:
    float Amplitude = 14.0f;
    float CyclesPerSecond = 1.4f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float restY_ = 0.0f;
    float phase_ = 0.0f;
    bool rested_ = false;
};

// Builds the five buttons under the canvas, hidden: the table shows them from the levels that
// introduce them. Bar order from left to right: hint, turn over, flip, replace, robot.
BoosterButtonsView BuildBoosterButtons(engine::GameObject* canvas);
