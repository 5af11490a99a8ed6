/*
 * Turns command-line arguments into SimOptions or a one-line error. The arguments are walked from
 * left to right, and an option that needs a value pulls it through a shared helper that advances
 * the index. The first bad argument ends the parse. After the loop come the checks for required
 * options, skipped when help was asked for, and the default player. The parsing helpers may have
 * written their outputs before they report false, so the options count only when no error is set.
 */
#include "sim/SimOptions.h"

#include <algorithm>
#include <charconv>

namespace sim {

namespace {

constexpr int MaxLevel = 1000000;
constexpr int MaxPlays = 10000000;
constexpr int MaxThreads = 1024;

// The number must fill the whole text: "10x", " 5", "+5" and an empty text are refused, and so is
// a value too large for T. In the case of "10x", out has already become 10.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// "A-B" or a single level "N".
bool ParseLevels(const std::string& text, int& from, int& to) {
    // Only the first dash splits. "5-10" gives 5 and 10, while "-5" and "5-" leave an empty half
    // and "1-2-3" leaves "2-3", which are no numbers.
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParseNumber(text, from)) return false;
        to = from;
    } else if (!ParseNumber(text.substr(0, dash), from) || !ParseNumber(text.substr(dash + 1), to)) {
        return false;
    }
    // Checking the upper limit on to is enough, since from may not exceed it.
    return from >= 1 && to >= from && to <= MaxLevel;
}

bool ParseBots(const std::string& text, std::vector<Bot>& bots) {
    size_t start = 0;
    // The bound includes the end of the text, so an empty text or a trailing comma yields an empty
    // name and is refused. For "careless,careful" start goes 0, 9, 17 and stops past the size of
    // 16.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string name = text.substr(start, comma - start);
        Bot bot;
        if (name == "careless") {
            bot = Bot::Careless;
        } else if (name == "careful") {
            bot = Bot::Careful;
        } else {
            return false;
        }
        // Names add up over repeated --bot options; a bot named twice is kept once, in the place
        // of its first mention.
        if (std::find(bots.begin(), bots.end(), bot) == bots.end()) bots.push_back(bot);
        start = comma + 1;
    }
    return true;
}

}  // namespace

const char* BotName(Bot bot) { return bot == Bot::Careful ? "careful" : "careless"; }

std::string SimUsageText() {
    return "usage: tileduel-sim --levels A-B --plays N [--seed N] [--bot careless|careful] [--boosters]\n"
           "                    [--mode default|sortcolors|coins] [--limited-moves]\n"
           "                    [--threads N] [--csv FILE] [--plot FILE.png] [--help]\n"
           "  --levels A-B   regular level indexes to play (or one level N)\n"
           "  --plays N      duels per level\n"
           "  --seed N       seed of every deal and draw (default 1); the same seed gives the same figures\n"
           "  --bot NAME     the human side's player: careless (the automatic push) or careful (looks one\n"
           "                 push ahead); give it twice or as careless,careful to run both\n"
           "  --boosters     the human side uses boosters as a player with a normal stock would\n"
           "  --mode NAME    default (regular levels), sortcolors (sort-colors levels, solved by the built-in\n"
           "                 player; with --limited-moves under a move budget) or coins (coin levels)\n"
           "  --threads N    worker threads (default: one per core)\n"
           "  --csv FILE     one row per level and bot, with a header\n"
           "  --plot FILE    the win-rate curve with its 95 % band, as a PNG\n";
}

SimParseResult ParseSimOptions(const std::vector<std::string>& args) {
    SimParseResult r;
    SimOptions& o = r.Options;
    bool levelsGiven = false;
    bool playsGiven = false;
    // Returns a copy of r with the error set, so every failure is a single return; options read
    // before it stay filled in.
    auto fail = [&](const std::string& option, const std::string& why) {
        r.Error = "tileduel-sim: " + option + ": " + why;
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        // Moves i past the value, so the loop does not read it again as an option. The next
        // argument is taken whatever it looks like: in "--seed --help" the seed's text is
        // "--help", which is then refused as a number.
        auto value = [&]() {
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still gives an error.
            o.Help = true;
        } else if (a == "--boosters") {
            o.Boosters = true;
        } else if (a == "--limited-moves") {
            o.LimitedMoves = true;
        } else if (a == "--mode") {
            if (!value()) return fail(a, "expects default, sortcolors or coins");
            if (v == "default") {
                o.Mode = SimMode::Default;
            } else if (v == "sortcolors") {
                o.Mode = SimMode::SortColors;
            } else if (v == "coins") {
                o.Mode = SimMode::Coins;
            } else {
                return fail(a, "expects default, sortcolors or coins, got '" + v + "'");
            }
        } else if (a == "--levels") {
            if (!value() || !ParseLevels(v, o.LevelFrom, o.LevelTo)) {
                return fail(a, "expects A-B with 1 <= A <= B <= " + std::to_string(MaxLevel) + ", got '" + v + "'");
            }
            levelsGiven = true;
        } else if (a == "--plays") {
            // value() has to come first in the chain, as it fills the v that the later tests read.
            if (!value() || !ParseNumber(v, o.Plays) || o.Plays < 1 || o.Plays > MaxPlays) {
                return fail(a, "expects a whole number from 1 to " + std::to_string(MaxPlays) + ", got '" + v + "'");
            }
            playsGiven = true;
        } else if (a == "--seed") {
            if (!value() || !ParseNumber(v, o.Seed)) return fail(a, "expects a whole number, got '" + v + "'");
        } else if (a == "--bot") {
            if (!value() || !ParseBots(v, o.Bots)) {
                return fail(a, "expects careless, careful or careless,careful, got '" + v + "'");
            }
        } else if (a == "--threads") {
            if (!value() || !ParseNumber(v, o.Threads) || o.Threads < 1 || o.Threads > MaxThreads) {
                return fail(a, "expects a whole number from 1 to " + std::to_string(MaxThreads) + ", got '" + v + "'");
            }
        } else if (a == "--csv") {
            if (!value() || v.empty()) return fail(a, "expects a FILE");
            o.CsvPath = v;
        } else if (a == "--plot") {
            // The length test guards the subtraction below four characters and asks for at least
            // one character before the ending, so ".png" alone is refused.
            if (!value() || v.size() < 5 || v.substr(v.size() - 4) != ".png") return fail(a, "expects a FILE.png");
            o.PlotPath = v;
        } else {
            return fail(a, "unknown option (see --help)");
        }
    }
    if (o.Help) return r;
    if (!levelsGiven) return fail("--levels", "is required (for example --levels 1-100)");
    if (!playsGiven) return fail("--plays", "is required (for example --plays 1000)");
    // Filled in after the loop because ParseBots appends: a default placed earlier would be run
    // alongside a chosen "careful".
    if (o.Bots.empty()) o.Bots.push_back(Bot::Careless);
    return r;
}

}  // namespace sim
