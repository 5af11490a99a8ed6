#include "engine/backends/gl/SpriteAtlas.h"

#include <gtest/gtest.h>

#include "engine/Log.h"

namespace {

using engine::AtlasImage;

// The straight RGBA pixel of a sheet layer at texture coordinates (u, v).
const std::uint8_t* SheetPixel(const engine::SpriteSheet& sheet, const engine::SpriteRegion& region, float u, float v) {
    const AtlasImage& layer = sheet.layers[static_cast<size_t>(region.layer)];
    const int x = static_cast<int>((region.u0 + (region.u1 - region.u0) * u) * static_cast<float>(sheet.layerWidth));
    const int y = static_cast<int>((region.v0 + (region.v1 - region.v0) * v) * static_cast<float>(sheet.layerHeight));
    return &layer.rgba[(static_cast<size_t>(y) * static_cast<size_t>(layer.width) + static_cast<size_t>(x)) * 4];
}

TEST(SpriteAtlasTest, TheVoxelSpritesAreTheGivenPixelPicturesWhateverTheFont) {
    engine::Log::SetQuiet(true);
    // No emoji font at all: the voxel sprites still show the given grids, not the font's symbols.
    engine::EmojiRasterizer rasterizer("/nonexistent/NotoColorEmoji.ttf");
    // Two by two pictures, top row red and green, bottom row blue and clear; the red grows with the index.
    std::vector<AtlasImage> pictures;
    for (int i = 0; i < 17; ++i) {
        const std::uint8_t red = static_cast<std::uint8_t>(100 + i);
        pictures.push_back({2, 2, {red, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0}});
    }
    const engine::ArtCatalog catalog;
    const engine::SpriteSheet sheet = engine::SpriteAtlas::BuildSheet(catalog, rasterizer, 24, 4096, &pictures);
    int found = 0;
    for (const auto& [name, region] : sheet.names) {
        if (name.rfind("voxel/", 0) != 0) continue;
        const int index = std::stoi(name.substr(6));
        SCOPED_TRACE(name);
        ++found;
        const std::uint8_t* topLeft = SheetPixel(sheet, region, 0.25f, 0.25f);
        EXPECT_EQ(topLeft[0], 100 + index);
        EXPECT_EQ(topLeft[3], 255);
        EXPECT_EQ(SheetPixel(sheet, region, 0.75f, 0.25f)[1], 255) << "top right green";
        EXPECT_EQ(SheetPixel(sheet, region, 0.25f, 0.75f)[2], 255) << "bottom left blue";
        EXPECT_EQ(SheetPixel(sheet, region, 0.75f, 0.75f)[3], 0) << "bottom right clear";
    }
    EXPECT_EQ(found, 17);
}

}  // namespace
