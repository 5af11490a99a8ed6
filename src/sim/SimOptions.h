#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// How the simulated human side picks its columns.
enum class Bot {
    // The automatic push of the human controller: the forced column, else a random accepting one.
    Careless,
    // Looks one push ahead: finishes or feeds its own columns and starves the opponent's.
    Careful,
};

const char* BotName(Bot bot);

// The level type played: regular levels, sort-colors levels (the level is the sort-colors level index, in
// challenges completed in time) or coin levels (each level one more coin level).
enum class SimMode { Default, SortColors, Coins };

// The command line of tileduel-sim.
struct SimOptions {
    int LevelFrom = 1;
    int LevelTo = 100;
    int Plays = 1000;
    uint64_t Seed = 1;
    std::vector<Bot> Bots;  // in the order asked for; careless when none is named
    bool Boosters = false;
    SimMode Mode = SimMode::Default;
    // Sort-colors levels with a move budget (the game's limited-moves switch).
    bool LimitedMoves = false;
    int Threads = 0;  // 0 = one per core
    std::string CsvPath;
    std::string PlotPath;
    // A designer's copy of the level tables; empty: the shipped assets/level_tables.json.
    std::string LevelTablesPath;
    bool Help = false;
    bool Version = false;
};

struct SimParseResult {
    SimOptions Options;
    // One line naming the option at fault; empty when the command line is good.
    std::string Error;
};

SimParseResult ParseSimOptions(const std::vector<std::string>& args);
std::string SimUsageText();
// The line --version prints.
std::string SimVersionText();

}  // namespace sim
