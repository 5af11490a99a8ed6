#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ArtCatalog.h"
#include "engine/backends/gl/EmojiFont.h"

namespace engine {

// Straight (not premultiplied) RGBA, 4 bytes a pixel, rows top first with no padding.
struct AtlasImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// One picture's place in an atlas. Pixel rectangle and texture coordinates; v grows with the image rows
// (row 0 at v = 0), which is how glTexImage2D uploads the page.
struct AtlasRect {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// A picture to draw and the generated symbol that stands in for it when the font cannot draw it.
struct EmojiRequest {
    Codepoints emoji;
    int symbol = 0;
};

// Pictures packed into square cells on one or more pages; `rects` has one entry per request, in order.
struct EmojiAtlas {
    int cellSize = 0;
    std::vector<AtlasImage> pages;
    std::vector<AtlasRect> rects;
    // Requests the font could not draw; they hold generated symbols instead.
    int missingCount = 0;
    // The request each cell holds, by cell in packing order, with its place (its frame not included).
    std::vector<std::pair<AtlasRect, EmojiRequest>> cells;
};

// The whole art table packed into one atlas, with lookups by the table's own ids.
struct CatalogAtlas {
    EmojiAtlas atlas;
    std::vector<std::vector<int>> pictures;  // [flagId - 1][textureId] -> index into atlas.rects
    std::vector<int> setIcons;               // [flagId - 1]
    std::vector<int> flags;
    std::vector<int> opponentModels;
    std::map<std::string, int, std::less<>> icons;

    const AtlasRect* Picture(int flagId, int textureId) const;
    const AtlasRect* SetIcon(int flagId) const;
    const AtlasRect* Flag(int index) const;
    const AtlasRect* OpponentModel(int index) const;
    const AtlasRect* Icon(std::string_view role) const;
    // Every picture under its sprite name, with its index into atlas.rects: "tiles/<flagId>/<textureId>",
    // "tileicon/<flagId>", "flags/<index>", "opponents/<index>", "icons/<role>".
    std::vector<std::pair<std::string, int>> SpriteNames() const;
};

// Draws colour emoji from the Noto Color Emoji bitmap font with FreeType: single codepoints through the
// character map, sequences (flags, ZWJ sequences) through the font's own ligature table. Without the font
// every picture is a generated symbol (a distinct shape and colour per symbol index) and one error is logged,
// so the game still starts.
class EmojiRasterizer {
public:
    // Size of the font's art square, in pixels.
    static constexpr int kArtSize = EmojiFont::kArtSize;
    static constexpr int kDefaultVoxelSize = 20;

    // The system's Noto Color Emoji file: the usual fontconfig location, else a search of the font folders;
    // empty when there is none.
    static std::string FindFontPath();

    // Opens the font at `fontPath` (FindFontPath() when empty).
    explicit EmojiRasterizer(const std::string& fontPath = {});
    // One that draws generated symbols only: no font is opened (and nothing is logged about one).
    static std::unique_ptr<EmojiRasterizer> SymbolsOnly();
    ~EmojiRasterizer();
    EmojiRasterizer(const EmojiRasterizer&) = delete;
    EmojiRasterizer& operator=(const EmojiRasterizer&) = delete;

    bool HasFont() const;
    const std::string& FontPath() const { return fontPath_; }
    // Whether the font can draw `emoji` (a flag without its ligature counts: it is drawn as a letter badge).
    bool CanDraw(const Codepoints& emoji) const;

    // One picture at size x size pixels, straight RGBA; a generated symbol when the font cannot draw it.
    AtlasImage RenderCell(const Codepoints& emoji, int size, int symbol = 0);
    // A generated symbol without the font: shape and colour follow `symbol`.
    static AtlasImage RenderSymbol(int symbol, int size);

    // Packs the requests into pages of at most maxPageSize x maxPageSize pixels. Equal emoji share a cell.
    // Without `draw` only the layout is made: the pages have their sizes and no pixels, and nothing is drawn.
    EmojiAtlas BuildAtlas(const std::vector<EmojiRequest>& requests, int cellSize, int maxPageSize = 2048,
                          bool draw = true);
    // The art table's tile sets, capture sets, flags, opponent models and icons in one atlas.
    CatalogAtlas BuildCatalogAtlas(const ArtCatalog& catalog, int cellSize, int maxPageSize = 2048, bool draw = true);
    // One cell as BuildAtlas draws it: the picture at `cellSize` framed by `pad` copies of its edge pixels,
    // straight RGBA, (cellSize + 2 pad) pixels square.
    AtlasImage DrawFramedCell(const EmojiRequest& request, int cellSize, int pad);

    // A pixel picture for the voxel art: the emoji cropped to its outline and scaled so its longer side is
    // `size` pixels, each pixel either opaque (alpha 255) or fully transparent, at most `maxColors` colours.
    // Rows top first: the voxel model's row 0 is the last row here.
    AtlasImage MakeVoxelPicture(const Codepoints& emoji, int size = kDefaultVoxelSize, int maxColors = 16,
                                int symbol = 0);
    std::vector<AtlasImage> MakeVoxelPictures(const ArtCatalog& catalog, int size = kDefaultVoxelSize);

private:
    EmojiRasterizer(std::string fontPath, std::unique_ptr<EmojiFont> font);
    // The 128 x 128 premultiplied RGBA art of `emoji`; false when the font cannot draw it.
    bool RenderArt(const Codepoints& emoji, std::vector<std::uint8_t>& premultiplied);

    std::string fontPath_;
    std::unique_ptr<EmojiFont> font_;
};

}  // namespace engine
