/*
 * Places interface elements and turns the pointer into button clicks. Rectangles are resolved on
 * demand by walking up the parents to a canvas, then scaled to pixels, so nothing is cached and a
 * changed field counts at the next query. Hit tests use those pixel rectangles to find the topmost
 * graphic, and from it the button that owns it. The event system remembers the pressed button
 * between frames, and a click needs the release to find the same button again.
 */
#include "engine/Canvas.h"

#include <cmath>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"

namespace engine {

// Turns insets into the size and position fields. In a parent 100 wide, insets 10 and 30 give
// sizeDelta -40 and position -10: the width is 60 around 40, so the element runs from 10 to 70.
void RectTransform::SetStretch(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    pivot = glm::vec2(0.5f);
    sizeDelta = -(offsetMin + offsetMax);
    anchoredPosition = (offsetMin - offsetMax) * 0.5f;
}

Rect RectTransform::CanvasRect() const {
    Rect parentRect;
    GameObject* parentObject = gameObject()->parent();
    const RectTransform* parentRt = parentObject ? parentObject->GetComponent<RectTransform>() : nullptr;
    // A parent with a RectTransform takes precedence, so a nested canvas below one is placed like
    // an ordinary element. A parent without one ends the chain, and the anchors then refer to the
    // whole canvas, or to the screen when there is no canvas.
    if (parentRt) {
        parentRect = parentRt->CanvasRect();
    } else if (const Canvas* own = gameObject()->GetComponent<Canvas>()) {
        // A root canvas drives its own rectangle: it is the whole canvas, whatever its fields say.
        parentRect.max = own->CanvasSize();
        return parentRect;
    } else {
        const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
        parentRect.max = canvas ? canvas->CanvasSize() : Context::Current().input().screenSize;
    }
    const glm::vec2 psize = parentRect.size();
    const glm::vec2 amin = parentRect.min + psize * anchorMin;
    const glm::vec2 amax = parentRect.min + psize * anchorMax;
    const glm::vec2 size = (amax - amin) + sizeDelta;
    // The pivot is the fixed point for both size and scale. With anchors and pivot at 0.5 in a
    // parent 1080 wide, a size of 100 spans 490 to 590; a localScale of 2 widens that to 440 to
    // 640.
    const glm::vec2 pivotPos = glm::mix(amin, amax, pivot) + anchoredPosition;
    const glm::vec2 scale(gameObject()->transform().localScale.x, gameObject()->transform().localScale.y);
    Rect r;
    r.min = pivotPos - size * pivot * scale;
    r.max = r.min + size * scale;
    return r;
}

Rect RectTransform::ScreenRect() const {
    const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    const float s = canvas ? canvas->ScaleFactor() : 1.0f;
    Rect r = CanvasRect();
    r.min *= s;
    r.max *= s;
    return r;
}

float Canvas::ScaleFactor() const {
    // A canvas inside another one scales with it, as a part of the same interface.
    if (const GameObject* parent = gameObject()->parent()) {
        if (const Canvas* outer = parent->GetComponentInParent<Canvas>()) return outer->ScaleFactor();
    }
    const glm::vec2 screen = Context::Current().input().screenSize;
    // The logarithms below need a positive screen size.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    // Blending the logarithms makes doubling and halving cancel out evenly. At 2160 x 1920 against
    // 1080 x 1920 the logs are 1 and 0, so a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * matchWidthOrHeight);
}

glm::vec2 Canvas::CanvasSize() const { return Context::Current().input().screenSize / ScaleFactor(); }

float Graphic::EffectiveAlpha() const {
    float a = color.a;
    // The walk includes the graphic's own object, and group alphas multiply: colour alpha 0.5
    // under two groups of 0.5 gives 0.125.
    for (const GameObject* o = gameObject(); o; o = o->parent()) {
        if (const auto* g = o->GetComponent<CanvasGroup>()) a *= g->alpha;
    }
    return a;
}

void Button::Click() {
    // A handler may reload the scene or clear the listeners: run a copy.
    const std::vector<std::function<void()>> handlers = onClick;
    for (const auto& h : handlers) {
        if (h) h();
    }
}

// Settings are copied by hand here, so a new field on Button reaches clones only when it is added
// to this list. The copy starts unpressed.
std::unique_ptr<Component> Button::Clone() const {
    auto copy = std::make_unique<Button>();
    copy->interactable = interactable;
    copy->SetEnabled(enabled());
    return copy;
}

// The event system holds a plain pointer to the pressed button, which would dangle after this.
void Button::OnDestroy() { Context::Current().eventSystem().Forget(this); }

void VerticalLayoutGroup::Layout() {
    float y = -paddingTop;
    GameObject* self = gameObject();
    for (size_t i = 0; i < self->childCount(); ++i) {
        GameObject* child = self->GetChild(i);
        if (!child->activeSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        // Equal top anchors make sizeDelta.y the full height, and the top pivot makes y the upper
        // edge. With padding 10, spacing 5 and heights of 50, the children sit at -10 and -65.
        // Inactive children leave no gap, and x is left alone.
        rt->anchorMin.y = rt->anchorMax.y = 1.0f;
        rt->pivot.y = 1.0f;
        rt->anchoredPosition.y = y;
        y -= rt->sizeDelta.y + spacing;
    }
}

namespace {
struct Hit {
    Graphic* graphic = nullptr;
    int order = 0;
};

bool BlocksRaycasts(const GameObject* o) {
    for (; o; o = o->parent()) {
        if (const auto* g = o->GetComponent<CanvasGroup>()) {
            if (!g->blocksRaycasts) return false;
        }
    }
    return true;
}

// Later in the tree is drawn later, so it is on top; higher canvas sorting orders are above lower ones.
void RaycastTree(GameObject& object, glm::vec2 screen, int canvasOrder, Hit& best) {
    if (!object.activeInHierarchy()) return;
    // A nested canvas replaces the inherited order for its whole subtree instead of adding to it.
    if (const auto* canvas = object.GetComponent<Canvas>()) canvasOrder = canvas->sortingOrder;
    for (const auto& c : object.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        const auto* rt = object.GetComponent<RectTransform>();
        if (!rt || !rt->ScreenRect().Contains(screen) || !BlocksRaycasts(&object)) continue;
        // Equality lets the later graphic win, which also puts children above their parent.
        if (!best.graphic || canvasOrder >= best.order) {
            best.graphic = g;
            best.order = canvasOrder;
        }
    }
    for (size_t i = 0; i < object.childCount(); ++i) RaycastTree(*object.GetChild(i), screen, canvasOrder, best);
}
}  // namespace

Graphic* EventSystem::Raycast(glm::vec2 screen) const {
    Hit best;
    SceneManager& scenes = Context::Current().scenes();
    if (Scene* s = scenes.activeScene()) RaycastTree(s->root(), screen, 0, best);
    // Walked second with the same best hit, so persistent objects win over the active scene at
    // equal order.
    RaycastTree(scenes.persistentScene().root(), screen, 0, best);
    return best.graphic;
}

bool EventSystem::IsPointerOverGameObject(glm::vec2 screen) const { return Raycast(screen) != nullptr; }

namespace {
// Only the topmost graphic counts: a child of the button leads up to it, while an unrelated
// graphic in front blocks it. One non-interactable group anywhere above is enough to refuse the
// press.
Button* ButtonAt(const EventSystem& es, glm::vec2 screen) {
    Graphic* g = es.Raycast(screen);
    if (!g) return nullptr;
    Button* b = g->gameObject()->GetComponentInParent<Button>();
    if (!b || !b->interactable || !b->isActiveAndEnabled()) return nullptr;
    for (const GameObject* o = b->gameObject(); o; o = o->parent()) {
        if (const auto* group = o->GetComponent<CanvasGroup>()) {
            if (!group->interactable) return nullptr;
        }
    }
    return b;
}
}  // namespace

void EventSystem::Process() {
    const Input& input = Context::Current().input();
    bool down = false;
    bool up = false;
    glm::vec2 pos{0.0f};
    if (input.touchCount() > 0) {
        const Touch& t = input.GetTouch(0);
        pos = t.position;
        down = t.phase == TouchPhase::Began;
        up = t.phase == TouchPhase::Ended;
        // A cancelled touch drops the press without a click.
        if (t.phase == TouchPhase::Canceled && pressedButton_) {
            pressedButton_->pressed_ = false;
            pressedButton_ = nullptr;
        }
    } else {
        pos = input.mousePosition();
        down = input.GetMouseButtonDown(0);
        up = input.GetMouseButtonUp(0);
    }
    if (down) {
        if (pressedButton_) pressedButton_->pressed_ = false;
        pressedButton_ = ButtonAt(*this, pos);
        if (pressedButton_) pressedButton_->pressed_ = true;
    }
    if (up && pressedButton_) {
        Button* pressed = pressedButton_;
        // Cleared before the click, since a handler may destroy the button or reload the scene;
        // the button is not touched after Click().
        pressedButton_ = nullptr;
        pressed->pressed_ = false;
        if (ButtonAt(*this, pos) == pressed) pressed->Click();
    }
}

void EventSystem::Forget(const Button* button) {
    if (pressedButton_ == button) pressedButton_ = nullptr;
}

}  // namespace engine
