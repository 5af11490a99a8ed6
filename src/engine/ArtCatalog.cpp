/*
 * Turns a JSON art table into checked, ready-to-use picture data, or falls back to a table
 * generated in code. LoadFromFile reads the text and hands it to LoadFromText, which runs
 * ParseTable over the parsed JSON; the helpers below it copy values out and throw at the first
 * fault, naming the path of the bad value. LoadFromText catches that, logs one line and calls
 * UseBuiltIn, so content_ holds either a fully checked table or the built-in one. The lookups read
 * content_ without copying, so the pointers and views they give out last only until the next load
 * or UseBuiltIn.
 */
#include "engine/ArtCatalog.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Position decides the tile set id, which is the index plus 1: "Animal" is set 1 and "Zodiac" is
// set 24. Reordering the names would give the built-in table other ids.
constexpr std::array<std::string_view, ArtCatalog::kRegularSetCount> kFamilyNames = {
    "Animal", "Fruit",  "Ball", "Face",       "Food",    "Car",        "Clothes",   "Dessert",
    "Drink",  "Flower", "Hand", "Instrument", "Shoes",   "Stationery", "Vegetable", "Bag",
    "Bird",   "Dog",    "Fish", "Gun",        "Origami", "Profession", "Weapons",   "Zodiac"};

// A fault in the table, with the path of the offending value.
struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being [[noreturn]] lets callers use a value straight after their check, with no else branch. The
// text ends up in the log line of LoadFromText, for example "sets[3].name: empty".
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw TableError(where + ": " + what); }

// The result refers into the parsed document, which outlives ParseTable's call; whatever goes into
// the table is copied out of it. A key holding JSON null counts as present and is left to the
// caller's type check.
const json& Member(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) Fail(where, std::string("missing \"") + key + "\"");
    return *it;
}

const json& ArrayMember(const json& object, const char* key, const std::string& where) {
    const json& value = Member(object, key, where);
    if (!value.is_array()) Fail(where + "." + key, "not a list");
    return value;
}

std::string StringValue(const json& value, const std::string& where) {
    if (!value.is_string()) Fail(where, "not a text");
    return value.get<std::string>();
}

// Never returns an empty sequence, because ParseCodepoints rejects text without a codepoint.
// ParseSet can therefore read an empty Icon as "none given".
Codepoints EmojiValue(const json& value, const std::string& where) {
    const std::string text = StringValue(value, where);
    auto parsed = ArtCatalog::ParseCodepoints(text);
    if (!parsed) Fail(where, "bad codepoints \"" + text + "\"");
    return *parsed;
}

// Shared by regular and capture sets; `capture` lifts the minimum number of pictures and the need
// for an icon.
ArtTileSet ParseSet(const json& value, const std::string& where, bool capture) {
    if (!value.is_object()) Fail(where, "not an object");
    ArtTileSet set;
    set.Name = StringValue(Member(value, "name", where), where + ".name");
    if (set.Name.empty()) Fail(where + ".name", "empty");
    const json& pictures = ArrayMember(value, "pictures", where);
    std::set<Codepoints> seen;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const std::string at = where + ".pictures[" + std::to_string(i) + "]";
        Codepoints picture = EmojiValue(pictures[i], at);
        // Compares parsed codepoints, not spellings, so "1F436" and "U+1f436" in one set count as
        // a repeat. The same picture may still appear in two different sets, since `seen` is local
        // to this call.
        if (!seen.insert(picture).second) Fail(at, "repeats " + ArtCatalog::FormatCodepoints(picture));
        set.Textures.push_back(std::move(picture));
    }
    // A capture set may start empty: the capture configuration fills it.
    if (!capture && set.Textures.size() < static_cast<size_t>(ArtCatalog::kMinPictures)) {
        Fail(where + ".pictures", "needs at least " + std::to_string(ArtCatalog::kMinPictures) + " pictures");
    }
    // An explicit icon wins and need not be one of the set's pictures; without one the first
    // picture stands in. A capture set with neither keeps an empty Icon.
    auto icon = value.find("icon");
    if (icon != value.end()) {
        set.Icon = EmojiValue(*icon, where + ".icon");
    } else if (!set.Textures.empty()) {
        set.Icon = set.Textures.front();
    }
    if (set.Icon.empty() && !capture) Fail(where, "missing \"icon\"");
    return set;
}

std::vector<ArtEntry> ParseEntries(const json& list, const std::string& where) {
    std::vector<ArtEntry> entries;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (!list[i].is_object()) Fail(at, "not an object");
        ArtEntry entry;
        entry.name = StringValue(Member(list[i], "name", at), at + ".name");
        entry.emoji = EmojiValue(Member(list[i], "emoji", at), at + ".emoji");
        entries.push_back(std::move(entry));
    }
    return entries;
}

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Maps each letter to its regional indicator by its distance from 'A'. "US" has distances 20 and
// 18, giving U+1F1FA U+1F1F8. Needs at least two characters, both in 'A' to 'Z', as in the list
// BuiltInTable passes.
Codepoints FlagOf(std::string_view country) {
    return {static_cast<char32_t>(0x1F1E6 + (country[0] - 'A')), static_cast<char32_t>(0x1F1E6 + (country[1] - 'A'))};
}

using Table = ArtCatalog::Content;

// Builds a separate Table and returns it only when each section has passed, so a fault halfway
// through leaves the catalog's current content alone. Keys it doesn't look up are ignored.
Table ParseTable(const json& root) {
    if (!root.is_object()) Fail("table", "not an object");
    Table table;

    const json& sets = ArrayMember(root, "sets", "table");
    if (sets.size() != static_cast<size_t>(ArtCatalog::kRegularSetCount)) {
        Fail("sets", "needs exactly " + std::to_string(ArtCatalog::kRegularSetCount) + " tile sets, has " +
                         std::to_string(sets.size()));
    }
    for (size_t i = 0; i < sets.size(); ++i)
        table.sets.push_back(ParseSet(sets[i], "sets[" + std::to_string(i) + "]", false));

    const json& captures = ArrayMember(root, "capture_sets", "table");
    // The count has to be checked before the loop, which indexes kCaptureSetNames with the same i.
    // Names must also match in order, because FindSet derives the ids from the position alone.
    if (captures.size() != ArtCatalog::kCaptureSetNames.size()) Fail("capture_sets", "needs exactly 3 sets");
    for (size_t i = 0; i < captures.size(); ++i) {
        const std::string at = "capture_sets[" + std::to_string(i) + "]";
        ArtTileSet set = ParseSet(captures[i], at, true);
        if (set.Name != ArtCatalog::kCaptureSetNames[i]) {
            Fail(at + ".name", "must be \"" + std::string(ArtCatalog::kCaptureSetNames[i]) + "\"");
        }
        table.captureSets.push_back(std::move(set));
    }

    table.flags = ParseEntries(ArrayMember(root, "flags", "table"), "flags");
    if (table.flags.empty()) Fail("flags", "empty");
    for (size_t i = 0; i < table.flags.size(); ++i) {
        const Codepoints& flag = table.flags[i].emoji;
        if (flag.size() != 2 || !IsRegionalIndicator(flag[0]) || !IsRegionalIndicator(flag[1])) {
            Fail("flags[" + std::to_string(i) + "]", "not a country flag (two regional indicators)");
        }
    }

    table.opponentModels = ParseEntries(ArrayMember(root, "opponent_models", "table"), "opponent_models");
    if (table.opponentModels.size() != static_cast<size_t>(ArtCatalog::kOpponentModelCount)) {
        Fail("opponent_models", "needs exactly " + std::to_string(ArtCatalog::kOpponentModelCount) + " entries");
    }

    table.voxelPictures = ParseEntries(ArrayMember(root, "voxel_pictures", "table"), "voxel_pictures");
    if (table.voxelPictures.size() != static_cast<size_t>(ArtCatalog::kVoxelPictureCount)) {
        Fail("voxel_pictures", "needs exactly " + std::to_string(ArtCatalog::kVoxelPictureCount) + " pictures");
    }

    const json& icons = Member(root, "icons", "table");
    if (!icons.is_object()) Fail("icons", "not an object");
    // Roles beyond the required ones are kept as well, so Icon can find them. The check for
    // required roles comes after the loop because the order of keys in the JSON doesn't matter.
    for (const auto& [role, value] : icons.items()) table.icons[role] = EmojiValue(value, "icons." + role);
    for (std::string_view role : ArtCatalog::kRequiredIconRoles) {
        if (!table.icons.contains(role)) Fail("icons", "missing role \"" + std::string(role) + "\"");
    }

    const json& palette = ArrayMember(root, "palette", "table");
    for (size_t i = 0; i < palette.size(); ++i) {
        const std::string at = "palette[" + std::to_string(i) + "]";
        const std::string text = StringValue(palette[i], at);
        auto color = ArtCatalog::ParseColor(text);
        if (!color) Fail(at, "bad colour \"" + text + "\"");
        table.palette.push_back(*color);
    }
    // PaletteColor relies on this minimum: it falls back to the first colour without checking for
    // an empty palette.
    if (table.palette.size() < static_cast<size_t>(ArtCatalog::kMinPaletteColors)) {
        Fail("palette", "needs at least " + std::to_string(ArtCatalog::kMinPaletteColors) + " colours");
    }
    return table;
}

// Generated entries: consecutive pictographs (every codepoint from U+1F400 on is a distinct emoji), so the
// built-in table draws distinct pictures with the font and distinct generated symbols without it.
Table BuiltInTable() {
    Table table;
    // Runs on across the sets instead of restarting, so no two regular sets share a picture: 24
    // sets of 9 use 216 codepoints, U+1F400 to U+1F4D7.
    char32_t next = 0x1F400;
    for (std::string_view family : kFamilyNames) {
        ArtTileSet set;
        set.Name = std::string(family);
        for (int i = 0; i < 9; ++i) set.Textures.push_back({next++});
        set.Icon = set.Textures.front();
        table.sets.push_back(std::move(set));
    }
    for (size_t c = 0; c < ArtCatalog::kCaptureSetNames.size(); ++c) {
        ArtTileSet set;
        set.Name = std::string(ArtCatalog::kCaptureSetNames[c]);
        // Coloured circles and squares, U+1F7E0 to U+1F7EB.
        for (int i = 0; i < 9; ++i) set.Textures.push_back({static_cast<char32_t>(0x1F7E0 + (c * 3 + i) % 12)});
        set.Icon = set.Textures.front();
        table.captureSets.push_back(std::move(set));
    }
    for (std::string_view country : {"US", "GB", "FR", "DE", "JP", "BR", "CA", "IT", "ES", "KR"}) {
        table.flags.push_back({std::string(country), FlagOf(country)});
    }
    for (int i = 0; i < ArtCatalog::kOpponentModelCount; ++i) {
        table.opponentModels.push_back({"Model " + std::to_string(i + 1), {static_cast<char32_t>(0x1F600 + i)}});
    }
    for (int i = 0; i < ArtCatalog::kVoxelPictureCount; ++i) {
        table.voxelPictures.push_back({"Picture " + std::to_string(i + 1), {static_cast<char32_t>(0x1F330 + i)}});
    }
    table.icons = {
        {"coin", {0x1FA99}}, {"key", {0x1F511}}, {"chest", {0x1F381}}, {"gear", {0x2699}}, {"hint", {0x1F4A1}}};
    table.palette = {{236, 240, 245, 255}, {229, 72, 77, 255},   {62, 123, 250, 255},
                     {245, 197, 24, 255},  {61, 190, 90, 255},   {142, 92, 247, 255},
                     {255, 138, 31, 255},  {255, 111, 181, 255}, {34, 199, 214, 255}};
    return table;
}

// Returns -1 for anything that isn't a hex digit; ParseCodepoints uses that to find the end of a
// number, ParseColor to reject the text.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

ArtCatalog::ArtCatalog() { UseBuiltIn(); }

void ArtCatalog::UseBuiltIn() {
    content_ = BuiltInTable();
    builtIn_ = true;
}

// Binary mode keeps the bytes as they are on disk. An empty file isn't a special case here: its
// empty text fails in the JSON parser, and LoadFromText then falls back.
bool ArtCatalog::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("ArtCatalog: cannot open art table " + path + "; using built-in art");
        UseBuiltIn();
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadFromText(text.str(), path);
}

bool ArtCatalog::LoadFromText(std::string_view text, std::string_view origin) {
    try {
        // Parsed and checked completely before anything is replaced.
        content_ = ParseTable(json::parse(text));
        builtIn_ = false;
        return true;
    } catch (const std::exception& e) {
        // json parse errors and TableError alike: one line, then the complete built-in table.
        Log::Error("ArtCatalog: invalid art table " + std::string(origin) + ": " + e.what() + "; using built-in art");
        UseBuiltIn();
        return false;
    }
}

// With 24 regular sets, id 24 is the last of them and id 25 becomes capture index 25 - 24 - 1 = 0.
// Id 0 gives a negative capture index and so nullptr.
const ArtTileSet* ArtCatalog::FindSet(int flagId) const {
    const int regular = static_cast<int>(content_.sets.size());
    if (flagId >= 1 && flagId <= regular) return &content_.sets[flagId - 1];
    const int capture = flagId - regular - 1;
    if (capture >= 0 && capture < static_cast<int>(content_.captureSets.size())) return &content_.captureSets[capture];
    return nullptr;
}

const ArtTileSet* ArtCatalog::FindCaptureSet(std::string_view name) const {
    for (const ArtTileSet& set : content_.captureSets) {
        if (set.Name == name) return &set;
    }
    return nullptr;
}

// The view points into the set's own Name and must not be kept across a reload.
std::string_view ArtCatalog::TitleName(int flagId) const {
    const ArtTileSet* set = FindSet(flagId);
    return set ? std::string_view(set->Name) : std::string_view();
}

int ArtCatalog::PictureCount(int flagId) const {
    const ArtTileSet* set = FindSet(flagId);
    return set ? static_cast<int>(set->Textures.size()) : 0;
}

const Codepoints* ArtCatalog::Icon(std::string_view role) const {
    auto it = content_.icons.find(role);
    return it == content_.icons.end() ? nullptr : &it->second;
}

ArtColor ArtCatalog::PaletteColor(int index) const {
    if (index < 0 || index >= static_cast<int>(content_.palette.size())) return content_.palette.front();
    return content_.palette[index];
}

// Accepts separators in any number and place, and an optional "U+" before each number. One bad
// number rejects the whole text, as does text made of separators alone.
std::optional<Codepoints> ArtCatalog::ParseCodepoints(std::string_view text) {
    Codepoints result;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '-' || c == '_' || c == ',') {
            ++i;
            continue;
        }
        if ((c == 'U' || c == 'u') && i + 1 < text.size() && text[i + 1] == '+') i += 2;
        std::uint32_t value = 0;
        size_t digits = 0;
        while (i < text.size() && HexDigit(text[i]) >= 0) {
            value = value * 16 + static_cast<std::uint32_t>(HexDigit(text[i]));
            ++i;
            // Six digits are enough for the highest codepoint, 10FFFF. The limit also keeps
            // `value` from overflowing on long input, and it catches missing separators:
            // "1F1EF1F1F5" is a run of ten digits and is refused.
            if (++digits > 6) return std::nullopt;
        }
        if (digits == 0) return std::nullopt;
        // Zero, values past the end of Unicode and the surrogate range D800 to DFFF are not
        // characters that can be drawn.
        if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
        result.push_back(static_cast<char32_t>(value));
    }
    if (result.empty()) return std::nullopt;
    return result;
}

// Writes upper-case hex without padding, separated by spaces: the two codepoints of a flag come
// out as "1F1EF 1F1F5", which ParseCodepoints reads back to the same sequence.
std::string ArtCatalog::FormatCodepoints(const Codepoints& codepoints) {
    std::string text;
    char buffer[16];
    for (char32_t c : codepoints) {
        if (!text.empty()) text += ' ';
        // A 32-bit value takes at most 8 hex digits, so the 16-byte buffer can't run out and the
        // error code needs no check. to_chars writes lower-case letters, hence the transform.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(c), 16);
        (void)ec;
        std::string digits(buffer, end);
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](char d) { return static_cast<char>(std::toupper(d)); });
        text += digits;
    }
    return text;
}

std::optional<ArtColor> ArtCatalog::ParseColor(std::string_view text) {
    if (text.empty() || text[0] != '#' || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    // Alpha starts at 255 and stays there for the 7-character form, whose loop stops after three
    // pairs. "#E5484D" gives 14 * 16 + 5 = 229, then 72 and 77, with alpha 255. The length check
    // above keeps both the pair reads and the index k in range.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t k = 0; k * 2 + 1 < text.size(); ++k) {
        const int high = HexDigit(text[1 + k * 2]);
        const int low = HexDigit(text[2 + k * 2]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[k] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return ArtColor{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace engine
