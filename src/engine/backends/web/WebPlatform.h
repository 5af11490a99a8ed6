#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/PointerTranslator.h"

namespace engine {

class GlRenderer;
class SpriteAtlas;

struct WebPlatformOptions {
    std::string canvasSelector = "#canvas";
    int msaaSamples = 4;
    int shadowMapSize = 1024;  // 0: no shadows
};

// The browser backend: a WebGL 2 context on the page's canvas drawn by the shared OpenGL renderer, touch,
// mouse and keys from html5.h callbacks through the shared PointerTranslator, the canvas sized to its CSS
// box times the device pixel ratio, the safe area from the page's CSS insets, and frame times from the
// browser's animation frame. The frame loop runs one frame per requestAnimationFrame while anything changes;
// after a few frames with nothing drawn and no event it sleeps: it asks for no animation frame until an event
// of the page, or a timer set for when the game next has something to do (NextFrameDueIn), starts it again.
class WebPlatform final : public Platform {
public:
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // Creates the WebGL 2 context and the renderer; nullptr with `error` set when the browser has no WebGL 2.
    static std::unique_ptr<WebPlatform> Create(const WebPlatformOptions& options, std::string* error);

    bool PollEvents(Input& input) override;
    double FrameDelta() override { return pendingDelta_; }
    void NextFrameDueIn(double seconds) override { nextDueSeconds_ = seconds; }
    double SleptSeconds() const override { return sleptSeconds_; }
    void Render(Context& context) override;
    // The page is the screenshot: a browser test takes it; nothing is written here.
    bool SaveScreenshot(const std::string& path) override;
    bool headless() const override { return false; }

    // Opens an https:// address, or a page the site ships (a plain file name such as "privacy.html"), in a
    // new tab; any other address is refused with a log line.
    static bool OpenUrl(std::string_view url);

    // Whether the browser can vibrate the device (it has the Vibration API and a touch screen: a desktop
    // browser answers the call without a vibrator to move).
    static bool HasVibrator();
    // One pulse of `milliseconds`.
    static void Vibrate(int milliseconds);

    // Starts the frame loop: `frame` runs once per animation frame while the loop is awake.
    void StartLoop(void (*frame)());
    // Runs frames again from the next animation frame (an event of the page does it too).
    void Wake();
    bool asleep() const { return asleep_; }
    // Whether the last frame drew the canvas.
    bool frameDrew() const { return frameDrew_; }
    // Frames after which a still page sleeps (nothing drawn, no event).
    static constexpr int kStillFramesBeforeSleep = 3;

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    double cssToPixels() const { return pixelRatio_; }
    // Frames drawn since the page opened; a still screen draws none.
    long drawnFrames() const { return drawnFrames_; }
    // The renderer's sprite atlas; nullptr without a renderer.
    const SpriteAtlas* sprites() const;

    // What the html5.h callbacks queue for the next frame: positions in CSS pixels from the canvas's top left.
    enum class EventKind : unsigned char {
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        MouseDown,
        MouseUp,
        MouseMove,
        KeyDown,
        KeyUp,
        FocusLost,
        Shown,
        Resize,
        ContextLost,
        ContextRestored
    };
    struct Event {
        EventKind kind;
        long id = 0;  // finger id, or the engine key for a key event
        double x = 0, y = 0;
    };
    void Queue(const Event& event);
    bool TouchedWithin(double milliseconds) const;
    // The engine key of a DOM KeyboardEvent.key value; Key::None for keys the game does not use.
    static Key KeyOf(const char* domKey);

private:
    explicit WebPlatform(const WebPlatformOptions& options);
    bool Open(std::string* error);
    void RefreshSizes();
    // Registers (or removes) the html5.h callbacks of the canvas, the document and the window.
    void SetCallbacks(bool on);
    glm::vec2 ToPixels(double cssX, double cssY) const;

    WebPlatformOptions options_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::unique_ptr<GlRenderer> renderer_;
    void Apply(const Event& event, Input& input);
    // A renderer on the current WebGL context, with the sprite atlas when the process context exists; also
    // after the browser restores a lost context (memory pressure, a phone's GPU reset).
    bool StartRenderer(std::string* error);

    PointerTranslator pointers_;
    // Browser events arrive between frames; PollEvents hands them to the frame's input in order.
    std::vector<Event> queued_;
    double cssWidth_ = 1, cssHeight_ = 1, pixelRatio_ = 1;
    int drawableWidth_ = 1, drawableHeight_ = 1;
    glm::vec4 safeArea_{0.0f};
    double lastFrameMs_ = 0;
    double pendingDelta_ = 1.0 / 60.0;
    bool contextLost_ = false;
    bool presentPending_ = true;  // the canvas lost its picture (resized, the tab shown again): show the kept one
    long drawnFrames_ = 0;
    double lastTouchMs_ = -1e9;  // a touch's compatibility mouse events, which follow it, are not a second press
    void (*frame_)() = nullptr;
    bool looping_ = false;
    bool asleep_ = false;
    bool frameDrew_ = false;
    int stillFrames_ = 0;
    double nextDueSeconds_ = 0.0;  // from the end of the last frame
    double sleptSeconds_ = 0.0;
    double asleepSinceMs_ = 0.0;
    long wakeTimer_ = 0;
    static int OnAnimationFrame(double time, void* user);
    static void OnWakeTimer(void* user);
    // After a frame: sleeps when the page has been still a few frames and nothing is due within two frames.
    void SleepIfStill();
};

}  // namespace engine
