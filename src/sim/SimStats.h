#pragma once
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "sim/SimOptions.h"

namespace sim {

// Every tenth level is a tournament level. A player who has won every earlier tournament level
// meets the quarter-final at 10, the semi-final at 20, the final at 30, a new quarter-final at 40…
// Returns the stored stage (0 quarter-final, 1 semi-final, 2 final), or -1 for a level that is
// not a tournament level.
int TournamentStage(int level);
const char* StageName(int stage);
// The level type as --mode names it: "default", "sortcolors" or "coins".
const char* ModeName(SimMode mode);

// The 95 % Wilson score interval of a success share; (0, 1) when nothing was tried.
struct Interval {
    double Lo = 0.0;
    double Hi = 1.0;
};
Interval WilsonInterval(int64_t successes, int64_t trials);

enum class PlayResult : uint8_t {
    Win,
    Fail,
    // Neither side could push, or the push limit was reached: a duel nobody can finish.
    Stall,
};

// What one simulated duel came to.
struct PlayRecord {
    PlayResult Result = PlayResult::Stall;
    // The deal turned at least one computer tile into a human tile: the computer cannot win.
    bool Converted = false;
    // A coin level: its pot was played, and RewardCoins is what it paid.
    bool CoinLevel = false;
    // A sort-colors level: the human side alone, no computer and no difficulty.
    bool SortColors = false;
    uint8_t TableX = 0;
    uint8_t TableY = 0;
    uint16_t BoostersUsed = 0;
    int32_t Pushes = 0;
    // The human's stack in coins on a won coin level; 0 on a fail.
    int32_t RewardCoins = 0;
    float Difficulty = 0.0f;
};

// The figures of one level for one bot.
struct LevelStats {
    int Level = 0;
    Bot BotKind = Bot::Careless;
    bool Boosters = false;
    int Stage = -1;
    int Plays = 0;
    int Wins = 0;
    int Fails = 0;
    int Stalls = 0;
    double WinRate = 0.0;
    Interval WinInterval;
    double ConversionShare = 0.0;
    double MeanPushes = 0.0;
    int P95Pushes = 0;
    int MaxPushes = 0;
    double MeanDifficulty = 0.0;
    double MeanBoosters = 0.0;
    // Coin levels: the mean reward over all plays (a fail pays 0) and over the won ones.
    bool CoinLevel = false;
    bool SortColors = false;
    double MeanReward = 0.0;
    double MeanRewardWon = 0.0;
    int TableXMin = 0, TableXMax = 0, TableYMin = 0, TableYMax = 0;

    // "4x4", or "3-7x3-4" when the table size is drawn.
    std::string TableText() const;
};

// Sums up the plays of one level. pushesScratch is reused between calls (for the 95th percentile).
LevelStats Summarize(int level, Bot bot, bool boosters, std::span<const PlayRecord> plays,
                     std::vector<int32_t>& pushesScratch);

// The CSV of --csv (docs/formats.md): a cell that does not apply to the row's level is left empty.
void WriteCsvHeader(std::ostream& out);
void WriteCsvRow(std::ostream& out, const LevelStats& stats);

// The readable table on stdout: a header, then one line per level and bot.
void WriteTableHeader(std::ostream& out);
void WriteTableRow(std::ostream& out, const LevelStats& stats);

}  // namespace sim
