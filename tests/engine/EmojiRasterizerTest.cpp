/*
 * Checks how emoji become pixels: single cells, packed atlases, the symbols that stand in for
 * missing pictures, and the pixel-art voxel pictures. The fixture tests need the Noto Color Emoji
 * font and the art table from the source assets, and skip themselves where the font is absent. The
 * last test names a font path that does not exist, so the fallback is covered on machines without
 * the font too. Pictures are compared by average channel difference or by alpha counts instead of
 * stored reference images. Error counts come from a shared log, so tests compare them with a value
 * read at their start.
 */
#include "engine/backends/gl/EmojiRasterizer.h"

#include <cstdlib>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "engine/Log.h"

namespace {

using engine::AtlasImage;
using engine::Codepoints;
using engine::EmojiRasterizer;

// The asset directory is a macro supplied by the build, so the table is found whatever the working
// directory is.
const std::string kTablePath = std::string(TILEDUEL_SOURCE_ASSETS) + "/tile_art.json";

int OpaquePixels(const AtlasImage& image, int threshold = 128) {
    int count = 0;
    // Starts at byte 3 and steps by 4 to visit only the alpha of each RGBA pixel. The threshold is
    // inclusive, so 255 counts only fully opaque pixels.
    for (size_t i = 3; i < image.rgba.size(); i += 4) count += image.rgba[i] >= threshold;
    return count;
}

// Mean absolute channel difference of two images of one size.
double Difference(const AtlasImage& a, const AtlasImage& b) {
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); ++i) sum += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
    return sum / static_cast<double>(a.rgba.size());
}

// A cell is visible when more than a fifth of its pixels are opaque, for example over 819 of the
// 4096 in a 64 x 64 cell. Each pair is compared once.
void ExpectDistinctVisibleCells(const std::vector<AtlasImage>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_GT(OpaquePixels(cells[i]), cells[i].width * cells[i].height / 5) << "cell " << i;
        for (size_t j = 0; j < i; ++j) EXPECT_GT(Difference(cells[i], cells[j]), 10.0) << "cells " << j << ", " << i;
    }
}

class EmojiRasterizerFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running. It comes before the rasterizer
        // is built, since one built on a missing font logs an error.
        if (EmojiRasterizer::FindFontPath().empty()) GTEST_SKIP() << "Noto Color Emoji is not installed";
        ASSERT_TRUE(catalog_.LoadFromFile(kTablePath));
        rasterizer_ = std::make_unique<EmojiRasterizer>();
        ASSERT_TRUE(rasterizer_->HasFont());
    }

    engine::ArtCatalog catalog_;
    std::unique_ptr<EmojiRasterizer> rasterizer_;
};

TEST_F(EmojiRasterizerFontTest, DrawsDistinctVisiblePictures) {
    const auto& animals = catalog_.FindSet(1)->Textures;
    std::vector<AtlasImage> cells;
    for (int i = 0; i < 4; ++i) cells.push_back(rasterizer_->RenderCell(animals[i], 64));
    for (const AtlasImage& cell : cells) {
        ASSERT_EQ(cell.width, 64);
        ASSERT_EQ(cell.rgba.size(), 64u * 64u * 4u);
        // The art square has a margin: the corners stay clear.
        EXPECT_EQ(cell.rgba[3], 0);
    }
    ExpectDistinctVisibleCells(cells);
}

TEST_F(EmojiRasterizerFontTest, SequencesDrawAsOneGlyph) {
    const Codepoints japan{0x1F1EF, 0x1F1F5};
    // A person and a rocket linked by the zero width joiner. A rasterizer that ignored the joiner
    // would draw the person first.
    const Codepoints astronaut{0x1F9D1, 0x200D, 0x1F680};
    const Codepoints heartWithSelector{0x2764, 0xFE0F};
    for (const Codepoints& emoji : {japan, astronaut, heartWithSelector}) EXPECT_TRUE(rasterizer_->CanDraw(emoji));
    // A ligature, not the sequence's first letter or person.
    EXPECT_GT(Difference(rasterizer_->RenderCell(japan, 48), rasterizer_->RenderCell({0x1F1EF}, 48)), 10.0);
    EXPECT_GT(Difference(rasterizer_->RenderCell(astronaut, 48), rasterizer_->RenderCell({0x1F9D1}, 48)), 5.0);
    // The variation selector only asks for the emoji form, so it must add no mark of its own and
    // leave the heart practically unchanged.
    EXPECT_LT(Difference(rasterizer_->RenderCell(heartWithSelector, 48), rasterizer_->RenderCell({0x2764}, 48)), 0.01);
}

TEST_F(EmojiRasterizerFontTest, FlagWithoutLigatureBecomesALetterBadge) {
    const Codepoints noCountry{0x1F1FF, 0x1F1FF};  // "ZZ" names no country
    EXPECT_TRUE(rasterizer_->CanDraw(noCountry));
    const AtlasImage badge = rasterizer_->RenderCell(noCountry, 128);
    EXPECT_GT(OpaquePixels(badge), 128 * 128 / 3);
    // Both letter slots (44 pixels apart) show the same letter; a real flag would not repeat so.
    double slots = 0;
    for (int y = 0; y < 128; ++y) {
        // Columns 22..61 are compared with 66..105, so the two slots do not overlap. The limit
        // below is an average over 128 rows, 40 columns and 4 channels.
        for (int x = 22; x < 62; ++x) {
            for (int c = 0; c < 4; ++c)
                slots += std::abs(badge.rgba[(y * 128 + x) * 4 + c] - badge.rgba[(y * 128 + x + 44) * 4 + c]);
        }
    }
    EXPECT_LT(slots / (128 * 40 * 4), 2.0);
    EXPECT_GT(Difference(badge, rasterizer_->RenderCell({0x1F1EF, 0x1F1F5}, 128)), 10.0);
}

TEST_F(EmojiRasterizerFontTest, AtlasPacksCellsAndSharesEqualEmoji) {
    const auto& fruit = catalog_.FindSet(2)->Textures;
    // The first fruit is asked for twice with different second numbers, 0 and 2. Sharing must go
    // by the emoji alone, so four requests need only three cells.
    const std::vector<engine::EmojiRequest> requests = {{fruit[0], 0}, {fruit[1], 1}, {fruit[0], 2}, {fruit[2], 3}};
    // Small pages force a second page: two cells of 32 + padding fit across 80 pixels, two rows down.
    const engine::EmojiAtlas atlas = rasterizer_->BuildAtlas(requests, 32, 80);
    EXPECT_EQ(atlas.missingCount, 0);
    ASSERT_EQ(atlas.rects.size(), 4u);
    EXPECT_EQ(atlas.rects[0].x, atlas.rects[2].x);
    EXPECT_EQ(atlas.rects[0].page, atlas.rects[2].page);
    ASSERT_EQ(atlas.pages.size(), 1u);
    // Index 2 is left out because it shares the rectangle of index 0.
    for (size_t i : {0u, 1u, 3u}) {
        const engine::AtlasRect& rect = atlas.rects[i];
        const AtlasImage& page = atlas.pages[rect.page];
        // Texture coordinates are fractions of the page's real size, so they have to be divided by
        // the page's own width and height and not by the limit passed in.
        EXPECT_FLOAT_EQ(rect.u0, static_cast<float>(rect.x) / page.width);
        EXPECT_FLOAT_EQ(rect.v1, static_cast<float>(rect.y + rect.height) / page.height);
        EXPECT_LE(rect.u1, 1.0f);
        // The cell on the page is the picture drawn on its own.
        const AtlasImage alone = rasterizer_->RenderCell(requests[i].emoji, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Turns a pixel inside the cell into a byte offset on the wider page, whose rows
                // are page.width pixels long. Only alpha is compared, and ASSERT stops at the
                // first mismatch instead of reporting up to 1024 per cell.
                const size_t at = (static_cast<size_t>(rect.y + y) * page.width + rect.x + x) * 4;
                ASSERT_EQ(page.rgba[at + 3], alone.rgba[(y * 32 + x) * 4 + 3]);
            }
        }
    }
    // Five different fruits at four cells per page: the fifth has to open page 1.
    const engine::EmojiAtlas paged =
        rasterizer_->BuildAtlas({{fruit[0], 0}, {fruit[1], 1}, {fruit[2], 2}, {fruit[3], 3}, {fruit[4], 4}}, 32, 80);
    EXPECT_EQ(paged.pages.size(), 2u);
    EXPECT_EQ(paged.rects[4].page, 1);
}

TEST_F(EmojiRasterizerFontTest, PictureMissingFromTheFontIsASymbolAndLogged) {
    const int errorsBefore = engine::Log::Count(engine::Log::Level::Error);
    // A private use code point, which Unicode assigns to no character, so the font is not expected
    // to have a picture for it.
    const Codepoints privateUse{0xE000};
    EXPECT_FALSE(rasterizer_->CanDraw(privateUse));
    // The star is drawable, so a missing count of 1 shows that one bad request does not spoil its
    // neighbours.
    const engine::EmojiAtlas atlas = rasterizer_->BuildAtlas({{privateUse, 3}, {{0x2B50}, 0}}, 32);
    EXPECT_EQ(atlas.missingCount, 1);
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errorsBefore + 1);
    EXPECT_NE(engine::Log::LastError().find("E000"), std::string::npos);
    EXPECT_LT(Difference(rasterizer_->RenderCell(privateUse, 32, 3), EmojiRasterizer::RenderSymbol(3, 32)), 0.01);
}

TEST_F(EmojiRasterizerFontTest, VoxelPicturesArePixelArtOnAClearBackground) {
    const std::vector<AtlasImage> pictures = rasterizer_->MakeVoxelPictures(catalog_);
    ASSERT_EQ(pictures.size(), 17u);
    for (size_t i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(catalog_.VoxelPictures()[i].name);
        const AtlasImage& picture = pictures[i];
        // Only the longer side is fixed; the shorter one may differ from picture to picture.
        EXPECT_EQ(std::max(picture.width, picture.height), EmojiRasterizer::kDefaultVoxelSize);
        std::set<std::uint32_t> colors;
        int clear = 0;
        for (size_t p = 0; p < picture.rgba.size(); p += 4) {
            const std::uint8_t alpha = picture.rgba[p + 3];
            // Partial alpha is ruled out, so a pixel is either part of the shape or background.
            ASSERT_TRUE(alpha == 0 || alpha == 255);
            if (alpha == 0) {
                ++clear;
            } else {
                // Packs a colour into one number so that the set counts distinct ones: (255, 128,
                // 0) becomes 0xFF8000. Clear pixels are left out, as their colour is not seen.
                colors.insert(picture.rgba[p] << 16 | picture.rgba[p + 1] << 8 | picture.rgba[p + 2]);
            }
        }
        const int area = picture.width * picture.height;
        EXPECT_GT(clear, 0);
        EXPECT_GT(area - clear, area / 3);
        EXPECT_LE(colors.size(), 16u);
        EXPECT_GE(colors.size(), 2u);
    }
}

TEST_F(EmojiRasterizerFontTest, WritesAtlasPreviewWhenAsked) {
    // TILEDUEL_ART_PREVIEW=/tmp/atlas.png writes the whole catalog atlas for a look; skipped otherwise.
    const char* path = std::getenv("TILEDUEL_ART_PREVIEW");
    if (!path) GTEST_SKIP() << "set TILEDUEL_ART_PREVIEW to write the atlas";
    const engine::CatalogAtlas atlas = rasterizer_->BuildCatalogAtlas(catalog_, 96);
    EXPECT_EQ(atlas.atlas.missingCount, 0);
    const AtlasImage& page = atlas.atlas.pages.front();
    // The row stride is in bytes, four per pixel. stb returns 0 when it cannot write the file.
    EXPECT_NE(stbi_write_png(path, page.width, page.height, 4, page.rgba.data(), page.width * 4), 0);
}

TEST(EmojiRasterizerNoFontTest, MissingFontDrawsSymbolsAfterOneError) {
    const int errorsBefore = engine::Log::Count(engine::Log::Level::Error);
    EmojiRasterizer rasterizer("/nonexistent/NotoColorEmoji.ttf");
    EXPECT_FALSE(rasterizer.HasFont());
    // The error belongs to construction. The same count is checked again after a whole atlas is
    // built, so symbols must not log one error each.
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errorsBefore + 1);
    EXPECT_NE(engine::Log::LastError().find("/nonexistent/NotoColorEmoji.ttf"), std::string::npos);

    engine::ArtCatalog catalog;  // the built-in table
    const engine::CatalogAtlas atlas = rasterizer.BuildCatalogAtlas(catalog, 24);
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errorsBefore + 1);
    ASSERT_NE(atlas.Picture(1, 0), nullptr);
    // Set numbers start at 1, so 0 and one past the last set both give null, as does a picture
    // index beyond the set.
    EXPECT_EQ(atlas.Picture(0, 0), nullptr);
    EXPECT_EQ(atlas.Picture(1, 99), nullptr);
    EXPECT_EQ(atlas.Picture(catalog.SetCount() + 1, 0), nullptr);
    EXPECT_NE(atlas.SetIcon(27), nullptr);
    EXPECT_NE(atlas.Flag(0), nullptr);
    EXPECT_NE(atlas.OpponentModel(4), nullptr);
    EXPECT_NE(atlas.Icon("coin"), nullptr);
    EXPECT_EQ(atlas.Icon("no such role"), nullptr);
    std::map<std::string, int> names;
    // emplace reports false for a name already present, so this fails on any duplicate sprite
    // name.
    for (const auto& [name, index] : atlas.SpriteNames()) EXPECT_TRUE(names.emplace(name, index).second) << name;
    // Compares addresses, not values: lookups by name and by number must lead to the same entry in
    // the atlas's rects. These pointers are valid only while the atlas lives.
    EXPECT_EQ(&atlas.atlas.rects[names.at("tiles/2/3")], atlas.Picture(2, 3));
    EXPECT_EQ(&atlas.atlas.rects[names.at("tileicon/27")], atlas.SetIcon(27));
    EXPECT_EQ(&atlas.atlas.rects[names.at("icons/coin")], atlas.Icon("coin"));
    EXPECT_EQ(&atlas.atlas.rects[names.at("flags/0")], atlas.Flag(0));

    // Each picture index of a set gets its own symbol.
    std::vector<AtlasImage> cells;
    for (int i = 0; i < engine::ArtCatalog::kMinPictures + 1; ++i)
        cells.push_back(rasterizer.RenderCell(catalog.Sets()[0].Textures[i], 32, i));
    ExpectDistinctVisibleCells(cells);

    const std::vector<AtlasImage> voxels = rasterizer.MakeVoxelPictures(catalog);
    ASSERT_EQ(voxels.size(), 17u);
    for (const AtlasImage& voxel : voxels) {
        EXPECT_GT(OpaquePixels(voxel), 50);
        // Equal counts at thresholds 1 and 255 mean that no pixel has an alpha in between, so the
        // hard edges hold for symbols too.
        EXPECT_EQ(OpaquePixels(voxel, 1), OpaquePixels(voxel, 255));
    }
}

}  // namespace
