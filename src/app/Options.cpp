/*
 * Turns the command line into an Options value, and supplies the help text, the fallback data
 * directory and the UTC timestamp parser. ParseOptions walks the arguments once from left to
 * right, checks each value as it is read, and stops at the first problem with a one-line error.
 * Rules that involve two options wait until the walk is over, so the order of the arguments does
 * not matter to them.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <ctime>

namespace app {

namespace {
// Accepts a text only if the whole of it is a number that fits T: "12" passes, while "12a", " 12",
// "+12" and an empty text fail. On failure out may already have changed, since "12a" stores 12
// before the end check refuses it, so callers must go by the result.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

// The defaults quoted here, such as 540x960 and ready, are plain text repeated from the Options
// struct; a change there has to be made here too.
std::string UsageText() {
    return "usage: tileduel [OPTION]...\n"
           "Tile Duel: push your tiles into your columns before the computer finishes its own.\n"
           "\n"
           "  --data-dir DIR        where progress, purchases, analytics and the log live\n"
           "                        (default $XDG_DATA_HOME/tileduel, else ~/.local/share/tileduel)\n"
           "  --seed N              seed every random draw, so a run can be repeated\n"
           "  --window WxH          window size in screen pixels (default 540x960, portrait)\n"
           "  --headless            run without a window or sound, at fixed 1/60 s steps, as fast as possible\n"
           "  --autoplay            a built-in player plays, tapping where a person would\n"
           "  --boosters            with --autoplay: the built-in player presses boosters too\n"
           "  --levels N            with --autoplay: stop after N regular levels, one JSON line each on stdout\n"
           "  --frames N            stop after N frames\n"
           "  --screenshot FILE.png write the last drawn frame as a PNG when the run ends (needs a window)\n"
           "  --ads ready|never|slow  how the local advert provider answers (default ready)\n"
           "  --capture FILE.json   the capture configuration for promotional footage\n"
           "  --clock YYYY-MM-DDTHH:MM:SSZ  start the game's wall clock at this UTC time\n"
           "  --bench               no frame limiter; print frame, start-up and memory figures at the end, beside\n"
           "                        those of an empty window measured in the same run\n"
           "  --empty-window        open only an empty window with the game's OpenGL context and multisampling\n"
           "                        and print its start-up and memory figures (the floor --bench compares with)\n"
           "  --mode default|mixed|sortcolors|coins  the built-in player's levels: regular ones, every type in\n"
           "                        turn, sort-colors levels or coin levels\n"
           "  --check-invariants    the built-in player checks the table's invariants after every push\n"
           "  --soak                headless autoplay that checks invariants after every push and fails on a break\n"
           "                        or a stall (same as --headless --autoplay --check-invariants)\n"
           "  --verbose             information lines on stderr too (the log file always keeps them)\n"
           "  --help                show this help and exit\n";
}

// A variable that is set but empty counts as unset; otherwise XDG_DATA_HOME="" would give
// "/tileduel" at the file system root. With neither variable usable, the result is relative to the
// working directory. The path is only composed here, not created.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tileduel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tileduel";
    return "./tileduel-data";
}

std::optional<int64_t> ParseUtcTimestamp(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // Seven conversions means six numbers plus the final character, which must be Z. The length of
    // 20 refuses shortened fields such as a one-digit month, and anything after the Z.
    if (text.size() != 20 || std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 7 ||
        tail != 'Z') {
        return std::nullopt;
    }
    if (y < 1970 || y > 2100 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    // tm counts years from 1900 and months from 0, so 2026-03-05 becomes 126, 2 and 5.
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC, where mktime would apply the local time zone. It also
    // normalizes impossible dates: 2026-02-31 becomes 3 March, and the day read back, 3, no longer
    // matches 31.
    const time_t t = timegm(&tm);
    std::tm back{};
    gmtime_r(&t, &back);
    if (back.tm_mday != d) return std::nullopt;  // 2026-02-31 and the like
    // Widened before the multiplication, so the milliseconds are computed in 64 bits even where
    // time_t is narrower.
    return static_cast<int64_t>(t) * 1000;
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of r with the error set. Options read before the failure stay filled in, so
    // callers have to check error before using them.
    auto fail = [&](const std::string& option, const std::string& why) {
        r.error = "tileduel: " + option + ": " + why;
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the option's own element, so it still names the option in error messages after
        // value() has moved i forward.
        const std::string& a = args[i];
        // Consumes the next argument as the option's value by advancing i, so the loop does not
        // read it again as an option. It returns false, leaving out untouched, when the option is
        // the last argument. What follows is taken as it stands, even if it begins with dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a later bad argument still produces an error.
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--boosters") {
            o.boosters = true;
        } else if (a == "--bench") {
            o.bench = true;
        } else if (a == "--empty-window") {
            o.emptyWindow = true;
        } else if (a == "--check-invariants") {
            o.checkInvariants = true;
        } else if (a == "--soak") {
            // Shorthand for three switches; setting autoplay here also satisfies the
            // --check-invariants rule after the loop.
            o.headless = o.autoplay = o.checkInvariants = true;
        } else if (a == "--mode") {
            if (!value(v)) return fail(a, "expects default, mixed, sortcolors or coins");
            if (v == "default") {
                o.mode = PlayMode::Default;
            } else if (v == "mixed") {
                o.mode = PlayMode::Mixed;
            } else if (v == "sortcolors") {
                o.mode = PlayMode::SortColors;
            } else if (v == "coins") {
                o.mode = PlayMode::Coins;
            } else {
                return fail(a, "expects default, mixed, sortcolors or coins, got '" + v + "'");
            }
        } else if (a == "--verbose" || a == "-v") {
            o.verbose = true;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail(a, "expects a directory");
            o.dataDir = v;
        } else if (a == "--seed") {
            uint64_t seed = 0;
            if (!value(v) || !ParseNumber(v, seed)) return fail(a, "expects a whole number, got '" + v + "'");
            o.seed = seed;
        } else if (a == "--window") {
            // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" fails because
            // "960x2" is not a number. A missing value yields npos too, and the condition below
            // tests that first, before x is used to cut the text.
            const size_t x = (value(v) ? v.find('x') : std::string::npos);
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 8192 || h > 8192) {
                return fail(a, "expects WIDTHxHEIGHT between 64 and 8192, got '" + v + "'");
            }
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--levels") {
            if (!value(v) || !ParseNumber(v, o.levels) || o.levels < 1) {
                return fail(a, "expects a positive whole number, got '" + v + "'");
            }
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 1) {
                return fail(a, "expects a positive whole number, got '" + v + "'");
            }
        } else if (a == "--screenshot") {
            // Five characters is the shortest name with something before the extension, as in
            // "a.png"; ".png" alone is refused.
            if (!value(v) || v.size() < 5 || v.substr(v.size() - 4) != ".png") return fail(a, "expects a FILE.png");
            o.screenshot = v;
        } else if (a == "--ads") {
            if (!value(v)) return fail(a, "expects ready, never or slow");
            // Recorded apart from the mode, because an explicit "ready" would otherwise look the
            // same as the default.
            o.adsGiven = true;
            if (v == "ready") {
                o.ads = AdsMode::Ready;
            } else if (v == "never") {
                o.ads = AdsMode::Never;
            } else if (v == "slow") {
                o.ads = AdsMode::Slow;
            } else {
                return fail(a, "expects ready, never or slow, got '" + v + "'");
            }
        } else if (a == "--capture") {
            if (!value(v) || v.empty()) return fail(a, "expects a FILE.json");
            o.capture = v;
        } else if (a == "--clock") {
            if (!value(v)) return fail(a, "expects YYYY-MM-DDTHH:MM:SSZ");
            o.clockMs = ParseUtcTimestamp(v);
            // Tests whether a time is present, not its value, so 1970-01-01T00:00:00Z is accepted
            // although it parses to 0.
            if (!o.clockMs) return fail(a, "expects YYYY-MM-DDTHH:MM:SSZ, got '" + v + "'");
        } else {
            return fail(a, "unknown option (see --help)");
        }
    }
    // Headless runs draw nothing: refusing now beats playing the whole run and failing at the end.
    if (o.headless && !o.screenshot.empty()) return fail("--screenshot", "needs a window; it cannot go with --headless");
    // Checked after the loop so that --boosters may come before --autoplay, or go with --soak,
    // which turns autoplay on.
    if (o.boosters && !o.autoplay) return fail("--boosters", "only the built-in player presses boosters: add --autoplay");
    if (o.checkInvariants && !o.autoplay) return fail("--check-invariants", "needs --autoplay");
    return r;
}

}  // namespace app
