#pragma once
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Render.h"

namespace engine {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform;

// A 2D affine map of screen pixels: p -> x * p.x + y * p.y + t.
struct PixelMap {
    glm::vec2 x{1.0f, 0.0f}, y{0.0f, 1.0f}, t{0.0f};
    glm::vec2 Apply(glm::vec2 p) const { return x * p.x + y * p.y + t; }
    // `inner` first, then this map.
    PixelMap After(const PixelMap& inner) const { return {Apply(inner.x) - t, Apply(inner.y) - t, Apply(inner.t)}; }
    // The map that scales by `s` about the pixel point `about`.
    static PixelMap ScaleAbout(glm::vec2 about, float s) { return {{s, 0.0f}, {0.0f, s}, about - about * s}; }
    bool Identity() const { return x == glm::vec2(1.0f, 0.0f) && y == glm::vec2(0.0f, 1.0f) && t == glm::vec2(0.0f); }
};

// Where an interface element is drawn, the one measure the renderer draws by and the hit test and
// RectTransform::CanvasRect/ScreenRect read. Each element is laid out in its parent's rectangle as that
// rectangle is before any scale or turn (`rect`, canvas units); each element's scale and z turn apply
// about its pivot to its whole subtree, composed from the canvas down (`map`, which takes the rectangle's
// pixels, `rect` times `pixelsPerUnit`, to the screen).
struct UiPlacement {
    Rect rect;
    PixelMap map;
    float pixelsPerUnit = 1.0f;  // the canvas's scale factor
    Rect canvas;                 // the whole canvas: where the children of an object without a RectTransform lie

    // A canvas of that size: its rectangle is the whole canvas, whatever its own fields say.
    static UiPlacement WholeCanvas(glm::vec2 size, float pixelsPerUnit);
    // The placement of a child laid out by `rt`, with the scale and z turn of its object.
    UiPlacement Child(const RectTransform& rt) const;
    // What the children of an object without a RectTransform lie in: the whole canvas, under the same map.
    UiPlacement Passed() const;
    // The drawn rectangle's bounds in screen pixels (a turned element gives the box around it).
    Rect ScreenBounds() const;
    // Whether the screen point lies on the drawn rectangle, edges included (exact when turned; never at scale 0).
    bool Contains(glm::vec2 screen) const;
};

// Placement of an interface element relative to its parent's rectangle (canvas units, y up).
class RectTransform : public Cloneable<RectTransform> {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};

    // Stretches to the parent with the given insets (left/bottom, right/top).
    void SetStretch(glm::vec2 offsetMin = glm::vec2(0.0f), glm::vec2 offsetMax = glm::vec2(0.0f));
    void SetAnchor(glm::vec2 anchor) { anchorMin = anchorMax = anchor; }

    // Where the element is drawn (UiPlacement): laid out in its parent, every scale and turn on the way down.
    UiPlacement Placement() const;
    // The drawn rectangle in canvas units: the element's own scale and every parent's applied as the renderer
    // draws them (a turned element gives the box around it).
    Rect CanvasRect() const;
    // The drawn rectangle in screen pixels.
    Rect ScreenRect() const { return Placement().ScreenBounds(); }
};

// Root of an interface tree: reference resolution 1080 x 1920, scaled to the screen with a match factor
// (0 matches width, 1 height).
class Canvas : public Cloneable<Canvas> {
public:
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    float ScaleFactor() const;
    glm::vec2 CanvasSize() const;
    glm::vec2 ScreenToCanvas(glm::vec2 screen) const { return screen / ScaleFactor(); }
    glm::vec2 CanvasToScreen(glm::vec2 canvas) const { return canvas * ScaleFactor(); }
};

// Makes the children and their raycast targets fade and stop taking input together.
class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Something drawn on the canvas that may catch the pointer.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    bool raycastTarget = true;
    // Canvas alpha after every CanvasGroup above it.
    float EffectiveAlpha() const;
};

enum class ImageType { Simple, Rounded, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Cloneable<Image, Graphic> {
public:
    Sprite sprite;  // invalid draws a plain panel
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;
    float cornerRadius = 0.0f;  // canvas units, for Rounded
    bool preserveAspect = false;
};

enum class TextAlign { Left, Center, Right };

class Text : public Cloneable<Text, Graphic> {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 48.0f;
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
};

// A clickable element; clicks come from the event system (a press and release over the button).
class Button : public Cloneable<Button> {
public:
    bool interactable = true;
    std::vector<std::function<void()>> onClick;
    bool pressed() const { return pressed_; }

    void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
    void RemoveAllListeners() { onClick.clear(); }
    // Runs the click handlers as a release over the button would.
    void Click();

    // Buttons keep their listeners out of clones: a template's handlers belong to the template.
    std::unique_ptr<Component> Clone() const override;

protected:
    void OnDestroy() override;

private:
    friend class EventSystem;
    bool pressed_ = false;
};

// Lays the active children out top to bottom.
class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup> {
public:
    float spacing = 0.0f;
    float paddingTop = 0.0f;
    void Layout();

protected:
    void LateUpdate() override { Layout(); }
};

// Routes the pointer to the interface: hit tests, button presses and clicks.
class EventSystem {
public:
    // Whether the screen point is over an active raycast target of any canvas.
    bool IsPointerOverGameObject(glm::vec2 screen) const;
    // The topmost raycast target under the point, or nullptr.
    Graphic* Raycast(glm::vec2 screen) const;
    // Reads this frame's first touch (or the mouse) and turns press/release over a button into a click.
    void Process();
    // A button going away must not stay pressed.
    void Forget(const Button* button);
    bool present = true;

private:
    Button* pressedButton_ = nullptr;
};

}  // namespace engine
