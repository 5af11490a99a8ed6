// tileduel-icon: draws the game's icon (the art table's "app" emoji) into a PNG, for the desktop entry and
// the web page. Usage: tileduel-icon ART_TABLE.json SIZE OUT.png [--maskable]
// --maskable draws the "maskable" form a phone's launcher crops to its own shape: an opaque square of the
// page's background colour with the emoji inside the central circle every launcher keeps (80 % of the side).
#include <stb_image_write.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/ArtCatalog.h"
#include "engine/backends/gl/EmojiRasterizer.h"

namespace {

// The web page's background and theme colour (#1d2b4a).
constexpr std::uint8_t kBackground[3] = {0x1d, 0x2b, 0x4a};
// The emoji's square inside the safe circle (diameter 0.8): its diagonal is the circle's diameter, less a margin.
constexpr double kMaskableArt = 0.8 / 1.41421356 * 0.95;

// `art` (straight RGBA, side `artSize`) over an opaque square of the background colour, centred.
engine::AtlasImage OnBackground(const engine::AtlasImage& art, int size) {
    engine::AtlasImage out;
    out.width = out.height = size;
    out.rgba.resize(static_cast<size_t>(size) * size * 4);
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        std::memcpy(&out.rgba[i], kBackground, 3);
        out.rgba[i + 3] = 255;
    }
    const int offset = (size - art.width) / 2;
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
            const std::uint8_t* src = &art.rgba[(static_cast<size_t>(y) * art.width + x) * 4];
            std::uint8_t* dst = &out.rgba[(static_cast<size_t>(y + offset) * size + x + offset) * 4];
            const int alpha = src[3];
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<std::uint8_t>((src[c] * alpha + dst[c] * (255 - alpha) + 127) / 255);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const bool maskable = argc == 5 && std::strcmp(argv[4], "--maskable") == 0;
    if (argc != 4 && !maskable) {
        std::fprintf(stderr, "usage: tileduel-icon ART_TABLE.json SIZE OUT.png [--maskable]\n");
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
    if (!rasterizer.CanDraw(*app))
        std::fprintf(stderr, "tileduel-icon: no emoji font draws the icon; a symbol stands in\n");
    const int artSize = maskable ? static_cast<int>(size * kMaskableArt) : size;
    engine::AtlasImage image = rasterizer.RenderCell(*app, artSize);
    if (image.width != artSize || image.height != artSize) {
        std::fprintf(stderr, "tileduel-icon: the emoji was not drawn at %d pixels\n", artSize);
        return 1;
    }
    if (maskable) image = OnBackground(image, size);
    if (stbi_write_png(argv[3], image.width, image.height, 4, image.rgba.data(), image.width * 4) == 0) {
        std::fprintf(stderr, "tileduel-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
