#include "engine/backends/gl/SpriteAtlas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr int kPad = 2;

SpriteRegion RegionOf(const AtlasRect& rect, int layerWidth, int layerHeight) {
    SpriteRegion r;
    r.u0 = static_cast<float>(rect.x) / static_cast<float>(layerWidth);
    r.v0 = static_cast<float>(rect.y) / static_cast<float>(layerHeight);
    r.u1 = static_cast<float>(rect.x + rect.width) / static_cast<float>(layerWidth);
    r.v1 = static_cast<float>(rect.y + rect.height) / static_cast<float>(layerHeight);
    r.layer = static_cast<float>(rect.page);
    return r;
}

// Enlarges `image` to a transparent layer of the given size, its pixels in the top-left corner.
void PadToLayer(AtlasImage& image, int width, int height) {
    if (image.width == width && image.height == height) return;
    if (image.width == width) {
        image.height = height;
        image.rgba.resize(static_cast<size_t>(width) * height * 4, 0);
        return;
    }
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
    const int factor = std::max(1, cell / longer);
    int w = picture.width * factor, h = picture.height * factor;
    if (longer > cell) {
        w = std::max(1, picture.width * cell / longer);
        h = std::max(1, picture.height * cell / longer);
    }
    const int x0 = left + (cell - w) / 2, y0 = top + (cell - h) / 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t sx = static_cast<size_t>(x) * picture.width / w, sy = static_cast<size_t>(y) * picture.height / h;
            const auto* from = &picture.rgba[(sy * picture.width + sx) * 4];
            std::copy(from, from + 4, &layer.rgba[(static_cast<size_t>(y0 + y) * layer.width + x0 + x) * 4]);
        }
    }
}

// Halves a premultiplied layer with a 2 x 2 box filter, the next mip level's size as OpenGL counts it (an odd
// last row or column is averaged with itself).
AtlasImage HalveLayer(const AtlasImage& from) {
    const int w = std::max(1, from.width / 2), h = std::max(1, from.height / 2);
    AtlasImage half{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row0 = &from.rgba[static_cast<size_t>(std::min(2 * y, from.height - 1)) * from.width * 4];
        const std::uint8_t* row1 = &from.rgba[static_cast<size_t>(std::min(2 * y + 1, from.height - 1)) * from.width * 4];
        std::uint8_t* to = &half.rgba[static_cast<size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            const size_t x0 = static_cast<size_t>(std::min(2 * x, from.width - 1)) * 4;
            const size_t x1 = static_cast<size_t>(std::min(2 * x + 1, from.width - 1)) * 4;
            for (size_t c = 0; c < 4; ++c) {
                to[static_cast<size_t>(x) * 4 + c] =
                    static_cast<std::uint8_t>((row0[x0 + c] + row0[x1 + c] + row1[x0 + c] + row1[x1 + c] + 2) / 4);
            }
        }
    }
    return half;
}

// Uploads one mip level of every layer.
void UploadLevel(int level, const std::vector<AtlasImage>& layers) {
    const int w = layers[0].width, h = layers[0].height, count = static_cast<int>(layers.size());
    if (count == 1) {
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, w, h, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, layers[0].rgba.data());
        return;
    }
    glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, w, h, count, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int layer = 0; layer < count; ++layer) {
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                        layers[static_cast<size_t>(layer)].rgba.data());
    }
}

// Mip levels of the texture array are set up for kLevelCount levels only, so the driver keeps room for these.
void BeginTexture(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, SpriteAtlas::kLevelCount - 1);
}

void FinishTexture() {
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

SpriteSheet SpriteAtlas::BuildSheet(const ArtCatalog& catalog, EmojiRasterizer& rasterizer, int cellSize,
                                    int maxLayerSize, const std::vector<AtlasImage>* voxelPictures) {
    CatalogAtlas art = rasterizer.BuildCatalogAtlas(catalog, cellSize, maxLayerSize);
    const std::vector<AtlasImage> drawn = voxelPictures ? std::vector<AtlasImage>{} : rasterizer.MakeVoxelPictures(catalog);
    const std::vector<AtlasImage>& voxels = voxelPictures ? *voxelPictures : drawn;

    SpriteSheet sheet;
    sheet.missingPictures = art.atlas.missingCount;
    const int cell = art.atlas.cellSize;
    const int pitch = cell + 2 * kPad;
    sheet.layerWidth = pitch;
    sheet.layerHeight = pitch;
    for (const AtlasImage& page : art.atlas.pages) {
        sheet.layerWidth = std::max(sheet.layerWidth, page.width);
        sheet.layerHeight = std::max(sheet.layerHeight, page.height);
    }
    sheet.layers = std::move(art.atlas.pages);
    if (sheet.layers.empty()) sheet.layers.push_back({});

    std::vector<std::pair<std::string, AtlasRect>> rects;
    auto name = [&rects](std::string text, const AtlasRect* rect) {
        if (rect) rects.emplace_back(std::move(text), *rect);
    };
    for (const auto& [text, index] : art.SpriteNames()) name(text, &art.atlas.rects[static_cast<size_t>(index)]);
    // The capture sets also go by their own numbering.
    const int regular = static_cast<int>(catalog.Sets().size());
    for (int flagId = regular + 1; flagId <= catalog.SetCount(); ++flagId) {
        const std::string set = std::to_string(flagId - regular);
        for (int i = 0; i < catalog.PictureCount(flagId); ++i) {
            name("capture/" + set + "/" + std::to_string(i), art.Picture(flagId, i));
        }
        name("captureicon/" + set, art.SetIcon(flagId));
    }

    // The voxel pictures take the free cells after the last emoji cell; a lone layer grows downwards for them.
    const int columns = std::max(1, sheet.layerWidth / pitch);
    int layer = static_cast<int>(sheet.layers.size()) - 1;
    int slot = 0;
    for (const AtlasRect& r : art.atlas.rects) {
        if (r.page == layer) slot = std::max(slot, (r.y - kPad) / pitch * columns + (r.x - kPad) / pitch + 1);
    }
    for (size_t i = 0; i < voxels.size(); ++i, ++slot) {
        int bottom = (slot / columns + 1) * pitch;
        if (bottom > sheet.layerHeight && sheet.layers.size() > 1) {
            sheet.layers.push_back({});
            ++layer;
            slot = 0;
            bottom = pitch;
        }
        sheet.layerHeight = std::max(sheet.layerHeight, bottom);
        AtlasImage& target = sheet.layers[static_cast<size_t>(layer)];
        PadToLayer(target, sheet.layerWidth, sheet.layerHeight);
        AtlasRect rect;
        rect.page = layer;
        rect.x = (slot % columns) * pitch + kPad;
        rect.y = (slot / columns) * pitch + kPad;
        rect.width = rect.height = cell;
        PlacePixelPicture(voxels[i], target, rect.x, rect.y, cell);
        name("voxel/" + std::to_string(i), &rect);
    }
    for (AtlasImage& l : sheet.layers) PadToLayer(l, sheet.layerWidth, sheet.layerHeight);
    for (auto& [text, rect] : rects) sheet.names.emplace_back(std::move(text), RegionOf(rect, sheet.layerWidth, sheet.layerHeight));
    return sheet;
}

SpriteAtlas::~SpriteAtlas() {
    if (texture_ != 0) glDeleteTextures(1, &texture_);
}

bool SpriteAtlas::Upload(SpriteSheet& sheet, SpriteRegistry& registry, SpriteAtlasCache::Writer* writer) {
    if (sheet.layers.empty() || sheet.layerWidth <= 0 || sheet.layerHeight <= 0) {
        Log::Error("SpriteAtlas: the art table gave no pictures; sprites draw as plain colours");
        return false;
    }
    if (texture_ == 0) glGenTextures(1, &texture_);
    BeginTexture(texture_);
    layerCount_ = static_cast<int>(sheet.layers.size());
    for (AtlasImage& image : sheet.layers) {
        std::vector<std::uint8_t>& rgba = image.rgba;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const unsigned a = rgba[i + 3];
            for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + 127) / 255);
        }
    }
    const auto keep = [writer](const std::vector<AtlasImage>& layers) {
        if (!writer || !writer->active()) return;
        for (const AtlasImage& image : layers) writer->Write(image.rgba.data(), image.rgba.size());
    };
    keep(sheet.layers);
    UploadLevel(0, sheet.layers);
    // The levels are halved here rather than by glGenerateMipmap, which a software rasteriser runs far slower
    // (about 150 ms against 15 ms for this sheet on llvmpipe). Each level's pixels go once the next is made.
    std::vector<AtlasImage> level = std::move(sheet.layers);
    for (int l = 1; l < kLevelCount; ++l) {
        std::vector<AtlasImage> next;
        next.reserve(level.size());
        for (AtlasImage& image : level) {
            next.push_back(HalveLayer(image));
            std::vector<std::uint8_t>().swap(image.rgba);
        }
        level = std::move(next);
        keep(level);
        UploadLevel(l, level);
    }
    level.clear();
    sheet.layers.assign(static_cast<size_t>(layerCount_), AtlasImage{sheet.layerWidth, sheet.layerHeight, {}});
    FinishTexture();
    names_ = sheet.names;
    Register(registry);
    return true;
}

bool SpriteAtlas::UploadCached(const SpriteSheetInfo& info, SpriteAtlasCache::Reader& reader, SpriteRegistry& registry) {
    if (info.layerCount <= 0 || info.levelCount != kLevelCount) return false;
    if (texture_ == 0) glGenTextures(1, &texture_);
    BeginTexture(texture_);
    // Bands of rows of about a megabyte: the file goes to the driver without a copy of the whole sheet.
    constexpr size_t kBandBytes = size_t{1} << 20;
    std::vector<std::uint8_t> band;
    for (int level = 0; level < kLevelCount; ++level) {
        const int w = std::max(1, info.layerWidth >> level), h = std::max(1, info.layerHeight >> level);
        const size_t rowBytes = static_cast<size_t>(w) * 4;
        const int bandRows = static_cast<int>(std::max<size_t>(1, kBandBytes / rowBytes));
        band.resize(rowBytes * static_cast<size_t>(std::min(bandRows, h)));
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, w, h, info.layerCount, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        for (int layer = 0; layer < info.layerCount; ++layer) {
            for (int y = 0; y < h; y += bandRows) {
                const int rows = std::min(bandRows, h - y);
                if (!reader.Read(band.data(), rowBytes * static_cast<size_t>(rows))) return false;
                glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, y, layer, w, rows, 1, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
            }
        }
    }
    if (!reader.Finish()) return false;
    layerCount_ = info.layerCount;
    FinishTexture();
    names_ = info.names;
    Register(registry);
    return true;
}

std::string SpriteAtlas::CacheKey(const SpriteAtlasSource& source) {
    std::string art;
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
        std::ifstream in(path, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        key += "file " + path + " " + (in ? SpriteAtlasCache::HashText(text) : std::string("missing")) + "\n";
    }
    key += source.voxelPictures ? "voxel pictures from the game's grids\n" : "voxel pictures from the font\n";
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    key += "drawn by " + SpriteAtlasCache::FileStamp(ec ? std::string() : exe.string()) + "\n";
    key += "layout cell " + std::to_string(source.cellSize) + " layer " + std::to_string(source.maxLayerSize) + " pad " +
           std::to_string(kPad) + " levels " + std::to_string(kLevelCount) + " voxel " +
           std::to_string(EmojiRasterizer::kDefaultVoxelSize) + " icon " + std::to_string(source.appIconSize) + "\n";
    return key;
}

SpriteAtlasReport SpriteAtlas::Prepare(const SpriteAtlasSource& source, SpriteRegistry& registry) {
    SpriteAtlasReport report;
    const SpriteAtlasCache* cache = source.cache && source.cache->enabled() ? source.cache : nullptr;
    const std::string key = cache ? CacheKey(source) : std::string();
    SpriteSheetInfo info;
    if (cache) {
        SpriteAtlasCache::Reader reader;
        if (cache->Open(key, info, reader) && UploadCached(info, reader, registry)) {
            report.fromCache = true;
            report.names = static_cast<int>(info.names.size());
            report.layers = info.layerCount;
            report.layerWidth = info.layerWidth;
            report.layerHeight = info.layerHeight;
            report.appIcon = std::move(info.appIcon);
            return report;
        }
    }
    EmojiRasterizer& rasterizer = source.rasterizer();
    ArtCatalog builtIn;
    const std::vector<AtlasImage> voxels = source.voxelPictures ? source.voxelPictures() : std::vector<AtlasImage>{};
    SpriteSheet sheet = BuildSheet(source.catalog ? *source.catalog : builtIn, rasterizer, source.cellSize,
                                   source.maxLayerSize, source.voxelPictures ? &voxels : nullptr);
    if (source.appIcon) report.appIcon = rasterizer.RenderCell(*source.appIcon, source.appIconSize);
    SpriteAtlasCache::Writer writer;
    if (cache) {
        info = SpriteSheetInfo{};
        info.layerWidth = sheet.layerWidth;
        info.layerHeight = sheet.layerHeight;
        info.layerCount = static_cast<int>(sheet.layers.size());
        info.levelCount = kLevelCount;
        info.missingPictures = sheet.missingPictures;
        info.names = sheet.names;
        info.appIcon = report.appIcon;
        cache->Create(key, info, writer);
    }
    const bool uploaded = Upload(sheet, registry, &writer);
    if (uploaded && writer.active()) writer.Finish();
    report.names = static_cast<int>(sheet.names.size());
    report.layers = static_cast<int>(sheet.layers.size());
    report.layerWidth = sheet.layerWidth;
    report.layerHeight = sheet.layerHeight;
    return report;
}

void SpriteAtlas::Register(SpriteRegistry& registry) {
    registry_ = &registry;
    regions_.clear();
    for (const auto& [name, region] : names_) {
        const Sprite sprite = registry.Get(name);
        if (static_cast<size_t>(sprite.id) >= regions_.size()) regions_.resize(static_cast<size_t>(sprite.id) + 1);
        regions_[static_cast<size_t>(sprite.id)] = region;
    }
}

const SpriteRegion* SpriteAtlas::Find(Sprite sprite) const {
    if (sprite.id < 0 || static_cast<size_t>(sprite.id) >= regions_.size()) return nullptr;
    const SpriteRegion& r = regions_[static_cast<size_t>(sprite.id)];
    return r.valid() ? &r : nullptr;
}

}  // namespace engine
