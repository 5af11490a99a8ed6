// tileduel-sim: plays regular levels on the table rules alone and prints their balance figures.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "cli/CommandLine.h"
#include "leveltables/LevelTablesFile.h"
#include "sim/SimOptions.h"
#include "sim/SimPlot.h"
#include "sim/SimRunner.h"

namespace {

// One updating line on a terminal, after the first second; nothing at all in a log or a pipe.
void DrawProgress(int64_t done, int64_t total, double seconds) {
    // The check on the total also guards the two divisions by it below.
    if (seconds < 1.0 || total <= 0) return;
    constexpr int Width = 40;
    // The product is computed in 64 bits because done is an int64_t. With 250 of 1000 duels done,
    // 40 * 250 / 1000 fills 10 of the 40 cells and the figure shows 25%.
    const int filled = static_cast<int>(Width * done / total);
    char bar[Width + 1];
    for (int i = 0; i < Width; ++i) bar[i] = i < filled ? '#' : '-';
    bar[Width] = '\0';
    // The leading carriage return without a newline makes each call draw over the line before it.
    std::fprintf(stderr, "\r[%s] %3d%%  %lld/%lld duels  %.1f s", bar, static_cast<int>(100 * done / total),
                 static_cast<long long>(done), static_cast<long long>(total), seconds);
    std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const sim::SimParseResult parsed = sim::ParseSimOptions(args);
    // Exit code 2 is used for whatever stops the program before a duel is played: bad options, an
    // unwritable CSV path or unusable level tables.
    if (!parsed.Error.empty()) {
        std::cerr << parsed.Error << "\n";
        return 2;
    }
    const sim::SimOptions& options = parsed.Options;
    if (options.Help) {
        std::cout << sim::SimUsageText();
        return 0;
    }
    if (options.Version) {
        std::cout << sim::SimVersionText();
        return 0;
    }
    std::ofstream csv;
    if (!options.CsvPath.empty()) {
        // The file is opened before the simulation, so a path that cannot be written is reported
        // at once and not after a long run.
        csv.open(options.CsvPath);
        if (!csv) {
            std::cerr << "tileduel-sim: --csv: cannot write " << cli::Shown(options.CsvPath) << "\n";
            return 2;
        }
    }

    // The level tables: a designer's copy or the shipped file, every entry checked before a duel is played.
    const leveltables::Loaded tables = options.LevelTablesPath.empty()
                                           ? leveltables::LoadShipped(leveltables::ShippedPath())
                                           : leveltables::Load(options.LevelTablesPath);
    if (!tables.Tables) {
        std::cerr << "tileduel-sim: --level-tables: " << tables.Error << "\n";
        return 2;
    }
    // A warning does not stop the run; it goes to stderr, so the figures on stdout stay free of
    // it.
    if (!tables.Warning.empty()) std::cerr << "tileduel-sim: " << tables.Warning << "\n";

    // Only stderr is tested, because the progress line goes there. Redirecting stdout to a file
    // therefore keeps the progress visible.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    bool drewProgress = false;
    sim::ProgressFn progress;
    if (terminal) {
        // Capturing by reference works because drewProgress outlives the call to RunSimulation,
        // and needs no lock because the callback runs on this same thread. The one-second limit
        // has to match the one in DrawProgress, so that the flag is set only once a line may have
        // been drawn.
        progress = [&](int64_t done, int64_t total, double seconds) {
            DrawProgress(done, total, seconds);
            drewProgress = drewProgress || seconds >= 1.0;
        };
    }
    const sim::SimRun run = sim::RunSimulation(options, *tables.Tables, progress);
    if (drewProgress) std::fprintf(stderr, "\r%70s\r", "");

    // Rows level by level, the bots of a level next to each other.
    const size_t levelCount = static_cast<size_t>(options.LevelTo - options.LevelFrom + 1);
    sim::WriteTableHeader(std::cout);
    for (size_t l = 0; l < levelCount; ++l) {
        // The results are stored bot after bot, while the rows go level by level, so the index
        // jumps by a whole block of levels for each bot. With 2 bots and 3 levels, the second
        // level is found at entries 1 and 4.
        for (size_t b = 0; b < options.Bots.size(); ++b) sim::WriteTableRow(std::cout, run.Levels[b * levelCount + l]);
    }
    if (csv) {
        sim::WriteCsvHeader(csv);
        for (size_t l = 0; l < levelCount; ++l) {
            for (size_t b = 0; b < options.Bots.size(); ++b) sim::WriteCsvRow(csv, run.Levels[b * levelCount + l]);
        }
    }
    for (size_t b = 0; b < options.Bots.size(); ++b) {
        int64_t wins = 0, plays = 0, stalls = 0;
        double reward = 0.0;
        bool coinLevels = false;
        for (size_t l = 0; l < levelCount; ++l) {
            const sim::LevelStats& s = run.Levels[b * levelCount + l];
            wins += s.Wins;
            plays += s.Plays;
            stalls += s.Stalls;
            // Multiplying the mean by the number of plays restores the level's total, so the
            // totals can be added across levels without averaging averages.
            reward += s.MeanReward * s.Plays;
            coinLevels = coinLevels || s.CoinLevel;
        }
        // The interval is computed from the pooled wins and plays of the bot, which makes it
        // narrower than those of its single levels.
        const sim::Interval band = sim::WilsonInterval(wins, plays);
        std::printf("%s%s: %lld duels, win rate %.3f (%.3f-%.3f), %lld stalls\n", sim::BotName(options.Bots[b]),
                    options.Boosters ? " with boosters" : "", static_cast<long long>(plays),
                    static_cast<double>(wins) / static_cast<double>(plays), band.Lo, band.Hi,
                    static_cast<long long>(stalls));
        if (coinLevels && plays > 0) {
            std::printf("%s: coin reward %.1f a play, %.1f a win\n", sim::BotName(options.Bots[b]),
                        reward / static_cast<double>(plays), wins > 0 ? reward / static_cast<double>(wins) : 0.0);
        }
    }
    for (const sim::StalledPlay& stall : run.Stalled) {
        // The play number is 0-based, so play 4 needs --plays 5 to be reached, as the last one.
        std::fprintf(stderr,
                     "tileduel-sim: a stalled duel: %s, level %d, play %d (tileduel-sim --levels %d --plays %d "
                     "--seed %llu --bot %s%s plays it last)\n",
                     sim::BotName(stall.BotKind), stall.Level, stall.Play, stall.Level, stall.Play + 1,
                     static_cast<unsigned long long>(options.Seed), sim::BotName(stall.BotKind),
                     options.Boosters ? " --boosters" : "");
    }
    // The lower bound on the time keeps a run too short to measure from dividing by zero.
    std::printf("%lld duels in %.3f s on %d threads (%.0f duels/s)\n", static_cast<long long>(run.Plays), run.Seconds,
                run.Threads, static_cast<double>(run.Plays) / std::max(run.Seconds, 1e-9));
    if (!options.PlotPath.empty()) {
        std::string error;
        // The plot comes last, so a failure here still leaves all figures printed; exit code 1
        // sets it apart from the errors before the run.
        if (!sim::WriteWinRatePlot(options.PlotPath, run.Levels, options.Plays, options.Boosters, error)) {
            std::cerr << "tileduel-sim: --plot: " << error << "\n";
            return 1;
        }
    }
    return 0;
}
