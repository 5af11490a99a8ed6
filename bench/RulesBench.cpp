#include <benchmark/benchmark.h>

#include <optional>

#include "leveltables/LevelTablesFile.h"
#include "match/rules/DuelRunner.h"
#include "match/rules/DuelSimulator.h"
#include "match/rules/LevelManager.h"
#include "match/rules/MtRandomSource.h"

namespace {

// One random regular duel per iteration, played to its end with the computer's policy on both
// sides: the level index runs through 1 to 60 (tutorial, fixed early tables, drawn tables up to
// 7 x 4, tournaments), the policy in force sets difficulty and size, and the table is dealt.
void BM_RandomDuel(benchmark::State& state) {
    const rules::LevelManager levels(leveltables::Shipped());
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

// A booster pressed at about one human turn in six, any of the five.
struct RandomBoosters final : rules::DuelPolicy {
    std::optional<rules::Booster> ChooseBooster(const rules::Duel&, rules::RandomSource& random) override {
        if (random.Range(0, 6) != 0) return std::nullopt;
        return static_cast<rules::Booster>(random.Range(0, 5));
    }
};

// The same random regular duels on the duel model with boosters pressed now and then (turn-overs,
// flips, replacements, robots and hints), played by PlayDuel as the balance simulator plays them.
void BM_RandomDuelWithBoosters(benchmark::State& state) {
    const rules::LevelManager levels(leveltables::Shipped());
    rules::Duel duel;
    RandomBoosters human;
    rules::DuelPolicy computer;
    rules::MtRandomSource random(20240601u);
    int level = 0;
    int64_t pushes = 0;
    for (auto _ : state) {
        rules::DuelConfig config;
        config.LevelIndex = 1 + level;
        level = (level + 1) % 60;
        const bool tournament = config.LevelIndex % 10 == 0;
        rules::DealSettings settings;
        settings.WinControlFactor = levels.Manager->GetDifficulty(config.LevelIndex, tournament, level % 3, random);
        settings.TileCount = levels.Manager->GetTileCount(config.LevelIndex, tournament, level % 3, random);
        settings.NewPlayerLevel = config.LevelIndex == 1;
        duel.Deal(config, settings, random);
        const rules::DuelRun run = rules::PlayDuel(duel, human, computer, random);
        pushes += run.Pushes;
        benchmark::DoNotOptimize(run);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pushes_per_duel"] =
        benchmark::Counter(static_cast<double>(pushes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RandomDuelWithBoosters);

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
