#include <epoxy/gl.h>

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HiddenGlContext.h"
#include "engine/ArtCatalog.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/backends/gl/EmojiRasterizer.h"
#include "engine/backends/gl/SpriteAtlas.h"
#include "engine/backends/gl/SpriteAtlasCache.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// mkdtemp replaces the X's in place, so the pattern has to be a writable array and not a string
// literal. On failure the result is an empty string, which both fixtures assert against before
// they use the directory.
std::string MakeTempDir() {
    char pattern[] = "/tmp/tileduel-atlas-cache-XXXXXX";
    return ::mkdtemp(pattern) ? pattern : "";
}

// The stream is a temporary, so the text is flushed and the file closed before the function
// returns. An existing file is truncated first; missing parent directories are not made, and a
// failed open goes unreported.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small sheet's header: two cells of 10 px, three levels, a few names and an icon.
SpriteSheetInfo SmallInfo() {
    SpriteSheetInfo info;
    info.cellPitch = 10;
    info.cellCount = 2;
    info.levelCount = 3;
    info.missingPictures = 1;
    info.names = {{"tiles/1/0", {0.0f, 0.0f, 0.5f, 0.5f, 0.0f}}, {"icons/coin", {0.5f, 0.25f, 1.0f, 0.75f, 1.0f}}};
    info.appIcon = {2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
    return info;
}

// The factor 37 is odd, so 256 neighbouring bytes all differ before the pattern repeats: 11, 48,
// 85 and so on, with byte 7 wrapping from 270 to 14. A piece read from the wrong offset therefore
// shows up unless it is off by a multiple of 256.
std::vector<std::uint8_t> PatternBytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    return bytes;
}

class SpriteAtlasCacheFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        dir_ = MakeTempDir();
        ASSERT_FALSE(dir_.empty());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes the small sheet's cells: `pixels` holds their full-size levels one after another.
    bool Store(const SpriteAtlasCache& cache, const std::string& key, const std::vector<std::uint8_t>& pixels) {
        SpriteAtlasCache::Writer writer;
        if (!cache.Create(key, SmallInfo(), writer)) return false;
        const std::size_t cell = SmallInfo().CellBytes(0);
        for (std::size_t at = 0; at + cell <= pixels.size(); at += cell) writer.WriteCell(pixels.data() + at);
        return writer.Finish();
    }

    std::string dir_;
};

TEST_F(SpriteAtlasCacheFileTest, WrittenSheetReadsBackIdenticalAndOnlyForItsKey) {
    const SpriteAtlasCache cache(dir_ + "/not/yet/made");
    ASSERT_EQ(SmallInfo().PixelBytes(), (10u * 10 + 5 * 5 + 2 * 2) * 4 * 2);
    EXPECT_EQ(SmallInfo().CellOffset(1, 1), (10u * 10 * 2 + 5 * 5 + 2 * 2) * 4)
        << "a cell with all its levels, then the next";
    const std::size_t cellBytes = SmallInfo().CellBytes(0);
    const std::vector<std::uint8_t> pixels = PatternBytes(2 * cellBytes);
    ASSERT_TRUE(Store(cache, "key one", pixels));
    EXPECT_TRUE(fs::exists(cache.filePath()));
    EXPECT_EQ(std::distance(fs::directory_iterator(cache.directory()), fs::directory_iterator()), 1)
        << "no temporary left";

    SpriteSheetInfo info;
    SpriteAtlasCache::Reader reader;
    ASSERT_TRUE(cache.Open("key one", info, reader));
    const SpriteSheetInfo want = SmallInfo();
    EXPECT_EQ(info.cellPitch, want.cellPitch);
    EXPECT_EQ(info.cellCount, want.cellCount);
    EXPECT_EQ(info.levelCount, want.levelCount);
    EXPECT_EQ(info.missingPictures, want.missingPictures);
    ASSERT_EQ(info.names.size(), want.names.size());
    for (size_t i = 0; i < want.names.size(); ++i) {
        EXPECT_EQ(info.names[i].first, want.names[i].first);
        EXPECT_EQ(info.names[i].second.u1, want.names[i].second.u1);
        EXPECT_EQ(info.names[i].second.layer, want.names[i].second.layer);
    }
    EXPECT_EQ(info.appIcon.rgba, want.appIcon.rgba);
    std::vector<std::uint8_t> back(cellBytes);
    EXPECT_FALSE(reader.ReadCell(0, back.data())) << "nothing is read before the file is checked";
    ASSERT_TRUE(reader.Verify());
    // Any cell, in any order.
    ASSERT_TRUE(reader.ReadCell(1, back.data()));
    EXPECT_TRUE(std::equal(back.begin(), back.end(), pixels.begin() + static_cast<long>(cellBytes)));
    ASSERT_TRUE(reader.ReadCell(0, back.data()));
    EXPECT_TRUE(std::equal(back.begin(), back.end(), pixels.begin()));
    EXPECT_FALSE(reader.ReadCell(2, back.data())) << "past the last cell";

    SpriteAtlasCache::Reader other;
    EXPECT_FALSE(cache.Open("key two", info, other)) << "drawn from other art";
    EXPECT_FALSE(SpriteAtlasCache(std::string()).Open("key one", info, other)) << "no directory: no cache";
}

TEST_F(SpriteAtlasCacheFileTest, AWriterThatFallsShortLeavesNoFile) {
    const SpriteAtlasCache cache(dir_);
    SpriteAtlasCache::Writer writer;
    ASSERT_TRUE(cache.Create("key", SmallInfo(), writer));
    const std::vector<std::uint8_t> pixels = PatternBytes(SmallInfo().CellBytes(0));
    writer.WriteCell(pixels.data());  // one of the two cells
    const int errors = Log::Count(Log::Level::Error);
    EXPECT_FALSE(writer.Finish());
    EXPECT_EQ(Log::Count(Log::Level::Error), errors + 1);
    EXPECT_TRUE(fs::is_empty(dir_));
}

// A 0 x 0 picture (a missing or broken art table) hands the checksum no bytes and maybe no pointer.
TEST(StreamChecksumTest, NoBytesChangeNothingEvenWithoutAPointer) {
    StreamChecksum empty, nothingAdded;
    nothingAdded.Add(nullptr, 0);
    EXPECT_EQ(nothingAdded.Value(), empty.Value());
    const std::vector<std::uint8_t> bytes = PatternBytes(40);
    StreamChecksum whole, inPieces;
    whole.Add(bytes.data(), bytes.size());
    inPieces.Add(bytes.data(), 5);
    inPieces.Add(nullptr, 0);
    inPieces.Add(bytes.data() + 5, bytes.size() - 5);
    EXPECT_EQ(inPieces.Value(), whole.Value());
}

TEST_F(SpriteAtlasCacheFileTest, TheDirectoryFollowsXdgThenHome) {
    const char* xdg = getenv("XDG_CACHE_HOME");
    const char* home = getenv("HOME");
    // The values are copied before the first setenv, because the pointers from getenv may stop
    // being valid once the environment changes. The checks below are EXPECTs, so a failure still
    // reaches the lines that restore both variables for the tests that follow.
    const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
    setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
    EXPECT_EQ(SpriteAtlasCache::DefaultDirectory(), "/somewhere/cache/tileduel");
    setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored, as the convention says
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(SpriteAtlasCache::DefaultDirectory(), "/home/player/.cache/tileduel");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
    EXPECT_EQ(SpriteAtlasCache::DefaultDirectory(), "");
    // Both variables are unset at this point, so one that did not exist before the test simply
    // stays unset.
    if (xdg) setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
    if (home) setenv("HOME", savedHome.c_str(), 1);
}

// The atlas itself on a GL context: drawn once, then read from the cache, rebuilt when it cannot be used.
class SpriteAtlasCacheGlTest : public HiddenGlTest {
protected:
    void SetUp() override {
        HiddenGlTest::SetUp();
        // A skip inside the base SetUp only returns from that function, so it has to be checked
        // here, or the rest would run without a GL context.
        if (IsSkipped()) return;
        Log::SetQuiet(true);
        dir_ = MakeTempDir();
        ASSERT_FALSE(dir_.empty());
        voxels_ = dir_ + "/voxel_pictures.json";
        WriteFile(voxels_, "[1, 2, 3]");
        cache_ = std::make_unique<SpriteAtlasCache>(dir_ + "/cache");
    }
    void TearDown() override {
        cache_.reset();
        // TearDown also runs after a skipped SetUp, when no directory was made and dir_ is still
        // empty.
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // The built-in art table drawn small, without the emoji font (generated symbols: quick and the same anywhere).
    SpriteAtlasSource Source() {
        // Each call returns a fresh description with the same settings, so two calls lead to the
        // same cached sheet as long as the files it names have not changed. It holds plain
        // pointers to catalog_ and cache_: a test that replaces cache_ must do so before calling
        // this.
        SpriteAtlasSource source;
        source.catalog = &catalog_;
        // The atlas asks for the rasterizer through this callback when it has to draw, so the
        // counter rises once per drawn sheet and stays put when the file is used. The rasterizer
        // object itself is built at the first request and reused, so the counter does not count
        // constructions.
        source.rasterizer = [this]() -> EmojiRasterizer& {
            ++drawings_;
            if (!rasterizer_) rasterizer_ = std::make_unique<EmojiRasterizer>(dir_ + "/no-such-font.ttf");
            return *rasterizer_;
        };
        source.fontPath = dir_ + "/no-such-font.ttf";
        source.cellSize = 12;
        source.maxLayerSize = 256;
        source.appIcon = catalog_.Icon("coin");
        source.appIconSize = 8;
        source.cache = cache_.get();
        // The atlas never needs this file's contents here; a test rewrites it to show that a
        // changed dependency makes the stored sheet unusable.
        source.dependencies = {voxels_};
        return source;
    }

    struct Drawn {
        SpriteAtlasReport report;
        std::vector<std::pair<std::string, SpriteRegion>> names;
        std::vector<std::vector<std::uint8_t>> levels;
    };
    // Every level of the texture array as it stands.
    static std::vector<std::vector<std::uint8_t>> TextureLevels(GLuint texture) {
        std::vector<std::vector<std::uint8_t>> levels;
        glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
        for (int level = 0; level < SpriteAtlas::kLevelCount; ++level) {
            GLint w = 0, h = 0, d = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, level, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, level, GL_TEXTURE_HEIGHT, &h);
            glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, level, GL_TEXTURE_DEPTH, &d);
            std::vector<std::uint8_t> pixels(static_cast<size_t>(w) * h * d * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            if (!pixels.empty()) glGetTexImage(GL_TEXTURE_2D_ARRAY, level, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            levels.push_back(std::move(pixels));
        }
        return levels;
    }
    // Prepares an atlas and looks up every name in turn, so every cell is on the texture.
    Drawn Prepare(const SpriteAtlasSource& source) {
        SpriteAtlas atlas;
        SpriteRegistry registry;
        Drawn drawn;
        drawn.report = atlas.Prepare(source, registry);
        atlas.WaitForCacheFile();
        drawn.names = atlas.names();
        for (const auto& [name, region] : drawn.names) EXPECT_NE(atlas.Find(registry.Get(name)), nullptr) << name;
        EXPECT_EQ(atlas.residentCells(), atlas.cellCount());
        drawn.levels = TextureLevels(atlas.texture());
        return drawn;
    }
    // The atlas drawn whole and uploaded at once, as without a cache.
    Drawn PrepareAllAtOnce() {
        SpriteAtlasSource source = Source();
        source.cache = nullptr;
        return Prepare(source);
    }
    static void ExpectSame(const Drawn& a, const Drawn& b) {
        EXPECT_EQ(a.report.cellPitch, b.report.cellPitch);
        EXPECT_EQ(a.report.cells, b.report.cells);
        EXPECT_EQ(a.report.appIcon.rgba, b.report.appIcon.rgba);
        ASSERT_EQ(a.names.size(), b.names.size());
        for (size_t i = 0; i < a.names.size(); ++i) {
            EXPECT_EQ(a.names[i].first, b.names[i].first);
            EXPECT_EQ(0, std::memcmp(&a.names[i].second, &b.names[i].second, sizeof(SpriteRegion))) << a.names[i].first;
        }
        ASSERT_EQ(a.levels.size(), b.levels.size());
        for (size_t l = 0; l < a.levels.size(); ++l) EXPECT_TRUE(a.levels[l] == b.levels[l]) << "mip level " << l;
    }

    ArtCatalog catalog_;
    std::string dir_, voxels_;
    std::unique_ptr<SpriteAtlasCache> cache_;
    std::unique_ptr<EmojiRasterizer> rasterizer_;
    // Counts calls to the rasterizer callback over all Prepare() calls of one test; gtest makes a
    // new fixture for each test, so it starts at zero.
    int drawings_ = 0;
};

TEST_F(SpriteAtlasCacheGlTest, TheSecondStartReadsTheSameAtlasWithoutDrawing) {
    const Drawn first = Prepare(Source());
    EXPECT_FALSE(first.report.fromCache);
    EXPECT_EQ(drawings_, 1);
    // Guards the comparison at the end, which would pass trivially if both atlases came out empty.
    ASSERT_GT(first.report.names, 300);
    ASSERT_FALSE(first.report.appIcon.rgba.empty());
    ASSERT_TRUE(fs::exists(cache_->filePath()));

    // Prepare() makes a new atlas and registry each time, so the file is the only thing carried
    // over from the first start.
    const Drawn second = Prepare(Source());
    EXPECT_TRUE(second.report.fromCache);
    EXPECT_EQ(drawings_, 1) << "the font is not even opened";
    ExpectSame(first, second);
}

// Only what is drawn takes texture memory: a cell goes to the texture at its first lookup, the texture grows
// by whole layers keeping what it holds, and it ends up the same as an atlas uploaded all at once.
TEST_F(SpriteAtlasCacheGlTest, CellsGoToTheTextureAsTheyAreFirstLookedUp) {
    // This atlas uses its own unusable cache, so the file of cache_ still does not exist. The next
    // Prepare() therefore has to draw, write the file and read it back in one go.
    const Drawn allAtOnce = PrepareAllAtOnce();
    EXPECT_FALSE(allAtOnce.report.onDemand);

    SpriteAtlas atlas;
    SpriteRegistry registry;
    const SpriteAtlasReport report = atlas.Prepare(Source(), registry);
    EXPECT_TRUE(report.onDemand) << "the file just written is read back";
    EXPECT_EQ(atlas.texture(), 0u) << "nothing drawn yet, no texture";
    EXPECT_EQ(atlas.residentCells(), 0);
    const auto& names = atlas.names();
    const Sprite first = registry.Get(names.front().first);
    const SpriteRegion* region = atlas.Find(first);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(atlas.residentCells(), 1);
    const int firstCapacity = atlas.capacity();
    // The very first lookup allocates two whole layers, not just room for the one cell.
    EXPECT_EQ(firstCapacity, 2 * SpriteAtlas::kCellsPerLayer);
    EXPECT_EQ(atlas.Find(first), region) << "a second lookup uploads nothing";
    EXPECT_EQ(atlas.residentCells(), 1);
    EXPECT_EQ(atlas.Find(registry.Get("no/such/picture")), nullptr);

    // Past the first capacity: the texture grows and keeps the first cell where it was.
    const SpriteRegion before = *region;
    // Stops at the first lookup that makes the texture grow. The first region was copied by value
    // above, so the check after the loop compares with what it was before the growth.
    for (const auto& [name, local] : names) {
        ASSERT_NE(atlas.Find(registry.Get(name)), nullptr) << name;
        if (atlas.capacity() > firstCapacity) break;
    }
    EXPECT_GT(atlas.capacity(), firstCapacity);
    EXPECT_GE(atlas.capacity(), atlas.residentCells());
    EXPECT_EQ(0, std::memcmp(atlas.Find(first), &before, sizeof before));
    // Goes through all names from the start: cells already on the texture are left alone and the
    // others follow in the same order as before, so the final layout can match the atlas uploaded
    // at once.
    for (const auto& [name, local] : names) atlas.Find(registry.Get(name));
    EXPECT_EQ(atlas.residentCells(), atlas.cellCount());
    const auto levels = TextureLevels(atlas.texture());
    ASSERT_EQ(levels.size(), allAtOnce.levels.size());
    for (size_t l = 0; l < levels.size(); ++l) EXPECT_TRUE(levels[l] == allAtOnce.levels[l]) << "mip level " << l;
}

// Where no cache is kept (the browser), the cells can still be drawn as they are first looked up: nothing
// before, no file, no thread, and the same texture in the end as an atlas drawn all at once.
TEST_F(SpriteAtlasCacheGlTest, WithoutACacheCellsCanBeDrawnOnFirstUse) {
    const Drawn allAtOnce = PrepareAllAtOnce();
    SpriteAtlasSource source = Source();
    source.cache = nullptr;
    source.drawOnFirstUse = true;
    {
        SpriteAtlas atlas;
        SpriteRegistry registry;
        const SpriteAtlasReport report = atlas.Prepare(source, registry);
        EXPECT_TRUE(report.onDemand);
        EXPECT_FALSE(report.fromCache);
        EXPECT_FALSE(report.appIcon.rgba.empty());
        EXPECT_EQ(atlas.texture(), 0u) << "nothing drawn before the first lookup";
        ASSERT_NE(atlas.Find(registry.Get(atlas.names().front().first)), nullptr);
        EXPECT_EQ(atlas.cellsDrawn(), 1);
    }
    const Drawn lazy = Prepare(source);
    ExpectSame(allAtOnce, lazy);
    EXPECT_FALSE(fs::exists(cache_->filePath())) << "no cache file without a cache";
}

// The texture holds what the busiest frame draws, not every cell ever drawn: a new cell takes the slot of the
// one looked up least recently, never one of the current frame's, and the texture grows only for a frame that
// needs more cells than it has room for. Whatever the slot, a sprite shows its own pixels.
TEST_F(SpriteAtlasCacheGlTest, ACellNotDrawnLatelyMakesRoomForANewOne) {
    const Drawn allAtOnce = PrepareAllAtOnce();

    SpriteAtlas atlas;
    SpriteRegistry registry;
    const SpriteAtlasReport report = atlas.Prepare(Source(), registry);
    ASSERT_TRUE(report.onDemand);
    const int pitch = report.cellPitch;
    // One sprite of each cell, in cell order (the order the eager atlas puts them on its texture).
    std::vector<Sprite> ofCell(static_cast<size_t>(atlas.cellCount()));
    for (const auto& [name, local] : atlas.names()) ofCell[static_cast<size_t>(local.layer)] = registry.Get(name);
    ASSERT_GE(ofCell.size(), 60u);
    // The full-size pixels a region shows: its cell's whole square in the texture's first level.
    const auto block = [pitch](const std::vector<std::uint8_t>& level0, const SpriteRegion& region) {
        const int rows = SpriteAtlas::kCellsPerLayer;
        const size_t row = static_cast<size_t>(region.v0 * static_cast<float>(rows));
        const size_t layerBytes = static_cast<size_t>(pitch) * pitch * rows * 4;
        const size_t start = static_cast<size_t>(region.layer) * layerBytes + row * pitch * pitch * 4;
        return std::vector<std::uint8_t>(
            level0.begin() + static_cast<long>(start),
            level0.begin() + static_cast<long>(start + static_cast<size_t>(pitch) * pitch * 4));
    };
    const auto eagerBlock = [&](int cell) {
        SpriteRegion r;
        r.layer = static_cast<float>(cell / SpriteAtlas::kCellsPerLayer);
        r.v0 = static_cast<float>(cell % SpriteAtlas::kCellsPerLayer) / SpriteAtlas::kCellsPerLayer + 0.001f;
        return block(allAtOnce.levels[0], r);
    };
    const auto lookUp = [&](int from, int count) {
        for (int cell = from; cell < from + count; ++cell)
            ASSERT_NE(atlas.Find(ofCell[static_cast<size_t>(cell)]), nullptr);
    };

    atlas.BeginFrame(1);
    lookUp(0, 16);
    const int room = atlas.capacity();
    EXPECT_EQ(room, 16);
    atlas.BeginFrame(2);
    lookUp(16, 16);
    EXPECT_EQ(atlas.capacity(), room) << "the first frame's cells made room";
    EXPECT_EQ(atlas.uploads(), 32);
    EXPECT_EQ(atlas.cellsDrawn(), 32);
    atlas.BeginFrame(3);
    lookUp(16, 15);
    EXPECT_EQ(atlas.uploads(), 32) << "cells still on the texture are not uploaded again";
    lookUp(0, 1);
    EXPECT_EQ(atlas.capacity(), room) << "the one cell of frame 2 that frame 3 does not draw makes room";
    EXPECT_EQ(atlas.uploads(), 33);
    atlas.BeginFrame(4);
    lookUp(32, room + 3);
    EXPECT_GT(atlas.capacity(), room) << "one frame drawing more cells than the texture holds grows it";
    std::vector<std::uint8_t> level0 = TextureLevels(atlas.texture())[0];
    for (int cell = 32; cell < 32 + room + 3; ++cell) {
        const SpriteRegion* region = atlas.Find(ofCell[static_cast<size_t>(cell)]);
        ASSERT_NE(region, nullptr);
        EXPECT_TRUE(block(level0, *region) == eagerBlock(cell)) << "cell " << cell;
    }
    // Back to an early cell: it is uploaded again into a slot of a cell not drawn lately, with its own pixels.
    atlas.BeginFrame(5);
    const SpriteRegion* again = atlas.Find(ofCell[3]);
    ASSERT_NE(again, nullptr);
    level0 = TextureLevels(atlas.texture())[0];
    EXPECT_TRUE(block(level0, *again) == eagerBlock(3));
}

// A cache file that goes bad after it was checked (cut short under the running game): what is on the texture
// stays, the rest draws as plain colours, one log line, no crash.
TEST_F(SpriteAtlasCacheGlTest, AFileCutShortWhileRunningLeavesPlainColours) {
    Prepare(Source());
    SpriteAtlas atlas;
    SpriteRegistry registry;
    ASSERT_TRUE(atlas.Prepare(Source(), registry).onDemand);
    const auto& names = atlas.names();
    const Sprite drawn = registry.Get(names.front().first);
    ASSERT_NE(atlas.Find(drawn), nullptr);
    // resize_file shortens the existing file in place, so a handle that is already open sees the
    // cut too; writing a replacement file under the same name would not have that effect.
    fs::resize_file(cache_->filePath(), 64);
    const int errors = Log::Count(Log::Level::Error);
    int missing = 0;
    // Many lookups fail here, yet the error count may rise by only one: the atlas reports the
    // broken file once, not once per sprite.
    for (const auto& [name, local] : names) missing += atlas.Find(registry.Get(name)) == nullptr ? 1 : 0;
    EXPECT_GT(missing, 0);
    EXPECT_EQ(Log::Count(Log::Level::Error), errors + 1);
    EXPECT_NE(atlas.Find(drawn), nullptr) << "what was on the texture stays";
}

TEST_F(SpriteAtlasCacheGlTest, AChangeOfArtFontOrLayoutDrawsAfresh) {
    Prepare(Source());
    struct Case {
        const char* what;
        std::function<void(SpriteAtlasSource&)> change;
    };
    ArtCatalog otherArt;
    ASSERT_TRUE(otherArt.LoadFromFile(std::string(TILEDUEL_SOURCE_ASSETS) + "/tile_art.json"));
    const std::vector<Case> cases = {
        {"the art table", [&](SpriteAtlasSource& s) { s.catalog = &otherArt; }},
        {"the voxel pictures' file", [&](SpriteAtlasSource&) { WriteFile(voxels_, "[1, 2, 3, 4]"); }},
        {"the voxel pictures from the game's grids",
         [](SpriteAtlasSource& s) {
             s.voxelPictures = [] {
                 return std::vector<AtlasImage>(3, AtlasImage{2, 2, std::vector<std::uint8_t>(16, 200)});
             };
         }},
        {"the voxel pictures' drawing code",
         [](SpriteAtlasSource& s) {
             s.voxelPictures = [] {
                 return std::vector<AtlasImage>(3, AtlasImage{2, 2, std::vector<std::uint8_t>(16, 200)});
             };
             s.voxelDrawingVersion = 2;
         }},
        {"the font file appears", [&](SpriteAtlasSource& s) { WriteFile(s.fontPath, "not really a font"); }},
        {"the cell size", [](SpriteAtlasSource& s) { s.cellSize = 10; }},
        {"the largest layer", [](SpriteAtlasSource& s) { s.maxLayerSize = 128; }},
    };
    for (const Case& c : cases) {
        SpriteAtlasSource source = Source();
        c.change(source);
        const int before = drawings_;
        const Drawn changed = Prepare(source);
        EXPECT_FALSE(changed.report.fromCache) << c.what;
        EXPECT_EQ(drawings_, before + 1) << c.what;
        // What was drawn is kept: the same source reads it back.
        EXPECT_TRUE(Prepare(source).report.fromCache) << c.what;
        ExpectSame(changed, Prepare(source));
    }
}

// What a new build of the game meets: the same art, its files laid anew by the build (same bytes, a later
// mtime), another executable. The key holds what the drawing depends on, so the cache is read, not redrawn.
TEST_F(SpriteAtlasCacheGlTest, ARebuildWithUnchangedArtReadsTheCache) {
    const Drawn first = Prepare(Source());
    ASSERT_FALSE(first.report.fromCache);
    const std::string bytes = ReadFile(voxels_);
    fs::remove(voxels_);
    WriteFile(voxels_, bytes);
    fs::last_write_time(voxels_, fs::last_write_time(voxels_) + std::chrono::hours(1));
    const int before = drawings_;
    const Drawn second = Prepare(Source());
    EXPECT_TRUE(second.report.fromCache);
    EXPECT_EQ(drawings_, before) << "nothing drawn";
    ExpectSame(first, second);
    std::error_code ec;
    const std::string exe = fs::read_symlink("/proc/self/exe", ec).string();
    ASSERT_FALSE(ec);
    EXPECT_EQ(SpriteAtlas::CacheKey(Source()).find(exe), std::string::npos) << "the executable is no part of the key";
}

TEST_F(SpriteAtlasCacheGlTest, ADamagedFileIsDrawnAfreshWithALogLine) {
    const Drawn good = Prepare(Source());
    const std::string path = cache_->filePath();
    const std::string bytes = ReadFile(path);
    // Makes sure the fixed offsets used below, 30 from the front and 100 from the back, fall well
    // inside the file.
    ASSERT_GT(bytes.size(), 4000u);
    struct Case {
        const char* what;
        std::string content;
    };
    std::string flippedPixel = bytes, flippedHeader = bytes, badMagic = bytes;
    // XOR with a nonzero mask changes the byte whatever it held; overwriting it with a fixed value
    // might not.
    flippedPixel[bytes.size() - 100] ^= 0x5A;
    std::uint32_t keyLength = 0;
    // The key's length sits at byte 12 and its text starts at byte 16. memcpy reads the number in
    // the machine's own byte order without needing an aligned address.
    std::memcpy(&keyLength, bytes.data() + 12, 4);  // after the magic and the version
    // 16 + keyLength is the first byte after the key, so with a 40-byte key byte 57 is changed.
    // The key itself stays intact, and the damage must be found by other means than a key
    // mismatch.
    flippedHeader[16 + keyLength + 1] ^= 0x01;      // the layer width
    badMagic[0] = 'X';
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated in the header", bytes.substr(0, 30)},
        {"truncated in the pixels", bytes.substr(0, bytes.size() / 2)},
        {"a byte too long", bytes + "x"},
        {"a pixel changed", flippedPixel},
        {"a header byte changed", flippedHeader},
        {"not an atlas file", badMagic},
    };
    for (const Case& c : cases) {
        WriteFile(path, c.content);
        const int errors = Log::Count(Log::Level::Error);
        const int before = drawings_;
        // The damaged file must be rejected and the sheet drawn in the same call, so the caller
        // gets a complete atlas and not a failure.
        const Drawn again = Prepare(Source());
        EXPECT_FALSE(again.report.fromCache) << c.what;
        EXPECT_EQ(drawings_, before + 1) << c.what;
        EXPECT_GT(Log::Count(Log::Level::Error), errors) << c.what;
        EXPECT_NE(Log::LastError().find("SpriteAtlasCache"), std::string::npos) << c.what << ": " << Log::LastError();
        ExpectSame(good, again);
        // Equal bytes also mean that writing the same sheet twice gives the same file, so each
        // case starts again from an intact cache.
        EXPECT_EQ(ReadFile(path), bytes) << c.what << ": the drawn atlas replaces the damaged file";
    }
}

TEST_F(SpriteAtlasCacheGlTest, AnUnwritableCacheDirectoryOnlyLogs) {
    WriteFile(dir_ + "/a-file", "in the way");
    // Replaced before Source() is called, since the source keeps a plain pointer to the cache.
    cache_ = std::make_unique<SpriteAtlasCache>(dir_ + "/a-file/cache");
    const int errors = Log::Count(Log::Level::Error);
    const Drawn drawn = Prepare(Source());
    EXPECT_FALSE(drawn.report.fromCache);
    EXPECT_GT(drawn.report.names, 300);
    EXPECT_FALSE(drawn.levels[0].empty());
    EXPECT_GT(Log::Count(Log::Level::Error), errors);
    // The failed write has to be the last error logged, so nothing after it may log another.
    EXPECT_NE(Log::LastError().find("cannot write"), std::string::npos) << Log::LastError();
    // Nothing was stored, so a second start draws again and still works.
    EXPECT_FALSE(Prepare(Source()).report.fromCache);
}

}  // namespace
}  // namespace engine
