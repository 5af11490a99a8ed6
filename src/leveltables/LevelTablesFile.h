#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "match/rules/LevelTables.h"

// The one reader of the level tables (assets/level_tables.json, or a designer's copy given with
// --level-tables): the game and tileduel-sim both load them through here. Every entry is checked
// before the rules see it; a bad one is refused with a line naming it, never replaced by a default.
namespace leveltables {

// The largest table the desk lays out (the debug menu's 8 x 5); a table also needs two columns of two.
inline constexpr int DeskColumns = 8;
inline constexpr int DeskRows = 5;
// The tournament has three stages: quarter-final, semi-final, final.
inline constexpr int TournamentStages = 3;

struct Loaded {
    std::optional<rules::LevelTables> Tables;
    // Why the tables were refused: "<file>: <entry>: <what is wrong>".
    std::string Error;
    // Set when the shipped file could not be used and the built-in copy was: why, for the log.
    std::string Warning;
};

// Reads and checks the tables in text; name is the file's name for the error line.
Loaded Parse(std::string_view text, const std::string& name);
Loaded Load(const std::string& path);

// The shipped file: assets/level_tables.json beside the program, in the installed data folder, or
// (for a program run from the build folder) in the source tree. Empty when none is there.
std::string ShippedPath();

// The text of assets/level_tables.json as the program was built.
std::string_view BuiltInText();

// The shipped tables from path (as found by ShippedPath or the engine's assets): a missing or damaged
// installed file is a broken installation, not a designer's copy, so the game plays on by the copy
// built into it and says why in Warning.
Loaded LoadShipped(const std::string& path);

// The shipped tables, read once (a warning goes to stderr): for the tests and benchmarks and anything
// else that is not handed tables.
const rules::LevelTables& Shipped();

}  // namespace leveltables
