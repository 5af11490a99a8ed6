#include <epoxy/gl.h>

#include "engine/backends/sdl/SdlPlatform.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/OpenableUrl.h"
#include "engine/Time.h"
#include "engine/backends/gl/EmojiRasterizer.h"
#include "engine/backends/gl/GlFramebuffer.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/gl/SpriteAtlasCache.h"
#include "engine/backends/sdl/SdlInputTranslator.h"
#include "engine/backends/sdl/ShaderCompileProcess.h"

namespace engine {
namespace {

struct GlRequest {
    int profile, major, minor;
    const char* name;
};
constexpr GlRequest kGlRequests[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, "OpenGL 3.3 core"},
                                     {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, "OpenGL ES 3.0"}};

// Shrinks a window that would not fit the display, keeping its shape.
void FitToDisplay(int& width, int& height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double scale = std::min({1.0, 0.95 * usable.w / width, 0.95 * usable.h / height});
    if (scale >= 1.0) return;
    width = std::max(1, static_cast<int>(std::lround(width * scale)));
    height = std::max(1, static_cast<int>(std::lround(height * scale)));
}

// A window of `flags` with a GL context current: OpenGL 3.3 core, else OpenGL ES 3.0 (the other way round
// with preferGles). False with `error` when neither can be had.
bool OpenGlWindow(const SdlPlatformOptions& options, int width, int height, Uint32 flags, SDL_Window*& window,
                  SDL_GLContext& context, bool& gles, std::string& error) {
    const GlRequest order[] = {kGlRequests[options.preferGles ? 1 : 0], kGlRequests[options.preferGles ? 0 : 1]};
    for (const GlRequest& request : order) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, request.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, request.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, request.minor);
        if (request.profile == SDL_GL_CONTEXT_PROFILE_CORE) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        }
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Depth and multisampling live in the renderer's own framebuffer.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  flags);
        if (!window) {
            error = std::string("no window: ") + SDL_GetError();
            continue;
        }
        context = SDL_GL_CreateContext(window);
        if (context) {
            gles = request.profile == SDL_GL_CONTEXT_PROFILE_ES;
            Log::Info(std::string("SdlPlatform: ") + request.name + " context (" +
                      reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
                      reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", video driver " +
                      SDL_GetCurrentVideoDriver() + ")");
            SDL_GL_MakeCurrent(window, context);
            return true;
        }
        error = std::string("no ") + request.name + " context: " + SDL_GetError();
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    return false;
}

}  // namespace

SdlPlatform::SdlPlatform(const SdlPlatformOptions& options)
    : options_(options), input_(std::make_unique<SdlInputTranslator>()) {}

SdlPlatform::~SdlPlatform() {
    if (glContext_) SDL_GL_MakeCurrent(window_, glContext_);
    renderer_.reset();
    emptyFrame_.reset();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlPlatform::CompileShadersForAnother() {
    Log::SetQuiet(true);
    const std::string cacheDir = SpriteAtlasCache::DefaultDirectory();
    if (cacheDir.empty()) return 3;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 4;
    SdlPlatformOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = false;
    std::string error;
    int status = 5;
    if (OpenGlWindow(options, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN, window, context, gles, error)) {
        status = GlRenderer::KeepPrograms(gles, cacheDir, &error) ? 0 : 6;
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return status;
}

std::unique_ptr<SdlPlatform> SdlPlatform::Create(const SdlPlatformOptions& options, std::string* error) {
    std::unique_ptr<SdlPlatform> platform(new SdlPlatform(options));
    if (!platform->Open(error)) return nullptr;
    return platform;
}

std::unique_ptr<Platform> CreateSdlPlatform(const SdlPlatformOptions& options, std::string* error) {
    return SdlPlatform::Create(options, error);
}

bool SdlPlatform::Open(std::string* error) {
    auto fail = [error](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    // Mouse clicks stay mouse events (the translator makes them a touch); touches never double as clicks.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // No display server named and no driver asked for: say so before SDL's probes print lines of their own.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const auto set = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value && *value;
    };
    if (!(asked && *asked) && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        return fail("no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    }
    const std::shared_ptr<ShaderCompileProcess> helper =
        !options_.atlasCacheDir.empty() && !options_.emptyWindow && !options_.preferGles ? options_.shaderHelper
                                                                                         : nullptr;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return fail(std::string("SDL video did not start: ") + SDL_GetError());
    }
    int width = std::max(1, options_.width), height = std::max(1, options_.height);
    // A window on a real display must fit on it; the off-screen drivers have no screen to fit.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Without a display SDL falls back to a driver that shows nothing, and the game would run unseen for
    // ever; such a driver is used only when asked for by name.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        return fail("no display to show a window on");
    }
    if (driver != "offscreen" && driver != "dummy") FitToDisplay(width, height);
    // These drivers block in the display's socket until an event; the others' waits poll every millisecond.
    eventWaitBlocks_ = driver == "x11" || driver == "wayland" || driver == "windows" || driver == "cocoa";
    noInput_ = driver == "offscreen" || driver == "dummy";

    std::string lastError;
    SDL_GLContext context = nullptr;
    OpenGlWindow(options_, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, window_,
                 context, gles_, lastError);
    glContext_ = context;
    if (!glContext_) return fail(lastError);

    const bool wantVsync = options_.vsync && !options_.bench;
    vsyncActive_ = wantVsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!wantVsync) SDL_GL_SetSwapInterval(0);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0) {
        refreshRate_ = mode.refresh_rate;
    }

    if (options_.emptyWindow) {
        emptyFrame_ = std::make_unique<GlFramebuffer>();
        RefreshSizes();
        return true;
    }
    GlRenderer::Settings settings;
    settings.gles = gles_;
    settings.samples = options_.msaaSamples;
    settings.shadowMapSize = options_.shadowMapSize;
    settings.artTablePath = options_.artTablePath;
    settings.fontDirs = options_.fontDirs;
    settings.atlasCacheDir = options_.atlasCacheDir;
    if (helper) {
        // Started once the first picture is on screen (a first frame that draws a shape starts it at once):
        // then it takes no processor from the first frame, and its work overlaps the boot screen's.
        settings.startProgramsElsewhere = [this] { startShaderHelper_ = true; };
        settings.compileProgramsElsewhere = [helper] {
            helper->Start(ShaderCompileProcess::OwnExecutable());
            return helper->Wait();
        };
    }
    settings.measureGather = options_.bench;
    settings.onlyChanges = options_.renderOnDemand;
    renderer_ = std::make_unique<GlRenderer>(settings);
    std::string rendererError;
    if (!renderer_->Init(&rendererError)) return fail("the renderer did not start: " + rendererError);
    RefreshSizes();
    // The sprite atlas is built at start-up when the process context already exists, else on the first frame.
    if (Context* context = Context::TryCurrent()) renderer_->PrepareArt(*context);
    SetIconFromArt();
    return true;
}

void SdlPlatform::SetIconFromArt() {
    if (iconSet_ || !renderer_ || !renderer_->artReady()) return;
    iconSet_ = true;
    AtlasImage icon = renderer_->TakeAppIcon();
    if (icon.width <= 0 || icon.rgba.empty()) return;
    // ABGR8888 is R, G, B, A in memory order on a little-endian machine: the picture's byte order.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                              icon.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        Log::Error(std::string("SdlPlatform: no window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void SdlPlatform::RefreshSizes() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    if (drawableWidth_ <= 0 || drawableHeight_ <= 0) {
        drawableWidth_ = windowWidth_;
        drawableHeight_ = windowHeight_;
    }
    input_->SetViewport(windowWidth_, windowHeight_, drawableWidth_, drawableHeight_);
}

void SdlPlatform::WaitForFrameSlot() {
    if (options_.bench || lastFrameCounter_ == 0) return;
    Context* context = Context::TryCurrent();
    const int target = context ? context->time().targetFrameRate : 60;
    if (target <= 0) return;
    // Vsync already paces a frame rate close to the display's (a limiter on top would halve it), but only
    // frames that swap: an undrawn frame or a hidden window would spin without the limiter.
    if (vsyncActive_ && swappedLast_ && !hidden_ && target >= refreshRate_ * 9 / 10) {
        nextDue_ = 0;
        return;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto period = static_cast<std::uint64_t>(frequency / target);
    std::uint64_t now = SDL_GetPerformanceCounter();
    // Slots on a fixed timeline, so a sleep that overshoots by a fraction of a millisecond does not add up;
    // a loop that fell a whole frame behind starts the timeline afresh.
    if (nextDue_ == 0 || now >= nextDue_ + period) {
        nextDue_ = now + period;
        return;
    }
    while (now < nextDue_) {
        // Rounded up: never a busy wait on the last fraction of a millisecond.
        const double remainingMs = static_cast<double>(nextDue_ - now) * 1000.0 / frequency;
        SDL_Delay(static_cast<Uint32>(std::ceil(remainingMs)));
        now = SDL_GetPerformanceCounter();
    }
    nextDue_ += period;
}

void SdlPlatform::CheckVsyncPacing(std::uint64_t now) {
    // Some drivers (the off-screen one, some remote desktops) accept vsync and never wait for it. Only a swap
    // can wait, so only the time from a frame that swapped to the next one's start tells; it is watched for
    // the whole run, since frames slow to draw (start-up, a busy machine) hide an unpaced loop until they are
    // quick.
    if (!vsyncActive_ || !swappedLast_ || lastFrameCounter_ == 0) return;
    swapIntervals_[static_cast<size_t>(pacedFrames_)] =
        static_cast<double>(now - lastFrameCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    if (++pacedFrames_ < static_cast<int>(swapIntervals_.size())) return;
    pacedFrames_ = 0;
    // The median: a few frames slow to draw do not pass for paced ones.
    auto middle = swapIntervals_.begin() + static_cast<std::ptrdiff_t>(swapIntervals_.size() / 2);
    std::nth_element(swapIntervals_.begin(), middle, swapIntervals_.end());
    if (*middle < 0.6 / refreshRate_) {
        vsyncActive_ = false;
        Log::Info("SdlPlatform: vsync does not pace frames here; the frame limiter does");
    }
}

void SdlPlatform::ToggleFullscreen() {
    if (!window_) return;
    const bool on = !fullscreen();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Error(std::string("SdlPlatform: cannot ") + (on ? "enter" : "leave") + " full screen: " + SDL_GetError());
        return;
    }
    Log::Info(on ? "SdlPlatform: full screen" : "SdlPlatform: windowed");
}

bool SdlPlatform::fullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlPlatform::RefreshHidden() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    const bool hidden = (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    if (hidden == hidden_) return;
    hidden_ = hidden;
    if (!hidden_) presentPending_ = true;
    Log::Info(hidden_ ? "SdlPlatform: the window is hidden; nothing is drawn until it shows again"
                      : "SdlPlatform: the window shows again");
}

void SdlPlatform::NoteWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            RefreshSizes();
            presentPending_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            presentPending_ = true;
            break;
        default:
            break;
    }
}

bool SdlPlatform::SleepWhileStill() {
    if (!options_.sleepWhenStill || options_.bench || !renderer_ || lastFrameCounter_ == 0) return false;
    if (stillFrames_ < kStillFramesBeforeSleep || presentPending_) return false;
    Context* context = Context::TryCurrent();
    const int target = context && context->time().targetFrameRate > 0 ? context->time().targetFrameRate : 60;
    const double period = 1.0 / target;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const std::uint64_t start = SDL_GetPerformanceCounter();
    // The due time counts from the end of the last frame; the frame's own time has passed since.
    const double since = static_cast<double>(start - lastFrameCounter_) / frequency;
    const double wait = std::min(nextDueSeconds_, kLongestStillSleep) - since;
    if (wait < 2.0 * period) return false;
    const int ms = static_cast<int>(std::ceil(wait * 1000.0));
    if (noInput_) {
        SDL_Delay(static_cast<Uint32>(ms));
    } else if (eventWaitBlocks_) {
        if (!waitedEvent_) waitedEvent_ = std::make_unique<SDL_Event>();
        hasWaitedEvent_ = SDL_WaitEventTimeout(waitedEvent_.get(), ms) == 1;
    } else {
        // A wait that would poll every millisecond: slices of a few frames, checking for input between them.
        const std::uint64_t end = start + static_cast<std::uint64_t>(wait * frequency);
        while (SDL_GetPerformanceCounter() < end) {
            SDL_PumpEvents();
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) break;
            const double left = static_cast<double>(end - std::min(end, SDL_GetPerformanceCounter())) / frequency;
            SDL_Delay(static_cast<Uint32>(std::ceil(std::min(left, 0.05) * 1000.0)));
        }
    }
    sleptSeconds_ = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
    ++stillSleeps_;
    stillSeconds_ += sleptSeconds_;
    // The frame limiter's timeline starts afresh from here.
    nextDue_ = 0;
    return true;
}

bool SdlPlatform::PollEvents(Input& input) {
    // A close request ends the game at once, whatever was on screen; asked again, the answer stays.
    if (quitRequested_) return false;
    sleptSeconds_ = 0.0;
    if (!SleepWhileStill()) WaitForFrameSlot();
    const std::uint64_t now = SDL_GetPerformanceCounter();
    CheckVsyncPacing(now);
    pendingDelta_ = lastFrameCounter_ == 0 ? 1.0 / 60.0
                                           : static_cast<double>(now - lastFrameCounter_) /
                                                 static_cast<double>(SDL_GetPerformanceFrequency());
    lastFrameCounter_ = now;
    if (options_.bench) stats_.BeginFrame();

    RefreshSizes();
    input_->BeginFrame(input);
    SDL_Event event;
    const auto handle = [&](const SDL_Event& e) {
        // Any event may change what the game shows (a pointer moving over a button, a key): frames run again.
        stillFrames_ = 0;
        if (e.type == SDL_WINDOWEVENT) NoteWindowEvent(e.window);
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) ToggleFullscreen();
        if (!input_->Handle(e, input) && !quitRequested_) {
            quitRequested_ = true;
            Log::Info("SdlPlatform: close requested; quitting");
        }
    };
    if (hasWaitedEvent_) {
        hasWaitedEvent_ = false;
        handle(*waitedEvent_);
    }
    while (SDL_PollEvent(&event)) handle(event);
    RefreshHidden();
    const glm::vec2 size(static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_));
    input.screenSize = size;
    input.safeArea = glm::vec4(0.0f, 0.0f, size.x, size.y);
    if (options_.bench) updateStartCpu_ = FrameStats::ThreadCpuSeconds();
    return !quitRequested_;
}

double SdlPlatform::FrameDelta() { return pendingDelta_; }

void SdlPlatform::RenderEmpty() {
    std::string error;
    if (!emptyFrame_ || !emptyFrame_->Resize(drawableWidth_, drawableHeight_, options_.msaaSamples, &error)) {
        if (options_.bench) stats_.EndFrame(0, false);
        return;
    }
    emptyFrame_->BindForDrawing();
    glClearColor(0.1f, 0.1f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    emptyFrame_->Resolve();
    emptyFrame_->PresentToWindow(drawableWidth_, drawableHeight_);
    SDL_GL_SwapWindow(window_);
    rendered_ = true;
    ++drawnFrames_;
    if (options_.bench) stats_.EndFrame(1, true);
}

void SdlPlatform::Render(Context& context) {
    if (!renderer_) {
        RenderEmpty();
        return;
    }
    swappedLast_ = false;
    // The game's own work this frame: its update, timed from the end of the input poll, and the renderer's
    // gathering; the rest of the frame is the driver's.
    const double updateCpu = options_.bench ? FrameStats::ThreadCpuSeconds() - updateStartCpu_ : 0.0;
    // A hidden or minimised window shows nothing, so nothing is drawn for it.
    const bool drawn = !hidden_ && renderer_->Render(context, drawableWidth_, drawableHeight_);
    SetIconFromArt();
    if (drawn || (presentPending_ && rendered_ && !hidden_)) {
        renderer_->Present(drawableWidth_, drawableHeight_);
        SDL_GL_SwapWindow(window_);
        swappedLast_ = true;
        presentPending_ = false;
    }
    if (drawn) {
        rendered_ = true;
        ++drawnFrames_;
        stillFrames_ = 0;
    } else {
        ++undrawnFrames_;
        ++stillFrames_;
    }
    if (options_.bench) {
        stats_.EndFrame(drawn ? renderer_->drawCalls() : 0, drawn, updateCpu + renderer_->lastGatherCpuSeconds());
    }
    if (rendered_ && startShaderHelper_) {
        startShaderHelper_ = false;
        options_.shaderHelper->Start(ShaderCompileProcess::OwnExecutable());
    }
    if (rendered_ && afterFirstFrame_) {
        const std::function<void()> work = std::move(afterFirstFrame_);
        afterFirstFrame_ = nullptr;
        work();
    }
}

int SdlPlatform::lastDrawCalls() const { return renderer_ ? renderer_->drawCalls() : 0; }

bool SdlPlatform::ReadPixels(FrameImage& out) const { return rendered_ && renderer_ && renderer_->ReadPixels(out); }

bool SdlPlatform::SaveScreenshot(const std::string& path) {
    FrameImage image;
    if (!ReadPixels(image)) {
        Log::Error("SdlPlatform: no frame was rendered, so no screenshot was written to " + path);
        return false;
    }
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        Log::Error("SdlPlatform: cannot write the screenshot " + path);
        return false;
    }
    Log::Info("SdlPlatform: screenshot written to " + path);
    return true;
}

bool SdlPlatform::IsOpenableUrl(std::string_view url) { return engine::IsOpenableUrl(url); }

bool SdlPlatform::OpenUrl(std::string_view url) {
    const std::string text(url);
    if (!IsOpenableUrl(url)) {
        Log::Error("SdlPlatform: refused to open \"" + text + "\": only https:// addresses are opened");
        return false;
    }
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Error("SdlPlatform: cannot open " + text + ": " + SDL_GetError());
        return false;
    }
    Log::Info("SdlPlatform: opened " + text);
    return true;
}

}  // namespace engine
