/*
 * Checks how a command line becomes either a set of options or a one-line error. Most cases are
 * table rows whose text Words turns into the argument list for ParseOptions; an empty error means
 * the line was accepted. Accepted lines are compared option by option, refused ones by how their
 * message starts. The last test passes its arguments directly, so that very long values and
 * control characters reach the parser as single words.
 */
#include <gtest/gtest.h>

#include "../cli/Words.h"
#include "app/Options.h"

namespace app {
namespace {

using clitest::Words;

TEST(OptionsTest, GoodCommandLines) {
    struct Row {
        const char* line;
        // Each row states all six values, so options its line leaves out are checked for their
        // defaults too.
        bool autoplay, headless;
        int levels;
        int64_t frames;
        PlayMode mode;
        std::string dataDir;
    };
    // Some rows pin less obvious rules: --soak turns on both autoplay and headless, a closing "--"
    // with nothing after it is accepted, and only the first '=' separates a name from its value,
    // so "/tmp/a=b" survives whole.
    const Row rows[] = {
        {"", false, false, 0, 0, PlayMode::Default, ""},
        {"--headless --frames 5", false, true, 0, 5, PlayMode::Default, ""},
        {"--headless --autoplay --levels 3", true, true, 3, 0, PlayMode::Default, ""},
        {"--headless --autoplay --levels=3 --mode=coins", true, true, 3, 0, PlayMode::Coins, ""},
        {"--autoplay --mode mixed --data-dir=/tmp/a=b", true, false, 0, 0, PlayMode::Mixed, "/tmp/a=b"},
        // Unambiguous abbreviations are getopt_long's; a later value replaces an earlier one.
        {"--head --autop --levels 2 --levels 4", true, true, 4, 0, PlayMode::Default, ""},
        {"--soak --levels 2 --mode sortcolors --", true, true, 2, 0, PlayMode::SortColors, ""},
        {"--frames 9 -v --data-dir d", false, false, 0, 9, PlayMode::Default, "d"},
    };
    for (const Row& row : rows) {
        const ParseResult r = ParseOptions(Words(row.line));
        // A refused line ends the test here, so the options of a failed parse are never compared.
        ASSERT_EQ(r.error, "") << row.line;
        EXPECT_EQ(r.options.autoplay, row.autoplay) << row.line;
        EXPECT_EQ(r.options.headless, row.headless) << row.line;
        EXPECT_EQ(r.options.levels, row.levels) << row.line;
        EXPECT_EQ(r.options.frames, row.frames) << row.line;
        EXPECT_EQ(r.options.mode, row.mode) << row.line;
        EXPECT_EQ(r.options.dataDir, row.dataDir) << row.line;
    }
    const ParseResult window = ParseOptions(Words("--window=270x480 --seed=7 --clock=2040-03-01T10:00:00Z"));
    ASSERT_EQ(window.error, "");
    EXPECT_EQ(window.options.windowWidth, 270);
    EXPECT_EQ(window.options.windowHeight, 480);
    EXPECT_EQ(window.options.seed, 7u);
    // 2040-03-01 is 25627 days after 1970-01-01; times 86400, plus 36000 for ten o'clock, that
    // gives 2214208800 seconds. This is already past the signed 32-bit range, and the int64_t
    // keeps the milliseconds in 64 bits.
    EXPECT_EQ(window.options.clockMs, int64_t{2214208800} * 1000);
    EXPECT_TRUE(ParseOptions(Words("--version")).options.version);
    EXPECT_TRUE(ParseOptions(Words("-h")).options.help);
    // --help and --version answer whatever else the line holds, once every word is a known option.
    EXPECT_EQ(ParseOptions(Words("--levels 3 --help")).error, "");
    // An empty window goes with a size, a frame limit and --verbose; the next test lists what it
    // refuses.
    EXPECT_TRUE(ParseOptions(Words("--empty-window --window 270x480 --frames 3 --verbose")).options.emptyWindow);
}

TEST(OptionsTest, BadCommandLinesNameTheOptionInOneLine) {
    struct Row {
        const char* line;
        const char* error;  // how the line starts
    };
    // A row with a short prefix pins only which option is blamed, not the reason. Several bad
    // dates, such as "2026-1-01T00:00:00ZZ" and "+026-01-01T00:00:00Z", have the same 20
    // characters as a good one, so a length check alone would let them through. The date split by
    // a space arrives as two words, and the second is reported as a stray argument.
    const Row rows[] = {
        {"--bogus", "tileduel: --bogus: unknown option"},
        {"--bogus=1", "tileduel: --bogus: unknown option"},
        {"-x", "tileduel: '-x': unknown option"},
        {"stray", "tileduel: 'stray': unexpected argument"},
        {"--headless -- stray", "tileduel: 'stray': unexpected argument"},
        {"--headless=yes", "tileduel: --headless: takes no value"},
        {"--seed", "tileduel: --seed: expects N"},
        {"--seed -1", "tileduel: --seed: expects a whole number, got '-1'"},
        {"--a", "tileduel: --a: ambiguous, it could be --autoplay, --ads"},
        {"--window 63x100", "tileduel: --window:"},
        {"--window 100x", "tileduel: --window:"},
        {"--frames 0", "tileduel: --frames:"},
        {"--screenshot=shot.jpg", "tileduel: --screenshot:"},
        {"--ads=often", "tileduel: --ads: expects ready, never or slow, got 'often'"},
        {"--data-dir=", "tileduel: --data-dir: expects a directory"},
        // Options of the built-in player without it.
        {"--headless --levels 3", "tileduel: --levels: only the built-in player uses it: add --autoplay"},
        {"--mode coins", "tileduel: --mode: only the built-in player uses it"},
        {"--check-invariants", "tileduel: --check-invariants: only the built-in player uses it"},
        {"--boosters --headless", "tileduel: --boosters: only the built-in player uses it"},
        {"--autoplay --mode duel", "tileduel: --mode: expects default, mixed, sortcolors or coins, got 'duel'"},
        // Combinations that cannot work.
        {"--empty-window --headless", "tileduel: --empty-window: cannot go with --headless"},
        {"--empty-window --autoplay", "tileduel: --empty-window: cannot go with --autoplay"},
        {"--bench --empty-window", "tileduel: --empty-window: cannot go with --bench"},
        {"--headless --screenshot a.png", "tileduel: --screenshot: needs a window"},
        {"--headless --bench", "tileduel: --bench: measures a window"},
        // Dates field by field.
        {"--clock 2026-01-02T05:-1:00Z", "tileduel: --clock: expects a UTC time"},
        {"--clock 2026-1-01T00:00:00ZZ", "tileduel: --clock:"},
        {"--clock 2026-01-01T00:00:00", "tileduel: --clock:"},
        {"--clock 2026-01-01 00:00:00Z", "tileduel: '00:00:00Z': unexpected argument"},
        {"--clock 2026-02-29T00:00:00Z", "tileduel: --clock:"},
        {"--clock 2026-04-31T00:00:00Z", "tileduel: --clock:"},
        {"--clock 2026-01-01T24:00:00Z", "tileduel: --clock:"},
        {"--clock 2026-01-01T00:60:00Z", "tileduel: --clock:"},
        {"--clock 2026-01-01T00:00:60Z", "tileduel: --clock:"},
        {"--clock 1969-12-31T23:59:59Z", "tileduel: --clock:"},
        {"--clock 2101-01-01T00:00:00Z", "tileduel: --clock:"},
        {"--clock +026-01-01T00:00:00Z", "tileduel: --clock:"},
        {"--clock 2026-00-10T00:00:00Z", "tileduel: --clock:"},
        {"--clock 2026-01-00T00:00:00Z", "tileduel: --clock:"},
    };
    for (const Row& row : rows) {
        const ParseResult r = ParseOptions(Words(row.line));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A line wrongly accepted has an empty error and fails as well, and EXPECT lets the
        // remaining rows run.
        EXPECT_EQ(r.error.rfind(row.error, 0), 0u) << row.line << " -> " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << row.line;
    }
    // 2024 is a leap year, so 29 February passes here while the same day in 2026 is refused above.
    EXPECT_TRUE(ParseUtcTimestamp("2024-02-29T23:59:59Z").has_value());
    // The last accepted second, one before the refused 2101-01-01. The value also depends on 2100
    // not being a leap year; counting a 29 February would add 86400 seconds.
    EXPECT_EQ(ParseUtcTimestamp("2100-12-31T23:59:59Z"), int64_t{4133980799} * 1000);
}

// A value is echoed cut to 80 characters with its control characters escaped, never whole or raw.
TEST(OptionsTest, ValuesInErrorsAreCutAndEscaped) {
    // 120 * 1024 is 122880 digits; the "x" added below makes the value no number and brings the
    // size in the message to 122881 bytes.
    const std::string huge(120 * 1024, '7');
    const ParseResult big = ParseOptions({"--seed", huge + "x"});
    EXPECT_EQ(big.error,
              "tileduel: --seed: expects a whole number, got '" + std::string(80, '7') + "...' (122881 bytes)");
    const ParseResult control = ParseOptions({"--ads", "re\x1b[2Jady\n"});
    // The doubled backslashes stand for literal text: the message must spell the escape out as
    // four visible characters, with upper-case hex digits.
    EXPECT_EQ(control.error, "tileduel: --ads: expects ready, never or slow, got 're\\x1B[2Jady\\x0A'");
    // An unknown option's name is echoed too, so it needs the same treatment. The letters are
    // appended separately because 'a' is a hex digit and would be read as part of \x07 inside the
    // literal.
    const ParseResult unknown = ParseOptions({"--\x1b]0;x\x07" + std::string(200, 'a')});
    EXPECT_LT(unknown.error.size(), 160u) << unknown.error;
    EXPECT_EQ(unknown.error.find('\x1b'), std::string::npos);
    // A cut never splits a UTF-8 character.
    std::string euros;
    // Each euro sign takes three bytes, so 26 of them fill 78 bytes and a 27th would end at byte
    // 81. The cut must therefore fall back to 78.
    for (int i = 0; i < 60; ++i) euros += "\xe2\x82\xac";
    const ParseResult utf8 = ParseOptions({"--ads", euros});
    const std::string shown = utf8.error.substr(utf8.error.find('\'') + 1);
    // If the value was not cut, find returns npos and the whole rest of the message is compared,
    // which fails.
    EXPECT_EQ(shown.substr(0, shown.find("...")), euros.substr(0, 78)) << utf8.error;
    std::string accents;
    for (int i = 0; i < 41; ++i) accents += "\xc3\xa9";  // the 80th byte ends a whole character
    const ParseResult whole = ParseOptions({"--ads", accents});
    const std::string kept = whole.error.substr(whole.error.find('\'') + 1);
    // 41 accents are 82 bytes, just enough to force a cut. Byte 80 ends the fortieth character, so
    // all 80 bytes must stay; dropping one more character would leave 78.
    EXPECT_EQ(kept.substr(0, kept.find("...")), accents.substr(0, 80)) << whole.error;
}

}  // namespace
}  // namespace app
