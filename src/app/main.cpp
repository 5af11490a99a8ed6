#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "capture/UAHelper.h"
#include "cli/CommandLine.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PreferencesStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/backends/gl/GlRenderer.h"
#include "engine/backends/gl/SpriteAtlasCache.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "engine/backends/sdl/BenchFloor.h"
#include "engine/backends/sdl/SdlAudio.h"
#include "engine/backends/sdl/SdlPlatform.h"
#include "engine/backends/sdl/SdlRumble.h"
#include "engine/backends/sdl/ShaderCompileProcess.h"
#include "leveltables/LevelTablesFile.h"
#include "match/LevelPolicyInUse.h"
#include "scenes/Autoplay.h"
#include "scenes/SceneRegistry.h"
#include "services/PublisherServices.h"
#include "services/ServicesSettings.h"
#include "ui/GameLinks.h"
#include "widgets/AudioManager.h"
#include "widgets/ToastCanvas.h"

namespace {

constexpr const char* kNotSavedToast = "Progress not saved - the game keeps trying";

int RunGame(const app::Options& options) {
    // Information lines go to the log file; a terminal gets warnings and errors unless asked for more.
    engine::Log::SetQuiet(!options.verbose);
    // A capture file is read first: a bad one stops the run before anything is opened.
    std::optional<UAHelperSettings> capture;
    if (!options.capture.empty()) {
        UAHelperSettings settings;
        std::string why;
        if (!UAHelperSettings::ReadFile(options.capture, settings, why)) {
            std::fprintf(stderr, "tileduel: --capture %s: %s\n", cli::Shown(options.capture).c_str(), why.c_str());
            return 2;
        }
        capture = settings;
    }
    engine::Context context;
    // A designer's level tables next, before anything is opened: every entry checked, and a refused one
    // stops the run with the entry at fault. (Without --level-tables the shipped file is read when the
    // first level is laid out.)
    if (!options.levelTables.empty()) {
        const leveltables::Loaded tables = leveltables::Load(options.levelTables);
        if (!tables.Tables) {
            std::fprintf(stderr, "tileduel: --level-tables: %s\n", tables.Error.c_str());
            return 2;
        }
        context.Service<LevelPolicyInUse>().Use(*tables.Tables);
    }
    const std::string dataDir = options.dataDir.empty() ? app::DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::string error;
    // The log first: what the store says while it opens (a damaged file moved aside) must reach the
    // log file, not only stderr, which a player in a window never sees.
    if (!engine::Log::OpenFile(dataDir + "/tileduel.log", &error)) {
        engine::Log::Error("tileduel: cannot open the log file " + dataDir + "/tileduel.log (" + error +
                           "); logging to stderr only");
    }
    std::unique_ptr<engine::PreferencesStore> prefs = engine::PreferencesStore::Open(dataDir, &error);
    if (!prefs) {
        std::fprintf(stderr, "tileduel: %s\n", error.c_str());
        engine::Log::CloseFile();
        return 1;
    }
    // A save that fails later (the disk filling up during the run) is shown to the player at once; the
    // store keeps the values and tries again at every save, and the exit below says what was not saved.
    prefs->SetFailureHandler(
        [](const std::string&) { ZembrikGames::ToastCanvas::Instance().Show(kNotSavedToast, 4.0f); });
    context.SetPrefs(std::move(prefs));
    if (options.seed) context.random().Seed(*options.seed);
    if (options.headless || options.clockMs) {
        // A virtual wall clock: it starts at the real time (or --clock) and moves with game frames, so a
        // run with a fixed --seed and --clock repeats exactly.
        const int64_t start = options.clockMs ? *options.clockMs : engine::SystemClock().NowMs();
        context.SetClock(std::make_unique<engine::VirtualClock>(start));
    }

    // The publisher's services: the local provider answers adverts, billing and analytics.
    const auto preset = options.ads == app::AdsMode::Never  ? ServicesSettings::AdsPreset::Never
                        : options.ads == app::AdsMode::Slow ? ServicesSettings::AdsPreset::Slow
                                                            : ServicesSettings::AdsPreset::Ready;
    ServicesSettings services = ServicesSettings::ForAds(preset);
    // Pulses reach a rumbling controller in a window, where there is one.
    if (!options.headless) {
        if (auto rumble = engine::OpenSdlRumble()) {
            services.hapticPulse = [rumble](int haptic) {
                const bool light = haptic == PublisherServices::HapticLightImpact;
                rumble(light ? 12 : 25, light ? 0.4f : 0.7f);
            };
        }
    }
    PublisherServices::Instance().Init(dataDir, services);

    scenes::SceneSettings settings;
    settings.dataDir = dataDir;
    settings.capture = capture;
    settings.developer = options.developer;
    scenes::RegisterScenes(context, settings);

    std::unique_ptr<engine::Platform> platform;
    engine::SdlPlatform* window = nullptr;
    if (options.headless) {
        platform = std::make_unique<engine::HeadlessPlatform>();
        AudioManager::UseBackend(std::make_unique<engine::SilentAudioBackend>());
    } else {
        engine::SdlPlatformOptions windowOptions;
        windowOptions.width = options.windowWidth;
        windowOptions.height = options.windowHeight;
        windowOptions.bench = options.bench;
        // A player's run sleeps while the screen is still; runs counted in frames keep their pace.
        windowOptions.sleepWhenStill = options.frames <= 0 && !options.autoplay && !options.bench;
        windowOptions.atlasCacheDir = engine::SpriteAtlasCache::DefaultDirectory();
        // A first start on this machine has its shader programs compiled by a helper process.
        if (!windowOptions.atlasCacheDir.empty())
            windowOptions.shaderHelper = std::make_shared<engine::ShaderCompileProcess>();
        std::string windowError;
        std::unique_ptr<engine::SdlPlatform> sdl = engine::SdlPlatform::Create(windowOptions, &windowError);
        if (!sdl) {
            std::fprintf(stderr, "tileduel: cannot open a window: %s; use --headless to run without one\n",
                         windowError.c_str());
            engine::Log::CloseFile();
            return 1;
        }
        window = sdl.get();
        platform = std::move(sdl);
        // Until then the silent backend plays: the first picture is a still loading screen.
        // The sound device is probed on a thread of its own (a tenth of a second where there is no sound card).
        window->AfterFirstFrame(
            [] { AudioManager::UseBackendWhenReady(engine::SdlAudio::OpenInBackground(AudioManager::Mixer())); });
        GameLinks::Instance().OpenUrl = [](const std::string& url) { return engine::SdlPlatform::OpenUrl(url); };
    }

    if (!context.scenes().LoadNow(scenes::kFirstScene)) return 1;
    engine::Engine loop(context, *platform);
    int status = 0;
    if (options.autoplay) {
        scenes::AutoplaySettings autoplay;
        autoplay.levels = options.levels;
        autoplay.maxFrames = options.frames;
        autoplay.acceptRewardedOffers = options.adsGiven && options.ads == app::AdsMode::Ready;
        autoplay.boosters = options.boosters;
        autoplay.checkInvariants = options.checkInvariants;
        if (options.mode == app::PlayMode::Mixed) autoplay.levelTypes = scenes::PlayableLevelTypes();
        if (options.mode == app::PlayMode::SortColors) autoplay.levelTypes = {LevelType::SortColors};
        if (options.mode == app::PlayMode::Coins) autoplay.levelTypes = {LevelType::DoubleMoney};
        status = scenes::RunAutoplay(loop, autoplay);
    } else {
        loop.Run(options.frames);
    }
    if (!options.screenshot.empty() && !platform->SaveScreenshot(options.screenshot)) status = 1;
    if (options.bench && window) {
        // The floor comes after the game's run, so the game's figures are not flattered by a warmed cache.
        if (const auto floor = engine::MeasureBenchFloor(window->options())) {
            window->stats().SetFloor(floor->firstFrameSeconds, floor->peakRssKb);
        }
        window->stats().Print(stdout);
    }
    if (window && window->renderer().sprites().cellCount() > 0) {
        const engine::SpriteAtlas& sprites = window->renderer().sprites();
        engine::Log::Info("tileduel: " + std::to_string(sprites.cellsDrawn()) + " of " +
                          std::to_string(sprites.cellCount()) + " sprite cells were drawn, " +
                          std::to_string(sprites.uploads()) + " uploads, texture room for " +
                          std::to_string(sprites.capacity()));
    }
    if (!context.prefs().Flush()) {
        const std::vector<std::string> keys = context.prefs().UnsavedKeys();
        std::string names;
        for (const std::string& key : keys) {
            if (names.size() > 200) {
                names += ", ...";
                break;
            }
            names += (names.empty() ? "" : ", ") + key;
        }
        engine::Log::Error("tileduel: progress not saved: " + std::to_string(keys.size()) +
                           " values could not be written to " + context.prefs().Path() + " (" + names + ")");
        status = 1;
    }
    engine::Log::Info("tileduel: exiting after " + std::to_string(context.time().frameCount) + " frames");
    engine::Log::CloseFile();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // The helper the window starts to compile its shader programs (never a player's command).
    if (argc == 2 && argv[1] == engine::ShaderCompileProcess::kOption)
        return engine::SdlPlatform::CompileShadersForAnother();
    std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        // The provider's pace belongs to its settings; --help reports their defaults.
        const std::string help = app::UsageText() + "\nThe local advert provider's pace (its settings' defaults):\n" +
                                 ServicesSettings().PaceText();
        std::fputs(help.c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::fputs(app::VersionText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.emptyWindow) {
        engine::SdlPlatformOptions window;
        window.width = parsed.options.windowWidth;
        window.height = parsed.options.windowHeight;
        return engine::RunEmptyWindow(window, parsed.options.frames > 0 ? static_cast<int>(parsed.options.frames) : 30);
    }
    return RunGame(parsed.options);
}
