/*
 * Checks canvas layout, pointer raycasts and button clicks through a headless engine, with no
 * window or renderer. The fixtures build an empty scene with one canvas and set the screen size on
 * the input object. Layout tests then read rectangles straight back, while button tests queue one
 * pointer event at a time and run a frame to deliver it. Two unit systems are in play: layout
 * values are canvas units on a 1080 x 1920 reference, whereas taps and raycasts use screen pixels.
 * At the usual 540 x 960 screen, one pixel is two canvas units.
 */
#include "engine/Canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "EngineHarness.h"
#include "engine/Input.h"

namespace {

using engine::Button;
using engine::Canvas;
using engine::CanvasGroup;
using engine::GameObject;
using engine::Image;
using engine::Rect;
using engine::RectTransform;
using engine::TouchPhase;

// Gives each test a fresh harness, an empty scene and one canvas. The screen size is left to the
// test, which must call SetScreen before it relies on pixel positions.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        canvasObject = h.EmptyScene().CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    // Writes only the input's screen size. Layout tests read rectangles right after this without
    // running a frame, so the canvas has to work from the current size when asked.
    void SetScreen(float w, float hgt) { h.ctx.input().screenSize = glm::vec2(w, hgt); }

    // An element with a RectTransform: anchors, pivot, anchored position and size in canvas units.
    RectTransform* Element(GameObject* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                           glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
        auto* rt = parent->CreateChild(name)->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    // A centred image of the given size at a canvas position (from the bottom-left corner).
    Image* Panel(GameObject* parent, const std::string& name, glm::vec2 center, glm::vec2 size) {
        // Both anchors sit on the parent's bottom-left corner and the pivot is the middle, so
        // center is measured from that corner even for nested panels. In a 400 x 400 parent, {200,
        // 200} is the parent's middle.
        RectTransform* rt = Element(parent, name, glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f), center, size);
        return rt->gameObject()->AddComponent<Image>();
    }
    // Returns the object rather than the graphic, so tests can compare it with what they created;
    // null means that nothing was hit.
    GameObject* HitAt(glm::vec2 screen) {
        engine::Graphic* g = h.ctx.eventSystem().Raycast(screen);
        return g ? g->gameObject() : nullptr;
    }

    enginetest::Harness h;
    // These raw pointers refer to objects in the harness's scene and go stale once a test destroys
    // the canvas or loads a scene.
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

// One layout input with its expected rectangle. The scale goes into the element's localScale, so
// it acts about the pivot after the size is worked out.
struct RectCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, pos, size;
    float scale;
    glm::vec2 min, max;  // canvas units
};

// The reference canvas is 1080 x 1920 at both screen sizes; a half-size screen halves the pixels.
TEST_F(CanvasTest, RectTransformPlacesElementsOnTheReferenceCanvasAtEveryScreenSize) {
    // In the top bar case the anchors span the full width, so a size of -100 means 100 less than
    // the parent: 1080 - 100 = 980, centred as 50..1030. Its top is 1920 - 50 = 1870 and its
    // bottom 200 lower, at 1670. In the case scaled about its pivot, the corner stays at 100 and
    // the 50-unit side doubles to reach 200.
    const RectCase cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, 1, {490, 910}, {590, 1010}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {200, 100}, 1, {20, 30}, {220, 130}},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {300, 150}, 1, {770, 1750}, {1070, 1900}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -50}, {-100, 200}, 1, {50, 1670}, {1030, 1870}},
        {"scaled about pivot", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {50, 50}, 2, {100, 100}, {200, 200}},
        {"scaled about centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 100},
         0.5f,
         {515, 935},
         {565, 985}},
    };
    for (const glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(540, 960)}) {
        SetScreen(screen.x, screen.y);
        const float px = screen.x / 1080.0f;
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), px);
        for (const RectCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << screen.x << "x" << screen.y);
            RectTransform* rt = Element(canvasObject, c.name, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
            rt->transform().localScale = glm::vec3(c.scale);
            // The canvas rectangle must be the same at both screen sizes; only the screen
            // rectangle follows px.
            ExpectRect(rt->CanvasRect(), c.min, c.max);
            ExpectRect(rt->ScreenRect(), c.min * px, c.max * px);
            // Removed at once, so the next case starts from an empty canvas.
            engine::DestroyImmediate(rt->gameObject());
        }
    }
}

TEST_F(CanvasTest, StretchAndNestingFollowTheParentRect) {
    SetScreen(540, 960);
    RectTransform* frame = Element(canvasObject, "Frame", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {200, 100});
    RectTransform* inset = frame->gameObject()->CreateChild("Inset")->AddComponent<RectTransform>();
    // The first pair insets the left and bottom, the second the right and top. Within the frame's
    // 20..220 by 30..130 this gives x 20 + 10 = 30 to 220 - 30 = 190, and y 30 + 20 = 50 to 130 -
    // 5 = 125.
    inset->SetStretch({10, 20}, {30, 5});
    // Anchored and pivoted at the inset's bottom-right corner (190, 50), so it grows left and up
    // to 150..190 by 50..90. Measuring from the frame or the canvas instead would move it.
    RectTransform* corner = Element(inset->gameObject(), "Corner", {1, 0}, {1, 0}, {1, 0}, {0, 0}, {40, 40});
    RectTransform* full = canvasObject->CreateChild("Full")->AddComponent<RectTransform>();
    full->SetStretch();
    ExpectRect(inset->CanvasRect(), {30, 50}, {190, 125});
    ExpectRect(corner->CanvasRect(), {150, 50}, {190, 90});
    ExpectRect(corner->ScreenRect(), {75, 25}, {95, 45});
    ExpectRect(full->CanvasRect(), {0, 0}, {1080, 1920});
    ExpectRect(full->ScreenRect(), {0, 0}, {540, 960});
}

// The canvas object's own RectTransform, as interface trees often give it, spans the whole canvas.
TEST_F(CanvasTest, RectTransformOnTheCanvasObjectSpansTheCanvas) {
    SetScreen(540, 960);
    // No anchors or size are set here, so the full span has to come from the object being the
    // canvas itself.
    RectTransform* root = canvasObject->AddComponent<RectTransform>();
    RectTransform* full = canvasObject->CreateChild("Full")->AddComponent<RectTransform>();
    full->SetStretch();
    ExpectRect(root->CanvasRect(), {0, 0}, {1080, 1920});
    ExpectRect(full->ScreenRect(), {0, 0}, {540, 960});
}

TEST_F(CanvasTest, ScaleFactorBlendsWidthAndHeightByTheMatch) {
    // Match 0 takes the width ratio and 1 the height ratio; between them the blend is geometric.
    // For 1080 x 2400 the ratios are 1 and 1.25, and a match of 0.5 gives the square root of 1.25,
    // about 1.118. A plain average would give 1.125 and fail the tolerance.
    const struct {
        glm::vec2 screen;
        float match;
        float scale;
    } cases[] = {
        {{1080, 1920}, 0.5f, 1.0f},  {{2160, 3840}, 0.5f, 2.0f},       {{1080, 2400}, 0.0f, 1.0f},
        {{1080, 2400}, 1.0f, 1.25f}, {{1080, 2400}, 0.5f, 1.1180340f}, {{1440, 1920}, 0.5f, 1.1547005f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        SetScreen(c.screen.x, c.screen.y);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->CanvasSize().x * c.scale, c.screen.x, 1e-2f);
        EXPECT_NEAR(canvas->CanvasToScreen(canvas->ScreenToCanvas(c.screen)).y, c.screen.y, 1e-2f);
    }
}

// --- raycasts ---

TEST_F(CanvasTest, RaycastFindsTheTopmostTarget) {
    SetScreen(540, 960);
    auto* back = canvasObject->CreateChild("Back")->AddComponent<RectTransform>();
    back->SetStretch();
    back->gameObject()->AddComponent<Image>();
    // Covers 170..370 by 380..580 in screen pixels, so the centre point falls on it and the corner
    // point reaches only the stretched back image.
    Image* front = Panel(canvasObject, "Front", {540, 960}, {400, 400});
    // Sits in the middle of the front panel, right under the centre point, so it would take the
    // hit if raycastTarget were ignored.
    Image* label = Panel(front->gameObject(), "Label", {200, 200}, {100, 100});
    label->raycastTarget = false;
    const glm::vec2 centre(270, 480), corner(10, 10), nowhere(-5, 10);

    EXPECT_EQ(HitAt(centre), front->gameObject());  // later sibling on top; a non-target child passes
    EXPECT_EQ(HitAt(corner), back->gameObject());
    EXPECT_EQ(HitAt(nowhere), nullptr);
    EXPECT_TRUE(h.ctx.eventSystem().IsPointerOverGameObject(corner));
    EXPECT_FALSE(h.ctx.eventSystem().IsPointerOverGameObject(nowhere));

    auto* group = front->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(HitAt(centre), back->gameObject());  // the front panel lets the pointer through
    group->blocksRaycasts = true;
    front->SetEnabled(false);
    EXPECT_EQ(HitAt(centre), back->gameObject());
    front->SetEnabled(true);

    // A canvas sorted higher is on top even though it comes first in the tree.
    GameObject* popupObject = h.scene().CreateObject("Popup");
    auto* popupCanvas = popupObject->AddComponent<Canvas>();
    popupCanvas->sortingOrder = 5;
    Image* sheet = Panel(popupObject, "Sheet", {540, 960}, {100, 100});
    // Moves the first canvas behind the popup in tree order, so tree order alone would now favour
    // the first canvas. Only sortingOrder can put the popup on top.
    canvasObject->SetAsLastSibling();
    EXPECT_EQ(HitAt(centre), sheet->gameObject());
    popupCanvas->sortingOrder = -1;
    EXPECT_EQ(HitAt(centre), front->gameObject());
    popupCanvas->sortingOrder = 5;
    popupObject->SetActive(false);
    EXPECT_EQ(HitAt(centre), front->gameObject());
}

// --- buttons ---

struct TapCase {
    bool touch;
    glm::vec2 press, release;
    int clicksA, clicksB;
    const char* name;
};

// Adds two side-by-side buttons with click counters and a way to feed pointer events into the
// engine's frame loop.
class ButtonTest : public CanvasTest {
protected:
    void SetUp() override {
        // Must run first, because MakeButton parents its panels to the canvas created there.
        CanvasTest::SetUp();
        SetScreen(540, 960);
        a = MakeButton("A", {270, 960}, &clicksA);
        b = MakeButton("B", {810, 960}, &clicksB);
        // Hands the queued event to the input at the beforeUpdate point of the frame, then clears
        // it so that later frames do not repeat it.
        h.engine.beforeUpdate = [this] {
            if (pending) pending(h.ctx.input());
            pending = nullptr;
        };
    }
    Button* MakeButton(const std::string& name, glm::vec2 center, int* clicks) {
        Image* image = Panel(canvasObject, name, center, {300, 200});
        auto* button = image->gameObject()->AddComponent<Button>();
        button->AddListener([clicks] { ++*clicks; });
        return button;
    }
    // Runs one frame with a pointer event at a screen point.
    void Pointer(bool touch, glm::vec2 at, TouchPhase phase) {
        pending = [=](engine::Input& input) {
            if (touch) {
                input.AddOrUpdateTouch(engine::Touch{0, at, phase, 1.0f});
            } else {
                // A mouse has only a position and a held flag, so Began and Moved both mean held,
                // while Ended and Canceled both mean released. A test of cancelling therefore has
                // to use touch.
                input.SetMouse(at, phase != TouchPhase::Ended && phase != TouchPhase::Canceled);
            }
        };
        h.Frames(1);
    }
    // Takes three frames: press, a move to the midpoint, then release. From A to B the midpoint is
    // (267.5, 480), in the gap between the buttons, so the pointer really leaves A before it
    // reaches B.
    void Tap(bool touch, glm::vec2 press, glm::vec2 release) {
        Pointer(touch, press, TouchPhase::Began);
        Pointer(touch, (press + release) * 0.5f, TouchPhase::Moved);
        Pointer(touch, release, TouchPhase::Ended);
    }

    Button* a = nullptr;
    Button* b = nullptr;
    int clicksA = 0;
    int clicksB = 0;
    std::function<void(engine::Input&)> pending;
};

// Screen points at 540 x 960: A spans x 60..210, B spans x 330..480, both y 430..530.
TEST_F(ButtonTest, ClickIsAPressAndReleaseOverTheSameButton) {
    const glm::vec2 onA(135, 480), onA2(200, 520), onB(400, 480), off(270, 100);
    const TapCase cases[] = {
        {true, onA, onA2, 1, 0, "touch on A"},        {false, onB, onB, 0, 1, "mouse on B"},
        {true, onA, onB, 0, 0, "touch A to B"},       {false, onA, off, 0, 0, "mouse A to nothing"},
        {true, off, onA, 0, 0, "touch nothing to A"}, {false, onB, onA, 0, 0, "mouse B to A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same two buttons serve all cases, so the counters restart here. The pressed checks
        // below make sure that no case leaves state behind for the next one.
        clicksA = clicksB = 0;
        Tap(c.touch, c.press, c.release);
        EXPECT_EQ(clicksA, c.clicksA);
        EXPECT_EQ(clicksB, c.clicksB);
        EXPECT_FALSE(a->pressed());
        EXPECT_FALSE(b->pressed());
    }
}

TEST_F(ButtonTest, PressedStateFollowsThePointerAndCancelClearsIt) {
    Pointer(true, {135, 480}, TouchPhase::Began);
    EXPECT_TRUE(a->pressed());
    Pointer(true, {135, 480}, TouchPhase::Canceled);
    EXPECT_FALSE(a->pressed());
    Pointer(true, {135, 480}, TouchPhase::Began);
    Pointer(true, {135, 480}, TouchPhase::Ended);
    // Counts both gestures: the cancelled one must have added nothing and the completed one
    // exactly one click.
    EXPECT_EQ(clicksA, 1);
}

TEST_F(ButtonTest, ButtonsThatCannotBeUsedTakeNoClick) {
    // The lambdas read the fixture's a when they run, so each one acts on the button rebuilt at
    // the end of the previous round.
    const std::function<void()> blockers[] = {
        [&] { a->interactable = false; },
        [&] { a->SetEnabled(false); },
        [&] { a->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
    };
    for (const auto& block : blockers) {
        block();
        Tap(true, {135, 480}, {135, 480});
        EXPECT_EQ(clicksA, 0);
        // A fresh button drops the previous blocker; otherwise a later round could pass because of
        // an earlier one.
        engine::DestroyImmediate(a->gameObject());
        a = MakeButton("A", {270, 960}, &clicksA);
    }
}

enum class Removal { Destroy, DestroyImmediate, DestroyCanvas, Deactivate, SceneLoad };

// The whole ButtonTest setup runs again for each Removal value, so one way of removal cannot
// affect the next.
class PressedButtonRemoved : public ButtonTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(PressedButtonRemoved, ReleaseAfterwardsIsHarmless) {
    Pointer(true, {135, 480}, TouchPhase::Began);
    ASSERT_TRUE(a->pressed());
    switch (GetParam()) {
        case Removal::Destroy:
            engine::Destroy(a->gameObject());
            break;
        case Removal::DestroyImmediate:
            engine::DestroyImmediate(a->gameObject());
            break;
        case Removal::DestroyCanvas:
            engine::Destroy(canvasObject);
            break;
        case Removal::Deactivate:
            a->gameObject()->SetActive(false);
            break;
        case Removal::SceneLoad:
            h.ctx.scenes().LoadScene("Test");
            break;
    }
    // Lets removals and loads that take effect during a frame finish before the release arrives.
    // From here on a may dangle, so only the counter is checked.
    h.Frames(2);
    Pointer(true, {135, 480}, TouchPhase::Ended);
    EXPECT_EQ(clicksA, 0);
    // The event system still works for the next button.
    if (h.scene().Find("Canvas/B")) {
        Tap(false, {400, 480}, {400, 480});
        EXPECT_EQ(clicksB, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, PressedButtonRemoved,
                         ::testing::Values(Removal::Destroy, Removal::DestroyImmediate, Removal::DestroyCanvas,
                                           Removal::Deactivate, Removal::SceneLoad));

// A scaled or turned panel scales and turns its whole subtree about its pivot, as the renderer draws it: a
// button inside it is pressed where it is drawn, and not where the panel's unscaled layout would put it.
TEST_F(ButtonTest, AButtonInsideAScaledOrTurnedPanelTakesTheTapsDrawnOnIt) {
    // Both would overlap the panel's surroundings: B covers x 330..480, which includes the tap at
    // (345, 480).
    a->gameObject()->SetActive(false);
    b->gameObject()->SetActive(false);
    // A 400-unit panel at the centre; its button sits 300 units right of the centre, 200 wide.
    Image* panel = Panel(canvasObject, "Panel", {540, 960}, {400, 400});
    int clicks = 0;
    RectTransform* inner =
        Element(panel->gameObject(), "Inner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {200, 200});
    inner->gameObject()->AddComponent<Image>();
    inner->gameObject()->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
    const struct {
        const char* name;
        float scale, degrees;
        glm::vec2 at;  // screen pixels (the screen is half the canvas)
        bool clicks;
    } cases[] = {
        // At half size the button is drawn 150 units right of the centre, 100 wide: x 320..370 on screen.
        {"half size, on the drawn button", 0.5f, 0.0f, {345, 480}, true},
        {"half size, on its drawn edge", 0.5f, 0.0f, {369, 504}, true},
        {"half size, where the unscaled size would reach", 0.5f, 0.0f, {420, 480}, false},
        {"half size, outside the drawn button", 0.5f, 0.0f, {375, 480}, false},
        {"grown twice, on the drawn button", 2.0f, 0.0f, {570, 480}, true},
        {"scaled to nothing", 0.0f, 0.0f, {270, 480}, false},
        // Turned a quarter anticlockwise, the button is drawn above the centre: y 530..580 at half size.
        {"turned, on the drawn button", 0.5f, 90.0f, {270, 555}, true},
        {"turned, where it would be unturned", 0.5f, 90.0f, {345, 480}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        panel->transform().localScale = glm::vec3(c.scale);
        panel->transform().localRotation = glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 0, 1));
        clicks = 0;
        Tap(true, c.at, c.at);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        // Checks the geometry directly as well, so a failure shows whether the placement or the
        // event handling is wrong.
        EXPECT_EQ(inner->Placement().Contains(c.at), c.clicks);
    }
    // The measure is the drawn one: at half size the button is drawn 150..250 units right of the centre.
    panel->transform().localScale = glm::vec3(0.5f);
    // The identity rotation, with w first. It undoes the quarter turn left by the last case.
    panel->transform().localRotation = glm::quat(1, 0, 0, 0);
    ExpectRect(inner->CanvasRect(), {640, 910}, {740, 1010});
    ExpectRect(inner->ScreenRect(), {320, 455}, {370, 505});
}

// A click handler may tear down its own button or the whole scene.
TEST_F(ButtonTest, ClickHandlerMayDestroyItsButtonOrItsScene) {
    int later = 0;
    // Captures the fixture and not the button, so the handler itself holds nothing that dies with
    // the object. After this click a must not be used again.
    a->AddListener([this] { engine::DestroyImmediate(a->gameObject()); });
    a->AddListener([&later] { ++later; });  // every handler of the click still runs
    // Test is registered with an empty builder, so loading it inside the click leaves no canvas at
    // all, which the last check confirms.
    b->AddListener([this] { h.ctx.scenes().LoadNow("Test"); });
    Tap(true, {135, 480}, {135, 480});
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(h.scene().Find("Canvas/A"), nullptr);
    Tap(false, {400, 480}, {400, 480});
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(h.scene().Find("Canvas"), nullptr);
}

}  // namespace
