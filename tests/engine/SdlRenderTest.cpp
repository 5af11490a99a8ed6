/*
 * Checks the SDL and OpenGL backend in two ways: small scenes are run through Engine::RunFrame in
 * an offscreen window and judged by the pixels read back, and the parts that need no window are
 * called directly. The window tests share one Context and one SdlPlatform; Render loads a new
 * scene into them and Frames runs the loop, so a test can draw, change a component and draw again.
 * Input tests feed hand-made SDL events through the translator into an Input and step frames
 * themselves. The rest checks URL filtering, frame statistics, text pictures and mesh volumes
 * against numbers worked out by hand, and the last two tests open windows of their own to check
 * when work and sleep happen in the loop.
 */
#include <epoxy/gl.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/gl/TextRasterizer.h"
#include "engine/backends/gl/UnitMeshes.h"
#include "engine/backends/sdl/FrameStats.h"
#include "engine/backends/sdl/SdlInputTranslator.h"
#include "engine/backends/sdl/SdlPlatform.h"

namespace engine {
namespace {

constexpr glm::vec4 kBackground{0.1f, 0.1f, 0.15f, 1.0f};

// Compares a pixel, 0 to 255 per channel, with a colour given as 0 to 1, allowing a few steps per
// channel for rounding in the driver. A blue of 0.15 is 38.25, rounds to 38, and so accepts 35 to
// 41. Alpha is not compared.
bool Near(FrameImage::Pixel p, glm::vec4 c, int tolerance = 3) {
    return std::abs(p.r - std::lround(c.r * 255)) <= tolerance && std::abs(p.g - std::lround(c.g * 255)) <= tolerance &&
           std::abs(p.b - std::lround(c.b * 255)) <= tolerance;
}
// Asks for dominance of one channel by a margin instead of an exact colour, because lighting
// changes the brightness of a surface and an exact match would then fail.
bool Reddish(FrameImage::Pixel p) { return p.r > 90 && p.r > p.g + 60 && p.r > p.b + 60; }
bool Blueish(FrameImage::Pixel p) { return p.b > 150 && p.b > p.r + 80 && p.b > p.g + 60; }
// Sum of the three channels, 0 for black to 765 for white; kBackground comes to about 90.
int Brightness(FrameImage::Pixel p) { return p.r + p.g + p.b; }

// Creates an object with a rectangle anchored (and pivoted) at `anchor`.
GameObject* Panel(Scene& scene, GameObject* parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    GameObject* o = scene.CreateObject("Panel", parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchor(anchor);
    // With the pivot equal to the anchor, `position` is the offset between the same point of
    // parent and panel. Anchor (0, 0) at position (0, 0) therefore puts the panel's bottom-left
    // corner exactly in the parent's bottom-left corner, and pixel positions in the tests follow
    // directly from the size.
    rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

// A camera five units in front of the origin, looking at it along +z.
void AddCamera(Scene& scene, glm::vec4 background = kBackground) {
    GameObject* camera = scene.CreateObject("Camera");
    camera->AddComponent<Camera>()->backgroundColor = background;
    camera->transform().localPosition = {0.0f, 0.0f, -5.0f};
}

// One window for the whole suite: opening it and drawing the sprite atlas is the slow part.
class SdlRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must be set before the platform is created, since SDL picks its video driver when video
        // starts. The offscreen driver needs no display, so the tests can run on a machine without
        // one.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Log::SetQuiet(true);
        // The context exists before the platform and is deleted after it; the tests below that
        // open their own window declare the two in the same order.
        context_ = new Context;
        // Create returns null on failure, and release() then leaves platform_ null with the reason
        // in error_. SetUp turns that into a skip of the test instead of a failure. On success the
        // raw pointer owns the platform until TearDownTestSuite.
        platform_ = SdlPlatform::Create(SdlPlatformOptions{}, &error_).release();
    }
    static void TearDownTestSuite() {
        // Deleted by hand here and not left to static destruction, so the window closes while the
        // context still exists.
        delete platform_;
        platform_ = nullptr;
        delete context_;
        context_ = nullptr;
    }
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so the tests of this fixture can use
        // platform_ without checking it.
        if (!platform_) GTEST_SKIP() << "no window: " << error_;
    }

    // Loads a fresh scene made by `build` and draws `frames` frames through the engine loop.
    FrameImage Render(const std::function<void(Scene&)>& build, int frames = 1) {
        // The counter gives each scene a name of its own, since the context and its registered
        // scenes outlive the single test. LoadNow makes the scene active before the first frame
        // runs.
        const std::string name = "SdlRenderTest" + std::to_string(sceneCount_++);
        context_->scenes().Register(name, build);
        context_->scenes().LoadNow(name);
        return Frames(frames);
    }
    FrameImage Frames(int frames) {
        // The loop object is new on each call, while the scene, the input state and the window
        // live in the context and the platform. That is why a test may call Frames several times
        // in a row and see one continuous run.
        Engine loop(*context_, *platform_);
        for (int i = 0; i < frames; ++i) loop.RunFrame();
        FrameImage image;
        // Reads the picture left by the last frame run. A failed read is recorded but does not
        // stop the test, so the caller goes on with an empty image; the first test asserts the
        // size before it looks at pixels.
        EXPECT_TRUE(platform_->ReadPixels(image));
        return image;
    }
    static Scene& scene() { return *context_->scenes().activeScene(); }

    static Context* context_;
    static SdlPlatform* platform_;
    static std::string error_;
    static int sceneCount_;
};
Context* SdlRenderTest::context_ = nullptr;
SdlPlatform* SdlRenderTest::platform_ = nullptr;
std::string SdlRenderTest::error_;
int SdlRenderTest::sceneCount_ = 0;

TEST_F(SdlRenderTest, DrawsLitBoxCanvasPanelAndText) {
    // Canvas units are two to a pixel here, so the 200 unit panel covers 100 x 100 pixels: x 0 to
    // 99 and, as image rows run down, y 860 to 959.
    const FrameImage image = Render([](Scene& s) {
        AddCamera(s);
        s.CreateObject("Light")->AddComponent<Light>();
        auto* box = s.CreateObject("Box")->AddComponent<MeshRenderer>();
        box->mesh = MeshKind::Box;
        box->material = MakeMaterial({0.9f, 0.15f, 0.1f, 1.0f});
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        Panel(s, canvas, {0.0f, 0.0f}, {0.0f, 0.0f}, {200.0f, 200.0f})->AddComponent<Image>()->color = {0.1f, 0.2f,
                                                                                                        0.95f, 1.0f};
        auto* text = Panel(s, canvas, {0.5f, 1.0f}, {0.0f, -40.0f}, {800.0f, 160.0f})->AddComponent<Text>();
        text->text = "Tile Duel";
        text->fontSize = 96.0f;
    });
    // Asserted and not just expected: the positions below are worked out for 540 x 960 and would
    // mean nothing, or lie outside the image, at another size.
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    EXPECT_TRUE(Reddish(image.At(270, 480))) << "box centre";
    // Column 10, row 950 lies well inside the panel and (95, 865) is five pixels short of its
    // top-right corner, while (110, 850) is ten pixels beyond it. Together they pin down the size
    // as well as the corner the panel sits in.
    EXPECT_TRUE(Blueish(image.At(10, 950))) << "panel in the bottom-left corner";
    EXPECT_TRUE(Blueish(image.At(95, 865))) << "panel's inner corner";
    EXPECT_TRUE(Near(image.At(110, 850), kBackground)) << "just outside the panel";
    EXPECT_TRUE(Near(image.At(480, 300), kBackground));
    EXPECT_TRUE(Near(image.At(270, 700), kBackground)) << "below the box";
    // The title: bright glyph pixels within its box, none beside it.
    int bright = 0;
    // The text box is 800 x 160 units, centred and 40 units below the top edge: 400 x 80 pixels at
    // x 70 to 469 and y 20 to 99, which is the range scanned. Above 600 of 765 is nearly white, so
    // neither the background nor the box can be counted.
    for (int y = 20; y < 100; ++y) {
        for (int x = 70; x < 470; ++x) bright += Brightness(image.At(x, y)) > 600 ? 1 : 0;
    }
    EXPECT_GT(bright, 500);
    EXPECT_TRUE(Near(image.At(20, 60), kBackground));
    EXPECT_GT(platform_->lastDrawCalls(), 1);
}

TEST_F(SdlRenderTest, RegistersArtNamesAndDrawsUnknownSpritesPlain) {
    // The names are looked up twice, in the registry for a handle and in the renderer for the
    // picture behind it, because a handle alone does not prove that anything can be drawn.
    const SpriteRegistry& registry = context_->Service<SpriteRegistry>();
    for (const char* name : {"tiles/1/0", "tiles/24/8", "tiles/25/0", "tileicon/1", "capture/1/0", "captureicon/3",
                             "flags/0", "opponents/0", "icons/coin", "icons/hint", "voxel/0", "voxel/16"}) {
        const Sprite sprite = registry.Find(name);
        EXPECT_TRUE(sprite.valid()) << name;
        EXPECT_NE(platform_->renderer().sprites().Find(sprite), nullptr) << name;
    }
    // GetSprite hands out something for any name, so it is the renderer's lookup that tells an
    // unknown picture apart. The scene below then draws such a sprite.
    EXPECT_EQ(platform_->renderer().sprites().Find(GetSprite("no/such/picture")), nullptr);

    const FrameImage image = Render([](Scene& s) {
        AddCamera(s);
        // Two sprites stood up to face the camera: a picture on the left, an unknown one on the right.
        const glm::quat facing = glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0));
        for (int i = 0; i < 2; ++i) {
            GameObject* o = s.CreateObject("Sprite");
            o->transform().localPosition = {i == 0 ? -1.2f : 1.2f, 0.0f, 0.0f};
            o->transform().localRotation = facing;
            auto* sprite = o->AddComponent<SpriteRenderer>();
            sprite->sprite = GetSprite(i == 0 ? "tiles/1/0" : "no/such/picture");
            // White leaves the picture's own colours as they are. The unknown sprite has no
            // picture, so its tint is the one colour that can show up, and a green one is easy to
            // tell from the background.
            sprite->color = i == 0 ? glm::vec4(1.0f) : glm::vec4(0.1f, 0.9f, 0.2f, 1.0f);
            sprite->size = {2.0f, 2.0f};
        }
    });
    // Screen x grows with world x: the picture is on the left half.
    std::set<int> pictureColours;
    for (int y = 400; y < 560; y += 4) {
        for (int x = 60; x < 220; x += 4) {
            const FrameImage::Pixel p = image.At(x, y);
            // Keeps the top four bits of each channel and packs them into one number, so that
            // small differences from filtering or blending do not count as new colours. A pixel of
            // (200, 100, 50) becomes 0xC63. The 40 x 40 samples must give more than 12 such
            // colours, which a flat quad cannot.
            pictureColours.insert((p.r / 16) << 8 | (p.g / 16) << 4 | p.b / 16);
        }
    }
    EXPECT_GT(pictureColours.size(), 12u) << "an emoji picture, not a flat quad";
    const FrameImage::Pixel plain = image.At(400, 480);
    EXPECT_TRUE(plain.g > 120 && plain.g > plain.r + 60 && plain.g > plain.b + 60) << "plain green quad";
    // A second pixel ten rows higher has the same green, so the quad is flat and carries no
    // picture or shading.
    EXPECT_EQ(image.At(400, 470).g, plain.g);
}

TEST_F(SdlRenderTest, RoundedCornersFillsAndGroupAlpha) {
    const FrameImage image = Render([](Scene& s) {
        AddCamera(s);
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        // Canvas units are twice the pixels at 540 x 960.
        auto* rounded = Panel(s, canvas, {0.0f, 1.0f}, {0.0f, 0.0f}, {400.0f, 200.0f})->AddComponent<Image>();
        rounded->type = ImageType::Rounded;
        rounded->cornerRadius = 60.0f;
        rounded->color = {1.0f, 1.0f, 1.0f, 1.0f};
        // The bar is as wide as the canvas, so half a fill ends at pixel 270: x 100 is yellow and
        // x 400 shows the background.
        auto* bar = Panel(s, canvas, {0.0f, 0.5f}, {0.0f, 0.0f}, {1080.0f, 100.0f})->AddComponent<Image>();
        bar->type = ImageType::Filled;
        bar->fillAmount = 0.5f;
        bar->color = {1.0f, 1.0f, 0.0f, 1.0f};
        GameObject* hidden = Panel(s, canvas, {1.0f, 0.0f}, {0.0f, 0.0f}, {200.0f, 200.0f});
        // The alpha sits on the parent and the image on a child, so the test fails if the group's
        // alpha is not carried down the hierarchy. The child would cover x 440 to 539 and y 860 to
        // 959, where (500, 920) is read.
        hidden->AddComponent<CanvasGroup>()->alpha = 0.0f;
        Panel(s, hidden, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 200.0f})->AddComponent<Image>();
    });
    EXPECT_TRUE(Near(image.At(1, 1), kBackground)) << "outside the rounded corner";
    EXPECT_TRUE(Near(image.At(100, 50), glm::vec4(1.0f))) << "inside the rounded panel";
    EXPECT_TRUE(Near(image.At(199, 50), glm::vec4(1.0f))) << "the straight right edge";
    EXPECT_TRUE(Near(image.At(100, 480), glm::vec4(1, 1, 0, 1))) << "the filled half";
    EXPECT_TRUE(Near(image.At(400, 480), kBackground)) << "the empty half";
    EXPECT_TRUE(Near(image.At(500, 920), kBackground)) << "a group at alpha 0 hides its children";
}

// A canvas quad of one opaque colour over the whole frame, with no 3D shape beneath, is the frame's clear and
// hides the quads under it: a plain screen draws nothing (and needs no shader program); the picture is the
// one drawn without them. Anything short of that is drawn as a quad.
TEST_F(SdlRenderTest, AnOpaqueQuadOverTheWholeFrameIsTheClear) {
    constexpr glm::vec4 kCover{0.16f, 0.20f, 0.32f, 1.0f}, kTop{0.9f, 0.5f, 0.1f, 1.0f};
    // A canvas of: a red panel, the cover (`change` may spoil it), and a panel of kTop when `top`.
    const auto screen = [&](bool top, const std::function<void(Scene&, GameObject*, Image&)>& change) {
        // Captures by copy, because `top` and `change` are parameters of the outer lambda and the
        // returned builder is called after that lambda has ended. The red panel, the cover and the
        // top panel are created in this order, which is also the order they are painted in.
        return [=](Scene& s) {
            AddCamera(s);
            GameObject* canvas = s.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            Panel(s, canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 300.0f})->AddComponent<Image>()->color = {1, 0, 0, 1};
            GameObject* cover = s.CreateObject("Cover", canvas);
            cover->AddComponent<RectTransform>()->SetStretch();
            auto* image = cover->AddComponent<Image>();
            image->color = kCover;
            // An empty std::function, which is what nullptr becomes, means an unspoilt cover;
            // calling it would throw.
            if (change) change(s, cover, *image);
            if (top)
                Panel(s, canvas, {0.0f, 0.0f}, {40.0f, 40.0f}, {200.0f, 120.0f})->AddComponent<Image>()->color = kTop;
        };
    };
    const FrameImage plain = Render(screen(false, nullptr));
    // Zero draw calls shows that the red panel under the cover was dropped as well, not just that
    // the cover became the clear.
    EXPECT_EQ(platform_->lastDrawCalls(), 0);
    int off = 0;
    for (int y = 0; y < plain.height; ++y) {
        // A tolerance of 0, since a clear involves no lighting or blending that could shift the
        // colour.
        for (int x = 0; x < plain.width; ++x) off += Near(plain.At(x, y), kCover, 0) ? 0 : 1;
    }
    EXPECT_EQ(off, 0) << "pixels not of the cover's colour";

    const FrameImage covered = Render(screen(true, nullptr));
    // The one call left is the top panel: it comes after the cover, so it must survive.
    EXPECT_EQ(platform_->lastDrawCalls(), 1);
    const FrameImage alone = Render([&](Scene& s) {
        AddCamera(s, kCover);
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        Panel(s, canvas, {0.0f, 0.0f}, {40.0f, 40.0f}, {200.0f, 120.0f})->AddComponent<Image>()->color = kTop;
    });
    // Compares the whole pixel buffer, so a difference in a single channel of one pixel fails.
    EXPECT_TRUE(covered.rgba == alone.rgba) << "the same picture as the top panel over a background of the cover's";

    struct Case {
        const char* what;
        std::function<void(Scene&, GameObject*, Image&)> change;
    };
    // Each case breaks one condition for using the clear and leaves the rest in place, so a
    // failure names the condition that is no longer checked. Only the draw count is looked at; the
    // pictures may look almost like the plain cover.
    const Case notCovers[] = {
        {"translucent", [](Scene&, GameObject*, Image& i) { i.color.a = 0.99f; }},
        {"rounded",
         [](Scene&, GameObject*, Image& i) {
             i.type = ImageType::Rounded;
             i.cornerRadius = 8.0f;
         }},
        {"a pixel short",
         [](Scene&, GameObject* o, Image&) {
             // The far inset of 2 canvas units is 1 pixel at this size, the smallest gap that
             // leaves a column of the background uncovered.
             o->GetComponent<RectTransform>()->SetStretch({0, 0}, {2, 0});
         }},
        {"turned a little", [](Scene&, GameObject* o,
                               Image&) { o->transform().localRotation = glm::angleAxis(0.01f, glm::vec3(0, 0, 1)); }},
        {"over a 3D box",
         [](Scene& s, GameObject*, Image&) {
             s.CreateObject("Box")->AddComponent<MeshRenderer>()->material = MakeMaterial({0.9f, 0.15f, 0.1f, 1.0f});
         }},
    };
    for (const Case& c : notCovers) {
        Render(screen(false, c.change));
        EXPECT_GT(platform_->lastDrawCalls(), 0) << c.what;
    }
}

TEST_F(SdlRenderTest, TextIsDrawnAgainOnlyWhenItChanges) {
    Text* label = nullptr;
    // The returned image is not needed. The scene stays active after Render, so `label` remains
    // valid for the changes below.
    Render([&label](Scene& s) {
        AddCamera(s);
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        label = Panel(s, canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 120.0f})->AddComponent<Text>();
        label->text = "Coins 10";
    });
    // Taken as a baseline because the platform is shared: earlier tests have already added to the
    // count.
    const int drawn = platform_->renderer().texts().renderCount();
    Frames(3);
    EXPECT_EQ(platform_->renderer().texts().renderCount(), drawn);
    label->text = "Coins 11";
    Frames(2);
    // Two frames run after the change but the count goes up by one, so the new picture is kept
    // from the first of them on.
    EXPECT_EQ(platform_->renderer().texts().renderCount(), drawn + 1);
    label->color.a = 0.5f;  // alpha is applied when drawing, the picture stays
    Frames(1);
    EXPECT_EQ(platform_->renderer().texts().renderCount(), drawn + 1);
}

TEST_F(SdlRenderTest, QuickClickPressesTheButtonOneFrameAndClicksTheNext) {
    int clicks = 0;
    Render([&clicks](Scene& s) {
        AddCamera(s);
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* button = Panel(s, canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 200.0f});
        button->AddComponent<Image>()->color = {0.2f, 0.8f, 0.3f, 1.0f};
        button->AddComponent<Button>()->AddListener([&clicks] { ++clicks; });
    });
    // Drawn before any event is sent, as the reference for the colour and size of the button at
    // rest.
    const FrameImage idle = Frames(1);
    // Down and up before the next frame, at the button's centre (window coordinates, y down).
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = 270;
        event.button.y = 480;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    // This frame sees just the press. If the release were let through together with it, the button
    // would never be drawn pressed and the click count below would not be 0.
    const FrameImage pressed = Frames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_LT(Brightness(pressed.At(270, 480)), Brightness(idle.At(270, 480))) << "a pressed button is darker";
    // The rectangle spans x 170..370; at 95 % its edge moves in by 5 pixels.
    EXPECT_EQ(Brightness(idle.At(172, 480)), Brightness(idle.At(270, 480)));
    // The pressed button is 190 pixels wide and spans 175 to 365, so column 172 is inside the
    // button at rest and outside it when pressed.
    EXPECT_TRUE(Near(pressed.At(172, 480), kBackground)) << "a pressed button is smaller";
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

// The hit test measures what the renderer draws: inside a panel that is scaled and turned, the pixels drawn
// red are the points where the red button is hit, and no others.
TEST_F(SdlRenderTest, AButtonInsideAScaledTurnedPanelIsHitWhereItIsDrawn) {
    GameObject* button = nullptr;
    const FrameImage image = Render([&button](Scene& s) {
        AddCamera(s);
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* panel = Panel(s, canvas, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 400.0f});
        panel->transform().localScale = glm::vec3(0.6f);
        panel->transform().localRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
        // The offset passes through the panel's scale and turn: 300 units become 180, or 90
        // pixels, and at 30 degrees that is about 78 pixels right of the centre and 45 above it.
        // The button itself shrinks to 60 x 60 pixels, well inside the scanned area.
        button = Panel(s, panel, {0.5f, 0.5f}, {300.0f, 0.0f}, {200.0f, 200.0f});
        button->GetComponent<RectTransform>()->pivot = glm::vec2(0.5f);
        button->AddComponent<Image>()->color = {0.9f, 0.1f, 0.1f, 1.0f};
        button->AddComponent<Button>();
    });
    int drawn = 0;
    for (int y = 300; y < 660; y += 6) {
        for (int x = 200; x < 540; x += 6) {
            // Window rows run down, the interface's up; a pixel's centre is half a pixel in.
            const glm::vec2 at(static_cast<float>(x) + 0.5f, static_cast<float>(image.height - 1 - y) + 0.5f);
            const bool red = Reddish(image.At(x, y));
            Graphic* hit = context_->eventSystem().Raycast(at);
            const bool onButton = hit && hit->gameObject() == button;
            const bool edge = !Reddish(image.At(x - 1, y)) || !Reddish(image.At(x + 1, y)) ||
                              !Reddish(image.At(x, y - 1)) || !Reddish(image.At(x, y + 1));
            // Skips red samples alone. A sample that is not red is still checked, so a hit area
            // larger than the drawn button fails.
            if (red && edge) continue;  // the anti-aliased rim may go either way
            EXPECT_EQ(onButton, red) << "at pixel " << x << "," << y;
            drawn += red ? 1 : 0;
        }
    }
    // Guards against an empty pass: if nothing red were drawn and nothing hit, the comparisons
    // above would all agree. A 60 x 60 pixel square sampled every 6 pixels gives about 100
    // samples, less the rim.
    EXPECT_GT(drawn, 20) << "the button is drawn";
}

// Everything from here on needs no window.

SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, int repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
}

class SdlInputTranslatorTest : public ::testing::Test {
protected:
    // Window size first, then drawable size. They are equal here, so one point is one pixel unless
    // a test sets another viewport.
    void SetUp() override { translator.SetViewport(540, 960, 540, 960); }
    // A new frame as the engine starts it: input first, then what the translator held back.
    void NextFrame() {
        input.BeginFrame();
        translator.BeginFrame(input);
    }
    // Handle returns false when the loop should stop, so events that must stop it are passed to
    // Handle directly and not through Send.
    void Send(const SDL_Event& e) { EXPECT_TRUE(translator.Handle(e, input)); }

    Input input;
    SdlInputTranslator translator;
};

TEST_F(SdlInputTranslatorTest, TapWithinOneFrameBeginsThenEndsOnTheNext) {
    NextFrame();
    Send(FingerEvent(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
    // The release arrives while the touch has only just begun in this frame. It is held back,
    // since a touch has one phase per frame and code that polls once a frame would otherwise miss
    // the Began.
    Send(FingerEvent(SDL_FINGERUP, 77, 0.25f, 0.75f));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // Normalised, top-left origin in; pixels, bottom-left origin out.
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 135.0f);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 240.0f);
    NextFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    NextFrame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(translator.hasHeldBack());
}

TEST_F(SdlInputTranslatorTest, TwoTapsOfOneFingerInOneFrameTakeFourFrames) {
    NextFrame();
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERDOWN, SDL_FINGERUP})
        Send(FingerEvent(type, 5, 0.5f, 0.5f));
    std::vector<TouchPhase> seen;
    // Phases are read before NextFrame, as the first Began is already in place from the events
    // sent above. The fifth round is one more than needed and must add nothing, which shows that
    // no phase is repeated or left over.
    for (int frame = 0; frame < 5; ++frame) {
        for (int i = 0; i < input.touchCount(); ++i) seen.push_back(input.GetTouch(i).phase);
        NextFrame();
    }
    EXPECT_EQ(seen,
              (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended}));
}

TEST_F(SdlInputTranslatorTest, MouseIsTouchZeroAndTheMouseStateInDrawablePixels) {
    translator.SetViewport(270, 480, 540, 960);  // a high-DPI window: two pixels per point
    NextFrame();
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, SdlInputTranslator::kMouseFingerId);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // Point (10, 20) doubles to pixel (20, 40), and 40 from the top of 960 is 920 from the bottom.
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(20.0f, 920.0f));
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(20.0f, 920.0f));
    NextFrame();
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 20;
    Send(move);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // The release is applied at once and not held back, because the touch began in an earlier
    // frame. It replaces Moved as the phase of this frame.
    Send(MouseButton(SDL_MOUSEBUTTONUP, 30, 20));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(60.0f, 920.0f));
}

TEST_F(SdlInputTranslatorTest, SdlMouseCopiesOfTouchesAreIgnored) {
    NextFrame();
    // SDL can send a finger's touch a second time as a mouse event marked with this id. Taking
    // both would make two touches out of one finger.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(SdlInputTranslatorTest, KeysLettersDigitsAndEscape) {
    struct Row {
        SDL_Keycode code;
        Key key;
    };
    // The casts rely on digit keys having their character codes as Key values. The keypad's 3
    // gives the same key as the digit in the top row, and Android's back button counts as Escape.
    const Row rows[] = {{SDLK_a, Key::A},
                        {SDLK_z, Key::Z},
                        {SDLK_0, Key::Digit0},
                        {SDLK_7, static_cast<Key>('7')},
                        {SDLK_ESCAPE, Key::Escape},
                        {SDLK_AC_BACK, Key::Escape},
                        {SDLK_SPACE, Key::Space},
                        {SDLK_LEFT, Key::ArrowLeft},
                        {SDLK_RIGHT, Key::ArrowRight},
                        {SDLK_KP_3, static_cast<Key>('3')}};
    for (const Row& row : rows) {
        NextFrame();
        Send(KeyEvent(SDL_KEYDOWN, row.code));
        EXPECT_TRUE(input.GetKeyDown(row.key)) << row.code;
        EXPECT_TRUE(input.GetKey(row.key)) << row.code;
        NextFrame();
        // SDL sends further key-down events while a key is held, with `repeat` set. The press was
        // in the previous frame, so GetKeyDown must stay false even though another key-down event
        // has arrived.
        Send(KeyEvent(SDL_KEYDOWN, row.code, 1));  // auto-repeat is not a new press
        EXPECT_FALSE(input.GetKeyDown(row.key)) << row.code;
        Send(KeyEvent(SDL_KEYUP, row.code));
        EXPECT_FALSE(input.GetKey(row.key)) << row.code;
    }
}

TEST_F(SdlInputTranslatorTest, QuitAndCloseStopTheLoopAndFocusLossCancelsTouches) {
    NextFrame();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(translator.Handle(quit, input));
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_FALSE(translator.Handle(close, input));

    // The touch begins in a frame of its own, so the loss of focus in the next one has an active
    // touch to cancel.
    Send(FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    NextFrame();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Losing the focus goes through Send, so it must not end the loop the way quitting or closing
    // does. No finger-up may follow once the window has lost focus, hence the touch is ended as
    // Canceled and the pointer forgotten.
    Send(focus);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(translator.activePointers(), 0);
}

TEST(SdlPlatformUrlTest, OnlyHttpsAddressesAreOpened) {
    struct Row {
        const char* url;
        bool openable;
    };
    const Row rows[] = {{"https://example.com/privacy", true}, {"HTTPS://example.com", true},
                        {"http://example.com", false},         {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},        {"https://", false},
                        {"https:///etc/passwd", false},        {"https://example.com/a b", false},
                        {"https://example.com/\"--x", false},  {"", false}};
    for (const Row& row : rows) EXPECT_EQ(SdlPlatform::IsOpenableUrl(row.url), row.openable) << row.url;
    Log::SetQuiet(true);
    // The log's count runs over the whole process, so the tests compare with a value taken just
    // before the call.
    const int errors = Log::Count(Log::Level::Error);
    EXPECT_FALSE(SdlPlatform::OpenUrl("ftp://example.com"));
    EXPECT_EQ(Log::Count(Log::Level::Error), errors + 1);
}

TEST(FrameStatsTest, MedianAndNinetyNinthPercentile) {
    FrameStats stats;
    // Times go in as seconds, from 100 ms down to 1 ms, so the summary must sort them. Of 100
    // values the 50th smallest is 50 ms and the 99th is 99 ms; the draw calls run through 0 to 9.
    for (int i = 100; i >= 1; --i) stats.Record(i / 1000.0, i % 10);
    const FrameStats::Summary s = stats.Summarize();
    EXPECT_EQ(s.frames, 100u);
    EXPECT_NEAR(s.cpuMedianMs, 50.0, 1e-3);
    EXPECT_NEAR(s.cpuP99Ms, 99.0, 1e-3);
    EXPECT_NEAR(s.cpuMaxMs, 100.0, 1e-3);
    EXPECT_EQ(s.drawCallsMax, 9);
    EXPECT_GT(s.firstFrameSeconds, 0.0);
    EXPECT_GT(s.peakRssKb, 0);
    EXPECT_NE(stats.Format().find("p99 99.000"), std::string::npos) << stats.Format();
    // No floor has been set, and the line says so instead of giving a ratio to nothing.
    EXPECT_NE(stats.Format().find("empty window: not measured"), std::string::npos) << stats.Format();
}

TEST(FrameStatsTest, TheGamesOwnPartAndTheFloorsRatios) {
    FrameStats stats;
    // Frames of 10 ms of which the game's own work is 1 to 3 ms; frames without that figure are not in it.
    for (int i = 0; i < 9; ++i) stats.Record(0.010, 5, (1 + i % 3) / 1000.0);
    stats.Record(0.050, 5);
    // The floor is made from this run's own figures: half the first-frame time gives the ratio
    // 2.00, and a peak 10 * 1024 KB lower gives 10 MB over it. The expected text is thus the same
    // on any machine.
    stats.SetFloor(stats.Summarize().firstFrameSeconds / 2, stats.Summarize().peakRssKb - 10 * 1024);
    const FrameStats::Summary s = stats.Summarize();
    EXPECT_NEAR(s.gameMedianMs, 2.0, 1e-3);
    EXPECT_NEAR(s.gameP99Ms, 3.0, 1e-3);
    EXPECT_NEAR(s.driverMedianMs, 8.0, 1e-3);
    const std::string line = stats.Format();
    EXPECT_NE(line.find("game cpu ms median 2.000 p99 3.000, driver ms median 8.000"), std::string::npos) << line;
    EXPECT_NE(line.find("first frame 2.00 x the empty window, peak rss +"), std::string::npos) << line;
    // The process's peak is read live, so it may have grown a little since the floor was set from it.
    const size_t over = line.find("peak rss +");
    ASSERT_NE(over, std::string::npos) << line;
    // Reads the number straight after the marker; strtod stops at the space before MB. A peak can
    // only rise, so 10 is a firm lower bound and the room is all above it.
    const double overMb = std::strtod(line.c_str() + over + std::string_view("peak rss +").size(), nullptr);
    EXPECT_GE(overMb, 10.0) << line;
    EXPECT_LT(overMb, 12.0) << line;
    EXPECT_NE(line.find(" MB over it"), std::string::npos) << line;
}

TEST(TextRasterizerTest, WithoutFontsNothingIsDrawnAndOneErrorIsLogged) {
    Log::SetQuiet(true);
    const int errors = Log::Count(Log::Level::Error);
    TextRasterizer rasterizer;
    EXPECT_FALSE(rasterizer.Open({"/nonexistent-font-folder"}, false));
    EXPECT_FALSE(rasterizer.HasFont());
    EXPECT_GT(Log::Count(Log::Level::Error), errors);
    // Rendering without a font gives an empty picture instead of crashing, so callers can treat a
    // width of 0 as nothing to draw.
    EXPECT_EQ(rasterizer.Render("Level 3", TextStyle{}).width, 0);
}

TEST(TextRasterizerTest, WrapsAtTheWidthAndFallsBackForMissingGlyphs) {
    TextRasterizer rasterizer;
    if (!rasterizer.Open()) GTEST_SKIP() << "no system font";
    TextStyle style;
    style.pixelSize = 40;
    const TextImage line = rasterizer.Render("Choose a column to insert your tile!", style);
    EXPECT_EQ(line.lines, 1);
    // Half the unwrapped width forces at least one break, whatever font the system has. The tests
    // here compare pictures with each other because exact sizes depend on the font.
    style.wrapWidth = line.width / 2;
    const TextImage wrapped = rasterizer.Render("Choose a column to insert your tile!", style);
    EXPECT_GE(wrapped.lines, 2);
    EXPECT_LE(wrapped.width, style.wrapWidth);
    EXPECT_GT(wrapped.height, line.height);
    // The rounded font has no star: the fallback font draws it, so it is not the missing-glyph box.
    const TextImage star = rasterizer.Render("\xE2\x98\x85", style);
    const TextImage box = rasterizer.Render("\xEE\x80\x80", style);  // a private-use character no font has
    EXPECT_GT(star.width, 0);
    EXPECT_NE(star.rgba, box.rgba);
    // The byte 0xFF never occurs in valid UTF-8. The text around it must still be drawn, so one
    // bad byte does not lose the whole string.
    EXPECT_GT(rasterizer.Render("bad \xFF utf-8", style).width, 0);
}

// A name a million characters long, or a text of a hundred thousand lines, is cut at the largest
// picture's edges instead of asking the driver for a texture wider than it can make.
TEST(TextRasterizerTest, AbsurdlyLongTextsAreCutToTheLargestPicture) {
    TextRasterizer rasterizer;
    if (!rasterizer.Open()) GTEST_SKIP() << "no system font";
    Log::SetQuiet(true);
    // Stands for the largest texture the driver allows. It is set small here so that the limit is
    // reached quickly.
    rasterizer.SetMaxImageSize(2048);
    TextStyle style;
    style.pixelSize = 40;
    style.outline = {0, 0, 0, 255};
    const TextImage wide = rasterizer.Render(std::string(1'000'000, 'W'), style);
    // The lower bound matters as much as the upper one: the text is cut close to the limit, not
    // dropped or cut far too early.
    EXPECT_GT(wide.width, 1900);
    EXPECT_LE(wide.width, 2048);
    // Four bytes per pixel with no padding between rows. The buffer has to match the cut size, as
    // an upload reads width * height * 4 bytes.
    EXPECT_EQ(wide.rgba.size(), static_cast<size_t>(wide.width) * wide.height * 4);
    std::string tall;
    for (int i = 0; i < 100'000; ++i) tall += "Name\n";
    const TextImage high = rasterizer.Render(tall, style);
    EXPECT_GT(high.height, 1800);
    EXPECT_LE(high.height, 2048);
    style.wrapWidth = 300;
    // The long word has no place to break, so the wrap width of 300 alone cannot bound the
    // picture; the size limit has to.
    const TextImage wrapped = rasterizer.Render(std::string(50'000, 'x') + " tail", style);
    EXPECT_LE(wrapped.width, 2048);
    // After the oversized texts the same rasterizer still draws an ordinary one, and twice alike.
    EXPECT_EQ(rasterizer.Render("Level 3", style).width, rasterizer.Render("Level 3", style).width);
}

// Volume of a box of this size whose edges are rounded with these radii (an inner box grown by an ellipsoid).
double RoundedVolume(const glm::dvec3& s, const glm::dvec3& r) {
    const double pi = 3.14159265358979;
    // The inner box, then a slab on each of its six faces, the twelve quarter-cylinders along the
    // edges, which pair up to one full elliptic cylinder per axis, and the eight corner pieces,
    // which make one ellipsoid. Check: size 1 with radius 0.5 leaves no inner box and gives the
    // sphere, 0.524. The radius must not exceed half the size.
    const glm::dvec3 a = s - 2.0 * r;
    return a.x * a.y * a.z + 2.0 * (r.x * a.y * a.z + r.y * a.x * a.z + r.z * a.x * a.y) +
           pi * (r.x * r.y * a.z + r.x * r.z * a.y + r.y * r.z * a.x) + 4.0 / 3.0 * pi * r.x * r.y * r.z;
}

// Signed volume of a closed mesh: positive when every triangle winds outwards.
double SignedVolume(const MeshData& mesh, const glm::vec3& size, const glm::vec3& radius) {
    auto place = [&](const MeshVertex& v) {
        // A rounded mesh scales its inner box and then moves each vertex out along its normal, so
        // the radius does not stretch with the size. At size 1 and radius 0.1, a face vertex at
        // 0.5 lands on 0.5 * 0.8 + 0.1 = 0.5, still on the box's face.
        return mesh.rounded ? v.position * (size - 2.0f * radius) + v.normal * radius : v.position * size;
    };
    double volume = 0.0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::dvec3 a = place(mesh.vertices[mesh.indices[i]]), b = place(mesh.vertices[mesh.indices[i + 1]]),
                         c = place(mesh.vertices[mesh.indices[i + 2]]);
        // Volume of the tetrahedron between the triangle and the origin, with a sign from its
        // winding. Over a closed mesh the parts outside the shape cancel out. With a hole in the
        // mesh the sum would mean nothing, so flat shapes are not measured this way.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return volume;
}

// Volume of the largest box inside that rounding: its corners on the roundings' 45-degree lines.
double InscribedBoxVolume(const glm::dvec3& s, const glm::dvec3& r) {
    // At 45 degrees the surface lies 1 - 0.7071 = 0.2929 radii inside the face, on both sides.
    // Size 1 with radius 0.1 leaves 0.9414 along each edge, a volume of about 0.834.
    const glm::dvec3 e = s - 2.0 * r * (1.0 - 0.70710678);
    return e.x * e.y * e.z;
}

TEST(UnitMeshesTest, ClosedShapesWindOutwardsAndHaveTheirVolume) {
    struct Row {
        MeshKind kind;
        double low, high;  // at size (1, 1, 1), or at the tile's size for the tile body
    };
    const double pi = 3.14159265358979;
    const glm::vec3 tile(0.6f, 0.1f, 0.8f);
    const glm::dvec3 roundedRadius = GlRenderer::RoundingRadius(MeshKind::RoundedBox, glm::vec3(1.0f));
    const glm::dvec3 tileRadius = GlRenderer::RoundingRadius(MeshKind::TileBody, tile);
    // A rounding drawn in straight segments through the 45-degree line holds the inscribed box and lies inside
    // the true rounding.
    const Row rows[] = {
        {MeshKind::Box, 1.0 - 1e-6, 1.0 + 1e-6},
        {MeshKind::RoundedBox, InscribedBoxVolume(glm::dvec3(1.0), roundedRadius),
         RoundedVolume(glm::dvec3(1.0), roundedRadius)},
        {MeshKind::TileBody, InscribedBoxVolume(tile, tileRadius), RoundedVolume(tile, tileRadius)},
        {MeshKind::Cylinder, pi * 0.25 - 0.01, pi * 0.25 + 0.01},
        {MeshKind::Coin, pi * 0.25 - 0.01, pi * 0.25 + 0.01},
        {MeshKind::Ring, pi * (0.25 - 0.38 * 0.38) - 0.01, pi * (0.25 - 0.38 * 0.38) + 0.01},
        {MeshKind::Arrow, 0.34 * 0.52 + 0.5 * 1.0 * 0.48 - 1e-6, 0.34 * 0.52 + 0.5 * 1.0 * 0.48 + 1e-6}};
    for (const Row& row : rows) {
        const MeshData mesh = UnitMeshes::Build(row.kind);
        ASSERT_FALSE(mesh.indices.empty());
        // Asserted before the volume is taken, since SignedVolume looks vertices up without a
        // range check.
        for (std::uint16_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
        const glm::vec3 size = row.kind == MeshKind::TileBody ? tile : glm::vec3(1.0f);
        const double volume = SignedVolume(mesh, size, GlRenderer::RoundingRadius(row.kind, size));
        // The bounds are exclusive and positive, so a mesh wound inwards, whose volume is
        // negative, fails here too.
        EXPECT_GT(volume, row.low) << static_cast<int>(row.kind);
        EXPECT_LT(volume, row.high) << static_cast<int>(row.kind);
    }
    // Quad and disc are flat and enclose no volume. What matters for them is that they are marked
    // to be drawn from both sides.
    EXPECT_TRUE(UnitMeshes::Build(MeshKind::Quad).twoSided);
    EXPECT_TRUE(UnitMeshes::Build(MeshKind::Disc).twoSided);
}

TEST(UnitMeshesTest, TheShadowStandInIsTheBoxInsideTheRounding) {
    const MeshData standIn = UnitMeshes::BuildShadowStandIn();
    // Six faces of two triangles, three indices each.
    EXPECT_EQ(standIn.indices.size(), 36u);
    const glm::vec3 tile(0.6f, 0.1f, 0.8f);
    const glm::vec3 radius = GlRenderer::RoundingRadius(MeshKind::TileBody, tile);
    EXPECT_NEAR(SignedVolume(standIn, tile, radius), InscribedBoxVolume(tile, radius), 1e-6);
}

// Start-up work handed to the window waits until the first picture is on screen, and runs once.
TEST(SdlPlatformTest, WorkAfterTheFirstFrameWaitsForThePictureAndRunsOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::SetQuiet(true);
    Context context;
    std::string error;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::Create(SdlPlatformOptions{}, &error);
    if (!platform) GTEST_SKIP() << "no window: " << error;
    int runs = 0;
    bool pictureFirst = false;
    // The work is queued before any scene is loaded. Reading the pixels from inside it shows that
    // the frame was finished when it ran, not merely started.
    platform->AfterFirstFrame([&] {
        ++runs;
        FrameImage image;
        pictureFirst = platform->ReadPixels(image) && image.width > 0;
    });
    context.scenes().Register("First", [](Scene& s) { AddCamera(s); });
    context.scenes().LoadNow("First");
    EXPECT_EQ(runs, 0) << "nothing drawn yet";
    Engine loop(context, *platform);
    loop.RunFrame();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(pictureFirst) << "the picture was there when the work ran";
    // Further frames would run the work again if it were not dropped after its first run.
    for (int i = 0; i < 3; ++i) loop.RunFrame();
    EXPECT_EQ(runs, 1);
}

// A still window sleeps until the game's next due time instead of running frames: a half-second wait
// ends on time, in game time and on the wall clock, in a handful of frames; anything moving keeps the pace.
TEST(SdlPlatformTest, AStillWindowSleepsUntilTheNextRoutineIsDue) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::SetQuiet(true);
    Context context;
    SdlPlatformOptions options;
    // A small window keeps the drawing itself cheap, so the time measured below is nearly all
    // waiting.
    options.width = 90;
    options.height = 160;
    options.sleepWhenStill = true;
    std::string error;
    std::unique_ptr<SdlPlatform> platform = SdlPlatform::Create(options, &error);
    if (!platform) GTEST_SKIP() << "no window: " << error;
    context.scenes().Register("Still", [](Scene& s) { AddCamera(s); });
    context.scenes().LoadNow("Still");
    Engine loop(context, *platform);
    GameObject* holder = context.scenes().activeScene()->CreateObject("Holder");
    auto* owner = holder->AddComponent<Camera>();
    // Negative means not yet fired, and the loop below waits on it; game time itself starts from 0
    // and cannot be mistaken for it.
    double firedAt = -1.0;
    // When the wait ends it sets the camera moving.
    context.routines().Start(owner, Routine::Delay(0.5f, [&] {
                                 firedAt = context.time().time;
                                 // The owner is a camera, so moving its object changes the view
                                 // and the window is no longer still. The move lasts 10 seconds,
                                 // far longer than the ten frames checked at the end.
                                 tween::Move(holder, {1.0f, 0.0f, 0.0f}, 10.0f);
                             }));
    const std::uint64_t start = SDL_GetPerformanceCounter();
    int frames = 0;
    // The cap of 200 frames ends the loop if the routine never fires; the assertion after it then
    // fails instead of the test hanging.
    while (firedAt < 0.0 && frames < 200) {
        loop.RunFrame();
        ++frames;
    }
    const double wall = static_cast<double>(SDL_GetPerformanceCounter() - start) / SDL_GetPerformanceFrequency();
    ASSERT_GE(firedAt, 0.0);
    // At 60 frames a second, half a second would take about 30 frames. Up to 12 leaves room for
    // the start and for waking a little early.
    EXPECT_LE(frames, 12) << "frames ran while nothing was due";
    EXPECT_GE(platform->stillSleeps(), 1);
    EXPECT_NEAR(firedAt, 0.5, 0.05) << "the sleep counts in game time";
    // Game time alone could be moved forward without waiting, so the wall clock is checked as
    // well.
    EXPECT_GE(wall, 0.45) << "the wait was not cut short";

    // The camera moving: every frame runs, none sleeps.
    const std::int64_t sleeps = platform->stillSleeps();
    for (int i = 0; i < 10; ++i) loop.RunFrame();
    EXPECT_EQ(platform->stillSleeps(), sleeps);
}

}  // namespace
}  // namespace engine
