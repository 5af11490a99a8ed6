/*
 * Measures how much faster than real time the whole game runs without a window, by letting the
 * built-in player finish 50 levels per iteration. Every iteration builds a new context, registers
 * the scenes, loads the first one and hands the loop to the autoplay. Game time, wall time and
 * frames add up across iterations and become rates after the loop.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/backends/headless/HeadlessPlatform.h"
#include "scenes/Autoplay.h"
#include "scenes/SceneRegistry.h"
#include "services/LocalPublisherServices.h"
#include "services/ServicesSettings.h"

namespace {

constexpr int kLevels = 50;

// Game seconds per wall second of the autoplay on the headless loop: 50 regular levels from a fresh
// in-memory store, boot scenes included, as `tileduel --headless --autoplay --levels 50` plays them.
void BM_AutoplayFiftyLevels(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        engine::Context context;
        context.SetClock(std::make_unique<engine::VirtualClock>(1'767'225'600'000));
        context.random().Seed(static_cast<uint64_t>(state.iterations()) + 1);
        context.Service<LocalPublisherServices>().Init("", ServicesSettings{});
        scenes::RegisterScenes(context, scenes::SceneSettings{});
        engine::HeadlessPlatform platform;
        // The loop is built on the context and the platform, so both are declared first and
        // outlive it.
        engine::Engine loop(context, platform);
        scenes::AutoplaySettings settings;
        settings.levels = kLevels;
        settings.out = nullptr;

        // The counters' wall time starts here and leaves out the setup above, which the
        // benchmark's own timing includes.
        const auto start = std::chrono::steady_clock::now();
        context.scenes().LoadNow(scenes::kFirstScene);
        const int status = scenes::RunAutoplay(loop, settings);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The context is new in each iteration, so its time and frame count cover this run alone
        // and are added to the totals.
        gameSeconds += context.time().unscaledTime;
        frames += context.time().frameCount;
        if (status != 0) state.SkipWithError("the autoplay did not finish its levels");
    }
    state.counters["game_s_per_wall_s"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["frames_per_wall_s"] = wallSeconds > 0.0 ? static_cast<double>(frames) / wallSeconds : 0.0;
    // Three iterations of 50 levels divide the game time by 150.
    state.counters["game_s_per_level"] = gameSeconds / static_cast<double>(state.iterations() * kLevels);
}
BENCHMARK(BM_AutoplayFiftyLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
