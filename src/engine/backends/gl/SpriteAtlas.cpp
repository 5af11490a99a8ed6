/*
 * Turns emoji and voxel pictures into equal square cells and keeps the ones being drawn on a GL
 * texture array with mip levels. Prepare picks the source of the cells: a cached file, a plan
 * whose cells are drawn when first looked up, or a sheet drawn and uploaded whole. Register then
 * ties the sprite ids to places within cells, so it has to run before Find can answer. A lookup
 * goes from Find through MakeResident and FreeSlot to UploadCell, which gets its pixels from
 * CellLevels. The slot tables and the current frame number are shared along that path and decide
 * which cell may be replaced.
 */
#include "engine/backends/gl/SpriteAtlas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace engine {
namespace {

// Frame pixels on each of the four sides of a picture, so a 124-pixel picture takes a 128-pixel
// cell. CacheKey includes the value, so changing it gives cached files another key.
constexpr int kPad = 2;

// Divides by the layer size, so it gives lasting results only once that size is final; BuildSheet
// converts its rectangles last for this reason. On a 1024-wide layer, x = 2 and width = 124 give
// u0 = 2/1024 and u1 = 126/1024.
SpriteRegion RegionOf(const AtlasRect& rect, int layerWidth, int layerHeight) {
    SpriteRegion r;
    r.u0 = static_cast<float>(rect.x) / static_cast<float>(layerWidth);
    r.v0 = static_cast<float>(rect.y) / static_cast<float>(layerHeight);
    r.u1 = static_cast<float>(rect.x + rect.width) / static_cast<float>(layerWidth);
    r.v1 = static_cast<float>(rect.y + rect.height) / static_cast<float>(layerHeight);
    r.layer = static_cast<float>(rect.page);
    return r;
}

// Enlarges `image` to a transparent layer of the given size, its pixels in the top-left corner (only its size
// without `draw`).
void PadToLayer(AtlasImage& image, int width, int height, bool draw = true) {
    if (image.width == width && image.height == height) return;
    if (!draw) {
        image.width = width;
        image.height = height;
        return;
    }
    // With the width unchanged no row moves, so lengthening the buffer keeps the pixels in place
    // and adds transparent rows below.
    if (image.width == width) {
        image.height = height;
        image.rgba.resize(static_cast<size_t>(width) * height * 4, 0);
        return;
    }
    // Another width shifts where each row starts, so the rows are copied one by one into a zeroed
    // layer. The image must not be larger than the target, or the copy would run past a row;
    // BuildSheet takes the maximum of the page sizes.
    AtlasImage layer{width, height, std::vector<std::uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
    for (int y = 0; y < image.height; ++y) {
        const auto* from = &image.rgba[static_cast<size_t>(y) * image.width * 4];
        std::copy(from, from + static_cast<size_t>(image.width) * 4, &layer.rgba[static_cast<size_t>(y) * width * 4]);
    }
    image = std::move(layer);
}

// Pixel pictures are enlarged by whole steps so their blocks stay sharp, and centred in a cell; one larger than
// the cell is shrunk to fit by picking pixels, never drawn past the cell.
void PlacePixelPicture(const AtlasImage& picture, AtlasImage& layer, int left, int top, int cell) {
    if (picture.width <= 0 || picture.height <= 0) return;
    const int longer = std::max(picture.width, picture.height);
    // The integer division gives the whole step: a 16-pixel picture in a 124-pixel cell is
    // enlarged 7 times to 112 and gets a margin of 6.
    const int factor = std::max(1, cell / longer);
    int w = picture.width * factor, h = picture.height * factor;
    // Shrinking keeps the proportions: 200 x 100 in a cell of 124 becomes 124 x 62. The lower
    // bound of 1 keeps a very thin picture from vanishing.
    if (longer > cell) {
        w = std::max(1, picture.width * cell / longer);
        h = std::max(1, picture.height * cell / longer);
    }
    const int x0 = left + (cell - w) / 2, y0 = top + (cell - h) / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Multiplying before dividing maps the drawn pixel back to its source pixel, and since
            // x < w the result stays below the picture's width. Alpha is copied with the colour,
            // so the pixel replaces what was there instead of blending with it.
            const size_t sx = static_cast<size_t>(x) * picture.width / w,
                         sy = static_cast<size_t>(y) * picture.height / h;
            const auto* from = &picture.rgba[(sy * picture.width + sx) * 4];
            std::copy(from, from + 4, &layer.rgba[(static_cast<size_t>(y0 + y) * layer.width + x0 + x) * 4]);
        }
    }
}

// Halves a square premultiplied picture with a 2 x 2 box filter, to the next mip level's size as OpenGL
// counts it (an odd last row or column is averaged with itself).
int HalveSquare(const std::uint8_t* from, int side, std::uint8_t* to) {
    // The lower bound of 1 lets the chain go on after a 1 x 1 level, where the clamps below make
    // all four samples the same pixel.
    const int half = std::max(1, side / 2);
    for (int y = 0; y < half; ++y) {
        const std::uint8_t* row0 = from + static_cast<size_t>(std::min(2 * y, side - 1)) * side * 4;
        const std::uint8_t* row1 = from + static_cast<size_t>(std::min(2 * y + 1, side - 1)) * side * 4;
        std::uint8_t* out = to + static_cast<size_t>(y) * half * 4;
        for (int x = 0; x < half; ++x) {
            const size_t x0 = static_cast<size_t>(std::min(2 * x, side - 1)) * 4;
            const size_t x1 = static_cast<size_t>(std::min(2 * x + 1, side - 1)) * 4;
            for (size_t c = 0; c < 4; ++c) {
                // Adding 2 before dividing by 4 rounds to nearest: samples 0, 0, 1, 1 give 1
                // instead of 0. Averaging the channels separately is right only because the
                // colours are premultiplied.
                out[static_cast<size_t>(x) * 4 + c] =
                    static_cast<std::uint8_t>((row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c] + 2) / 4);
            }
        }
    }
    return half;
}

// A cell of the sheet: the page it is on and its top-left pixel there (its frame included).
struct CellPlace {
    int page = 0, x = 0, y = 0;
};

// The sheet cut into cells: where each cell is, and every name's place within its cell.
struct SheetCells {
    // The index in this list is the cell number used by the slot tables, the plan and the cached
    // file.
    std::vector<CellPlace> places;
    // Coordinates here are fractions of the cell, and `layer` holds the cell number, not a page.
    std::vector<std::pair<std::string, SpriteRegion>> names;
    std::vector<SpriteSheet::Cell> planned;  // by cell: what the sheet draws there
};

// Numbers cells in the order names first reach them. Names that fall in the same cell share its
// number, and a cell without a name gets none, so it is neither uploaded nor written to the cache.
SheetCells CutIntoCells(const SpriteSheet& sheet) {
    SheetCells cells;
    const int pitch = sheet.cellPitch;
    const float w = static_cast<float>(sheet.layerWidth), h = static_cast<float>(sheet.layerHeight);
    std::vector<int> cellAt;  // by (page, row, column), -1 until a name uses it
    const int columns = std::max(1, sheet.layerWidth / pitch), rows = std::max(1, sheet.layerHeight / pitch);
    cellAt.assign(sheet.layers.size() * static_cast<size_t>(columns) * rows, -1);
    for (const auto& [name, region] : sheet.names) {
        const int page = static_cast<int>(region.layer);
        // Rounding undoes the division made in RegionOf and gives back the pixel. The result
        // includes the frame, which the division by the pitch drops: with a pitch of 128, pixel
        // 130 is column 1.
        const int left = static_cast<int>(std::lround(region.u0 * w)),
                  top = static_cast<int>(std::lround(region.v0 * h));
        const int column = std::clamp(left / pitch, 0, columns - 1), row = std::clamp(top / pitch, 0, rows - 1);
        // Must come before the table lookup below, which has room for the sheet's own pages only.
        if (page < 0 || static_cast<size_t>(page) >= sheet.layers.size()) continue;
        int& cell = cellAt[(static_cast<size_t>(page) * rows + row) * columns + column];
        if (cell < 0) {
            cell = static_cast<int>(cells.places.size());
            cells.places.push_back({page, column * pitch, row * pitch});
            SpriteSheet::Cell planned;
            // Finds what is to be drawn in this cell by its top-left pixel, frame included.
            // Without a match the default Cell is kept, so `planned` stays as long as `places`.
            for (const SpriteSheet::Cell& c : sheet.cells) {
                if (c.page == page && c.x == column * pitch && c.y == row * pitch) planned = c;
            }
            cells.planned.push_back(std::move(planned));
        }
        const CellPlace& place = cells.places[static_cast<size_t>(cell)];
        const float p = static_cast<float>(pitch);
        SpriteRegion local;
        // With a pitch of 128, a picture from pixel 130 to 254 in the cell at 128 runs from 2/128
        // to 126/128. The clamp keeps rounding errors from reaching into a neighbouring cell.
        local.u0 = std::clamp((region.u0 * w - static_cast<float>(place.x)) / p, 0.0f, 1.0f);
        local.v0 = std::clamp((region.v0 * h - static_cast<float>(place.y)) / p, 0.0f, 1.0f);
        local.u1 = std::clamp((region.u1 * w - static_cast<float>(place.x)) / p, 0.0f, 1.0f);
        local.v1 = std::clamp((region.v1 * h - static_cast<float>(place.y)) / p, 0.0f, 1.0f);
        // Find reads this number back to know which cell to bring onto the texture.
        local.layer = static_cast<float>(cell);
        cells.names.emplace_back(name, local);
    }
    return cells;
}

// One mip level of a sheet's cell, premultiplied, into `out` (the full-size cell is made in `scratch` first).
void CellPixels(const SpriteSheet& sheet, const CellPlace& place, int level, std::vector<std::uint8_t>& out,
                std::vector<std::uint8_t>& scratch) {
    // Cuts the cell with its frame out of the page, so the place plus one pitch must lie within
    // the page in both directions.
    const int pitch = sheet.cellPitch;
    const AtlasImage& page = sheet.layers[static_cast<size_t>(place.page)];
    scratch.resize(static_cast<size_t>(pitch) * pitch * 4);
    for (int y = 0; y < pitch; ++y) {
        const std::uint8_t* from = &page.rgba[(static_cast<size_t>(place.y + y) * page.width + place.x) * 4];
        std::uint8_t* to = &scratch[static_cast<size_t>(y) * pitch * 4];
        for (int x = 0; x < pitch * 4; x += 4) {
            // Premultiplying comes before any halving; otherwise the colour hidden in transparent
            // pixels would leak into the edges of the smaller levels. Adding 127 rounds to
            // nearest: 255 at alpha 128 gives 128.
            const unsigned a = from[x + 3];
            for (int c = 0; c < 3; ++c) to[x + c] = static_cast<std::uint8_t>((from[x + c] * a + 127) / 255);
            to[x + 3] = from[x + 3];
        }
    }
    int side = pitch;
    // `scratch` holds the current level and `out` receives the next, then they trade places. The
    // result therefore ends in `scratch`, also for level 0 where the loop does not run, and the
    // last swap hands it to the caller.
    for (int l = 0; l < level; ++l) {
        out.resize(static_cast<size_t>(std::max(1, side / 2)) * std::max(1, side / 2) * 4);
        side = HalveSquare(scratch.data(), side, out.data());
        scratch.swap(out);
    }
    out.swap(scratch);
}

// The smaller levels of a cell from its full-size one, in place: `stride` holds every level one after another.
void HalveLevels(std::uint8_t* stride, int pitch) {
    // The buffer must have room for kLevelCount levels, with the full-size one already filled in.
    // For a pitch of 128, level 1 starts at byte 65536 and level 2 at 81920; UploadCell finds them
    // through CellOffset, so both must agree on this packing.
    int side = pitch;
    std::uint8_t* from = stride;
    for (int level = 1; level < SpriteAtlas::kLevelCount; ++level) {
        std::uint8_t* to = from + static_cast<size_t>(side) * side * 4;
        side = HalveSquare(from, side, to);
        from = to;
    }
}

// A planned cell's full-size level, premultiplied, as CellPixels cuts it from the sheet drawn whole.
void DrawPlannedCell(const SpriteSheet::Cell& cell, int pitch, EmojiRasterizer& rasterizer,
                     const std::vector<AtlasImage>& voxels, bool voxelsFromFont, std::uint8_t* out,
                     std::vector<std::uint8_t>& scratch) {
    // The picture's own side, without the frame on both sides.
    const int inner = pitch - 2 * kPad;
    // A sheet of a single cell lets CellPixels do the premultiplying, so a cell drawn alone goes
    // through the same arithmetic as one cut from a whole sheet.
    SpriteSheet one;
    one.layerWidth = one.layerHeight = one.cellPitch = pitch;
    // A negative voxel index marks an emoji cell; BuildSheet sets -1 for those.
    if (cell.voxel < 0) {
        one.layers.push_back(rasterizer.DrawFramedCell(cell.request, inner, kPad));
    } else {
        // Starts out transparent and stays so when the voxel index has no picture.
        one.layers.push_back({pitch, pitch, std::vector<std::uint8_t>(static_cast<size_t>(pitch) * pitch * 4, 0)});
        if (voxelsFromFont) {
            const AtlasImage picture = rasterizer.MakeVoxelPicture(
                cell.request.emoji, EmojiRasterizer::kDefaultVoxelSize, 16, cell.request.symbol);
            PlacePixelPicture(picture, one.layers[0], kPad, kPad, inner);
        } else if (static_cast<size_t>(cell.voxel) < voxels.size()) {
            PlacePixelPicture(voxels[static_cast<size_t>(cell.voxel)], one.layers[0], kPad, kPad, inner);
        }
    }
    std::vector<std::uint8_t> level;
    // The default place is page 0 at pixel (0, 0), the only cell of this sheet. Just level 0 is
    // made here; HalveLevels derives the others.
    CellPixels(one, CellPlace{}, 0, level, scratch);
    // `out` must have room for pitch * pitch * 4 bytes.
    std::copy(level.begin(), level.end(), out);
}

// Creates the texture array for `layers` layers of cells, every mip level, with nothing on it yet.
GLuint CreateTexture(int pitch, int layers) {
    // Leaves the new texture bound, which the uploads in UseSheet rely on.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BASE_LEVEL, 0);
    // The highest level has to match the levels allocated below: with a mipmap filter, a texture
    // that lacks a level in its range is incomplete and cannot be sampled properly.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, SpriteAtlas::kLevelCount - 1);
    for (int level = 0; level < SpriteAtlas::kLevelCount; ++level) {
        // A layer is one cell wide and kCellsPerLayer cells tall. The null pixels only reserve
        // storage; its contents are undefined until a cell is uploaded.
        const int w = std::max(1, pitch >> level), h = std::max(1, (pitch * SpriteAtlas::kCellsPerLayer) >> level);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, w, h, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// One level of a cell into its slot of the texture bound as GL_TEXTURE_2D_ARRAY.
void UploadCellLevel(int pitch, int level, int slot, const std::uint8_t* pixels) {
    // Slots fill a layer from its first row on before the next layer starts. If a layer held 8
    // cells, slot 9 would be row 1 of layer 1, which at a side of 64 begins 64 pixels down.
    const int side = std::max(1, pitch >> level);
    const int layer = slot / SpriteAtlas::kCellsPerLayer, row = slot % SpriteAtlas::kCellsPerLayer;
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, row * side, layer, side, side, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// Keeps the caller's texture binding and unpack alignment while a cell is uploaded in the middle of a frame.
class BindingKeeper {
public:
    // The saved texture is the one bound when the object is made, so it must be made before the
    // first bind it is to undo. Alignment 1 fits the tightly packed levels: an alignment of 8
    // would expect padding after the 4-byte rows of a 1 x 1 level.
    BindingKeeper() {
        glGetIntegerv(GL_TEXTURE_BINDING_2D_ARRAY, &texture_);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~BindingKeeper() {
        // A texture deleted meanwhile (the atlas grew) is not bound again: its name is gone.
        if (texture_ == 0 || glIsTexture(static_cast<GLuint>(texture_)))
            glBindTexture(GL_TEXTURE_2D_ARRAY, static_cast<GLuint>(texture_));
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment_);
    }
    // A copy would restore the state a second time, possibly after later code had changed it.
    BindingKeeper(const BindingKeeper&) = delete;
    BindingKeeper& operator=(const BindingKeeper&) = delete;

private:
    GLint texture_ = 0, alignment_ = 4;
};

}  // namespace

// Places the emoji pages first and the voxel pictures after them, then gives the layers one common
// size and converts the names. Without `draw` the same placement steps run, but layers carry only
// their sizes and no voxel picture is written.
SpriteSheet SpriteAtlas::BuildSheet(const ArtCatalog& catalog, EmojiRasterizer& rasterizer, int cellSize,
                                    int maxLayerSize, const std::vector<AtlasImage>* voxelPictures, bool draw) {
    CatalogAtlas art = rasterizer.BuildCatalogAtlas(catalog, cellSize, maxLayerSize, draw);
    // Voxel pictures are made here only when the caller passed none and pixels are wanted.
    const std::vector<AtlasImage> drawn =
        voxelPictures || !draw ? std::vector<AtlasImage>{} : rasterizer.MakeVoxelPictures(catalog);
    const std::vector<AtlasImage>& voxels = voxelPictures ? *voxelPictures : drawn;
    // A plan without passed pictures has no images to count, so the catalog's list gives the
    // number of cells to set aside.
    const size_t voxelCount = voxelPictures || draw ? voxels.size() : catalog.VoxelPictures().size();

    SpriteSheet sheet;
    sheet.missingPictures = art.atlas.missingCount;
    const int cell = art.atlas.cellSize;
    const int pitch = cell + 2 * kPad;
    sheet.cellPitch = pitch;
    sheet.layerWidth = pitch;
    sheet.layerHeight = pitch;
    // The layers share the size of the largest page, since RegionOf and CutIntoCells work with a
    // single width and height.
    for (const AtlasImage& page : art.atlas.pages) {
        sheet.layerWidth = std::max(sheet.layerWidth, page.width);
        sheet.layerHeight = std::max(sheet.layerHeight, page.height);
    }
    sheet.layers = std::move(art.atlas.pages);
    // The voxel loop below writes to the last layer, so there must be at least one even when no
    // emoji page was made.
    if (sheet.layers.empty()) sheet.layers.push_back({});
    // The rectangle covers the picture alone, and its cell begins one frame further up and left.
    // The -1 says that it is not a voxel cell.
    for (const auto& [rect, request] : art.atlas.cells)
        sheet.cells.push_back({rect.page, rect.x - kPad, rect.y - kPad, request, -1});

    std::vector<std::pair<std::string, AtlasRect>> rects;
    // A missing picture or icon arrives as null and simply gets no name.
    auto name = [&rects](std::string text, const AtlasRect* rect) {
        if (rect) rects.emplace_back(std::move(text), *rect);
    };
    for (const auto& [text, index] : art.SpriteNames()) name(text, &art.atlas.rects[static_cast<size_t>(index)]);
    // The capture sets also go by their own numbering.
    const int regular = static_cast<int>(catalog.Sets().size());
    // Set ids start at 1 with the regular sets first, so with 10 regular sets, id 11 is named
    // "capture/1/...".
    for (int flagId = regular + 1; flagId <= catalog.SetCount(); ++flagId) {
        const std::string set = std::to_string(flagId - regular);
        for (int i = 0; i < catalog.PictureCount(flagId); ++i) {
            name("capture/" + set + "/" + std::to_string(i), art.Picture(flagId, i));
        }
        name("captureicon/" + set, art.SetIcon(flagId));
    }

    // The voxel pictures take the free cells after the last emoji cell; a lone layer grows downwards for them.
    const int columns = std::max(1, sheet.layerWidth / pitch);
    // Filling goes on from the last page; free cells on earlier pages are left alone.
    int layer = static_cast<int>(sheet.layers.size()) - 1;
    int slot = 0;
    // Finds the first slot after the last used one on that page. With a pitch of 128 and 8
    // columns, a picture at (130, 258) is in row 2, column 1, so the next free slot is 2 * 8 + 1 +
    // 1 = 18.
    for (const AtlasRect& r : art.atlas.rects) {
        if (r.page == layer) slot = std::max(slot, (r.y - kPad) / pitch * columns + (r.x - kPad) / pitch + 1);
    }
    for (size_t i = 0; i < voxelCount; ++i, ++slot) {
        // The lower edge of the slot's row: slot 18 with 8 columns needs a layer 3 * 128 = 384
        // pixels tall.
        int bottom = (slot / columns + 1) * pitch;
        if (bottom > sheet.layerHeight && sheet.layers.size() > 1) {
            sheet.layers.push_back({});
            ++layer;
            slot = 0;
            bottom = pitch;
        }
        sheet.layerHeight = std::max(sheet.layerHeight, bottom);
        AtlasImage& target = sheet.layers[static_cast<size_t>(layer)];
        // Must happen before the picture is placed, because the pixel offsets are worked out from
        // the layer's final width and its buffer has to reach down to this row.
        PadToLayer(target, sheet.layerWidth, sheet.layerHeight, draw);
        AtlasRect rect;
        rect.page = layer;
        rect.x = (slot % columns) * pitch + kPad;
        rect.y = (slot / columns) * pitch + kPad;
        rect.width = rect.height = cell;
        if (draw) PlacePixelPicture(voxels[i], target, rect.x, rect.y, cell);
        // Records the cell by its frame corner, the form in which CutIntoCells searches for it.
        SpriteSheet::Cell planned{layer, rect.x - kPad, rect.y - kPad, {}, static_cast<int>(i)};
        // The caller may pass more voxel pictures than the catalog lists; the extra ones keep an
        // empty request.
        if (i < catalog.VoxelPictures().size())
            planned.request = {catalog.VoxelPictures()[i].emoji, static_cast<int>(i)};
        sheet.cells.push_back(std::move(planned));
        name("voxel/" + std::to_string(i), &rect);
    }
    // Brings pages that no voxel picture touched to the common size too.
    for (AtlasImage& l : sheet.layers) PadToLayer(l, sheet.layerWidth, sheet.layerHeight, draw);
    // Converted only now: the height may have grown in the voxel loop, which would have made
    // earlier fractions wrong.
    for (auto& [text, rect] : rects)
        sheet.names.emplace_back(std::move(text), RegionOf(rect, sheet.layerWidth, sheet.layerHeight));
    return sheet;
}

SpriteAtlas::~SpriteAtlas() {
    // A file left half drawn would be drawn again at the next start: the few tenths of a second it may still
    // take are spent at exit.
    WaitForCacheFile();
    // Needs the GL context that owns the texture to be current.
    if (texture_ != 0) glDeleteTextures(1, &texture_);
}

// Also required before `cacheWriter_` is destroyed or assigned again, since either would end the
// program while the thread is joinable. Returns at once when no thread was started.
void SpriteAtlas::WaitForCacheFile() {
    if (cacheWriter_.joinable()) cacheWriter_.join();
}

// Drops the old texture and both on-demand sources, then sizes the per-cell tables for the new
// layout. Because the plan, its voxel pictures and its rasterizer are cleared here, they have to
// be set afterwards. `regions_` and `spriteSlot_` are left to Register.
void SpriteAtlas::Reset(std::vector<std::pair<std::string, SpriteRegion>> names, int cellPitch, int cellCount) {
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    texture_ = 0;
    capacity_ = 0;
    cells_.reset();
    planned_.clear();
    plannedVoxels_.clear();
    drawWith_ = nullptr;
    layout_ = SpriteSheetInfo{};
    layout_.cellPitch = cellPitch;
    layout_.cellCount = cellCount;
    layout_.levelCount = kLevelCount;
    // A value of 0 or more is the slot a cell is in, -1 means not on the texture, and -2 means
    // that getting it failed.
    slotOfCell_.assign(static_cast<size_t>(cellCount), -1);
    cellInSlot_.clear();
    slotUsed_.clear();
    everDrawn_.assign(static_cast<size_t>(cellCount), false);
    uploads_ = cellsDrawn_ = 0;
    names_ = std::move(names);
}

// Uploads the whole sheet at once, with cell numbers equal to slot numbers. No source is kept to
// read a cell from again, so the texture is made large enough for all of them.
bool SpriteAtlas::UseSheet(const SpriteSheet& sheet, SpriteRegistry& registry) {
    SheetCells cells = CutIntoCells(sheet);
    // Checked before Reset, so an empty sheet leaves the atlas as it was.
    if (cells.places.empty()) return false;
    const int count = static_cast<int>(cells.places.size());
    Reset(std::move(cells.names), sheet.cellPitch, count);
    const BindingKeeper keep;
    // Rounds up to whole layers: if a layer held 8 cells, 9 cells would take 2 layers.
    const int layers = (count + kCellsPerLayer - 1) / kCellsPerLayer;
    texture_ = CreateTexture(sheet.cellPitch, layers);
    capacity_ = layers * kCellsPerLayer;
    std::vector<std::uint8_t> pixels, scratch;
    for (int cell = 0; cell < count; ++cell) {
        for (int level = 0; level < kLevelCount; ++level) {
            CellPixels(sheet, cells.places[static_cast<size_t>(cell)], level, pixels, scratch);
            UploadCellLevel(sheet.cellPitch, level, cell, pixels.data());
        }
    }
    for (int cell = 0; cell < count; ++cell) {
        slotOfCell_[static_cast<size_t>(cell)] = cell;
        cellInSlot_.push_back(cell);
    }
    // One entry per slot, in step with `cellInSlot_`; FreeSlot walks both with the same index.
    slotUsed_.assign(cellInSlot_.size(), 0);
    uploads_ = count;
    Register(registry);
    return true;
}

// Takes over the reader but makes no texture yet: the first cell looked up finds no capacity and
// has Reserve create it.
bool SpriteAtlas::UseCache(const SpriteSheetInfo& info, std::unique_ptr<SpriteAtlasCache::Reader> reader,
                           SpriteRegistry& registry) {
    // The checks come before Reset, so a refused file leaves the atlas unchanged. The level count
    // must match because the halving and upload loops run over kLevelCount levels.
    if (info.cellCount <= 0 || info.levelCount != kLevelCount || !reader->Verify()) return false;
    Reset(info.names, info.cellPitch, info.cellCount);
    cells_ = std::move(reader);
    // One buffer for a single cell with its levels, reused by the uploads that follow.
    pixels_.resize(layout_.CellStride());
    Register(registry);
    return true;
}

// Makes room for at least `cells` slots, replacing the texture when it is too small. Cells return
// to the slots they had, so the slot tables stay right; regions also stay right, as a further
// layer changes neither a row's height nor a layer's number.
bool SpriteAtlas::Reserve(int cells) const {
    if (cells <= capacity_) return true;
    // The layers that would hold every cell, beyond which growing has no use.
    const int most = (cellCount() + kCellsPerLayer - 1) / kCellsPerLayer;
    // If a layer held 8 cells and 4 layers were full, a 33rd cell would need 5 layers and get 6,
    // provided there are enough cells to fill them.
    const int needed = (cells + kCellsPerLayer - 1) / kCellsPerLayer;
    // Half as much again each time: few regrowths over a session, and little room unused.
    const int layers = std::min(most, std::max({needed, 2, capacity_ / kCellsPerLayer * 3 / 2}));
    // A file that stopped giving pictures could not fill a new texture: the cells on this one stay.
    if (needed > layers || (!cells_ && planned_.empty()) || (cells_ && cells_->failed())) return false;
    // The old texture goes first, so the two never take memory together; its cells are read again.
    if (texture_ != 0) glDeleteTextures(1, &texture_);
    texture_ = CreateTexture(layout_.cellPitch, layers);
    capacity_ = layers * kCellsPerLayer;
    // The new texture starts without contents, so occupied slots are filled again; -1 marks an
    // empty one.
    for (size_t slot = 0; slot < cellInSlot_.size(); ++slot) {
        if (cellInSlot_[slot] >= 0) UploadCell(cellInSlot_[slot], static_cast<int>(slot));
    }
    return true;
}

// Leaves a cell with its mip levels in `pixels_`, from the cached file if there is one, else by
// drawing it from the plan. False when the file gives no cell or neither source exists, as after
// UseSheet.
bool SpriteAtlas::CellLevels(int cell) const {
    if (cells_) {
        if (!cells_->ReadCell(cell, pixels_.data())) return false;
    } else if (!planned_.empty() && drawWith_ && static_cast<size_t>(cell) < planned_.size()) {
        DrawPlannedCell(planned_[static_cast<size_t>(cell)], layout_.cellPitch, *drawWith_, plannedVoxels_,
                        voxelsFromFont_, pixels_.data(), scratch_);
    } else {
        return false;
    }
    // Both sources supply only the full-size level, so the smaller ones are worked out here.
    HalveLevels(pixels_.data(), layout_.cellPitch);
    return true;
}

// Sets up drawing on demand, but Reset has cleared `drawWith_`: until the caller sets it again,
// CellLevels fails and lookups would mark their cells as failed.
void SpriteAtlas::UsePlan(const SpriteSheetInfo& info, std::vector<SpriteSheet::Cell> cells, SpriteRegistry& registry) {
    Reset(info.names, info.cellPitch, info.cellCount);
    planned_ = std::move(cells);
    pixels_.resize(layout_.CellStride());
    Register(registry);
}

// Gets the pixels before touching GL, so a failure leaves the texture as it was. It changes the
// binding, which the BindingKeeper in MakeResident puts back.
bool SpriteAtlas::UploadCell(int cell, int slot) const {
    if (!CellLevels(cell)) return false;
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    for (int level = 0; level < kLevelCount; ++level) {
        UploadCellLevel(layout_.cellPitch, level, slot, pixels_.data() + layout_.CellOffset(level, 0));
    }
    return true;
}

// Tries a slot not used yet, then the one unused for longest, and grows the texture last. The slot
// comes back marked empty; MakeResident enters the cell once its upload has worked.
int SpriteAtlas::FreeSlot() const {
    const int used = static_cast<int>(cellInSlot_.size());
    if (used < capacity_) {
        cellInSlot_.push_back(-1);
        slotUsed_.push_back(frame_);
        return used;
    }
    int oldest = -1;
    for (int slot = 0; slot < used; ++slot) {
        const std::int64_t last = slotUsed_[static_cast<size_t>(slot)];
        // Slots used in the current frame are passed over, because draws already gathered may
        // point at them and would show the wrong picture. Among equally old slots the lowest wins.
        if (last < frame_ && (oldest < 0 || last < slotUsed_[static_cast<size_t>(oldest)])) oldest = slot;
    }
    if (oldest >= 0) {
        // The cell that gives way is marked absent, so its next lookup uploads it again.
        slotOfCell_[static_cast<size_t>(cellInSlot_[static_cast<size_t>(oldest)])] = -1;
        cellInSlot_[static_cast<size_t>(oldest)] = -1;
        return oldest;
    }
    // Every cell on the texture is drawn in this frame: the texture must grow.
    if (!Reserve(used + 1)) return -1;
    // Reserve kept the old cells in their slots, so the first new slot is the next number.
    cellInSlot_.push_back(-1);
    slotUsed_.push_back(frame_);
    return used;
}

// Returns the slot a cell is in, uploading it first if needed, or -1 when it cannot be shown. The
// slot is stamped with the current frame, which protects it from FreeSlot until the next one.
int SpriteAtlas::MakeResident(int cell) const {
    if (cell < 0 || static_cast<size_t>(cell) >= slotOfCell_.size()) return -1;
    // Stays valid through FreeSlot, which changes entries of this table but does not resize it.
    int& slot = slotOfCell_[static_cast<size_t>(cell)];
    if (slot >= 0) {
        slotUsed_[static_cast<size_t>(slot)] = frame_;
        return slot;
    }
    // A cell that failed before is not tried again until Reset clears the mark.
    if (slot == -2) return -1;
    // Made before FreeSlot, since growing the texture there already changes the binding.
    const BindingKeeper keep;
    const int free = FreeSlot();
    if (free < 0 || !UploadCell(cell, free)) {
        if (free >= 0 && free == static_cast<int>(cellInSlot_.size()) - 1) {
            cellInSlot_.pop_back();
            slotUsed_.pop_back();
        }
        slot = -2;  // drawn as a plain colour from now on; the log says why once
        return -1;
    }
    cellInSlot_[static_cast<size_t>(free)] = cell;
    slotUsed_[static_cast<size_t>(free)] = frame_;
    slot = free;
    ++uploads_;
    // `cellsDrawn_` counts different cells, while `uploads_` also counts a cell that returns after
    // giving up its slot. Cells read again by Reserve enter neither count.
    if (!everDrawn_[static_cast<size_t>(cell)]) {
        everDrawn_[static_cast<size_t>(cell)] = true;
        ++cellsDrawn_;
    }
    return slot;
}

// Builds a text of what the cells' pixels and places depend on: font, art, dependency files,
// drawing versions and layout numbers. A change in one of them gives another key, so an older file
// is not taken for the new art.
std::string SpriteAtlas::CacheKey(const SpriteAtlasSource& source) {
    std::string art;
    // The separators keep sequences apart: code points 1, 23 give "1,23,;" and 12, 3 give
    // "12,3,;".
    const auto add = [&art](const Codepoints& emoji) {
        for (char32_t c : emoji) art += std::to_string(static_cast<std::uint32_t>(c)) + ",";
        art += ";";
    };
    if (const ArtCatalog* catalog = source.catalog) {
        for (int flagId = 1; flagId <= catalog->SetCount(); ++flagId) {
            const ArtTileSet& set = *catalog->FindSet(flagId);
            art += "set:";
            add(set.Icon);
            for (const Codepoints& picture : set.Textures) add(picture);
        }
        // The loop above runs over regular and capture sets alike. Where one kind ends changes the
        // capture names, so the count goes into the key as well.
        art += "regular:" + std::to_string(catalog->Sets().size()) + ";";
        for (const ArtEntry& e : catalog->Flags()) art += "flag:", add(e.emoji);
        for (const ArtEntry& e : catalog->OpponentModels()) art += "opponent:", add(e.emoji);
        for (const ArtEntry& e : catalog->VoxelPictures()) art += "voxel:", add(e.emoji);
        for (const auto& [role, emoji] : catalog->Icons()) art += "icon:" + role + "=", add(emoji);
    }
    if (source.appIcon) art += "app:", add(*source.appIcon);
    std::string key = "font " + SpriteAtlasCache::FileStamp(source.fontPath) + "\n";
    key += "art " + SpriteAtlasCache::HashText(art) + "\n";
    for (const std::string& path : source.dependencies) {
        // The contents are hashed, so a file rewritten with the same text keeps the key. Reading
        // through the stream buffer does not set the stream's flags, so `in` below still tells
        // whether opening worked.
        std::ifstream in(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        key += "file " + path + " " + (in ? SpriteAtlasCache::HashText(text) : std::string("missing")) + "\n";
    }
    key += source.voxelPictures
               ? "voxel pictures from the game's grids, drawing " + std::to_string(source.voxelDrawingVersion) + "\n"
               : std::string("voxel pictures from the font\n");
    key += "drawing " + std::to_string(kDrawingVersion) + "\n";
    // The numbers that shape the cells and their placement, so that changing such a constant also
    // changes the key.
    key += "layout cell " + std::to_string(source.cellSize) + " layer " + std::to_string(source.maxLayerSize) +
           " pad " + std::to_string(kPad) + " levels " + std::to_string(kLevelCount) + " voxel " +
           std::to_string(EmojiRasterizer::kDefaultVoxelSize) + " icon " + std::to_string(source.appIconSize) + "\n";
    return key;
}

// Fills the atlas from the cache if it can, else plans the cells for drawing on demand when there
// is a cache or the source asks for it, else draws and uploads the whole sheet. The rasterizer is
// requested only in the last two cases, so a cache hit does without it.
SpriteAtlasReport SpriteAtlas::Prepare(const SpriteAtlasSource& source, SpriteRegistry& registry) {
    // A writer thread from an earlier call must be finished before this call opens the cache or
    // starts another thread.
    WaitForCacheFile();
    SpriteAtlasReport report;
    const SpriteAtlasCache* cache = source.cache && source.cache->enabled() ? source.cache : nullptr;
    const std::string key = cache ? CacheKey(source) : std::string();
    // Reads the cells from the cached file from now on; false when there is none for this key or it is damaged.
    const auto useCache = [&] {
        SpriteSheetInfo info;
        auto reader = std::make_unique<SpriteAtlasCache::Reader>();
        if (!cache->Open(key, info, *reader)) return false;
        // Set aside first and put in the report only once the file has been accepted.
        AtlasImage icon = std::move(info.appIcon);
        if (!UseCache(info, std::move(reader), registry)) return false;
        report.appIcon = std::move(icon);
        return true;
    };
    if (cache && useCache()) {
        report.fromCache = true;
    } else if (cache || source.drawOnFirstUse) {
        // No usable file: only the plan is made now, each cell is drawn when first looked up, and (with a cache)
        // a thread of its own draws every cell into the file for the next start.
        EmojiRasterizer& rasterizer = source.rasterizer();
        // An empty stand-by for a source without a catalog, so BuildSheet has one to read.
        ArtCatalog builtIn;
        const ArtCatalog& catalog = source.catalog ? *source.catalog : builtIn;
        std::vector<AtlasImage> voxels = source.voxelPictures ? source.voxelPictures() : std::vector<AtlasImage>{};
        const SpriteSheet plan = BuildSheet(catalog, rasterizer, source.cellSize, source.maxLayerSize,
                                            source.voxelPictures ? &voxels : nullptr, false);
        SheetCells cells = CutIntoCells(plan);
        // Drawn now even though the cells wait, because the report hands it to the caller.
        AtlasImage icon = source.appIcon ? rasterizer.RenderCell(*source.appIcon, source.appIconSize) : AtlasImage{};
        if (cells.places.empty()) {
            Log::Error("SpriteAtlas: the art table gave no pictures; sprites draw as plain colours");
        } else {
            SpriteSheetInfo info;
            info.cellPitch = plan.cellPitch;
            info.cellCount = static_cast<int>(cells.places.size());
            info.levelCount = kLevelCount;
            info.names = std::move(cells.names);
            // A copy, since the icon goes both into the cached file and into the report.
            info.appIcon = icon;
            // Must come before the three assignments below, which its Reset would clear, and
            // before the thread takes `cells.planned` by move; UsePlan gets its own copy.
            UsePlan(info, cells.planned, registry);
            plannedVoxels_ = voxels;
            voxelsFromFont_ = !source.voxelPictures;
            // Only the address is kept, so the source's rasterizer must live as long as cells may
            // still be drawn from the plan.
            drawWith_ = &rasterizer;
            // The thread works on values captured by copy or move and does not capture `this`, so
            // it shares no tables with lookups on the main thread.
            if (cache)
                cacheWriter_ =
                    std::thread([info = std::move(info), planned = std::move(cells.planned), voxels = std::move(voxels),
                                 fromFont = !source.voxelPictures, key, directory = cache->directory(),
                                 font = rasterizer.FontPath(), hasFont = rasterizer.HasFont()]() {
                        const SpriteAtlasCache file(directory);
                        SpriteAtlasCache::Writer writer;
                        if (!file.Create(key, info, writer)) return;
                        // A rasterizer of its own (FreeType is not shared between threads), on the same font.
                        const std::unique_ptr<EmojiRasterizer> own =
                            hasFont ? std::make_unique<EmojiRasterizer>(font) : EmojiRasterizer::SymbolsOnly();
                        // Holds the full-size level alone; the smaller levels are made after
                        // reading, in CellLevels.
                        std::vector<std::uint8_t> level0(info.CellBytes(0)), scratch;
                        // The plan is in cell-number order, so cells are written in the order of
                        // the numbers that ReadCell is later asked for.
                        for (const SpriteSheet::Cell& cell : planned) {
                            DrawPlannedCell(cell, info.cellPitch, *own, voxels, fromFont, level0.data(), scratch);
                            writer.WriteCell(level0.data());
                        }
                        writer.Finish();
                    });
        }
        report.appIcon = std::move(icon);
    } else {
        // Neither a cache nor drawing on demand: everything is drawn before this call returns, and
        // no rasterizer is kept.
        EmojiRasterizer& rasterizer = source.rasterizer();
        ArtCatalog builtIn;
        const std::vector<AtlasImage> voxels =
            source.voxelPictures ? source.voxelPictures() : std::vector<AtlasImage>{};
        SpriteSheet sheet = BuildSheet(source.catalog ? *source.catalog : builtIn, rasterizer, source.cellSize,
                                       source.maxLayerSize, source.voxelPictures ? &voxels : nullptr);
        AtlasImage icon = source.appIcon ? rasterizer.RenderCell(*source.appIcon, source.appIconSize) : AtlasImage{};
        if (!UseSheet(sheet, registry)) {
            Log::Error("SpriteAtlas: the art table gave no pictures; sprites draw as plain colours");
        }
        report.appIcon = std::move(icon);
    }
    // Either source still being there means that cells reach the texture as they are looked up.
    report.onDemand = cells_ != nullptr || !planned_.empty();
    report.names = static_cast<int>(names_.size());
    report.cells = cellCount();
    report.cellPitch = layout_.cellPitch;
    return report;
}

// Builds tables indexed by sprite id, so that Find needs no search by name. It has to follow
// Reset, which supplies the new names.
void SpriteAtlas::Register(SpriteRegistry& registry) {
    registry_ = &registry;
    inCell_.clear();
    for (const auto& [name, region] : names_) {
        const Sprite sprite = registry.Get(name);
        // Ids come from the registry and need not be consecutive here; ids in between keep a
        // default region.
        if (static_cast<size_t>(sprite.id) >= inCell_.size()) inCell_.resize(static_cast<size_t>(sprite.id) + 1);
        inCell_[static_cast<size_t>(sprite.id)] = region;
    }
    regions_.assign(inCell_.size(), SpriteRegion{});
    // Forgets the slots of the previous layout, so the first lookup of a sprite goes through
    // MakeResident.
    spriteSlot_.assign(inCell_.size(), -1);
}

// Gives the sprite's place on the texture, or null when it has none or its cell cannot be shown.
// The pointer leads into `regions_`: a later lookup may rewrite the entry when the cell has moved
// to another slot, and Register refills the table.
const SpriteRegion* SpriteAtlas::Find(Sprite sprite) const {
    if (sprite.id < 0 || static_cast<size_t>(sprite.id) >= inCell_.size()) return nullptr;
    const auto id = static_cast<size_t>(sprite.id);
    const SpriteRegion& local = inCell_[id];
    if (!local.valid()) return nullptr;
    const int cell = static_cast<int>(local.layer);
    SpriteRegion& region = regions_[id];
    int& known = spriteSlot_[id];
    // The remembered slot counts only while it still holds this cell, as FreeSlot may have given
    // it to another.
    if (known >= 0 && cellInSlot_[static_cast<size_t>(known)] == cell) {
        // Without this stamp the slot could be given away later in the same frame, after a draw
        // already uses it.
        slotUsed_[static_cast<size_t>(known)] = frame_;
        return &region;
    }
    const int slot = MakeResident(cell);
    known = slot;
    if (slot < 0) return nullptr;
    // The cell's place on the texture: its row of the layer, the layer itself.
    const float row = static_cast<float>(slot % kCellsPerLayer), rows = static_cast<float>(kCellsPerLayer);
    // A layer is one cell wide, so the horizontal fractions carry over unchanged.
    region.u0 = local.u0;
    region.u1 = local.u1;
    // Squeezes the cell's height into its row: if a layer held 8 cells, 0.5 in row 3 would become
    // 3.5 / 8 = 0.4375.
    region.v0 = (row + local.v0) / rows;
    region.v1 = (row + local.v1) / rows;
    region.layer = static_cast<float>(slot / kCellsPerLayer);
    return &region;
}

}  // namespace engine
