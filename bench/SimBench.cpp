#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "leveltables/LevelTablesFile.h"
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

// One level-7 duel (a 4 x 4 table at difficulty 0.1, about 32 pushes) per iteration, seeded as
// `tileduel-sim --levels 7-7` seeds its plays.
void BM_SimLevel7(benchmark::State& state) {
    sim::SimDuel duel;
    int play = 0;
    for (auto _ : state) benchmark::DoNotOptimize(duel.Play(7, sim::Bot::Careless, false, sim::PlaySeed(1, 7, play++)));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimLevel7);

// The bound of a level-7 duel: the same generator seeded per play deals both sides' 4 x 4 tiles
// and shuffles them, then 32 pushes each draw a column, move its tiles one place back (memmove),
// write the front tile and scan the column for a finish. No rule is decided: what is left of a
// duel once its decisions cost nothing.
void BM_SimLevel7Floor(benchmark::State& state) {
    constexpr int Columns = 4, Rows = 4, Tiles = 2 * Columns * Rows, Pushes = 32;
    std::array<rules::TileValue, Tiles> table{};
    sim::SimRandom random;
    int play = 0;
    for (auto _ : state) {
        random.Seed(sim::PlaySeed(1, 7, play++));
        for (int i = 0; i < Tiles; ++i) {
            table[static_cast<size_t>(i)] = {1 + i / (Columns * Rows), (i / Rows) % Columns, false};
        }
        for (int n = Tiles; n > 1; --n)
            std::swap(table[static_cast<size_t>(random.Range(0, n))], table[static_cast<size_t>(n - 1)]);
        rules::TileValue current{0, 0, true};
        int finished = 0;
        for (int p = 0; p < Pushes; ++p) {
            const int side = p & 1;
            rules::TileValue* column = table.data() + (side * Columns + random.Range(0, Columns)) * Rows;
            const rules::TileValue out = column[Rows - 1];
            std::memmove(column + 1, column, (Rows - 1) * sizeof(rules::TileValue));
            column[0] = current;
            current = out;
            current.TowardUp = true;
            bool done = true;
            for (int r = 0; r < Rows; ++r) {
                done = done && column[r].FlagId == 1 + side && column[r].TowardUp &&
                       column[r].TextureId == column[0].TextureId;
            }
            finished += done ? 1 : 0;
        }
        benchmark::DoNotOptimize(finished);
        benchmark::DoNotOptimize(table.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimLevel7Floor);

// The deal alone: the same levels' difficulty, size and deal as BM_SimDuel, without playing them.
void BM_SimDealOnly(benchmark::State& state) {
    const rules::LevelManager levels(leveltables::Shipped());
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
