#pragma once
#include "engine/backends/gl/Gl.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/ArtCatalog.h"
#include "engine/Render.h"
#include "engine/backends/gl/EmojiRasterizer.h"

namespace engine {

// Where a picture lies in the sprite texture array: texture coordinates (v0 at the picture's top row) and layer.
struct SpriteRegion {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float layer = -1;  // -1: no picture (draw a plain colour)
    bool valid() const { return layer >= 0; }
};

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

// The sprite pictures on the GPU: one texture array, looked up by sprite id.
class SpriteAtlas {
public:
    static constexpr int kCellSize = 96;

    SpriteAtlas() = default;
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Draws the pictures of the art table and packs them (no GL needed).
    static SpriteSheet BuildSheet(const ArtCatalog& catalog, EmojiRasterizer& rasterizer, int cellSize = kCellSize,
                                  int maxLayerSize = 4096);
    // Uploads the sheet with two mip levels and registers its names in `registry`. The layers' pixels are
    // premultiplied and then released (the layers keep their sizes).
    bool Upload(SpriteSheet& sheet, SpriteRegistry& registry);
    // Registers the names in another registry (a new process context) and maps its ids to the pictures.
    void Register(SpriteRegistry& registry);
    const SpriteRegistry* registry() const { return registry_; }
    // The picture of a sprite; nullptr when the sprite has no picture.
    const SpriteRegion* Find(Sprite sprite) const;
    GLuint texture() const { return texture_; }
    int layerCount() const { return layerCount_; }

private:
    GLuint texture_ = 0;
    int layerCount_ = 0;
    std::vector<SpriteRegion> regions_;  // by sprite id
    std::vector<std::pair<std::string, SpriteRegion>> names_;
    const SpriteRegistry* registry_ = nullptr;
};

}  // namespace engine
