// Draws the art table's 17 voxel pictures from the colour emoji font and writes them as pixel grids, so
// the window and the headless game build the same pictures without the font:
//   build/make_voxel_pictures assets/tile_art.json assets/voxel_pictures.json
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/ArtCatalog.h"
#include "engine/backends/gl/EmojiRasterizer.h"

// Returns 2 for a wrong argument count, 1 for any failure and 0 on success. The output file is
// opened only after every picture has been converted, so an earlier failure leaves an existing
// file as it was.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_voxel_pictures ART_TABLE.json OUT.json\n");
        return 2;
    }
    engine::ArtCatalog catalog;
    if (!catalog.LoadFromFile(argv[1])) {
        std::fprintf(stderr, "make_voxel_pictures: cannot read the art table %s\n", argv[1]);
        return 1;
    }
    engine::EmojiRasterizer rasterizer;
    if (!rasterizer.HasFont()) {
        std::fprintf(stderr, "make_voxel_pictures: the colour emoji font is not installed (fonts-noto-color-emoji)\n");
        return 1;
    }
    const auto& entries = catalog.VoxelPictures();
    const std::vector<engine::AtlasImage> pictures = rasterizer.MakeVoxelPictures(catalog);
    // Palette keys: '.' is an empty cell, then these characters in order.
    const std::string keys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The ordered variant keeps keys in the order they are added, so "about" stays at the top of
    // the file.
    nlohmann::ordered_json out;
    out["about"] =
        "Voxel pictures drawn from the emoji font by tools/make_voxel_pictures.cpp; rows top first, "
        "'.' is empty, other characters index the palette.";
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (size_t i = 0; i < pictures.size(); ++i) {
        const engine::AtlasImage& image = pictures[i];
        // Both tables start empty for each picture, so a key has meaning only beside its own
        // palette: 'a' may be a different colour in the next picture.
        std::map<uint32_t, char> colours;
        std::vector<std::string> palette;
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (int y = 0; y < image.height; ++y) {
            std::string row;
            for (int x = 0; x < image.width; ++x) {
                // Pixels are stored row by row, four bytes each: in a picture 16 wide, x = 3, y =
                // 2 starts at byte (2 * 16 + 3) * 4 = 140.
                const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
                // Alpha only decides between empty and filled; a pixel at 128 or above is written
                // as a solid colour and its alpha is dropped.
                if (p[3] < 128) {
                    row += '.';
                    continue;
                }
                const uint32_t rgb = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
                auto it = colours.find(rgb);
                if (it == colours.end()) {
                    // There are 62 keys, so a 63rd distinct colour in one picture ends the whole
                    // run.
                    if (palette.size() >= keys.size()) {
                        std::fprintf(stderr, "make_voxel_pictures: picture %zu has too many colours\n", i);
                        return 1;
                    }
                    // Exactly enough for '#', six hex digits and the terminating zero, since rgb
                    // never exceeds 0xFFFFFF.
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "#%06X", static_cast<unsigned>(rgb));
                    // The key is taken before the palette grows, so its place in keys equals the
                    // colour's palette index: the third new colour gets 'c' and lands at index 2.
                    it = colours.emplace(rgb, keys[palette.size()]).first;
                    palette.push_back(hex);
                }
                row += it->second;
            }
            rows.push_back(row);
        }
        nlohmann::ordered_json picture;
        // Names are paired with pictures by index, so the rasterizer's order has to match the
        // catalog's; a picture beyond the entries gets a name counted from 1.
        picture["name"] = i < entries.size() ? entries[i].name : "Picture " + std::to_string(i + 1);
        picture["width"] = image.width;
        picture["height"] = image.height;
        picture["palette"] = palette;
        picture["rows"] = rows;
        list.push_back(picture);
    }
    out["pictures"] = list;
    std::ofstream file(argv[2]);
    file << out.dump(1) << '\n';
    // Also catches a failed open, because writing to an unopened stream leaves it in a failed
    // state.
    if (!file) {
        std::fprintf(stderr, "make_voxel_pictures: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("make_voxel_pictures: %zu pictures written to %s\n", pictures.size(), argv[2]);
    return 0;
}
