/*
 * Builds the booster bar: five hidden buttons along the bottom of the canvas, each assembled from
 * panels, labels, a cover and a pointer. BuildBoosterButtons places the slots from left to right
 * and BuildButton creates the objects of one slot, handing them to its BufferButton component,
 * which later decides what label is shown. The finished view is indexed by booster type, not by
 * position on the bar. GuideBob animates the pointer from its own enable and update calls.
 */
#include "ui/BoosterButtonsView.h"

#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "match/Presentation.h"
#include "ui/BufferButton.h"
#include "widgets/DialogStyle.h"

namespace {

// The table frames itself above the bar.
static_assert(BoosterButtonsView::BarTop <= Presentation::kBottomBarReserve);

using glm::vec2;
using glm::vec4;

constexpr vec4 kFace{1.0f, 0.97f, 0.90f, 1.0f};
constexpr vec4 kFaceEdge{0.62f, 0.45f, 0.85f, 1.0f};
constexpr vec4 kFreeColor{0.30f, 0.78f, 0.35f, 1.0f};
constexpr vec4 kPriceColor{0.29f, 0.22f, 0.40f, 1.0f};
constexpr vec4 kAdColor{0.60f, 0.40f, 0.96f, 1.0f};
constexpr vec4 kMaskColor{0.08f, 0.08f, 0.14f, 0.62f};
// Anchored to the middle of the canvas's bottom edge, a button's x counts from the centre line and
// its y upwards from the bottom.
constexpr vec2 kBottom{0.5f, 0.0f};
constexpr vec2 kLabelSize{118.0f, 48.0f};
constexpr float kLabelTextSize = 32.0f;

struct Slot {
    BufferType type;
    const char* name;
    const char* icon;
};
// Left to right in the order the boosters are introduced.
constexpr Slot kSlots[] = {
    {BufferType::Hint, "HintButton", "booster_hint"},
    {BufferType::TurnOverColumn, "TurnOverColumnButton", "booster_turn_over_column"},
    {BufferType::FlipTiles, "FlipTilesButton", "booster_flip_tiles"},
    {BufferType::ReplaceTheTile, "ReplaceTheTileButton", "booster_replace_tile"},
    {BufferType::Robot, "RobotButton", "booster_robot"},
};

// A pill hanging over the button's lower edge.
engine::GameObject* Pill(engine::GameObject* button, std::string name, vec4 color) {
    // Measured from the button's centre: -66 + 24 - 22 = -64. The pill is 48 high, so it ends at
    // -88, which is 22 below the button's edge at -66.
    const vec2 at{0.0f,
                  -BoosterButtonsView::ButtonSize * 0.5f + kLabelSize.y * 0.5f - BoosterButtonsView::LabelOverhang};
    engine::Image* pill =
        DialogStyle::RoundedPanel(button, std::move(name), kLabelSize, at, color, kLabelSize.y * 0.5f);
    // The decorations do not catch the pointer, so a press on a label still belongs to the button
    // beneath it.
    pill->raycastTarget = false;
    return pill->gameObject();
}

engine::Text* PillText(engine::GameObject* pill, vec2 size, vec2 at) {
    engine::Text* text =
        DialogStyle::Label(pill, "Text", "", kLabelTextSize, size, at, DialogStyle::Colors::White, true);
    text->raycastTarget = false;
    return text;
}

BufferButton* BuildButton(engine::GameObject* canvas, const Slot& slot, float x) {
    constexpr float size = BoosterButtonsView::ButtonSize;
    // The y is that of the button's centre: 186 + 66 = 252 above the canvas bottom.
    const vec2 at{x, BoosterButtonsView::BarBottom + size * 0.5f};
    engine::Image* edge = DialogStyle::RoundedPanel(canvas, slot.name, vec2(size), at, kFaceEdge, size * 0.28f);
    engine::GameObject* object = edge->gameObject();
    object->GetComponent<engine::RectTransform>()->SetAnchor(kBottom);
    // Added before BufferButton, whose Awake looks for the Button on this same object.
    object->AddComponent<engine::Button>();
    // The face is 12 smaller than the edge panel behind it, which leaves a rim 6 wide all round.
    engine::Image* face =
        DialogStyle::RoundedPanel(object, "Face", vec2(size - 12.0f), vec2(0.0f), kFace, size * 0.24f);
    face->raycastTarget = false;
    DialogStyle::Icon(object, "Icon", slot.icon, size * 0.64f, vec2(0.0f, 8.0f));

    auto* button = object->AddComponent<BufferButton>();
    button->Type = slot.type;
    button->TextLabel = Pill(object, "TextLabel", kFreeColor);
    button->TextInLabel = PillText(button->TextLabel, kLabelSize - vec2(16.0f, 6.0f), vec2(0.0f));
    button->PriceLabel = Pill(object, "PriceLabel", kPriceColor);
    DialogStyle::Icon(button->PriceLabel, "Coin", "coin", 36.0f, vec2(-34.0f, 0.0f));
    button->PriceText = PillText(button->PriceLabel, vec2(70.0f, 42.0f), vec2(16.0f, 0.0f));
    button->AdLabel = Pill(object, "AdLabel", kAdColor);
    // The advert icon and the spinner share the centre of the pill, since BufferButton::Update
    // shows just one of them at a time.
    button->IconInAdLabel = DialogStyle::Icon(button->AdLabel, "AdIcon", "advert", 40.0f, vec2(0.0f))->gameObject();
    button->LoadingInAdLabel =
        DialogStyle::Icon(button->AdLabel, "Loading", "loading", 38.0f, vec2(0.0f))->gameObject();
    // All three labels start hidden; BufferButton::RefreshStatus then shows the one that applies.
    for (engine::GameObject* label : {button->TextLabel, button->PriceLabel, button->AdLabel}) label->SetActive(false);

    // The cover lies over everything of the button, the label hanging below it included; it does not catch
    // the pointer itself, the button stops answering while it is shown.
    engine::RectTransform* mask = DialogStyle::Stretch(object, "Mask");
    // Only the lower edge is moved, by the labels' overhang, so the cover reaches down to the
    // bottom of the pills.
    mask->SetStretch(vec2(0.0f, -BoosterButtonsView::LabelOverhang), vec2(0.0f));
    auto* cover = mask->gameObject()->AddComponent<engine::Image>();
    cover->type = engine::ImageType::Rounded;
    cover->cornerRadius = size * 0.28f;
    cover->color = kMaskColor;
    cover->raycastTarget = false;
    button->Mask = mask->gameObject();
    button->Mask->SetActive(false);

    // The pointer comes down onto the button's upper half.
    engine::Image* guide = DialogStyle::Icon(object, "Guide", "guide", 84.0f, vec2(size * 0.22f, size * 0.5f + 6.0f));
    // The icon already has its final position here, and that is the place GuideBob records as its
    // rest when it is first enabled.
    guide->gameObject()->AddComponent<GuideBob>();
    button->Guide = guide->gameObject();
    button->Guide->SetActive(false);

    object->GetComponent<engine::Button>()->AddListener([button] { button->OnClick(); });
    object->SetActive(false);
    return button;
}

}  // namespace

void GuideBob::OnEnable() {
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return;
    // The rest height is taken only once. The pointer may be hidden in mid-swing, and reading its
    // position again on the next showing would make it drift away from its place.
    if (!rested_) {
        restY_ = rect->anchoredPosition.y;
        rested_ = true;
    }
    // Phase 0 puts the sine at 0, so every showing starts from the resting height.
    phase_ = 0.0f;
    rect->anchoredPosition.y = restY_;
}

void GuideBob::Update() {
    auto* rect = gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return;
    phase_ += CyclesPerSecond * engine::Context::Current().time().deltaTime;
    // Subtracting the floor drops all whole cycles, even after a long frame: 2.3 becomes 0.3.
    // Without it the phase would keep growing and lose precision.
    if (phase_ >= 1.0f) phase_ -= std::floor(phase_);
    // A quarter cycle lifts the pointer by the full Amplitude and three quarters lower it by as
    // much.
    rect->anchoredPosition.y = restY_ + Amplitude * std::sin(phase_ * glm::two_pi<float>());
}

BoosterButtonsView BuildBoosterButtons(engine::GameObject* canvas) {
    BoosterButtonsView view;
    constexpr int count = static_cast<int>(std::size(kSlots));
    for (int i = 0; i < count; ++i) {
        // Centres the row on x = 0: with five slots the offsets are -392, -196, 0, 196 and 392,
        // which leaves gaps of 64 between buttons 132 wide.
        const float x = BoosterButtonsView::ButtonSpacing * (static_cast<float>(i) - (count - 1) * 0.5f);
        // The type's value is the array index, so it must lie between 0 and 4. Robot, for example,
        // is last on the bar but is stored under its own type, and BoosterButtonsView::Button
        // finds it there.
        BufferButton* button = BuildButton(canvas, kSlots[i], x);
        const auto index = static_cast<size_t>(kSlots[i].type);
        view.buttons[index] = button->gameObject();
        view.components[index] = button;
    }
    return view;
}
