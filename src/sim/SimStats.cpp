/*
 * Turns the records of simulated duels into figures for one level and bot, and prints those
 * figures as CSV or as an aligned text table. Summarize makes one pass over the plays, then
 * derives the win interval, the means and the 95th percentile, and returns the result by value.
 * The row writers only format such a result, apart from scaling shares to percent for the readable
 * table. Each header writer fixes the column order that its row writer must follow, so the two
 * change together.
 */
#include "sim/SimStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "match/rules/LevelManagerInterface.h"

namespace sim {

int TournamentStage(int level) {
    if (level < rules::TournamentLevelEvery || !rules::IsTournamentLevel(level)) return -1;
    // With a tournament every 10 levels, level 10 gives (1 - 1) % 3 = 0, level 30 gives (3 - 1) %
    // 3 = 2, and level 40 wraps round to 0.
    return (level / rules::TournamentLevelEvery - 1) % 3;
}

const char* StageName(int stage) {
    switch (stage) {
        case 0:
            return "quarter-final";
        case 1:
            return "semi-final";
        case 2:
            return "final";
        default:
            return "";
    }
}

const char* ModeName(SimMode mode) {
    switch (mode) {
        case SimMode::SortColors:
            return "sortcolors";
        case SimMode::Coins:
            return "coins";
        case SimMode::Default:
            break;
    }
    return "default";
}

Interval WilsonInterval(int64_t successes, int64_t trials) {
    // Without trials the share below would divide by zero; the default interval (0, 1) stands for
    // "nothing known".
    if (trials <= 0) return {};
    constexpr double z = 1.959963984540054;  // the two-sided 95 % quantile of the normal law
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double denominator = 1.0 + z2 / n;
    // For 8 successes in 10 trials, p is 0.8, the centre is pulled towards one half to about
    // 0.717, and half is about 0.227, which gives roughly 0.490 to 0.943.
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
    // At a share of exactly 0 or 1 the bound is exactly 0 or 1; rounding would leave it a hair inside.
    return {successes <= 0 ? 0.0 : std::max(0.0, centre - half),
            successes >= trials ? 1.0 : std::min(1.0, centre + half)};
}

std::string LevelStats::TableText() const {
    auto range = [](int lo, int hi) {
        return lo == hi ? std::to_string(lo) : std::to_string(lo) + "-" + std::to_string(hi);
    };
    return range(TableXMin, TableXMax) + "x" + range(TableYMin, TableYMax);
}

LevelStats Summarize(int level, Bot bot, bool boosters, std::span<const PlayRecord> plays,
                     std::vector<int32_t>& pushesScratch) {
    LevelStats s;
    s.Level = level;
    s.BotKind = bot;
    s.Boosters = boosters;
    s.Stage = TournamentStage(level);
    s.Plays = static_cast<int>(plays.size());
    // An empty level keeps the defaults: all means are 0 and the interval is (0, 1). Returning
    // here also avoids dividing by n = 0 and indexing an empty scratch vector further down.
    if (plays.empty()) return s;
    int converted = 0;
    double pushes = 0.0, difficulty = 0.0, boostersUsed = 0.0, reward = 0.0;
    // The minima start above every value a uint8_t table side can hold, so the first play replaces
    // them; the maxima can start from their default 0.
    s.TableXMin = s.TableYMin = 1 << 30;
    pushesScratch.clear();
    for (const PlayRecord& p : plays) {
        s.Wins += p.Result == PlayResult::Win ? 1 : 0;
        s.Fails += p.Result == PlayResult::Fail ? 1 : 0;
        s.Stalls += p.Result == PlayResult::Stall ? 1 : 0;
        converted += p.Converted ? 1 : 0;
        pushes += p.Pushes;
        difficulty += p.Difficulty;
        boostersUsed += p.BoostersUsed;
        reward += p.RewardCoins;
        // One play of the kind is enough to mark the whole level, and the mark decides which CSV
        // cells are filled.
        s.CoinLevel = s.CoinLevel || p.CoinLevel;
        s.SortColors = s.SortColors || p.SortColors;
        s.MaxPushes = std::max(s.MaxPushes, static_cast<int>(p.Pushes));
        s.TableXMin = std::min(s.TableXMin, static_cast<int>(p.TableX));
        s.TableXMax = std::max(s.TableXMax, static_cast<int>(p.TableX));
        s.TableYMin = std::min(s.TableYMin, static_cast<int>(p.TableY));
        s.TableYMax = std::max(s.TableYMax, static_cast<int>(p.TableY));
        pushesScratch.push_back(p.Pushes);
    }
    const double n = static_cast<double>(s.Plays);
    s.WinRate = s.Wins / n;
    s.WinInterval = WilsonInterval(s.Wins, s.Plays);
    s.ConversionShare = converted / n;
    s.MeanPushes = pushes / n;
    s.MeanDifficulty = difficulty / n;
    s.MeanBoosters = boostersUsed / n;
    s.MeanReward = reward / n;
    // A fail pays 0, so the total over all plays is also the total over the won ones. A total of
    // 200 coins from 10 plays with 4 wins is 20 a play and 50 a win.
    s.MeanRewardWon = s.Wins > 0 ? reward / s.Wins : 0.0;
    // Nearest rank: the smallest value that at least 95 % of the plays do not exceed.
    const size_t rank = static_cast<size_t>(std::ceil(0.95 * n)) - 1;
    // For 30 plays, ceil(28.5) - 1 makes the rank index 28; for 10 plays it is index 9, the
    // largest value. nth_element puts the right value at that index without a full sort, but
    // reorders the scratch vector, which therefore no longer matches the order of the plays.
    std::nth_element(pushesScratch.begin(), pushesScratch.begin() + static_cast<std::ptrdiff_t>(rank),
                     pushesScratch.end());
    s.P95Pushes = pushesScratch[rank];
    return s;
}

void WriteCsvHeader(std::ostream& out) {
    out << "level,mode,bot,boosters,stage,table,difficulty,plays,wins,fails,win_rate,win_rate_lo,win_rate_hi,"
           "conversion_share,mean_pushes,p95_pushes,max_pushes,stalls,boosters_per_play,mean_reward,mean_reward_won\n";
}

void WriteCsvRow(std::ostream& out, const LevelStats& s) {
    // The coin mark is tested first, so it wins if both marks are set.
    const SimMode mode = s.CoinLevel ? SimMode::Coins : s.SortColors ? SimMode::SortColors : SimMode::Default;
    char line[512];
    // The row is written in pieces so that a cell can be left empty. This piece ends with a comma
    // and the one after the difficulty starts with one, so skipping the number still leaves its
    // column in place.
    std::snprintf(line, sizeof line, "%d,%s,%s,%d,%s,%s,", s.Level, ModeName(mode), BotName(s.BotKind),
                  s.Boosters ? 1 : 0, StageName(s.Stage), s.TableText().c_str());
    out << line;
    // A sort-colors level has no computer side: no difficulty, no tile converted.
    if (!s.SortColors) {
        std::snprintf(line, sizeof line, "%.4f", s.MeanDifficulty);
        out << line;
    }
    std::snprintf(line, sizeof line, ",%d,%d,%d,%.4f,%.4f,%.4f,", s.Plays, s.Wins, s.Fails, s.WinRate, s.WinInterval.Lo,
                  s.WinInterval.Hi);
    out << line;
    if (!s.SortColors) {
        std::snprintf(line, sizeof line, "%.4f", s.ConversionShare);
        out << line;
    }
    std::snprintf(line, sizeof line, ",%.2f,%d,%d,%d,%.3f,", s.MeanPushes, s.P95Pushes, s.MaxPushes, s.Stalls,
                  s.MeanBoosters);
    out << line;
    // Only coin levels pay from a pot the simulator plays; the other rewards are the dialogs' business. The
    // reward of a won play needs a won play.
    if (s.CoinLevel) {
        std::snprintf(line, sizeof line, "%.2f,", s.MeanReward);
        out << line;
        if (s.Wins > 0) {
            std::snprintf(line, sizeof line, "%.2f", s.MeanRewardWon);
            out << line;
        }
    } else {
        // Both branches write exactly one comma here, which keeps every row at the header's 21
        // columns.
        out << ",";
    }
    out << "\n";
}

void WriteTableHeader(std::ostream& out) {
    out << "level stage  table    diff  bot      boost  plays  win%   95% interval  conv%  pushes mean  p95   max"
           "  stalls\n";
}

void WriteTableRow(std::ostream& out, const LevelStats& s) {
    const char* stage = s.Stage == 0 ? "QF" : s.Stage == 1 ? "SF" : s.Stage == 2 ? "F" : "";
    char line[256];
    std::snprintf(line, sizeof line,
                  "%5d %-5s  %-7s  %.2f  %-8s %-5s %6d  %5.1f  %5.1f-%5.1f   %5.1f  %11.1f %5d %5d  %6d", s.Level,
                  stage, s.TableText().c_str(), s.MeanDifficulty, BotName(s.BotKind), s.Boosters ? "yes" : "no",
                  s.Plays, 100.0 * s.WinRate, 100.0 * s.WinInterval.Lo, 100.0 * s.WinInterval.Hi,
                  100.0 * s.ConversionShare, s.MeanPushes, s.P95Pushes, s.MaxPushes, s.Stalls);
    out << line;
    // The reward is a suffix after the last column, so it has no title in the header.
    if (s.CoinLevel) {
        std::snprintf(line, sizeof line, "  reward %.1f a play, %.1f a win", s.MeanReward, s.MeanRewardWon);
        out << line;
    }
    out << "\n";
}

}  // namespace sim
