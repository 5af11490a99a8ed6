/*
 * Turns the command line into an Options value or a single error message, and builds the help and
 * version texts. ParseOptions lets cli::ReadCommandLine match the arguments against Table, then
 * converts and checks each value in a switch over the row's index, and last refuses combinations
 * that contradict each other. The help text comes from the same Table, so the parser and the help
 * share one list. Paths are checked here for their form only. The environment is read in
 * DefaultDataDir alone, which ParseOptions does not call.
 */
#include "app/Options.h"

#include <cstdlib>
#include <ctime>

#include "cli/CommandLine.h"

namespace app {

namespace {

// The options in the order --help lists them; the parser reads the same rows.
enum Row : size_t {
    // Each value is the index of its option's row in Table: Window is 2 and Table[2] is "window".
    // Insert, remove or move entries in both lists together, since a mismatch still compiles but
    // sends a value to the wrong case.
    DataDir,
    Seed,
    Window,
    Headless,
    Autoplay,
    Boosters,
    Levels,
    Frames,
    Screenshot,
    Ads,
    Capture,
    LevelTables,
    Clock,
    Bench,
    EmptyWindow,
    Mode,
    CheckInvariants,
    Soak,
    Verbose,
    Developer,
    Help,
    Version,
};
// A row holds the long name, the short letter (0 for none), the placeholder of the value (nullptr
// for a plain switch) and the help text, where \n marks a line break.
constexpr cli::Option Table[] = {
    {"data-dir", 0, "DIR",
     "where progress, purchases, analytics and the log live\n(default $XDG_DATA_HOME/tileduel, else "
     "~/.local/share/tileduel)"},
    {"seed", 0, "N", "seed every random draw, so a run can be repeated"},
    {"window", 0, "WxH", "window size in screen pixels (default 540x960, portrait)"},
    {"headless", 0, nullptr, "run without a window or sound, at fixed 1/60 s steps, as fast as possible"},
    {"autoplay", 0, nullptr, "a built-in player plays, tapping where a person would"},
    {"boosters", 0, nullptr, "with --autoplay: the built-in player presses boosters too"},
    {"levels", 0, "N",
     "with --autoplay: stop after N played levels (won, lost or stalled; a level\nplayed again counts again), "
     "one JSON line each on stdout"},
    {"frames", 0, "N", "stop after N frames"},
    {"screenshot", 0, "FILE.png", "write the last drawn frame as a PNG when the run ends (needs a window)"},
    {"ads", 0, "ready|never|slow", "how the local advert provider answers (default ready)"},
    {"capture", 0, "FILE.json", "the capture configuration for promotional footage"},
    {"level-tables", 0, "FILE.json",
     "the level policy's tables to play by (default the shipped\nassets/level_tables.json; see docs/balance.md)"},
    {"clock", 0, "YYYY-MM-DDTHH:MM:SSZ", "start the game's wall clock at this UTC time"},
    {"bench", 0, nullptr,
     "no frame limiter; print frame, start-up and memory figures at the end, beside\nthose of an empty window "
     "measured in the same run (needs a window)"},
    {"empty-window", 0, nullptr,
     "open only an empty window with the game's OpenGL context and multisampling\nand print its start-up and "
     "memory figures (the floor --bench compares with;\nonly --window, --frames and --verbose go with it)"},
    {"mode", 0, "default|mixed|sortcolors|coins",
     "with --autoplay: the built-in player's levels: regular ones,\nevery type in turn, sort-colors levels or coin "
     "levels"},
    {"check-invariants", 0, nullptr,
     "with --autoplay: the built-in player checks the table's invariants after every push"},
    {"soak", 0, nullptr,
     "headless autoplay that checks invariants after every push and fails on a break\nor a stall (same as --headless "
     "--autoplay --check-invariants)"},
    {"verbose", 'v', nullptr, "information lines on stderr too (the log file always keeps them)"},
    {"developer", 0, nullptr,
     "the developer keys and menu act (five taps on the level title open the menu);\nat the table: B/N previous/next "
     "level, R the level again, A +1000 coins, F win,\nH/M the clock an hour/a minute on, T a coin level; in the "
     "voxel-art scene:\nA more blocks, R the scene again"},
    {"help", 'h', nullptr, "show this help and exit"},
    {"version", 0, nullptr, "show the version and exit"},
};

}  // namespace

std::string UsageText() {
    return "Usage: tileduel [OPTION]...\n"
           "Tile Duel: push your tiles into your columns before the computer finishes its own.\n"
           "\n" +
           cli::OptionsHelp(Table) +
           "\n"
           "Exit status: 0 when the run ended as asked, 1 when it failed, 2 for a bad command line.\n";
}

std::string VersionText() { return cli::VersionText("tileduel", TILEDUEL_VERSION); }

// A variable that is set but empty counts as unset, so the result never starts at the file
// system's root by accident. With no XDG_DATA_HOME and HOME=/h the answer is
// /h/.local/share/tileduel; with neither, it is relative to the working directory. The directory
// is not created here.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tileduel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tileduel";
    return "./tileduel-data";
}

// Gives milliseconds since 1970-01-01 UTC, or nullopt for text of another shape or a date that
// does not exist. For example, 1970-01-02T00:00:00Z gives 86400000.
std::optional<int64_t> ParseUtcTimestamp(const std::string& text) {
    // Field by field: every digit where a digit belongs, the separators where they belong, nothing more.
    constexpr std::string_view Shape = "dddd-dd-ddTdd:dd:ddZ";
    // The exact length comes first: it keeps text[i] below and the fixed offsets of field() inside
    // the string.
    if (text.size() != Shape.size()) return std::nullopt;
    for (size_t i = 0; i < Shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (Shape[i] == 'd' ? !digit : text[i] != Shape[i]) return std::nullopt;
    }
    // Needs no checks of its own, because the loop above has proved that these positions hold
    // digits: "02" becomes 0 * 10 + 2 = 2.
    auto field = [&](size_t at, size_t width) {
        int v = 0;
        for (size_t i = at; i < at + width; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const int y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2), s = field(17, 2);
    // Day 31 passes for every month here; the round trip below catches the short months. A leap
    // second written as 60 is refused.
    if (y < 1970 || y > 2100 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    // tm counts years from 1900 and months from 0, so February 2026 is stored as 126 and 1.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC, whatever the local time zone, and carries surplus days into
    // the next month: 2026-02-31 becomes 3 March. Comparing the day alone is enough, since a
    // surplus of at most three days always lands on a different day number.
    const time_t t = timegm(&tm);
    std::tm back{};
    gmtime_r(&t, &back);
    if (back.tm_mday != d) return std::nullopt;  // 2026-02-31 and the like
    return static_cast<int64_t>(t) * 1000;
}

// On failure error is set and the options may be only partly filled in, so callers must look at
// error first.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    // An alias into the result: whatever the switch writes is already in the r that is returned.
    Options& o = r.options;
    const cli::Read read = cli::ReadCommandLine(args, Table);
    // Records the message and returns a copy of r, so a caller can leave with one statement; the
    // first problem found is the one reported. A bad mode, for instance, starts with "tileduel:
    // --mode: expects default".
    auto fail = [&](const std::string& what, const std::string& why) {
        r.error = "tileduel: " + what + ": " + why;
        return r;
    };
    if (!read.error.empty()) {
        r.error = "tileduel: " + read.error;
        return r;
    }
    // Remembers which rows were present, which the option values alone cannot tell: an explicit
    // "--mode default" without --autoplay is still refused below.
    bool given[std::size(Table)] = {};
    for (const cli::Given& g : read.given) {
        given[g.option] = true;
        const std::string name = std::string("--") + Table[g.option].name;
        const std::string& v = g.value;
        const std::string got = ", got " + cli::Shown(v);
        switch (static_cast<Row>(g.option)) {
            case Help:
                o.help = true;
                break;
            case Version:
                o.version = true;
                break;
            case Headless:
                o.headless = true;
                break;
            case Autoplay:
                o.autoplay = true;
                break;
            case Boosters:
                o.boosters = true;
                break;
            case Bench:
                o.bench = true;
                break;
            case EmptyWindow:
                o.emptyWindow = true;
                break;
            case CheckInvariants:
                o.checkInvariants = true;
                break;
            case Soak:
                // Sets the three flags themselves, not their entries in given, so later checks
                // that must also cover --soak have to test the options.
                o.headless = o.autoplay = o.checkInvariants = true;
                break;
            case Verbose:
                o.verbose = true;
                break;
            case Developer:
                o.developer = true;
                break;
            case Mode:
                if (v == "default") {
                    o.mode = PlayMode::Default;
                } else if (v == "mixed") {
                    o.mode = PlayMode::Mixed;
                } else if (v == "sortcolors") {
                    o.mode = PlayMode::SortColors;
                } else if (v == "coins") {
                    o.mode = PlayMode::Coins;
                } else {
                    return fail(name, "expects default, mixed, sortcolors or coins" + got);
                }
                break;
            case DataDir:
                if (v.empty()) return fail(name, "expects a directory");
                o.dataDir = v;
                break;
            case Seed: {
                uint64_t seed = 0;
                if (!cli::ParseNumber(v, seed)) return fail(name, "expects a whole number" + got);
                o.seed = seed;
                break;
            }
            case Window: {
                const size_t x = v.find('x');
                int w = 0, h = 0;
                // The test for a missing x must come first, as npos + 1 would wrap to 0 and read
                // the whole text as the height. Both limits are inclusive: 64x8192 is accepted.
                if (x == std::string::npos || !cli::ParseNumber(std::string_view(v).substr(0, x), w) ||
                    !cli::ParseNumber(std::string_view(v).substr(x + 1), h) || w < 64 || h < 64 || w > 8192 ||
                    h > 8192) {
                    return fail(name, "expects WIDTHxHEIGHT between 64 and 8192" + got);
                }
                o.windowWidth = w;
                o.windowHeight = h;
                break;
            }
            case Levels:
                if (!cli::ParseNumber(v, o.levels) || o.levels < 1)
                    return fail(name, "expects a positive whole number" + got);
                break;
            case Frames:
                if (!cli::ParseNumber(v, o.frames) || o.frames < 1)
                    return fail(name, "expects a positive whole number" + got);
                break;
            case Screenshot:
                // The length test demands a character before the extension and keeps size() - 4
                // from wrapping on shorter text. "a.png" passes, ".png" does not, and neither does
                // "a.PNG", because case counts.
                if (v.size() < 5 || v.substr(v.size() - 4) != ".png") return fail(name, "expects a FILE.png" + got);
                o.screenshot = v;
                break;
            case Ads:
                // Set apart from the mode, so an explicit "--ads ready" can be told from the
                // default.
                o.adsGiven = true;
                if (v == "ready") {
                    o.ads = AdsMode::Ready;
                } else if (v == "never") {
                    o.ads = AdsMode::Never;
                } else if (v == "slow") {
                    o.ads = AdsMode::Slow;
                } else {
                    return fail(name, "expects ready, never or slow" + got);
                }
                break;
            case Capture:
                if (v.empty()) return fail(name, "expects a FILE.json");
                o.capture = v;
                break;
            case LevelTables:
                if (v.empty()) return fail(name, "expects a FILE.json");
                o.levelTables = v;
                break;
            case Clock:
                // The parser's nullopt doubles as the sign of a bad value, so a clockMs that is
                // set holds a real instant.
                o.clockMs = ParseUtcTimestamp(v);
                if (!o.clockMs) return fail(name, "expects a UTC time as YYYY-MM-DDTHH:MM:SSZ" + got);
                break;
        }
    }
    // Help and version skip the combination checks, so "--help --headless --bench" still succeeds;
    // a malformed value has already failed in the loop above.
    if (o.help || o.version) return r;
    // Combinations that cannot work are refused before anything runs, rather than played and failed (or
    // ignored) at the end.
    if (o.emptyWindow) {
        // An allow-list: a newly added option is refused beside --empty-window until it is named
        // here. The scan follows Table, not the command line, so "--empty-window --bench --seed 1"
        // complains about --seed.
        for (size_t i = 0; i < std::size(Table); ++i) {
            if (given[i] && i != EmptyWindow && i != Window && i != Frames && i != Verbose) {
                return fail("--empty-window", std::string("cannot go with --") + Table[i].name);
            }
        }
    }
    // Testing the flag rather than given[Headless] makes --soak refuse a screenshot as well.
    if (o.headless && !o.screenshot.empty())
        return fail("--screenshot", "needs a window; it cannot go with --headless");
    if (o.headless && o.bench) return fail("--bench", "measures a window; it cannot go with --headless");
    // Likewise tests the flag, so "--soak --levels 5" needs no separate --autoplay.
    if (!o.autoplay) {
        for (Row needs : {Boosters, Levels, Mode, CheckInvariants}) {
            if (given[needs])
                return fail(std::string("--") + Table[needs].name, "only the built-in player uses it: add --autoplay");
        }
    }
    return r;
}

}  // namespace app
