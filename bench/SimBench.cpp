#include <benchmark/benchmark.h>

#include "match/rules/LevelManager.h"
#include "match/rules/TileDealer.h"
#include "sim/SimDuel.h"
#include "sim/SimRandom.h"
#include "sim/SimRunner.h"

namespace {

// One simulated duel per iteration, levels 1 to 100 in turn, seeded per play as the simulator
// does: what a single thread of tileduel-sim costs per duel.
void BM_SimDuel(benchmark::State& state) {
    const sim::Bot bot = state.range(0) == 0 ? sim::Bot::Careless : sim::Bot::Careful;
    sim::SimDuel duel;
    int play = 0;
    for (auto _ : state) {
        const int level = 1 + play % 100;
        benchmark::DoNotOptimize(duel.Play(level, bot, false, sim::PlaySeed(1, level, play / 100)));
        ++play;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimDuel)->Arg(0)->Arg(1);

// The floor: the same levels' difficulty, size and deal without playing them.
void BM_SimDealOnly(benchmark::State& state) {
    const rules::LevelManager levels;
    rules::TileDealer dealer;
    rules::DealResult deal;
    sim::SimRandom random;
    int play = 0;
    for (auto _ : state) {
        const int level = 1 + play % 100;
        random.Seed(sim::PlaySeed(1, level, play / 100));
        const bool tournament = level % 10 == 0;
        rules::DealSettings settings;
        settings.WinControlFactor = levels.Manager->GetDifficulty(level, tournament, 0, random);
        settings.TileCount = levels.Manager->GetTileCount(level, tournament, 0, random);
        settings.NewPlayerLevel = level == 1;
        dealer.InitTilesForRegularGameplay(settings, {}, random, deal);
        benchmark::DoNotOptimize(deal.Human.data());
        ++play;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimDealOnly);

// A whole run of levels 1 to 100 with the careless player on N threads (200 duels a level).
void BM_SimRunThreads(benchmark::State& state) {
    sim::SimOptions options;
    options.LevelFrom = 1;
    options.LevelTo = 100;
    options.Plays = 200;
    options.Bots = {sim::Bot::Careless};
    options.Threads = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(sim::RunSimulation(options).Plays);
    state.SetItemsProcessed(state.iterations() * 100 * 200);
}
BENCHMARK(BM_SimRunThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
