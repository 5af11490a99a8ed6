#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Platform.h"
#include "engine/backends/gl/FrameImage.h"
#include "engine/backends/sdl/FrameStats.h"

struct SDL_Window;

namespace engine {

class GlRenderer;
class SdlInputTranslator;

struct SdlPlatformOptions {
    int width = 540;   // window size in screen coordinates (portrait)
    int height = 960;
    std::string title = "Tile Duel";
    bool vsync = true;
    // Benchmark run: no vsync and no frame limiter; every frame is recorded in stats().
    bool bench = false;
    int msaaSamples = 4;
    bool preferGles = false;   // ask for OpenGL ES 3.0 before OpenGL 3.3 core
    int shadowMapSize = 1024;  // 0: no shadows
    std::string artTablePath;  // empty: the context's ArtCatalog if it has one, else assets' tile_art.json
    std::vector<std::string> fontDirs;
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
    bool SaveScreenshot(const std::string& path) override;
    bool headless() const override { return false; }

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
    FrameStats& stats() { return stats_; }
    const GlRenderer& renderer() const { return *renderer_; }
    const SdlPlatformOptions& options() const { return options_; }

private:
    explicit SdlPlatform(const SdlPlatformOptions& options);
    bool Open(std::string* error);
    void RefreshSizes();
    void WaitForFrameSlot();
    void CheckVsyncPacing(std::uint64_t now);

    SdlPlatformOptions options_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool gles_ = false;
    bool vsyncActive_ = false;
    int refreshRate_ = 60;
    int windowWidth_ = 0, windowHeight_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    std::unique_ptr<SdlInputTranslator> input_;
    std::unique_ptr<GlRenderer> renderer_;
    bool rendered_ = false;
    std::uint64_t lastFrameCounter_ = 0;
    // Frames since the window opened and when the first began: tells whether vsync really paces frames.
    int pacedFrames_ = 0;
    std::uint64_t firstFrameCounter_ = 0;
    double pendingDelta_ = 0.0;
    FrameStats stats_;
};

// Opens the SDL window backend; nullptr with `error` set when it cannot start (no display, no OpenGL).
std::unique_ptr<Platform> CreateSdlPlatform(const SdlPlatformOptions& options, std::string* error);

}  // namespace engine
