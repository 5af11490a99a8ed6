#include "engine/backends/gl/Gl.h"

#include "engine/backends/web/WebPlatform.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/OpenableUrl.h"
#include "engine/backends/gl/GlRenderer.h"

namespace engine {
namespace {

// The page's safe-area insets (CSS env(safe-area-inset-*)) in CSS pixels: top, right, bottom, left. The page
// holds an element styled with those insets as its padding.
// JavaScript inside: kept as written.
// clang-format off
EM_JS(void, tileduel_safe_area, (double* out), {
    var probe = document.getElementById('safe-area');
    var s = probe ? getComputedStyle(probe) : null;
    var sides = ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'];
    for (var i = 0; i < 4; ++i) HEAPF64[(out >> 3) + i] = s ? (parseFloat(s[sides[i]]) || 0) : 0;
});
// clang-format on

// JavaScript inside: kept as written.
// clang-format off
EM_JS(void, tileduel_open_tab, (const char* url), {
    window.open(new URL(UTF8ToString(url), document.baseURI).href, '_blank', 'noopener,noreferrer');
});
// clang-format on

// JavaScript inside: kept as written.
// clang-format off
EM_JS(int, tileduel_has_vibrator, (), {
    return typeof navigator.vibrate == 'function' && navigator.maxTouchPoints > 0 ? 1 : 0;
});
// clang-format on

// JavaScript inside: kept as written.
// clang-format off
EM_JS(void, tileduel_vibrate, (int milliseconds), {
    try { navigator.vibrate(milliseconds); } catch (e) {}
});
// clang-format on

// Mouse events within this long after a touch are the browser's copies of it.
constexpr double kTouchMouseCopyMs = 800.0;

WebPlatform* Self(void* user) { return static_cast<WebPlatform*>(user); }

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    using Kind = WebPlatform::EventKind;
    const Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? Kind::FingerDown
                      : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Kind::FingerMove
                      : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Kind::FingerUp
                                                           : Kind::FingerCancel;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (!touch.isChanged) continue;
        Self(user)->Queue(
            {kind, touch.identifier, static_cast<double>(touch.targetX), static_cast<double>(touch.targetY)});
    }
    // Left to the browser too, so two fingers can still zoom the page (the canvas's touch-action lets only a
    // pinch through: one finger neither scrolls nor double-tap zooms); the mouse copies that follow a touch
    // are dropped in OnMouse. A pinch's second finger makes the browser cancel the touches it takes over.
    return EM_FALSE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    using Kind = WebPlatform::EventKind;
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && event->button != 0) return EM_FALSE;
    if (Self(user)->TouchedWithin(kTouchMouseCopyMs)) return EM_TRUE;
    const Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Kind::MouseDown
                      : type == EMSCRIPTEN_EVENT_MOUSEUP ? Kind::MouseUp
                                                         : Kind::MouseMove;
    Self(user)->Queue({kind, 0, static_cast<double>(event->targetX), static_cast<double>(event->targetY)});
    return type != EMSCRIPTEN_EVENT_MOUSEMOVE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* user) {
    const Key key = WebPlatform::KeyOf(event->key);
    if (key == Key::None) return EM_FALSE;  // browser shortcuts keep working
    // Auto-repeat is swallowed without being queued, so a held key gives one press and one
    // release, and the browser still does not act on the repeats.
    if (type == EMSCRIPTEN_EVENT_KEYDOWN && event->repeat) return EM_TRUE;
    using Kind = WebPlatform::EventKind;
    // The event's id field carries the key here; Apply casts it back.
    Self(user)->Queue({type == EMSCRIPTEN_EVENT_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, static_cast<long>(key)});
    return EM_TRUE;
}

// Once the window has lost focus, the release of a held finger or button may not arrive, so the
// queued event makes Apply cancel the pointers.
EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* user) {
    Self(user)->Queue({WebPlatform::EventKind::FocusLost});
    return EM_FALSE;
}

// Only a note is queued. The size is read in PollEvents, once for a frame even when a drag of the
// window's edge sends many of these.
EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    Self(user)->Queue({WebPlatform::EventKind::Resize});
    return EM_FALSE;
}

EM_BOOL OnContextLost(int, const void*, void* user) {
    Self(user)->Queue({WebPlatform::EventKind::ContextLost});
    return EM_TRUE;  // handled: the browser may then restore the context
}

EM_BOOL OnContextRestored(int, const void*, void* user) {
    Self(user)->Queue({WebPlatform::EventKind::ContextRestored});
    return EM_TRUE;
}

// A hidden tab is treated like lost focus; a tab shown again asks for its picture to be presented
// once more.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    Self(user)->Queue({event->hidden ? WebPlatform::EventKind::FocusLost : WebPlatform::EventKind::Shown});
    return EM_FALSE;
}

}  // namespace

WebPlatform::WebPlatform(const WebPlatformOptions& options) : options_(options) { queued_.reserve(64); }

// The order matters: the callbacks hold a raw pointer to this object and must go first, then the
// renderer frees its GL objects while their context is current, and the context goes last. A
// handle of 0 or below means that none was created, as after a failed Open.
WebPlatform::~WebPlatform() {
    SetCallbacks(false);
    if (context_ > 0) {
        emscripten_webgl_make_context_current(context_);
        renderer_.reset();
        emscripten_webgl_destroy_context(context_);
    }
}

// The constructor is private, which rules out make_unique. When Open fails, the half-opened
// platform is destroyed here, and its destructor releases whatever had been made.
std::unique_ptr<WebPlatform> WebPlatform::Create(const WebPlatformOptions& options, std::string* error) {
    std::unique_ptr<WebPlatform> platform(new WebPlatform(options));
    if (!platform->Open(error)) return nullptr;
    return platform;
}

bool WebPlatform::Open(std::string* error) {
    const char* canvas = options_.canvasSelector.c_str();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // Depth and multisampling live in the renderer's own framebuffer, which is blitted to an opaque canvas.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // The canvas may lose its content once it has been shown, so each Present has to deliver a
    // whole picture and cannot build on the one before.
    attributes.preserveDrawingBuffer = EM_FALSE;
    // Handles are positive; failures come back as 0 or a negative code, which goes into the error
    // text.
    context_ = emscripten_webgl_create_context(canvas, &attributes);
    if (context_ <= 0) {
        if (error) *error = "this browser gives no WebGL 2 context (error " + std::to_string(context_) + ")";
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    Log::Info(std::string("WebPlatform: ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    if (!StartRenderer(error)) return false;
    RefreshSizes();

    // Registered last, so that no event reaches a platform whose renderer or sizes are not ready.
    SetCallbacks(true);
    return true;
}

bool WebPlatform::StartRenderer(std::string* error) {
    GlRenderer::Settings settings;
    settings.gles = true;
    settings.samples = options_.msaaSamples;
    settings.shadowMapSize = options_.shadowMapSize;
    // A frame that would look like the last is not drawn: the canvas is left alone, and the browser keeps
    // showing its last picture (a WebGL canvas is composited, and then cleared, only after it was drawn on).
    settings.onlyChanges = true;
    // The browser keeps no sprite cache and its canvas draws a picture in a few milliseconds: drawing all of
    // them before the first frame took half a second, so each is drawn when the game first shows it.
    settings.drawSpritesOnFirstUse = true;
    renderer_ = std::make_unique<GlRenderer>(settings);
    std::string rendererError;
    if (!renderer_->Init(&rendererError)) {
        if (error) *error = "the renderer did not start: " + rendererError;
        renderer_.reset();
        return false;
    }
    // The sprite atlas is drawn now when the process context exists, else on the first frame.
    if (Context* context = Context::TryCurrent()) renderer_->PrepareArt(*context);
    return true;
}

const SpriteAtlas* WebPlatform::sprites() const { return renderer_ ? &renderer_->sprites() : nullptr; }

// One list serves both directions: a null function removes the handler for that target and event.
// A handler added here is thus also removed by the destructor and cannot outlive the object.
void WebPlatform::SetCallbacks(bool on) {
    const char* canvas = options_.canvasSelector.c_str();
    const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
    void* user = on ? this : nullptr;
    emscripten_set_touchstart_callback(canvas, user, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchmove_callback(canvas, user, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchend_callback(canvas, user, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchcancel_callback(canvas, user, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_mousedown_callback(canvas, user, EM_TRUE, on ? OnMouse : nullptr);
    // A drag that leaves the canvas still ends where the button comes up.
    emscripten_set_mouseup_callback(document, user, EM_TRUE, on ? OnMouse : nullptr);
    emscripten_set_mousemove_callback(canvas, user, EM_TRUE, on ? OnMouse : nullptr);
    emscripten_set_keydown_callback(document, user, EM_TRUE, on ? engine::OnKey : nullptr);
    emscripten_set_keyup_callback(document, user, EM_TRUE, on ? engine::OnKey : nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, on ? OnBlur : nullptr);
    emscripten_set_visibilitychange_callback(user, EM_TRUE, on ? OnVisibility : nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, on ? OnResize : nullptr);
    emscripten_set_webglcontextlost_callback(canvas, user, EM_TRUE, on ? OnContextLost : nullptr);
    emscripten_set_webglcontextrestored_callback(canvas, user, EM_TRUE, on ? OnContextRestored : nullptr);
}

void WebPlatform::RefreshSizes() {
    const char* canvas = options_.canvasSelector.c_str();
    double width = 0, height = 0;
    emscripten_get_element_css_size(canvas, &width, &height);
    // The clamp keeps an odd ratio from giving a useless or huge drawing surface: a ratio of 5 is
    // drawn at 4 and the browser scales the canvas up.
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 0.5, 4.0);
    // A hidden or collapsed canvas measures 0; the minimum of 1 keeps the sizes positive.
    cssWidth_ = std::max(1.0, width);
    cssHeight_ = std::max(1.0, height);
    pixelRatio_ = ratio;
    // Adding 0.5 before the cast rounds to the nearest pixel: 411.4 CSS pixels at a ratio of 2.625
    // are 1079.925, which becomes 1080 instead of 1079.
    drawableWidth_ = std::max(1, static_cast<int>(cssWidth_ * ratio + 0.5));
    drawableHeight_ = std::max(1, static_cast<int>(cssHeight_ * ratio + 0.5));
    emscripten_set_canvas_element_size(canvas, drawableWidth_, drawableHeight_);
    // Setting a canvas's size clears it, even to the size it had.
    presentPending_ = true;
    double insets[4] = {0, 0, 0, 0};
    tileduel_safe_area(insets);
    // Engine rectangles are x, y, width, height in pixels from the bottom left.
    const double left = insets[3] * ratio, bottom = insets[2] * ratio;
    // On a 1170 x 2532 canvas at ratio 3 with insets of 47 at the top and 34 at the bottom, the
    // rectangle starts at (0, 102) and measures 1170 x 2289, since 2532 - 102 - 141 = 2289. Insets
    // larger than the canvas still leave one pixel each way.
    safeArea_ = glm::vec4(static_cast<float>(left), static_cast<float>(bottom),
                          static_cast<float>(std::max(1.0, drawableWidth_ - left - insets[1] * ratio)),
                          static_cast<float>(std::max(1.0, drawableHeight_ - bottom - insets[0] * ratio)));
}

// CSS y grows downwards and engine y upwards, so y is flipped before scaling: with a height of 844
// and a ratio of 3, a y of 100 becomes 744 * 3 = 2232. The result depends on the last
// RefreshSizes.
glm::vec2 WebPlatform::ToPixels(double cssX, double cssY) const {
    return {static_cast<float>(cssX * pixelRatio_), static_cast<float>((cssHeight_ - cssY) * pixelRatio_)};
}

Key WebPlatform::KeyOf(const char* domKey) {
    if (!domKey) return Key::None;
    if (domKey[0] != '\0' && domKey[1] == '\0') {
        const auto c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(domKey[0])));
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<Key>(c);
        if (c == ' ') return Key::Space;
        return Key::None;
    }
    if (std::strcmp(domKey, "Enter") == 0) return Key::Enter;  // the main key and the keypad's
    if (std::strcmp(domKey, "ArrowLeft") == 0) return Key::ArrowLeft;
    if (std::strcmp(domKey, "ArrowRight") == 0) return Key::ArrowRight;
    if (std::strcmp(domKey, "Escape") == 0 || std::strcmp(domKey, "GoBack") == 0 ||
        std::strcmp(domKey, "BrowserBack") == 0) {
        return Key::Escape;
    }
    return Key::None;
}

bool WebPlatform::TouchedWithin(double milliseconds) const {
    return emscripten_get_now() - lastTouchMs_ < milliseconds;
}

void WebPlatform::Queue(const Event& event) {
    if (event.kind <= EventKind::FingerCancel) lastTouchMs_ = emscripten_get_now();
    Wake();
    // A frame that never comes (a hidden tab) must not let the queue grow without end.
    if (queued_.size() >= 512) queued_.erase(queued_.begin());
    queued_.push_back(event);
}

void WebPlatform::Apply(const Event& event, Input& input) {
    const glm::vec2 at = ToPixels(event.x, event.y);
    switch (event.kind) {
        case EventKind::FingerDown:
            pointers_.FingerDown(event.id, at, input);
            break;
        case EventKind::FingerMove:
            pointers_.FingerMove(event.id, at, input);
            break;
        case EventKind::FingerUp:
            pointers_.FingerUp(event.id, at, input);
            break;
        case EventKind::FingerCancel:
            pointers_.FingerCancel(event.id, input);
            break;
        case EventKind::MouseDown:
            pointers_.MouseDown(at, input);
            break;
        case EventKind::MouseUp:
            pointers_.MouseUp(at, input);
            break;
        case EventKind::MouseMove:
            pointers_.MouseMove(at, input);
            break;
        case EventKind::KeyDown:
            input.PressKey(static_cast<Key>(event.id));
            break;
        case EventKind::KeyUp:
            input.ReleaseKey(static_cast<Key>(event.id));
            break;
        case EventKind::FocusLost:
            pointers_.CancelAll(input);
            break;
        case EventKind::Resize:
            break;
        case EventKind::Shown:
            presentPending_ = true;
            break;
        case EventKind::ContextLost:
            Log::Error("WebPlatform: the browser took the WebGL context away; drawing waits for it to come back");
            contextLost_ = true;
            break;
        case EventKind::ContextRestored: {
            // The old renderer's objects died with the old context; deleting them only draws a GL warning.
            std::string error;
            emscripten_webgl_make_context_current(context_);
            renderer_.reset();
            contextLost_ = !StartRenderer(&error);
            Log::Info(contextLost_ ? "WebPlatform: the WebGL context came back, but " + error
                                   : std::string("WebPlatform: the WebGL context came back; the art is drawn again"));
            break;
        }
    }
}

bool WebPlatform::PollEvents(Input& input) {
    const double now = emscripten_get_now();
    // A tab in the background gets no animation frames; coming back must not jump the game ahead.
    // Time asleep counts in full (a routine's wait runs on through it); a stall is clamped.
    pendingDelta_ =
        lastFrameMs_ == 0 ? 1.0 / 60.0 : std::clamp((now - lastFrameMs_) / 1000.0, 0.0, 0.25 + sleptSeconds_);
    lastFrameMs_ = now;
    // The page's size is read again only when the window says it changed (rotation, zoom, a keyboard).
    if (std::any_of(queued_.begin(), queued_.end(), [](const Event& e) { return e.kind == EventKind::Resize; })) {
        RefreshSizes();
    }
    pointers_.BeginFrame(input);
    if (!queued_.empty()) stillFrames_ = 0;
    for (const Event& event : queued_) Apply(event, input);
    queued_.clear();
    input.screenSize = glm::vec2(static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_));
    input.safeArea = safeArea_;
    return true;
}

void WebPlatform::Render(Context& context) {
    frameDrew_ = false;
    if (contextLost_ || !renderer_) return;
    emscripten_webgl_make_context_current(context_);
    const bool drawn = renderer_->Render(context, drawableWidth_, drawableHeight_);
    frameDrew_ = drawn || presentPending_;
    if (frameDrew_) stillFrames_ = 0;
    if (drawn || presentPending_) {
        renderer_->Present(drawableWidth_, drawableHeight_);
        presentPending_ = false;
    }
    if (drawn) ++drawnFrames_;
}

bool WebPlatform::SaveScreenshot(const std::string& path) {
    Log::Error("WebPlatform: the page itself is the picture; no screenshot is written to " + path);
    return false;
}

bool WebPlatform::HasVibrator() { return tileduel_has_vibrator() != 0; }

void WebPlatform::Vibrate(int milliseconds) { tileduel_vibrate(milliseconds); }

int WebPlatform::OnAnimationFrame(double, void* user) {
    auto* self = static_cast<WebPlatform*>(user);
    self->frame_();
    self->sleptSeconds_ = 0.0;
    self->SleepIfStill();
    if (!self->asleep_) return EM_TRUE;
    self->looping_ = false;
    return EM_FALSE;
}

void WebPlatform::OnWakeTimer(void* user) {
    auto* self = static_cast<WebPlatform*>(user);
    self->wakeTimer_ = 0;
    self->Wake();
}

void WebPlatform::SleepIfStill() {
    ++stillFrames_;
    if (stillFrames_ <= kStillFramesBeforeSleep || presentPending_ || contextLost_) return;
    if (nextDueSeconds_ < 2.0 / 60.0) return;
    asleep_ = true;
    asleepSinceMs_ = emscripten_get_now();
    // A routine's wait or a countdown wakes the page when it is due; without one only the page's events do.
    if (std::isfinite(nextDueSeconds_))
        wakeTimer_ = emscripten_set_timeout(&WebPlatform::OnWakeTimer, nextDueSeconds_ * 1000.0, this);
}

void WebPlatform::StartLoop(void (*frame)()) {
    frame_ = frame;
    if (asleep_) {
        asleep_ = false;
        sleptSeconds_ = (emscripten_get_now() - asleepSinceMs_) / 1000.0;
    }
    if (wakeTimer_ != 0) {
        emscripten_clear_timeout(wakeTimer_);
        wakeTimer_ = 0;
    }
    stillFrames_ = 0;
    if (looping_) return;
    looping_ = true;
    emscripten_request_animation_frame_loop(&WebPlatform::OnAnimationFrame, this);
}

void WebPlatform::Wake() {
    if (!asleep_ || !frame_) return;
    StartLoop(frame_);
}

bool WebPlatform::OpenUrl(std::string_view url) {
    const std::string text(url);
    if (!IsOpenableUrl(url) && !IsSitePage(url)) {
        Log::Error("WebPlatform: refused to open \"" + text +
                   "\": only https:// addresses and the site's own pages are opened");
        return false;
    }
    tileduel_open_tab(text.c_str());
    Log::Info("WebPlatform: opened " + text + " in a new tab");
    return true;
}

}  // namespace engine
