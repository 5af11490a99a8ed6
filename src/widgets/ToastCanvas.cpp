#include "widgets/ToastCanvas.h"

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
    if (slot.live == this) slot.live = nullptr;
}

void ToastCanvas::OnDisable() {
    ShowCounter = 0;
    if (Toast) Toast->SetActive(false);
}

void ToastCanvas::Show(const std::string& str, float time) {
    if (!gameObject() || !Toast || !isActiveAndEnabled()) {
        engine::Log::Info("Toast (no overlay to show it): " + str);
        return;
    }
    if (ToastText) ToastText->text = str;
    Toast->SetActive(true);
    ++ShowCounter;
    StartCoroutine(DelayUtil::Delay(time, [this] { OnToastTimeUp(); }));
}

void ToastCanvas::OnToastTimeUp() {
    if (ShowCounter > 0) --ShowCounter;
    if (ShowCounter == 0 && Toast) Toast->SetActive(false);
}

}  // namespace ZembrikGames

ZembrikGames::ToastCanvas* BuildToastCanvas(engine::GameObject* canvasParent) {
    constexpr int kAboveEveryDialog = 100;
    constexpr glm::vec2 kToastSize{860.0f, 170.0f};
    constexpr glm::vec2 kToastPosition{0.0f, 260.0f};

    engine::GameObject* root = DialogStyle::Stretch(canvasParent, "ToastCanvas")->gameObject();
    root->AddComponent<engine::Canvas>()->sortingOrder = kAboveEveryDialog;

    engine::Image* panel = DialogStyle::RoundedPanel(root, "Toast", kToastSize, kToastPosition,
                                                     DialogStyle::Colors::Toast, kToastSize.y * 0.5f);
    // A toast never takes a touch meant for the controls under it.
    panel->raycastTarget = false;
    engine::Text* text =
        DialogStyle::Label(panel->gameObject(), "ToastText", "", DialogStyle::BodyTextSize,
                           kToastSize - glm::vec2(60.0f, 20.0f), glm::vec2(0.0f), DialogStyle::Colors::White, true);
    panel->gameObject()->SetActive(false);

    auto* toast = root->AddComponent<ZembrikGames::ToastCanvas>();
    toast->Toast = panel->gameObject();
    toast->ToastText = text;
    return toast;
}
