/*
 * Checks the catalogue of tile pictures, icons, flags and colours, which comes from a JSON table
 * or from art built into the program. ExpectComplete states what either source must give, and it
 * runs after good loads and refused ones alike. The fault tests edit a parsed copy of the shipped
 * table, so they rely on its layout. Errors go through a shared log, which is why counts are
 * compared before and after a load. The remaining tests cover set ids and the text forms of
 * codepoints and colours.
 */
#include "engine/ArtCatalog.h"

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {

using engine::ArtCatalog;
using engine::Codepoints;
using nlohmann::json;

const std::string kTablePath = std::string(TILEDUEL_SOURCE_ASSETS) + "/tile_art.json";

// A file that cannot be opened gives an empty text here; the failure then shows up as a parse
// exception in the test that edits the table.
std::string ShippedText() {
    std::ifstream in(kTablePath);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What every table the game runs with must give, the shipped one and the built-in one alike.
void ExpectComplete(const ArtCatalog& catalog) {
    // ASSERT leaves just this helper, not the test that called it, so a caller carries on after a
    // failure here.
    ASSERT_EQ(catalog.Sets().size(), 24u);
    for (const auto& set : catalog.Sets()) {
        SCOPED_TRACE(set.Name);
        EXPECT_FALSE(set.Name.empty());
        EXPECT_FALSE(set.Icon.empty());
        EXPECT_GE(set.Textures.size(), static_cast<size_t>(ArtCatalog::kMinPictures));
        // Copying into a std::set drops duplicates, so equal sizes mean that no picture occurs
        // twice within the tile set.
        EXPECT_EQ(std::set<Codepoints>(set.Textures.begin(), set.Textures.end()).size(), set.Textures.size());
    }
    // Must be an ASSERT, because the loop below indexes three entries.
    ASSERT_EQ(catalog.CaptureSets().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(catalog.CaptureSets()[i].Name, ArtCatalog::kCaptureSetNames[i]);
    EXPECT_FALSE(catalog.Flags().empty());
    EXPECT_EQ(catalog.OpponentModels().size(), 5u);
    EXPECT_EQ(catalog.VoxelPictures().size(), 17u);
    for (std::string_view role : ArtCatalog::kRequiredIconRoles) EXPECT_NE(catalog.Icon(role), nullptr) << role;
    EXPECT_GE(catalog.Palette().size(), 9u);
}

TEST(ArtCatalogTest, ShippedTableLoadsComplete) {
    ArtCatalog catalog;
    ASSERT_TRUE(catalog.LoadFromFile(kTablePath));
    EXPECT_FALSE(catalog.IsBuiltIn());
    ExpectComplete(catalog);
    // The capture configuration names the tile families by position: style s is tile set s + 1.
    EXPECT_EQ(catalog.TitleName(1), "Animal");
    // By the same rule, style 23 is tile set 24.
    EXPECT_EQ(catalog.TitleName(24), "Zodiac");
    // The plain-colour puzzle with pictures deals pattern ids 0 to 8 from its capture set.
    EXPECT_GE(catalog.FindCaptureSet("TilesInSortColorsMode")->Textures.size(), 9u);
}

TEST(ArtCatalogTest, ShippedSetsNeverShareAPicture) {
    // The two sides of a table play different sets; a picture in two sets would look like a match.
    ArtCatalog catalog;
    ASSERT_TRUE(catalog.LoadFromFile(kTablePath));
    // Shared by all the sets in the loop, so a picture is caught whether it repeats within one set
    // or across two.
    std::set<Codepoints> seen;
    for (const auto& set : catalog.Sets()) {
        for (const Codepoints& picture : set.Textures) {
            EXPECT_TRUE(seen.insert(picture).second)
                << set.Name << " repeats " << ArtCatalog::FormatCodepoints(picture);
        }
    }
}

TEST(ArtCatalogTest, BuiltInTableIsComplete) {
    ArtCatalog catalog;
    // A catalogue that has loaded nothing already holds the built-in art.
    EXPECT_TRUE(catalog.IsBuiltIn());
    ExpectComplete(catalog);
}

TEST(ArtCatalogTest, SetIdsRunThroughRegularThenCaptureSets) {
    ArtCatalog catalog;
    ASSERT_TRUE(catalog.LoadFromFile(kTablePath));
    // Ids start at 1, so id 24 is Sets()[23]. The three capture sets follow as 25 to 27, and 0 and
    // 28 fall just outside either end.
    EXPECT_EQ(catalog.FindSet(0), nullptr);
    EXPECT_EQ(catalog.FindSet(24), &catalog.Sets()[23]);
    EXPECT_EQ(catalog.TitleName(25), "TilesA");
    EXPECT_EQ(catalog.TitleName(27), "TilesInSortColorsMode");
    EXPECT_EQ(catalog.FindSet(28), nullptr);
    // Ids out of range give harmless values: an empty name, no pictures, a null set. A colour
    // index past the end gives the first colour instead.
    EXPECT_EQ(catalog.TitleName(-1), "");
    EXPECT_EQ(catalog.PictureCount(28), 0);
    EXPECT_EQ(catalog.PaletteColor(1000), catalog.Palette()[0]);
    EXPECT_EQ(catalog.Icon("no such role"), nullptr);
}

TEST(ArtCatalogTest, FaultyTablesFallBackToBuiltInArt) {
    const json shipped = json::parse(ShippedText());
    struct Case {
        const char* name;
        // Changes the table in place. Each case makes one fault, and errorMentions is the part of
        // the error that must point to it.
        std::function<void(json&)> spoil;
        const char* errorMentions;
    };
    const Case cases[] = {
        {"not an object", [](json& t) { t = json::array(); }, "table"},
        {"23 sets", [](json& t) { t["sets"].erase(t["sets"].begin()); }, "sets"},
        {"set of 7 pictures",
         [](json& t) {
             // Removes from the end until seven are left, so the case holds however many pictures
             // the shipped set has.
             json& pictures = t["sets"][2]["pictures"];
             while (pictures.size() > 7) pictures.erase(pictures.size() - 1);
         },
         "sets[2].pictures"},
        {"repeated picture", [](json& t) { t["sets"][5]["pictures"][3] = t["sets"][5]["pictures"][0]; },
         "sets[5].pictures[3]"},
        {"bad codepoint", [](json& t) { t["sets"][0]["pictures"][1] = "XYZ"; }, "sets[0].pictures[1]"},
        {"codepoint out of range", [](json& t) { t["sets"][0]["icon"] = "110000"; }, "sets[0].icon"},
        {"set without name", [](json& t) { t["sets"][4].erase("name"); }, "sets[4]"},
        {"capture set misnamed", [](json& t) { t["capture_sets"][1]["name"] = "TilesC"; }, "capture_sets[1]"},
        {"flag not a country", [](json& t) { t["flags"][0]["emoji"] = "1F436"; }, "flags[0]"},
        {"16 voxel pictures", [](json& t) { t["voxel_pictures"].erase(0); }, "voxel_pictures"},
        {"missing coin icon", [](json& t) { t["icons"].erase("coin"); }, "coin"},
        {"8 colours",
         [](json& t) {
             // Eight well-formed and different colours, so their number is the one thing wrong;
             // ExpectComplete asks for at least nine.
             t["palette"] =
                 json::array({"#000000", "#111111", "#222222", "#333333", "#444444", "#555555", "#666666", "#777777"});
         },
         "palette"},
        {"bad colour", [](json& t) { t["palette"][3] = "#12345"; }, "palette[3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, or the faults would pile up and hide one another.
        json table = shipped;
        c.spoil(table);
        ArtCatalog catalog;
        // Loads a good table first. The IsBuiltIn check below then shows that a failed load
        // replaces earlier art with the built-in one and does not leave the old table standing.
        ASSERT_TRUE(catalog.LoadFromText(shipped.dump()));
        const int errorsBefore = engine::Log::Count(engine::Log::Level::Error);
        EXPECT_FALSE(catalog.LoadFromText(table.dump(), "spoilt table"));
        // One refused table logs exactly one error, however many checks it might fail.
        EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errorsBefore + 1);
        EXPECT_NE(engine::Log::LastError().find(c.errorMentions), std::string::npos) << engine::Log::LastError();
        EXPECT_TRUE(catalog.IsBuiltIn());
        ExpectComplete(catalog);
    }
}

TEST(ArtCatalogTest, UnreadableInputFallsBackToBuiltInArt) {
    // Cut in mid-table, so it is no longer valid JSON. The "null" text below is valid JSON, but
    // not an object.
    const std::string truncated = ShippedText().substr(0, 300);
    for (const std::string& text : {std::string(), std::string("{"), truncated, std::string("null")}) {
        ArtCatalog catalog;
        const int errorsBefore = engine::Log::Count(engine::Log::Level::Error);
        EXPECT_FALSE(catalog.LoadFromText(text));
        EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errorsBefore + 1);
        ExpectComplete(catalog);
    }
    ArtCatalog catalog;
    EXPECT_FALSE(catalog.LoadFromFile("/nonexistent/tile_art.json"));
    // The message has to name the path, so that a missing file can be told from a faulty one.
    EXPECT_NE(engine::Log::LastError().find("/nonexistent/tile_art.json"), std::string::npos);
    ExpectComplete(catalog);
}

TEST(ArtCatalogTest, ParsesCodepointTexts) {
    struct Row {
        const char* text;
        std::optional<Codepoints> expected;
    };
    // Spaces, hyphens and underscores separate codepoints, and case does not matter. Among the
    // refused texts, 110000 is one past the last Unicode codepoint 10FFFF, D800 is a surrogate,
    // and 0001F436 has too many digits although its value is in range. One bad part refuses the
    // whole text, as with "1F436 G".
    const Row rows[] = {
        {"1F436", Codepoints{0x1F436}},
        {"U+1F1EF U+1F1F5", Codepoints{0x1F1EF, 0x1F1F5}},
        {"1f9d1-200d-1f680", Codepoints{0x1F9D1, 0x200D, 0x1F680}},
        {"2764_FE0F", Codepoints{0x2764, 0xFE0F}},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"XYZ", std::nullopt},
        {"1F436 G", std::nullopt},
        {"0", std::nullopt},
        {"110000", std::nullopt},
        {"D800", std::nullopt},
        {"0001F436", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ArtCatalog::ParseCodepoints(row.text), row.expected) << '"' << row.text << '"';
    EXPECT_EQ(ArtCatalog::FormatCodepoints({0x1F1EF, 0x1F1F5}), "1F1EF 1F1F5");
    // What FormatCodepoints writes, ParseCodepoints must read back unchanged.
    EXPECT_EQ(ArtCatalog::ParseCodepoints(ArtCatalog::FormatCodepoints({0x2B50})), Codepoints{0x2B50});
}

TEST(ArtCatalogTest, ParsesColours) {
    // Six digits leave alpha at 255; the eight-digit form below carries its own as the last pair.
    EXPECT_EQ(ArtCatalog::ParseColor("#FF8000"), (engine::ArtColor{255, 128, 0, 255}));
    EXPECT_EQ(ArtCatalog::ParseColor("#11223344"), (engine::ArtColor{0x11, 0x22, 0x33, 0x44}));
    // Refused for a missing hash sign, for digits that are not hexadecimal and for lengths other
    // than six or eight.
    for (const char* bad : {"FF8000", "#GG0000", "#123", "#1234567", ""})
        EXPECT_FALSE(ArtCatalog::ParseColor(bad)) << bad;
    const auto rgba = engine::ArtColor{255, 0, 51, 255}.Rgba();
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    // Channels are divided by 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(rgba[2], 0.2f);
}

}  // namespace
