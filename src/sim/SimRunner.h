#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "match/rules/LevelTables.h"
#include "sim/SimOptions.h"
#include "sim/SimStats.h"

namespace sim {

// A duel that neither side could finish: where to find it again.
struct StalledPlay {
    Bot BotKind = Bot::Careless;
    int Level = 0;
    int Play = 0;  // 0-based: --levels Level --plays Play+1 with the same seed plays it last
};

struct SimRun {
    // One entry per bot and level: bots in the order asked for, levels ascending within each bot.
    std::vector<LevelStats> Levels;
    // The first stalled plays of each bot, levels and plays in order (a few at most).
    std::vector<StalledPlay> Stalled;
    int64_t Plays = 0;
    int Threads = 0;
    double Seconds = 0.0;
};

// Called on the calling thread about ten times a second while a run is under way.
using ProgressFn = std::function<void(int64_t playsDone, int64_t playsTotal, double seconds)>;

// Plays every level of the options with every bot on worker threads. Each play is seeded from the
// run's seed, its level and its number alone, so the figures do not depend on the thread count.
// The levels are set up by the given level tables; without them, by the shipped ones.
SimRun RunSimulation(const SimOptions& options, const rules::LevelTables& tables, const ProgressFn& progress = {});
SimRun RunSimulation(const SimOptions& options, const ProgressFn& progress = {});

}  // namespace sim
