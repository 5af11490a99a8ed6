/*
 * Times three basic services: publishing an event on the EventManager bus, reading an integer from
 * GameDataManager, and writing one with a preferences store opened on a temporary directory. Each
 * benchmark silences the log and builds its own Context before it asks for a manager's Instance().
 * Setup stays outside the timed loop, so the figures cover just the single call inside it.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/PreferencesStore.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"

namespace {

using EasyMessageSystem::EventHandler;
using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using ZembrikGames::GameDataManager;

struct Counter {
    int64_t calls = 0;
    void OnEvent(const EventMessage& msg) { calls += msg.GetParam<int>(); }
};

// One publication with a value, reaching ten handlers bound to ten objects.
void BM_NotifyTenHandlers(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Context ctx;
    EventManager& bus = EventManager::Instance();
    std::vector<Counter> counters(10);
    // Bind is given the address of each element, so the vector is sized to ten up front; growing
    // it afterwards could move the counters away from under their handlers.
    for (Counter& c : counters)
        bus.Register(EasyMessageSystem::MessageSystemEvents::Game::TurnPlayer,
                     EventHandler::Bind(&c, &Counter::OnEvent));
    // Other names in the map, as in a running table scene.
    for (int i = 0; i < 30; ++i)
        bus.Register("Game.Filler" + std::to_string(i), EventHandler::Bind(&counters[0], &Counter::OnEvent));
    // The value 1 makes each call add one, so counters[9].calls ends equal to the number of
    // notifications.
    const EventMessage msg(1);
    for (auto _ : state) bus.Notify(EasyMessageSystem::MessageSystemEvents::Game::TurnPlayer, msg);
    benchmark::DoNotOptimize(counters[9].calls);
}
BENCHMARK(BM_NotifyTenHandlers);

void BM_GetIntValue(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    engine::Context ctx;
    GameDataManager& data = GameDataManager::Instance();
    data.SetIntValue(GameDataManager::DataKey::Currency, 500);
    for (auto _ : state) benchmark::DoNotOptimize(data.GetIntValue(GameDataManager::DataKey::Currency));
}
BENCHMARK(BM_GetIntValue);

void BM_SetIntValueToFile(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    char pattern[] = "/tmp/tileduel-foundation-bench-XXXXXX";
    const std::string dir = ::mkdtemp(pattern) ? pattern : "";
    engine::Context ctx;
    std::string error;
    auto store = engine::PreferencesStore::Open(dir, &error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    ctx.SetPrefs(std::move(store));
    GameDataManager& data = GameDataManager::Instance();
    int32_t coins = 0;
    // Counting up makes every write differ from the one before it.
    for (auto _ : state) data.SetIntValue(GameDataManager::DataKey::Currency, ++coins);
    // The context gives up the store before its directory is deleted; the error_code overload
    // keeps a failed deletion from throwing.
    ctx.SetPrefs(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SetIntValueToFile)->Unit(benchmark::kMicrosecond);

}  // namespace
