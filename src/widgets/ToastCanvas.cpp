/*
 * Shows short messages on one shared panel and hides it when the last of them has run out.
 * Instance finds the context's live toast; both Show overloads set the panel's place, width and
 * opacity, then go through Raise, which counts the message and starts its delay. OnToastTimeUp
 * takes the count down again. BuildToastCanvas makes the objects and wires them to the component.
 */
#include "widgets/ToastCanvas.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/DelayUtil.h"
#include "widgets/DialogStyle.h"

namespace ZembrikGames {

namespace {

// The live toast of the context, and the inert stand-in that answers while there is none.
struct ToastCanvasSlot {
    ToastCanvas* live = nullptr;
    ToastCanvas inert;
};

ToastCanvasSlot& Slot() { return engine::Context::Current().Service<ToastCanvasSlot>(); }

}  // namespace

ToastCanvas& ToastCanvas::Instance() {
    ToastCanvasSlot& slot = Slot();
    return slot.live ? *slot.live : slot.inert;
}

void ToastCanvas::Awake() { Slot().live = this; }

void ToastCanvas::OnDestroy() {
    ToastCanvasSlot& slot = Slot();
    // A newer toast may have taken the slot in its own Awake; the older one going away must not
    // clear it.
    if (slot.live == this) slot.live = nullptr;
}

void ToastCanvas::OnDisable() {
    // Reset together with hiding the panel, so messages cut off here do not keep a later one on
    // screen.
    ShowCounter = 0;
    if (Toast) Toast->SetActive(false);
}

void ToastCanvas::Show(const std::string& str, float time) {
    if (!gameObject() || !Toast || !isActiveAndEnabled()) {
        engine::Log::Info("Toast (no overlay to show it): " + str);
        return;
    }
    // Position, opacity and width are all set again, since the panel is shared and a toast shown
    // over a place may have changed them.
    if (auto* rect = Toast->GetComponent<engine::RectTransform>()) rect->anchoredPosition = SharedPosition;
    if (auto* panel = Toast->GetComponent<engine::Image>()) panel->color.a = DialogStyle::Colors::Toast.a;
    FitWidth();
    Raise(str, time);
}

void ToastCanvas::Show(const std::string& str, float time, const engine::RectTransform& place) {
    auto* rect = Toast ? Toast->GetComponent<engine::RectTransform>() : nullptr;
    const engine::Canvas* canvas = Toast ? Toast->GetComponentInParent<engine::Canvas>() : nullptr;
    if (!gameObject() || !rect || !canvas || !isActiveAndEnabled()) {
        // Falls back to the shared position, or to the log line when the toast cannot be shown at
        // all.
        Show(str, time);
        return;
    }
    // The place may lie on another canvas: it is met on the screen.
    const engine::Rect at = place.ScreenRect();
    const float scale = canvas->ScaleFactor();
    // Screen pixels become canvas units, then an offset from the canvas centre, where the panel is
    // anchored. At scale 0.5 on a 1080 x 1920 canvas, pixel (270, 720) becomes (540, 1440), then
    // (0, 480).
    rect->anchoredPosition = at.center() / scale - canvas->CanvasSize() * 0.5f;
    rect->sizeDelta.x = std::clamp(at.size().x / scale, MinWidth, MaxWidth);
    // Over a screen's own line, which must not show through its letters.
    if (auto* panel = Toast->GetComponent<engine::Image>()) panel->color.a = 1.0f;
    Raise(str, time);
}

void ToastCanvas::Raise(const std::string& str, float time) {
    if (ToastText) ToastText->text = str;
    Toast->SetActive(true);
    // Each message adds one and its own delay takes one off. Two messages of 2 seconds, raised at
    // 0 and 1, leave the count at 1 after 2 seconds, so the panel stays until 3 with the newer
    // text.
    ++ShowCounter;
    StartCoroutine(DelayUtil::Delay(time, [this] { OnToastTimeUp(); }));
}

void ToastCanvas::FitWidth() {
    auto* rect = Toast->GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = Toast->GetComponentInParent<engine::Canvas>();
    if (!rect || !canvas) return;
    // A canvas 1080 wide with a clearance of 200 leaves 680, which is then held between the two
    // width limits.
    const float room = canvas->CanvasSize().x - 2.0f * SideClearance;
    rect->sizeDelta.x = std::clamp(room, MinWidth, MaxWidth);
}

void ToastCanvas::OnToastTimeUp() {
    // The count may already be 0 after OnDisable; it must not go below, or the next message would
    // not bring it back to 1.
    if (ShowCounter > 0) --ShowCounter;
    if (ShowCounter == 0 && Toast) Toast->SetActive(false);
}

}  // namespace ZembrikGames

ZembrikGames::ToastCanvas* BuildToastCanvas(engine::GameObject* canvasParent, float sideClearance) {
    constexpr int kAboveEveryDialog = 100;
    constexpr glm::vec2 kToastSize{ZembrikGames::ToastCanvas::MaxWidth, 170.0f};
    constexpr glm::vec2 kTextInset{30.0f, 10.0f};
    constexpr glm::vec2 kToastPosition{0.0f, 260.0f};

    engine::GameObject* root = DialogStyle::Stretch(canvasParent, "ToastCanvas")->gameObject();
    // The toast has a canvas of its own so that it can be sorted apart from its parent's; it is
    // also the one whose scale and size the placing code reads.
    root->AddComponent<engine::Canvas>()->sortingOrder = kAboveEveryDialog;

    engine::Image* panel = DialogStyle::RoundedPanel(root, "Toast", kToastSize, kToastPosition,
                                                     DialogStyle::Colors::Toast, kToastSize.y * 0.5f);
    // A toast never takes a touch meant for the controls under it.
    panel->raycastTarget = false;
    engine::Text* text =
        DialogStyle::Label(panel->gameObject(), "ToastText", "", DialogStyle::BodyTextSize,
                           kToastSize - 2.0f * kTextInset, glm::vec2(0.0f), DialogStyle::Colors::White, true);
    // The text follows the panel's width, which each toast fits to the screen.
    text->gameObject()->GetComponent<engine::RectTransform>()->SetStretch(kTextInset, kTextInset);
    panel->gameObject()->SetActive(false);

    auto* toast = root->AddComponent<ZembrikGames::ToastCanvas>();
    toast->Toast = panel->gameObject();
    toast->ToastText = text;
    toast->SideClearance = sideClearance;
    // Kept because a toast shown over a place moves the panel, and the next plain one needs the
    // way back.
    toast->SharedPosition = kToastPosition;
    return toast;
}
