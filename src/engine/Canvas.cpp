/*
 * Turns the interface tree into screen rectangles and uses the same measure for pointer input. A
 * placement is laid out in canvas units and carries a pixel map of the scales and turns above it.
 * Placement queries climb from an element to its nearest enabled canvas, while the hit test
 * carries the placement down the tree. Pointer handling builds on that hit test: a press remembers
 * a button, and a release clicks it only if the same button is hit again. Input and scenes come
 * from the current context.
 */
#include "engine/Canvas.h"

#include <cmath>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"

namespace engine {

// Layout later adds sizeDelta to the anchored span, so insets shrink it and their difference
// shifts the centre. In a parent 100 wide with insets 10 and 30, sizeDelta is -40 and the position
// -10, giving 10 to 70.
void RectTransform::SetStretch(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    pivot = glm::vec2(0.5f);
    sizeDelta = -(offsetMin + offsetMax);
    anchoredPosition = (offsetMin - offsetMax) * 0.5f;
}

namespace {

// The z turn of a rotation, in radians (interface elements turn only in the screen plane).
float ZAngle(const glm::quat& q) {
    // Exactly zero, so that Child's comparison leaves the map untouched and the identity shortcuts
    // keep working.
    if (std::abs(q.z) < 1e-6f) return 0.0f;
    return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

// The placement of the whole screen, for elements under no canvas.
UiPlacement ScreenPlacement() { return UiPlacement::WholeCanvas(Context::Current().input().screenSize, 1.0f); }

bool CountsAsCanvas(const GameObject& object) {
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->enabled();
}

// The placement the object's children are laid out in.
UiPlacement PlacementUnder(const GameObject& object) {
    // An enabled canvas ends the climb and starts a fresh map: its own RectTransform and any scale
    // or turn above it have no effect.
    if (CountsAsCanvas(object)) {
        const Canvas& canvas = *object.GetComponent<Canvas>();
        return UiPlacement::WholeCanvas(canvas.CanvasSize(), canvas.ScaleFactor());
    }
    const UiPlacement outer = object.parent() ? PlacementUnder(*object.parent()) : ScreenPlacement();
    const auto* rt = object.GetComponent<RectTransform>();
    return rt ? outer.Child(*rt) : outer.Passed();
}

}  // namespace

UiPlacement UiPlacement::WholeCanvas(glm::vec2 size, float pixelsPerUnit) {
    UiPlacement p;
    p.rect = Rect{glm::vec2(0.0f), size};
    p.canvas = p.rect;
    p.pixelsPerUnit = pixelsPerUnit;
    return p;
}

UiPlacement UiPlacement::Child(const RectTransform& rt) const {
    // The copy hands the canvas rectangle, the pixel scale and the map so far on to the child.
    UiPlacement child = *this;
    const glm::vec2 psize = rect.size();
    const glm::vec2 amin = rect.min + psize * rt.anchorMin;
    const glm::vec2 amax = rect.min + psize * rt.anchorMax;
    const glm::vec2 size = (amax - amin) + rt.sizeDelta;
    // The pivot is placed between the anchors, then the rectangle is built around it. With a
    // parent from 0 to 200, anchors and pivot 0.5, position 20 and size 100, the pivot lands at
    // 120 and the rectangle spans 70 to 170.
    const glm::vec2 pivot = glm::mix(amin, amax, rt.pivot) + rt.anchoredPosition;
    child.rect.min = pivot - size * rt.pivot;
    child.rect.max = child.rect.min + size;

    const Transform& t = rt.transform();
    const glm::vec2 s(t.localScale.x, t.localScale.y);
    const float angle = ZAngle(t.localRotation);
    if (angle != 0.0f || s != glm::vec2(1.0f)) {
        // p -> pivot + turn(scale(p - pivot)), in pixels, then the map so far.
        const glm::vec2 pivotPx = pivot * pixelsPerUnit;
        const float cs = std::cos(angle), sn = std::sin(angle);
        PixelMap local;
        local.x = glm::vec2(cs, sn) * s.x;
        local.y = glm::vec2(-sn, cs) * s.y;
        // Keeps the pivot fixed: at scale 2 about pixel 100, t is -100, so 100 stays at 100 and
        // 150 goes to 200.
        local.t = pivotPx - (local.x * pivotPx.x + local.y * pivotPx.y);
        // The order matters: the element's own scale and turn act first, then those of its
        // ancestors.
        child.map = map.After(local);
    }
    return child;
}

UiPlacement UiPlacement::Passed() const {
    UiPlacement passed = *this;
    passed.rect = canvas;
    return passed;
}

Rect UiPlacement::ScreenBounds() const {
    const glm::vec2 a = rect.min * pixelsPerUnit, b = rect.max * pixelsPerUnit;
    if (map.Identity()) return {a, b};
    const glm::vec2 corners[] = {map.Apply(a), map.Apply({b.x, a.y}), map.Apply({a.x, b.y}), map.Apply(b)};
    Rect bounds{corners[0], corners[0]};
    // Any corner can be the extreme one after a turn or a negative scale, so all four are
    // compared.
    for (const glm::vec2& c : corners) {
        bounds.min = glm::min(bounds.min, c);
        bounds.max = glm::max(bounds.max, c);
    }
    return bounds;
}

bool UiPlacement::Contains(glm::vec2 screen) const {
    const Rect pixels{rect.min * pixelsPerUnit, rect.max * pixelsPerUnit};
    if (map.Identity()) return pixels.Contains(screen);
    // The point in the rectangle's own pixels: the map's inverse.
    const float det = map.x.x * map.y.y - map.y.x * map.x.y;
    // A zero scale flattens the rectangle and leaves no inverse; returning here also avoids
    // dividing by zero.
    if (std::abs(det) < 1e-12f) return false;
    const glm::vec2 d = screen - map.t;
    const glm::vec2 local((d.x * map.y.y - map.y.x * d.y) / det, (map.x.x * d.y - d.x * map.x.y) / det);
    return pixels.Contains(local);
}

UiPlacement RectTransform::Placement() const {
    const GameObject& object = *gameObject();
    if (CountsAsCanvas(object)) return PlacementUnder(object);
    const UiPlacement outer = object.parent() ? PlacementUnder(*object.parent()) : ScreenPlacement();
    return outer.Child(*this);
}

Rect RectTransform::CanvasRect() const {
    const UiPlacement p = Placement();
    if (p.map.Identity()) return p.rect;
    const Rect screen = p.ScreenBounds();
    // The map works in pixels, so the bounds are divided back into canvas units.
    return {screen.min / p.pixelsPerUnit, screen.max / p.pixelsPerUnit};
}

float Canvas::ScaleFactor() const {
    // A canvas inside another one scales with it, as a part of the same interface.
    if (const GameObject* parent = gameObject()->parent()) {
        if (const Canvas* outer = parent->GetComponentInParent<Canvas>()) return outer->ScaleFactor();
    }
    const glm::vec2 screen = Context::Current().input().screenSize;
    // Without a screen size the logarithms below would not be finite.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms weighs the ratios as factors: width ratio 2 and height ratio 1 at match
    // 0.5 give about 1.41, not 1.5.
    return std::exp2(logW + (logH - logW) * matchWidthOrHeight);
}

glm::vec2 Canvas::CanvasSize() const { return Context::Current().input().screenSize / ScaleFactor(); }

float Graphic::EffectiveAlpha() const {
    float a = color.a;
    // The walk starts at the graphic's own object, and factors multiply: colour alpha 0.8 under
    // two groups of 0.5 gives 0.2.
    for (const GameObject* o = gameObject(); o; o = o->parent()) {
        if (const auto* g = o->GetComponent<CanvasGroup>()) a *= g->alpha;
    }
    return a;
}

void Button::Click() {
    // A handler may reload the scene or clear the listeners: run a copy.
    const std::vector<std::function<void()>> handlers = onClick;
    for (const auto& h : handlers) {
        // Calling an empty std::function would throw, so empty entries are passed over.
        if (h) h();
    }
}

// Copies field by field, since the copy constructor would bring onClick along; a new setting of
// Button must be added here too.
std::unique_ptr<Component> Button::Clone() const {
    auto copy = std::make_unique<Button>();
    copy->interactable = interactable;
    copy->SetEnabled(enabled());
    return copy;
}

// The event system keeps a raw pointer to the pressed button, which must not outlive it.
void Button::OnDestroy() { Context::Current().eventSystem().Forget(this); }

void VerticalLayoutGroup::Layout() {
    float y = -paddingTop;
    GameObject* self = gameObject();
    for (size_t i = 0; i < self->childCount(); ++i) {
        GameObject* child = self->GetChild(i);
        if (!child->activeSelf()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        // Anchors and pivot at the parent's top make anchoredPosition.y the child's top edge and
        // sizeDelta.y its height. With padding 10, spacing 5 and heights of 40, the tops are -10
        // and -55.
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

// Later in the tree is drawn later, so it is on top; higher canvas sorting orders are above lower ones. Each
// target is measured where it is drawn (UiPlacement), laid out on the way down the tree.
void RaycastTree(GameObject& object, glm::vec2 screen, int canvasOrder, const UiPlacement& outer, Hit& best) {
    if (!object.activeInHierarchy()) return;
    if (const auto* canvas = object.GetComponent<Canvas>()) canvasOrder = canvas->sortingOrder;
    const auto* rt = object.GetComponent<RectTransform>();
    // Follows the same rules as PlacementUnder, but reuses the parent's placement instead of
    // climbing again for each object.
    const UiPlacement place = CountsAsCanvas(object) ? PlacementUnder(object) : rt ? outer.Child(*rt) : outer.Passed();
    for (const auto& c : object.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        if (!rt || !place.Contains(screen) || !BlocksRaycasts(&object)) continue;
        // Equality lets the later graphic win a tie, so a child beats its parent within one canvas
        // order.
        if (!best.graphic || canvasOrder >= best.order) {
            best.graphic = g;
            best.order = canvasOrder;
        }
    }
    // Children are tested even when the point misses this object, as they may lie outside its
    // rectangle.
    for (size_t i = 0; i < object.childCount(); ++i) RaycastTree(*object.GetChild(i), screen, canvasOrder, place, best);
}
}  // namespace

Graphic* EventSystem::Raycast(glm::vec2 screen) const {
    Hit best;
    SceneManager& scenes = Context::Current().scenes();
    const UiPlacement whole = ScreenPlacement();
    if (Scene* s = scenes.activeScene()) RaycastTree(s->root(), screen, 0, whole, best);
    // Visited second, so persistent objects win over the active scene at equal order.
    RaycastTree(scenes.persistentScene().root(), screen, 0, whole, best);
    return best.graphic;
}

bool EventSystem::IsPointerOverGameObject(glm::vec2 screen) const { return Raycast(screen) != nullptr; }

namespace {
Button* ButtonAt(const EventSystem& es, glm::vec2 screen) {
    Graphic* g = es.Raycast(screen);
    if (!g) return nullptr;
    // The graphic hit may be a part inside the button. Only the topmost hit counts, so a graphic
    // belonging to no button blocks the buttons beneath it.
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
    // Press is handled before release, so both arriving in one frame still make a click.
    if (down) {
        if (pressedButton_) pressedButton_->pressed_ = false;
        pressedButton_ = ButtonAt(*this, pos);
        if (pressedButton_) pressedButton_->pressed_ = true;
    }
    if (up && pressedButton_) {
        Button* pressed = pressedButton_;
        // Cleared before Click, whose handlers may destroy the button; nothing here touches it
        // afterwards.
        pressedButton_ = nullptr;
        pressed->pressed_ = false;
        if (ButtonAt(*this, pos) == pressed) pressed->Click();
    }
}

void EventSystem::Forget(const Button* button) {
    if (pressedButton_ == button) pressedButton_ = nullptr;
}

}  // namespace engine
