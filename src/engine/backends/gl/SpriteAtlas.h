#pragma once
#include "engine/backends/gl/Gl.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ArtCatalog.h"
#include "engine/Render.h"
#include "engine/backends/gl/EmojiRasterizer.h"
#include "engine/backends/gl/SpriteAtlasCache.h"

namespace engine {

// Every picture of the art table on equally sized layers, with the names the game asks for:
// "tiles/<flagId>/<i>" and "tileicon/<flagId>" (every set, regular then capture, from 1), the capture sets
// also as "capture/<n>/<i>" and "captureicon/<n>" (from 1), "flags/<i>", "opponents/<i>", "icons/<role>" and
// "voxel/<i>" (from 0).
struct SpriteSheet {
    int layerWidth = 0, layerHeight = 0;
    std::vector<AtlasImage> layers;  // straight RGBA
    std::vector<std::pair<std::string, SpriteRegion>> names;
    int missingPictures = 0;  // pictures the emoji font could not draw (generated symbols instead)
};

// What the sprite atlas is drawn from, and where a drawn one may be kept.
struct SpriteAtlasSource {
    const ArtCatalog* catalog = nullptr;
    // Opens the emoji font when the pictures must be drawn (not when the cache has them).
    std::function<EmojiRasterizer&()> rasterizer;
    std::string fontPath;  // the font file the rasterizer opens, for the cache key
    int cellSize = 96;
    int maxLayerSize = 4096;
    const Codepoints* appIcon = nullptr;  // the window icon's picture, drawn at appIconSize
    int appIconSize = 128;
    const SpriteAtlasCache* cache = nullptr;
    // Files whose contents the pictures also depend on (the voxel pictures' table): part of the cache key.
    std::vector<std::string> dependencies;
    // The voxel pictures' pixel grids, asked for only when the atlas is drawn; unset, drawn from the font.
    std::function<std::vector<AtlasImage>()> voxelPictures;
};

// How the atlas came about, for the start-up log line.
struct SpriteAtlasReport {
    bool fromCache = false;
    int names = 0, layers = 0, layerWidth = 0, layerHeight = 0;
    AtlasImage appIcon;
};

// The sprite pictures on the GPU: one texture array, looked up by sprite id.
class SpriteAtlas {
public:
    static constexpr int kCellSize = 96;
    // Mip levels uploaded, the full size included: deeper ones would mix neighbouring cells.
    static constexpr int kLevelCount = 3;

    SpriteAtlas() = default;
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Draws the pictures of the art table and packs them (no GL needed). The "voxel/<i>" sprites are
    // `voxelPictures` when given, else drawn from the font.
    static SpriteSheet BuildSheet(const ArtCatalog& catalog, EmojiRasterizer& rasterizer, int cellSize = kCellSize,
                                  int maxLayerSize = 4096, const std::vector<AtlasImage>* voxelPictures = nullptr);
    // Uploads the sheet with two mip levels and registers its names in `registry`. The layers' pixels are
    // premultiplied and then released (the layers keep their sizes).
    // With an active `writer`, each level's pixels are also written to the cache as they are uploaded.
    bool Upload(SpriteSheet& sheet, SpriteRegistry& registry, SpriteAtlasCache::Writer* writer = nullptr);
    // Uploads a cached sheet band by band straight from the file (no copy of the whole sheet in memory) and
    // registers its names; false when the file ends early or its pixels are damaged.
    bool UploadCached(const SpriteSheetInfo& info, SpriteAtlasCache::Reader& reader, SpriteRegistry& registry);
    // Reads the atlas from the cache when it holds the one `source` would draw; else draws, uploads and keeps it.
    SpriteAtlasReport Prepare(const SpriteAtlasSource& source, SpriteRegistry& registry);
    // What the cached atlas is keyed by: the font file, the art table's pictures, the other files the
    // pictures come from, the executable that draws them and the atlas layout.
    static std::string CacheKey(const SpriteAtlasSource& source);
    // Registers the names in another registry (a new process context) and maps its ids to the pictures.
    void Register(SpriteRegistry& registry);
    const SpriteRegistry* registry() const { return registry_; }
    // The picture of a sprite; nullptr when the sprite has no picture.
    const SpriteRegion* Find(Sprite sprite) const;
    GLuint texture() const { return texture_; }
    int layerCount() const { return layerCount_; }
    const std::vector<std::pair<std::string, SpriteRegion>>& names() const { return names_; }

private:
    GLuint texture_ = 0;
    int layerCount_ = 0;
    std::vector<SpriteRegion> regions_;  // by sprite id
    std::vector<std::pair<std::string, SpriteRegion>> names_;
    const SpriteRegistry* registry_ = nullptr;
};

}  // namespace engine
