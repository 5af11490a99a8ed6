#include <benchmark/benchmark.h>

#include "match/rules/DuelSimulator.h"
#include "match/rules/LevelManager.h"
#include "match/rules/MtRandomSource.h"

namespace {

// One random regular duel per iteration, played to its end with the computer's policy on both
// sides: the level index runs through 1 to 60 (tutorial, fixed early tables, drawn tables up to
// 7 x 4, tournaments), the policy in force sets difficulty and size, and the table is dealt.
void BM_RandomDuel(benchmark::State& state) {
    const rules::LevelManager levels;
    rules::DuelSimulator simulator;
    rules::MtRandomSource random(20240601u);
    int level = 0;
    int64_t pushes = 0;
    for (auto _ : state) {
        rules::DuelSetup setup;
        setup.LevelIndex = 1 + level;
        level = (level + 1) % 60;
        const rules::DuelOutcome outcome = simulator.PlayLevel(*levels.Manager, setup, level % 3, random);
        pushes += outcome.Pushes;
        benchmark::DoNotOptimize(outcome);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pushes_per_duel"] =
        benchmark::Counter(static_cast<double>(pushes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RandomDuel);

// The deal alone, for comparison: mixing, flags and conversion draws of a 4 x 4 table.
void BM_DealFourByFour(benchmark::State& state) {
    rules::TileDealer dealer;
    rules::DealResult deal;
    rules::MtRandomSource random(7u);
    const rules::DealSettings settings{.TileCount = {4, 4}, .WinControlFactor = 0.3f};
    for (auto _ : state) {
        dealer.InitTilesForRegularGameplay(settings, {}, random, deal);
        benchmark::DoNotOptimize(deal.Human.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DealFourByFour);

}  // namespace
