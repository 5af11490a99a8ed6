#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Platform.h"
#include "engine/backends/gl/FrameImage.h"
#include "engine/backends/sdl/FrameStats.h"

struct SDL_Window;
struct SDL_WindowEvent;
union SDL_Event;

namespace engine {

class GlFramebuffer;
class GlRenderer;
class SdlInputTranslator;
class ShaderCompileProcess;

struct SdlPlatformOptions {
    int width = 540;  // window size in screen coordinates (portrait)
    int height = 960;
    std::string title = "Tile Duel";
    bool vsync = true;
    // Benchmark run: no vsync and no frame limiter; every frame is recorded in stats().
    bool bench = false;
    int msaaSamples = 4;
    bool preferGles = false;   // ask for OpenGL ES 3.0 before OpenGL 3.3 core
    int shadowMapSize = 1024;  // 0: no shadows
    // A frame that would look like the last drawn one is not drawn or swapped; the picture stays.
    bool renderOnDemand = true;
    std::string artTablePath;  // empty: the context's ArtCatalog if it has one, else assets' tile_art.json
    std::vector<std::string> fontDirs;
    // Where the drawn sprite atlas is kept between runs (the game gives the user's cache directory); empty:
    // drawn at every start.
    std::string atlasCacheDir;
    // With atlasCacheDir: the shader programs are compiled by this helper process (ShaderCompileProcess: the
    // game's own executable), so this process loads binaries and never sets up the driver's compiler. When
    // the kept binaries do not all load, it is started right after the first picture is on screen, and
    // waited for when a frame first draws a shape (a plain first frame, as the boot screen's, does not).
    std::shared_ptr<ShaderCompileProcess> shaderHelper;
    // Only the window, its GL context and the multisampled frame, cleared every frame, with no renderer and
    // no art: the floor --bench measures the game's start-up and memory against.
    bool emptyWindow = false;
    // A still window (the picture unchanged for a few frames, nothing held) sleeps until input or until the
    // game says something is due (Platform::NextFrameDueIn), at most kLongestStillSleep at a time. Off for
    // runs counted in frames (tests, --frames, --autoplay), whose frames would otherwise take seconds each.
    bool sleepWhenStill = false;
};

// The window backend: an SDL2 window with an OpenGL 3.3 core context (through libepoxy), input from SDL
// events, frame pacing by vsync or a frame limiter at Time::targetFrameRate, and the OpenGL renderer.
class SdlPlatform final : public Platform {
public:
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Opens the window; nullptr with `error` set when SDL or OpenGL cannot start.
    static std::unique_ptr<SdlPlatform> Create(const SdlPlatformOptions& options, std::string* error);

    bool PollEvents(Input& input) override;
    double FrameDelta() override;
    void Render(Context& context) override;
    void NextFrameDueIn(double seconds) override { nextDueSeconds_ = seconds; }
    double SleptSeconds() const override { return sleptSeconds_; }
    bool SaveScreenshot(const std::string& path) override;
    bool headless() const override { return false; }

    // The empty window's frame (emptyWindow): cleared, resolved and shown.
    void RenderEmpty();
    // Runs `work` once, right after the first picture is on screen: start-up work the first picture does
    // not need (opening the sound device takes a tenth of a second where there is no sound card).
    void AfterFirstFrame(std::function<void()> work) { afterFirstFrame_ = std::move(work); }
    // The last rendered frame, rows top first.
    bool ReadPixels(FrameImage& out) const;
    // Opens an https:// address in the system browser; any other address is refused with a log line.
    static bool OpenUrl(std::string_view url);
    static bool IsOpenableUrl(std::string_view url);

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }
    int lastDrawCalls() const;
    bool gles() const { return gles_; }
    bool vsyncActive() const { return vsyncActive_; }
    // Whether a close request (window close, SDL_QUIT, SIGTERM) arrived; every later PollEvents says quit.
    bool quitRequested() const { return quitRequested_; }
    // Forgets a close request, for a window that serves another run in the same process (tests).
    void ClearQuitRequest() { quitRequested_ = false; }
    // Whether the last Render drew and swapped a new picture.
    bool lastFrameDrawn() const { return swappedLast_; }
    // Whether the window is hidden or minimised (nothing is drawn then).
    bool windowHidden() const { return hidden_; }
    // Undrawn frames in a row before a still window sleeps (scene starts and queued events settle first), and
    // the longest sleep: something that polls without saying so is at most that late.
    static constexpr int kStillFramesBeforeSleep = 3;
    static constexpr double kLongestStillSleep = 2.0;
    // Times the window slept while still, and the seconds it slept in all.
    std::int64_t stillSleeps() const { return stillSleeps_; }
    double stillSeconds() const { return stillSeconds_; }
    // F11: the window fills the screen (at the desktop's own resolution), or goes back to its size.
    void ToggleFullscreen();
    bool fullscreen() const;
    // Frames drawn and frames left undrawn (nothing changed, or the window hidden) since the window opened.
    std::int64_t drawnFrames() const { return drawnFrames_; }
    std::int64_t undrawnFrames() const { return undrawnFrames_; }
    FrameStats& stats() { return stats_; }
    const GlRenderer& renderer() const { return *renderer_; }
    GlRenderer& renderer() { return *renderer_; }
    // The helper's side of shaderHelper (the process started with ShaderCompileProcess::kOption):
    // a hidden window on the same driver, the renderer's programs compiled and kept in the user's cache
    // directory. 0 when they are kept there, else non-zero.
    static int CompileShadersForAnother();
    const SdlPlatformOptions& options() const { return options_; }

private:
    explicit SdlPlatform(const SdlPlatformOptions& options);
    bool Open(std::string* error);
    // Sleeps while the window is still, until input or the next due time; true when it slept.
    bool SleepWhileStill();
    void RefreshSizes();
    void WaitForFrameSlot();
    void CheckVsyncPacing(std::uint64_t now);
    // Notes window events that change what must be drawn (shown, hidden, uncovered, resized).
    void NoteWindowEvent(const SDL_WindowEvent& event);
    void RefreshHidden();
    // Gives the window the game's picture once the art is drawn.
    void SetIconFromArt();

    SdlPlatformOptions options_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool gles_ = false;
    bool vsyncActive_ = false;
    int refreshRate_ = 60;
    int windowWidth_ = 0, windowHeight_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    std::unique_ptr<SdlInputTranslator> input_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<GlFramebuffer> emptyFrame_;  // emptyWindow only
    std::function<void()> afterFirstFrame_;
    // The main thread's CPU clock when this frame's update began (bench runs only).
    double updateStartCpu_ = 0;
    bool rendered_ = false;
    std::uint64_t lastFrameCounter_ = 0;
    // The times from recent swaps to the next frame's start: tells whether vsync really paces frames.
    std::array<double, 30> swapIntervals_{};
    int pacedFrames_ = 0;
    double pendingDelta_ = 0.0;
    std::uint64_t nextDue_ = 0;  // when the frame limiter lets the next frame start
    bool quitRequested_ = false;
    bool iconSet_ = false;
    // The shader helper is to start once the first frame is shown.
    bool startShaderHelper_ = false;
    bool hidden_ = false;
    bool swappedLast_ = false;
    bool presentPending_ = true;  // the window lost its picture: show the kept frame again
    std::int64_t drawnFrames_ = 0, undrawnFrames_ = 0;
    // Sleeping while still: what the game said is due, undrawn frames in a row, whether the video driver's
    // event wait blocks (else it polls, and a driver without input sleeps plainly), an event the wait took.
    double nextDueSeconds_ = 0.0;
    double sleptSeconds_ = 0.0;
    int stillFrames_ = 0;
    bool eventWaitBlocks_ = false;
    bool noInput_ = false;
    bool hasWaitedEvent_ = false;
    std::unique_ptr<SDL_Event> waitedEvent_;
    std::int64_t stillSleeps_ = 0;
    double stillSeconds_ = 0.0;
    FrameStats stats_;
};

// Opens the SDL window backend; nullptr with `error` set when it cannot start (no display, no OpenGL).
std::unique_ptr<Platform> CreateSdlPlatform(const SdlPlatformOptions& options, std::string* error);

}  // namespace engine
