/*
 * Turns the command line of the simulator into SimOptions or a one-line error, and supplies the
 * help and version texts. One table of options feeds both the generic reader and the help, and the
 * Row enum names its rows, so a parsed option comes back as a row index to switch on. Each value
 * is checked as its option is met, and the first bad one ends the parse. Rules that involve a
 * missing option or two options together wait until the loop is over.
 */
#include "sim/SimOptions.h"

#include <algorithm>

#include "cli/CommandLine.h"

namespace sim {

namespace {

// The messages of ParseSimOptions print these bounds too, so a change here moves the check and its
// text together.
constexpr int MaxLevel = 1000000;
constexpr int MaxPlays = 10000000;
constexpr int MaxThreads = 1024;

using cli::ParseNumber;

// "A-B" or a single level "N".
bool ParseLevels(const std::string& text, int& from, int& to) {
    // The first dash splits the text: "5-20" gives 5 and 20, while "7" gives 7 for both ends.
    // "20-5" parses but fails the order check at the end. Both outputs may already be overwritten
    // when the result is false, so they count only on success.
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ParseNumber(text, from)) return false;
        to = from;
    } else if (!ParseNumber(text.substr(0, dash), from) || !ParseNumber(text.substr(dash + 1), to)) {
        return false;
    }
    return from >= 1 && to >= from && to <= MaxLevel;
}

// Names are added to what bots already holds, which lets a second --bot extend the list. Names
// ahead of a bad one stay in it even though the result is false.
bool ParseBots(const std::string& text, std::vector<Bot>& bots) {
    size_t start = 0;
    // The end position is included so that a trailing comma leaves one more, empty name, which is
    // refused; so is an empty text. In "careless,careful" the comma is at 8, the second name
    // starts at 9 and runs to 16, and start = 17 ends the loop.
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
        // A name given twice is kept once, at its first place, because the runner plays the whole
        // level range for each entry.
        if (std::find(bots.begin(), bots.end(), bot) == bots.end()) bots.push_back(bot);
        start = comma + 1;
    }
    return true;
}

// The options in the order --help lists them; the parser reads the same rows.
enum Row : size_t {
    Levels,
    Plays,
    Seed,
    BotRow,
    Boosters,
    ModeRow,
    LimitedMoves,
    Threads,
    Csv,
    Plot,
    LevelTablesRow,
    Help,
    Version,
};
// The rows must stay in step with Row: the parser casts a row index straight to the enum, so a row
// added or moved here alone would send later options to the wrong case. The rows with a null value
// name are the plain switches, which only set a flag.
constexpr cli::Option Table[] = {
    {"levels", 0, "A-B",
     "regular level indexes to play (or one level N); with --mode sortcolors or coins,\n"
     "sort-colors or coin levels"},
    {"plays", 0, "N", "duels per level"},
    {"seed", 0, "N", "seed of every deal and draw (default 1); the same seed gives the same figures"},
    {"bot", 0, "NAME",
     "the human side's player: careless (the automatic push) or careful (looks one\n"
     "push ahead); give it twice or as careless,careful to run both"},
    {"boosters", 0, nullptr, "the human side uses boosters as a player with a normal stock would"},
    {"mode", 0, "NAME",
     "default (regular levels), sortcolors (sort-colors levels, solved by the built-in\n"
     "player; with --limited-moves under a move budget) or coins (coin levels)"},
    {"limited-moves", 0, nullptr, "with --mode sortcolors: each level under its move budget"},
    {"threads", 0, "N", "worker threads (default: one per core)"},
    {"csv", 0, "FILE", "one row per level and bot, with a header (see docs/formats.md)"},
    {"plot", 0, "FILE.png", "the win-rate curve with its 95 % band, as a PNG"},
    {"level-tables", 0, "FILE.json",
     "the level policy's tables to play by (default the shipped\nassets/level_tables.json; see docs/balance.md)"},
    {"help", 'h', nullptr, "show this help and exit"},
    {"version", 0, nullptr, "show the version and exit"},
};

}  // namespace

const char* BotName(Bot bot) { return bot == Bot::Careful ? "careful" : "careless"; }

std::string SimUsageText() {
    return "Usage: tileduel-sim --levels A-B --plays N [OPTION]...\n"
           "Plays levels of Tile Duel on the table rules alone and prints their win rates, with a 95 % band.\n"
           "\n" +
           cli::OptionsHelp(Table) +
           "\n"
           "Exit status: 0 when the run ended, 1 when the plot could not be written, 2 for a bad command line.\n";
}

std::string SimVersionText() { return cli::VersionText("tileduel-sim", TILEDUEL_VERSION); }

SimParseResult ParseSimOptions(const std::vector<std::string>& args) {
    SimParseResult r;
    SimOptions& o = r.Options;
    // Returns a copy of r with the message set. Options read before the fault are still filled in,
    // so a caller has to look at Error before it uses Options.
    auto fail = [&](const std::string& option, const std::string& why) {
        r.Error = "tileduel-sim: " + option + ": " + why;
        return r;
    };
    const cli::Read read = cli::ReadCommandLine(args, Table);
    if (!read.error.empty()) {
        r.Error = "tileduel-sim: " + read.error;
        return r;
    }
    // LevelFrom, LevelTo and Plays start with usable defaults, so their values cannot show whether
    // the option was there. This array records it for the checks after the loop.
    bool given[std::size(Table)] = {};
    for (const cli::Given& g : read.given) {
        given[g.option] = true;
        const std::string a = std::string("--") + Table[g.option].name;
        const std::string& v = g.value;
        const std::string got = ", got " + cli::Shown(v);
        switch (static_cast<Row>(g.option)) {
            case Help:
                o.Help = true;
                break;
            case Version:
                o.Version = true;
                break;
            case Boosters:
                o.Boosters = true;
                break;
            case LimitedMoves:
                o.LimitedMoves = true;
                break;
            case ModeRow:
                if (v == "default") {
                    o.Mode = SimMode::Default;
                } else if (v == "sortcolors") {
                    o.Mode = SimMode::SortColors;
                } else if (v == "coins") {
                    o.Mode = SimMode::Coins;
                } else {
                    return fail(a, "expects default, sortcolors or coins" + got);
                }
                break;
            case Levels:
                if (!ParseLevels(v, o.LevelFrom, o.LevelTo)) {
                    return fail(a, "expects A-B with 1 <= A <= B <= " + std::to_string(MaxLevel) + got);
                }
                break;
            case Plays:
                if (!ParseNumber(v, o.Plays) || o.Plays < 1 || o.Plays > MaxPlays) {
                    return fail(a, "expects a whole number from 1 to " + std::to_string(MaxPlays) + got);
                }
                break;
            case Seed:
                if (!ParseNumber(v, o.Seed)) return fail(a, "expects a whole number" + got);
                break;
            case BotRow:
                if (!ParseBots(v, o.Bots)) return fail(a, "expects careless, careful or careless,careful" + got);
                break;
            case Threads:
                // A typed 0 is refused: one thread per core is had by leaving the option out,
                // which keeps the default 0.
                if (!ParseNumber(v, o.Threads) || o.Threads < 1 || o.Threads > MaxThreads) {
                    return fail(a, "expects a whole number from 1 to " + std::to_string(MaxThreads) + got);
                }
                break;
            case Csv:
                if (v.empty()) return fail(a, "expects a FILE");
                o.CsvPath = v;
                break;
            case Plot:
                // At least one character must stand before the suffix, so "a.png" passes and
                // ".png" does not. The length test also has to come first, since size() - 4 would
                // wrap around for a shorter text. The match is case-sensitive.
                if (v.size() < 5 || v.substr(v.size() - 4) != ".png") return fail(a, "expects a FILE.png" + got);
                o.PlotPath = v;
                break;
            case LevelTablesRow:
                if (v.empty()) return fail(a, "expects a FILE.json");
                o.LevelTablesPath = v;
                break;
        }
    }
    // Help and version need neither --levels nor --plays, so they return before those are
    // demanded. A bad value elsewhere on the line has already failed by now.
    if (o.Help || o.Version) return r;
    if (!given[Levels]) return fail("--levels", "is required (for example --levels 1-100)");
    if (!given[Plays]) return fail("--plays", "is required (for example --plays 1000)");
    // Checked after the loop because --mode may come after --limited-moves on the line.
    if (o.LimitedMoves && o.Mode != SimMode::SortColors) {
        return fail("--limited-moves", "only sort-colors levels have a move budget: add --mode sortcolors");
    }
    // The runner makes its work units per bot, so an empty list would play nothing.
    if (o.Bots.empty()) o.Bots.push_back(Bot::Careless);
    return r;
}

}  // namespace sim
