#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class AdsMode { Ready, Never, Slow };
// Which levels the built-in player plays: regular levels, or every level type the game has in turn.
enum class PlayMode { Default, Mixed, SortColors, Coins };

// The command line of tileduel.
struct Options {
    std::string dataDir;
    std::optional<uint64_t> seed;
    int windowWidth = 540;
    int windowHeight = 960;
    bool headless = false;
    bool autoplay = false;
    // The built-in player presses boosters too (with --autoplay only).
    bool boosters = false;
    int levels = 0;
    int64_t frames = 0;
    std::string screenshot;
    AdsMode ads = AdsMode::Ready;
    bool adsGiven = false;  // --ads was on the command line
    std::string capture;
    // A designer's copy of the level tables; empty: the shipped assets/level_tables.json.
    std::string levelTables;
    std::optional<int64_t> clockMs;
    bool bench = false;
    // Only an empty window with the game's GL context and multisampling: the floor --bench compares with.
    bool emptyWindow = false;
    PlayMode mode = PlayMode::Default;
    // The built-in player checks the table and the store as it plays (--check-invariants, --soak).
    bool checkInvariants = false;
    bool help = false;
    bool version = false;
    // Information lines on stderr too (otherwise stderr gets warnings and errors; the log file keeps all).
    bool verbose = false;
    // The developer keys and menu act.
    bool developer = false;
};

struct ParseResult {
    Options options;
    std::string error;  // one line naming the option; empty when the command line is good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();
// The line --version prints.
std::string VersionText();
// The data directory used when --data-dir is not given: $XDG_DATA_HOME/tileduel or ~/.local/share/tileduel.
std::string DefaultDataDir();
// Parses "YYYY-MM-DDTHH:MM:SSZ" (years 1970 to 2100) to milliseconds since 1970 UTC.
std::optional<int64_t> ParseUtcTimestamp(const std::string& text);

}  // namespace app
