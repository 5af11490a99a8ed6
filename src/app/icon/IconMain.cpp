// tileduel-icon: draws the game's icon (the art table's "app" emoji) into a PNG for the desktop entry.
// Usage: tileduel-icon ART_TABLE.json SIZE OUT.png
#include <stb_image_write.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "engine/ArtCatalog.h"
#include "engine/backends/gl/EmojiRasterizer.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tileduel-icon ART_TABLE.json SIZE OUT.png\n");
        return 2;
    }
    const std::string size_text = argv[2];
    int size = 0;
    const auto [end, ec] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
    if (ec != std::errc() || end != size_text.data() + size_text.size() || size < 16 || size > 1024) {
        std::fprintf(stderr, "tileduel-icon: SIZE: expects a whole number from 16 to 1024, got '%s'\n", argv[2]);
        return 2;
    }
    engine::ArtCatalog catalog;
    catalog.LoadFromFile(argv[1]);  // a damaged table falls back to the built-in one, with a line
    const engine::Codepoints* app = catalog.Icon("app");
    if (!app) app = catalog.Icon("trophy");
    if (!app) {
        std::fprintf(stderr, "tileduel-icon: the art table names no \"app\" icon\n");
        return 1;
    }
    engine::EmojiRasterizer rasterizer;
    if (!rasterizer.CanDraw(*app)) std::fprintf(stderr, "tileduel-icon: no emoji font draws the icon; a symbol stands in\n");
    const engine::AtlasImage image = rasterizer.RenderCell(*app, size);
    if (image.width != size || stbi_write_png(argv[3], image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        std::fprintf(stderr, "tileduel-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
