/*
 * Turns the JSON text of the level tables into a rules::LevelTables, or into one line naming the
 * first entry refused. Read walks the document from the top through small checking helpers; each
 * throws a Refusal carrying the entry's path, and Parse catches it, so a caller gets complete
 * tables or none. Load adds reading from disk, LoadShipped adds the fallback to the built-in copy,
 * and Shipped keeps the result for the whole run.
 */
#include "leveltables/LevelTablesFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

namespace leveltables {

namespace {

using nlohmann::json;

// A refused entry: the path of the entry (as "variants.A.difficulty.4") and what is wrong with it.
struct Refusal {
    std::string Entry;
    std::string Why;
};

// The root has an empty path, so a top-level entry is shown as "in_force", without a leading dot.
std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

// The value as JSON text for an error line. Text over 40 bytes is cut to 37 plus "...", so a whole
// table put in the wrong place cannot flood the message.
std::string Shown(const json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// Returns a reference into the parsed document, which must outlive it. The callers run Object on
// the same value first, so a failure here means a missing entry and not a wrong type.
const json& Member(const json& object, const std::string& path, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) throw Refusal{Join(path, key), "missing"};
    return *it;
}

// The object at path, with exactly the members it may have: an unknown one is most often a misspelt one.
const json& Object(const json& value, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!value.is_object()) throw Refusal{path.empty() ? "the file" : path, "should be an object {...}"};
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool known = false;
        for (const char* key : allowed) known = known || it.key() == key;
        if (!known) throw Refusal{Join(path, it.key()), "unknown entry"};
    }
    return value;
}

// A JSON integer is accepted too, so 0 and 1 may be written without a decimal point.
float Factor(const json& value, const std::string& path) {
    if (!value.is_number()) throw Refusal{path, "should be a number from 0 to 1, not " + Shown(value)};
    const double v = value.get<double>();
    // Written as a negation so that a NaN would also be refused. The test is made in double before
    // the narrowing: 1.00000001 is refused here, though as a float it would round to exactly 1.
    if (!(v >= 0.0 && v <= 1.0)) throw Refusal{path, "the factor " + Shown(value) + " is outside 0-1"};
    return static_cast<float>(v);
}

// A number written with a decimal point, such as 4.0, is not an integer to the JSON library and is
// refused. Both limits are allowed values.
int Whole(const json& value, const std::string& path, int lo, int hi) {
    if (!value.is_number_integer()) throw Refusal{path, "should be a whole number, not " + Shown(value)};
    const int64_t v = value.get<int64_t>();
    // Compared in 64 bits before the cast: 4294967298 cut down to 32 bits would become 2 and pass
    // as a small valid number.
    if (v < lo || v > hi) {
        throw Refusal{path, Shown(value) + " is outside " + std::to_string(lo) + "-" + std::to_string(hi)};
    }
    return static_cast<int>(v);
}

// [lo, hi], both within [min, max].
rules::Vector2Int Span(const json& value, const std::string& path, int min, int max) {
    if (!value.is_array() || value.size() != 2) throw Refusal{path, "should be [lowest, highest], not " + Shown(value)};
    const rules::Vector2Int span{Whole(value[0], path + "[0]", min, max), Whole(value[1], path + "[1]", min, max)};
    // Equal ends are allowed: [3, 3] fixes the value at 3, while [5, 3] is refused.
    if (span.x > span.y) throw Refusal{path, "the lowest is above the highest"};
    return span;
}

// [columns, rows] of a table the desk can lay out.
rules::Vector2Int Table(const json& value, const std::string& path) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() || !value[1].is_number_integer()) {
        throw Refusal{path, "should be [columns, rows], not " + Shown(value)};
    }
    const int64_t columns = value[0].get<int64_t>();
    const int64_t rows = value[1].get<int64_t>();
    // The sizes stay in 64 bits until both limits have been checked. 8 x 5 is the largest table to
    // pass; [9, 1] breaks both limits and is reported as too large, since this test comes first.
    if (columns > DeskColumns || rows > DeskRows) {
        throw Refusal{path, "the table " + std::to_string(columns) + " x " + std::to_string(rows) +
                                " is larger than the desk (" + std::to_string(DeskColumns) + " x " +
                                std::to_string(DeskRows) + ")"};
    }
    if (columns < 2 || rows < 2) throw Refusal{path, "a table needs at least 2 columns of 2 tiles"};
    return {static_cast<int>(columns), static_cast<int>(rows)};
}

// Reads the key digit by digit: "12" gives 1, then 1 * 10 + 2 = 12. Signs, spaces and decimal
// points are refused because they are not digits.
int LevelKey(const std::string& key, const std::string& path) {
    int level = 0;
    for (const char c : key) {
        // The size is tested before another digit is added, so level is at most 100000 when it is
        // multiplied by 10 and the int cannot overflow however long the key is.
        if (c < '0' || c > '9' || level > 100000) throw Refusal{Join(path, key), "is not a level number"};
        level = level * 10 + (c - '0');
    }
    // "0" fails as below 1 and "07" for its leading zero, so each level has a single spelling.
    if (key.empty() || level < 1 || (key.size() > 1 && key[0] == '0')) {
        throw Refusal{Join(path, key), "is not a level number"};
    }
    return level;
}

// {"level": value, ...} in level order. With contiguous, the levels must run without a gap.
template <class T, class Read>
std::vector<rules::LevelValue<T>> ByLevel(const json& value, const std::string& path, bool contiguous, Read&& read) {
    // An empty object is refused as well, so a table that is returned has at least one level.
    if (!value.is_object() || value.empty()) throw Refusal{path, "should be an object {\"level\": value, ...}"};
    std::vector<rules::LevelValue<T>> table;
    for (auto it = value.begin(); it != value.end(); ++it) {
        // The key is checked before its value, and read gets the path with the level in it, so a
        // bad value is reported as, say, "table_sizes.12".
        table.push_back({LevelKey(it.key(), path), read(it.value(), Join(path, it.key()))});
    }
    // The JSON object yields its keys in text order, where "10" comes before "2"; the gap check
    // below compares neighbours and needs them in number order.
    std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.Level < b.Level; });
    for (size_t i = 1; i < table.size(); ++i) {
        if (table[i].Level == table[i - 1].Level) {
            throw Refusal{Join(path, std::to_string(table[i].Level)), "is given twice"};
        }
        // Levels 1, 2, 4 stop at 4, because the one before it is 2, and level 3 is reported
        // missing. The first level need not be 1, and only the first gap is named.
        if (contiguous && table[i].Level != table[i - 1].Level + 1) {
            throw Refusal{Join(path, std::to_string(table[i - 1].Level + 1)),
                          "level " + std::to_string(table[i - 1].Level + 1) + " is missing (the levels run from " +
                              std::to_string(table.front().Level) + " to " + std::to_string(table.back().Level) + ")"};
        }
    }
    return table;
}

// difficulty and fair_levels are required. table_sizes and hard_chance may be left out, and the
// variant then keeps the values it was constructed with.
rules::LevelTables::Variant ReadVariant(const json& value, const std::string& path) {
    Object(value, path, {"difficulty", "fair_levels", "table_sizes", "hard_chance"});
    rules::LevelTables::Variant variant;
    // The difficulty table must run without a gap, unlike the table sizes, which may name just
    // some levels.
    variant.Difficulty = ByLevel<float>(Member(value, path, "difficulty"), Join(path, "difficulty"), true, Factor);
    const std::string fairPath = Join(path, "fair_levels");
    const json& fair = Object(Member(value, path, "fair_levels"), fairPath, {"from", "every"});
    variant.FairFrom = Whole(Member(fair, fairPath, "from"), Join(fairPath, "from"), 1, 100000);
    variant.FairEvery = Whole(Member(fair, fairPath, "every"), Join(fairPath, "every"), 1, 100000);
    if (value.contains("table_sizes")) {
        variant.TableSizes = ByLevel<rules::Vector2Int>(value["table_sizes"], Join(path, "table_sizes"), false, Table);
    }
    if (value.contains("hard_chance")) {
        const std::string hardPath = Join(path, "hard_chance");
        // The group is optional but not its parts: once hard_chance is given, both from and floor
        // must be there.
        const json& hard = Object(value["hard_chance"], hardPath, {"from", "floor"});
        variant.HardChanceFrom = Whole(Member(hard, hardPath, "from"), Join(hardPath, "from"), 1, 100000);
        variant.HardChanceFloor = Factor(Member(hard, hardPath, "floor"), Join(hardPath, "floor"));
    }
    return variant;
}

// Stops at the first entry that fails, so a file with several mistakes reports them one per run.
// "about" is accepted but not read, which leaves room for a note in the file.
rules::LevelTables Read(const json& root) {
    Object(root, "", {"about", "in_force", "drawn_difficulty", "drawn_table", "table_sizes", "tournament", "variants"});
    rules::LevelTables tables;

    const json& inForce = Member(root, "", "in_force");
    if (!inForce.is_string() || (inForce != "default" && inForce != "A" && inForce != "B" && inForce != "C")) {
        throw Refusal{"in_force", "should be \"default\", \"A\", \"B\" or \"C\", not " + Shown(inForce)};
    }
    tables.InForce = inForce.get<std::string>();

    const json& drawn = Object(Member(root, "", "drawn_difficulty"), "drawn_difficulty", {"chance", "min", "max"});
    tables.DrawnChance = Factor(Member(drawn, "drawn_difficulty", "chance"), "drawn_difficulty.chance");
    tables.DrawnMin = Factor(Member(drawn, "drawn_difficulty", "min"), "drawn_difficulty.min");
    tables.DrawnMax = Factor(Member(drawn, "drawn_difficulty", "max"), "drawn_difficulty.max");
    if (tables.DrawnMin > tables.DrawnMax) throw Refusal{"drawn_difficulty", "min is above max"};

    const json& table = Object(Member(root, "", "drawn_table"), "drawn_table", {"columns", "fair_columns", "rows"});
    tables.DrawnColumns = Span(Member(table, "drawn_table", "columns"), "drawn_table.columns", 2, DeskColumns);
    tables.FairColumns = Span(Member(table, "drawn_table", "fair_columns"), "drawn_table.fair_columns", 2, DeskColumns);
    tables.DrawnRows = Span(Member(table, "drawn_table", "rows"), "drawn_table.rows", 2, DeskRows);

    tables.TableSizes = ByLevel<rules::Vector2Int>(Member(root, "", "table_sizes"), "table_sizes", false, Table);

    const json& tournament = Object(Member(root, "", "tournament"), "tournament", {"stages", "table"});
    const json& stages = Member(tournament, "tournament", "stages");
    if (!stages.is_array() || stages.size() != TournamentStages) {
        throw Refusal{"tournament.stages", "should list the " + std::to_string(TournamentStages) +
                                               " stages (quarter-final, semi-final, final)"};
    }
    for (size_t i = 0; i < stages.size(); ++i) {
        const std::string stagePath = "tournament.stages[" + std::to_string(i) + "]";
        // The position in the list decides which stage a difficulty belongs to. "stage" is allowed
        // as a label but is neither required nor read.
        const json& stage = Object(stages[i], stagePath, {"stage", "difficulty"});
        tables.StageDifficulty.push_back(Factor(Member(stage, stagePath, "difficulty"), stagePath + ".difficulty"));
    }
    tables.TournamentTableSize = Table(Member(tournament, "tournament", "table"), "tournament.table");

    // All four variants must be present and valid, whichever one in_force names.
    const json& variants = Object(Member(root, "", "variants"), "variants", {"default", "A", "B", "C"});
    tables.Default = ReadVariant(Member(variants, "variants", "default"), "variants.default");
    tables.A = ReadVariant(Member(variants, "variants", "A"), "variants.A");
    tables.B = ReadVariant(Member(variants, "variants", "B"), "variants.B");
    tables.C = ReadVariant(Member(variants, "variants", "C"), "variants.C");
    return tables;
}

}  // namespace

Loaded Parse(std::string_view text, const std::string& name) {
    Loaded loaded;
    // The last argument turns the parser's exceptions off: malformed text comes back as a
    // discarded value, tested next.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        loaded.Error = name + ": not a JSON file";
        return loaded;
    }
    try {
        // Tables is assigned only after Read returns, so a refusal part-way leaves it empty.
        loaded.Tables = Read(root);
    } catch (const Refusal& refusal) {
        // Gives, for example, "tables.json: variants.A.fair_levels.every: missing".
        loaded.Error = name + ": " + refusal.Entry + ": " + refusal.Why;
    }
    return loaded;
}

// An empty file is not a read error here: its empty text goes to Parse, which refuses it as not
// JSON.
Loaded Load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {std::nullopt, path + ": cannot be read"};
    std::stringstream text;
    text << file.rdbuf();
    return Parse(text.str(), path);
}

std::string ShippedPath() {
#ifndef TILEDUEL_ASSETS_FROM_BIN
// Relative to the program's own folder, unless the build defines another: from /usr/bin it leads
// to /usr/share/tileduel/assets.
#define TILEDUEL_ASSETS_FROM_BIN "../share/tileduel/assets"
#endif
    namespace fs = std::filesystem;
    std::error_code ec;
    // Linux's link to the running program, so the search does not depend on the current directory.
    // If it cannot be read, ec is set, no folder is tried and the result is empty.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> folders;
    if (!ec) {
        folders = {exe.parent_path() / "assets", (exe.parent_path() / TILEDUEL_ASSETS_FROM_BIN).lexically_normal()};
    }
#if defined(TILEDUEL_SOURCE_ASSETS) && defined(TILEDUEL_BUILD_DIR)
    // A starts-with test. The added "/" keeps a build folder "/x/build" from matching a program in
    // "/x/build2".
    if (!ec && exe.string().rfind(std::string(TILEDUEL_BUILD_DIR) + "/", 0) == 0)
        folders.emplace_back(TILEDUEL_SOURCE_ASSETS);
#endif
    // The first folder holding the file wins, so a copy beside the program hides an installed one.
    for (const fs::path& folder : folders) {
        const fs::path file = folder / "level_tables.json";
        if (fs::is_regular_file(file, ec)) return file.string();
    }
    return {};
}

Loaded LoadShipped(const std::string& path) {
    Loaded loaded = path.empty() ? Loaded{std::nullopt, "level_tables.json: not found among the assets"} : Load(path);
    if (loaded.Tables) return loaded;
    // Kept aside because the next line overwrites loaded along with its Error.
    const std::string why = loaded.Error;
    loaded = Parse(BuiltInText(), "the built-in level_tables.json");
    // Warning is set only when the built-in copy was accepted; otherwise Tables stays empty and
    // Error speaks of the built-in text.
    if (loaded.Tables) loaded.Warning = why + "; playing by the level tables built into the program";
    return loaded;
}

const rules::LevelTables& Shipped() {
    // A function-local static: the first call does the loading, even with several threads calling,
    // and the returned reference stays valid afterwards.
    static const rules::LevelTables tables = [] {
        const Loaded loaded = LoadShipped(ShippedPath());
        if (!loaded.Warning.empty()) std::fprintf(stderr, "level tables: %s\n", loaded.Warning.c_str());
        // The built-in copy is the shipped file as built; a test checks that it is accepted.
        return loaded.Tables.value_or(rules::LevelTables{});
    }();
    return tables;
}

}  // namespace leveltables
