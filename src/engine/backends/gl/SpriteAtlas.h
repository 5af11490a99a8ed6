#pragma once
#include "engine/backends/gl/Gl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/ArtCatalog.h"
#include "engine/Render.h"
#include "engine/backends/gl/EmojiRasterizer.h"
#include "engine/backends/gl/SpriteAtlasCache.h"

namespace engine {

// Every picture of the art table on equally sized pages, as the rasteriser packs them, with the names the game
// asks for: "tiles/<flagId>/<i>" and "tileicon/<flagId>" (every set, regular then capture, from 1), the capture
// sets also as "capture/<n>/<i>" and "captureicon/<n>" (from 1), "flags/<i>", "opponents/<i>", "icons/<role>"
// and "voxel/<i>" (from 0). Each picture lies in a square cell of `cellPitch` pixels (its frame included).
struct SpriteSheet {
    int layerWidth = 0, layerHeight = 0;
    int cellPitch = 0;
    std::vector<AtlasImage> layers;  // straight RGBA; sized but without pixels when only planned
    std::vector<std::pair<std::string, SpriteRegion>> names;
    int missingPictures = 0;  // pictures the emoji font could not draw (generated symbols instead)
    // What each cell holds: its place (the top-left pixel of its frame) and the picture to draw there, an
    // emoji or the voxel picture `voxel` (drawn from `request`'s emoji when the pictures come from the font).
    struct Cell {
        int page = 0, x = 0, y = 0;
        EmojiRequest request;
        int voxel = -1;
    };
    std::vector<Cell> cells;
};

// What the sprite atlas is drawn from, and where a drawn one may be kept.
struct SpriteAtlasSource {
    const ArtCatalog* catalog = nullptr;
    // Opens the emoji font when the pictures must be drawn (not when the cache has them); the rasterizer must
    // outlive the atlas, which draws cells with it as they are first looked up.
    std::function<EmojiRasterizer&()> rasterizer;
    std::string fontPath;  // the font file the rasterizer opens, for the cache key
    int cellSize = 96;
    int maxLayerSize = 4096;
    const Codepoints* appIcon = nullptr;  // the window icon's picture, drawn at appIconSize
    int appIconSize = 128;
    const SpriteAtlasCache* cache = nullptr;
    // Without a cache too, only the plan is made at start and a cell is drawn when first looked up (where no
    // cache can be kept, such as the browser, whose canvas draws each picture slowly); else all at once.
    bool drawOnFirstUse = false;
    // Files whose contents the pictures also depend on (the voxel pictures' table): part of the cache key.
    std::vector<std::string> dependencies;
    // The voxel pictures' pixel grids, asked for only when the atlas is drawn; unset, drawn from the font.
    std::function<std::vector<AtlasImage>()> voxelPictures;
    // The version of the code behind voxelPictures (it draws them from the dependencies), for the cache key.
    int voxelDrawingVersion = 0;
};

// How the atlas came about, for the start-up log line.
struct SpriteAtlasReport {
    bool fromCache = false;
    bool onDemand = false;  // cells go to the texture as they are first drawn (else all at once)
    int names = 0, cells = 0, cellPitch = 0;
    AtlasImage appIcon;
};

// The sprite pictures on the GPU: one texture array, looked up by sprite id. The sheet is cut into its cells,
// kept one after another (each with its mip levels) in the cache file; a cell goes to the texture when one of
// its sprites is looked up, into a free slot or the slot of the cell looked up least recently (never one
// looked up in the current frame). The texture grows by half again only when one frame needs more cells
// than it holds, so it stays the size of the busiest screen. Without a readable cache file the cells are drawn
// from the plan as they are first looked up, with a cache or `drawOnFirstUse`; else every cell is uploaded at
// once and stays.
class SpriteAtlas {
public:
    static constexpr int kCellSize = 96;
    // Mip levels uploaded, the full size included: deeper ones would mix neighbouring cells.
    static constexpr int kLevelCount = 3;
    // Cells stacked in one texture layer, so each cell's pixels lie together in the driver's memory.
    static constexpr int kCellsPerLayer = 8;
    // Raise when the sheet's own drawing (the rasteriser's pictures, their frames, the smaller levels) would
    // give other pixels for the same art, font and layout: part of the cache key, which names no executable,
    // so a new build whose drawing is unchanged reads the sprites its predecessor kept.
    static constexpr int kDrawingVersion = 1;

    SpriteAtlas() = default;
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Draws the pictures of the art table and packs them (no GL needed). The "voxel/<i>" sprites are
    // `voxelPictures` when given, else drawn from the font.
    // Without `draw`, only the plan: every name's place and every cell's picture, nothing drawn (the font
    // is not asked).
    static SpriteSheet BuildSheet(const ArtCatalog& catalog, EmojiRasterizer& rasterizer, int cellSize = kCellSize,
                                  int maxLayerSize = 4096, const std::vector<AtlasImage>* voxelPictures = nullptr,
                                  bool draw = true);
    // Reads the atlas from the cache when it holds the one `source` would draw. Else, with a cache, it plans the
    // sheet without drawing it: a cell is drawn when first looked up, and a thread of its own draws every cell
    // into the cache file for the next start. Without a cache the same plan when `drawOnFirstUse` (no file, no
    // thread), else every cell is drawn and uploaded at once.
    // Registers the names in `registry`.
    SpriteAtlasReport Prepare(const SpriteAtlasSource& source, SpriteRegistry& registry);
    // What the cached atlas is keyed by: the font file, the art table's pictures, the bytes of the other files
    // the pictures come from, the versions of the code that draws them (kDrawingVersion and the voxel
    // pictures' own) and the atlas layout; not the executable, so a rebuild keeps the cache.
    static std::string CacheKey(const SpriteAtlasSource& source);
    // Waits until the thread writing the cache file (after a start that found none) is done.
    void WaitForCacheFile();
    // Registers the names in another registry (a new process context) and maps its ids to the pictures.
    void Register(SpriteRegistry& registry);
    const SpriteRegistry* registry() const { return registry_; }
    // Starts a frame: cells looked up from now on are the ones this frame draws.
    void BeginFrame(std::int64_t frame) { frame_ = frame; }
    // The picture of a sprite on the texture, uploading its cell when it is not there (needs the GL context);
    // nullptr when the sprite has no picture.
    const SpriteRegion* Find(Sprite sprite) const;
    // The texture array; 0 until a picture is first looked up.
    GLuint texture() const { return texture_; }
    int cellCount() const { return static_cast<int>(slotOfCell_.size()); }
    // Cells on the texture now, and how many it has room for.
    int residentCells() const { return static_cast<int>(cellInSlot_.size()); }
    int capacity() const { return capacity_; }
    // Cells uploaded so far (a cell put back after it made room for others counts again), and how many
    // different cells were ever looked up.
    int uploads() const { return uploads_; }
    int cellsDrawn() const { return cellsDrawn_; }
    // Every name with its place in its cell (`layer` is the cell's index, u and v run over the cell).
    const std::vector<std::pair<std::string, SpriteRegion>>& names() const { return names_; }

private:
    bool UseSheet(const SpriteSheet& sheet, SpriteRegistry& registry);
    bool UseCache(const SpriteSheetInfo& info, std::unique_ptr<SpriteAtlasCache::Reader> reader,
                  SpriteRegistry& registry);
    // Draws each cell when first looked up, from the plan (`cells` by cell index).
    void UsePlan(const SpriteSheetInfo& info, std::vector<SpriteSheet::Cell> cells, SpriteRegistry& registry);
    // A cell's levels into pixels_, read from the file or drawn from the plan; false when they cannot be had.
    bool CellLevels(int cell) const;
    void Reset(std::vector<std::pair<std::string, SpriteRegion>> names, int cellPitch, int cellCount);
    // Makes room for `cells` cells, keeping the cells already on the texture; false when that cannot be.
    bool Reserve(int cells) const;
    // Puts a cell on the texture; its slot, or -1 when its pixels cannot be read.
    int MakeResident(int cell) const;
    // The slot a new cell takes: a free one, else the least recently used one (its cell leaves), else a new
    // one after growing; -1 when none can be had.
    int FreeSlot() const;
    bool UploadCell(int cell, int slot) const;

    mutable GLuint texture_ = 0;
    std::unique_ptr<SpriteAtlasCache::Reader> cells_;  // the cache file, when cells are read from it
    SpriteSheetInfo layout_;                           // the cells' size, count and levels
    mutable int capacity_ = 0;
    mutable std::vector<int> slotOfCell_;  // -1: not on the texture, -2: unreadable
    mutable std::vector<int> cellInSlot_;
    mutable std::vector<std::int64_t> slotUsed_;  // by slot: the frame it was last looked up in
    mutable std::vector<bool> everDrawn_;         // by cell
    mutable int uploads_ = 0, cellsDrawn_ = 0;
    std::int64_t frame_ = 0;
    mutable std::vector<std::uint8_t> pixels_;  // one cell's levels, read from the file or drawn
    // Drawing cells on first use (a start that found no cache): the plan, the voxel pictures and the rasterizer.
    std::vector<SpriteSheet::Cell> planned_;
    std::vector<AtlasImage> plannedVoxels_;
    bool voxelsFromFont_ = true;
    EmojiRasterizer* drawWith_ = nullptr;  // the source's, which outlives the atlas
    mutable std::vector<std::uint8_t> scratch_;
    // The thread that writes the cache file; the atlas waits for it before it goes.
    std::thread cacheWriter_;
    std::vector<SpriteRegion> inCell_;           // by sprite id: its place in its cell
    mutable std::vector<SpriteRegion> regions_;  // by sprite id: on the texture, while spriteSlot_ holds
    mutable std::vector<int> spriteSlot_;        // by sprite id: the slot its region is in, or -1
    std::vector<std::pair<std::string, SpriteRegion>> names_;
    const SpriteRegistry* registry_ = nullptr;
};

}  // namespace engine
