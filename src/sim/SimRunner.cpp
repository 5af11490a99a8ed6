/*
 * Plays every asked level for every bot on a pool of threads and then sums the records up level by
 * level. The job is cut into units that workers claim through an atomic counter, and each play
 * writes its own slot in one array sized beforehand, so no lock is needed. The calling thread
 * reports progress, joins the workers and only then reads the records. A play's seed does not
 * depend on its unit or thread, so the thread count changes the speed and not the figures.
 */
#include "sim/SimRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "leveltables/LevelTablesFile.h"
#include "sim/SimDuel.h"
#include "sim/SimRandom.h"

namespace sim {

namespace {

// Plays per work unit: small enough to share a short run between threads, large enough that
// handing out units costs nothing next to the duels.
constexpr int ChunkPlays = 128;
// Counted per bot over all its levels, so the ones kept are those of its lowest stalling levels.
constexpr int StalledPlaysKept = 5;

struct Unit {
    int Config = 0;  // index into the bots asked for
    int Level = 0;
    int FirstPlay = 0;
    int PlayCount = 0;
};

}  // namespace

SimRun RunSimulation(const SimOptions& options, const ProgressFn& progress) {
    return RunSimulation(options, leveltables::Shipped(), progress);
}

SimRun RunSimulation(const SimOptions& options, const rules::LevelTables& tables, const ProgressFn& progress) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const int levelCount = options.LevelTo - options.LevelFrom + 1;
    const int configs = static_cast<int>(options.Bots.size());
    const int plays = options.Plays;

    std::vector<Unit> units;
    for (int c = 0; c < configs; ++c) {
        for (int l = 0; l < levelCount; ++l) {
            for (int p = 0; p < plays; p += ChunkPlays) {
                // The last unit of a level takes what is left: 300 plays make units of 128, 128
                // and 44.
                units.push_back({c, options.LevelFrom + l, p, std::min(ChunkPlays, plays - p)});
            }
        }
    }
    // Records of (config, level) k live at [k * plays, (k + 1) * plays): each play writes its own slot.
    std::vector<PlayRecord> records(static_cast<size_t>(configs) * static_cast<size_t>(levelCount) *
                                    static_cast<size_t>(plays));
    std::atomic<size_t> nextUnit{0};
    std::atomic<int64_t> playsDone{0};

    auto worker = [&]() {
        // Each worker builds its own, because a SimDuel keeps its table, players and generators
        // between calls and would be corrupted by sharing.
        SimDuel duel(tables);
        while (true) {
            // Each index is handed out once; a worker stops at the first one past the end. Relaxed
            // order is enough, since the units are complete before the threads start and the
            // records are read after the join.
            const size_t u = nextUnit.fetch_add(1, std::memory_order_relaxed);
            if (u >= units.size()) return;
            const Unit& unit = units[u];
            const Bot bot = options.Bots[static_cast<size_t>(unit.Config)];
            // With levels 10 to 12 and 1000 plays, level 11 of the second bot starts at (1 * 3 +
            // 1) * 1000 = 4000. The factors are widened first, as the product can exceed an int.
            const size_t base = (static_cast<size_t>(unit.Config) * static_cast<size_t>(levelCount) +
                                 static_cast<size_t>(unit.Level - options.LevelFrom)) *
                                static_cast<size_t>(plays);
            for (int p = unit.FirstPlay; p < unit.FirstPlay + unit.PlayCount; ++p) {
                // The bot is not part of the seed, so two bots meet the same seeds level by level
                // and their win rates compare like with like.
                records[base + static_cast<size_t>(p)] =
                    duel.Play(options.Mode, options.LimitedMoves, unit.Level, bot, options.Boosters,
                              PlaySeed(options.Seed, unit.Level, p));
            }
            playsDone.fetch_add(unit.PlayCount, std::memory_order_relaxed);
        }
    };

    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one. The
    // line below also starts no more threads than there are units.
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int threads =
        std::max(1, std::min(options.Threads > 0 ? options.Threads : hardware, static_cast<int>(units.size())));
    std::vector<std::thread> pool;
    pool.reserve(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
    const int64_t total = static_cast<int64_t>(records.size());
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    if (progress) {
        // Short naps, so that a quick run is not held up; a report about every 100 ms.
        double nextReport = 0.1;
        // A run that is over before the first 0.1 s makes no report, so progress cannot be relied
        // on to see the final count.
        while (playsDone.load(std::memory_order_relaxed) < total) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (seconds() < nextReport) continue;
            nextReport += 0.1;
            progress(playsDone.load(std::memory_order_relaxed), total, seconds());
        }
    }
    for (std::thread& t : pool) t.join();

    SimRun run;
    run.Plays = total;
    run.Threads = threads;
    run.Seconds = seconds();
    std::vector<int32_t> scratch;
    scratch.reserve(static_cast<size_t>(plays));
    for (int c = 0; c < configs; ++c) {
        int keptForBot = 0;
        for (int l = 0; l < levelCount; ++l) {
            const size_t base = (static_cast<size_t>(c) * static_cast<size_t>(levelCount) + static_cast<size_t>(l)) *
                                static_cast<size_t>(plays);
            const std::span<const PlayRecord> slice(records.data() + base, static_cast<size_t>(plays));
            // The entries come out bot by bot with rising levels, the order WriteWinRatePlot needs
            // to tell its curves apart.
            run.Levels.push_back(Summarize(options.LevelFrom + l, options.Bots[static_cast<size_t>(c)],
                                           options.Boosters, slice, scratch));
            // Only regular levels have tournament stages.
            if (options.Mode != SimMode::Default) run.Levels.back().Stage = -1;
            for (int p = 0; p < plays && keptForBot < StalledPlaysKept; ++p) {
                if (slice[static_cast<size_t>(p)].Result != PlayResult::Stall) continue;
                // Together with the run's options this is enough to play the stall again, since
                // PlaySeed rebuilds its seed from the level and play number.
                run.Stalled.push_back({options.Bots[static_cast<size_t>(c)], options.LevelFrom + l, p});
                ++keptForBot;
            }
        }
    }
    return run;
}

}  // namespace sim
