#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/backends/gl/EmojiRasterizer.h"

namespace engine {

// Where a picture lies in the sprite texture array: texture coordinates (v0 at the picture's top row) and layer.
struct SpriteRegion {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float layer = -1;  // -1: no picture (draw a plain colour)
    bool valid() const { return layer >= 0; }
};

// Everything of a drawn sprite sheet except its pixels: what a cached sheet's header holds. The pixels are
// square cells of `cellPitch` pixels, premultiplied RGBA, one cell after another, each at the full size, then
// half the size, and so on for `levelCount` levels.
struct SpriteSheetInfo {
    int cellPitch = 0, cellCount = 0, levelCount = 0;
    int missingPictures = 0;
    std::vector<std::pair<std::string, SpriteRegion>> names;  // `layer` is the cell, u and v run over it
    AtlasImage appIcon;                                       // straight RGBA; empty when the art table names none

    // A cell's side at a mip level (halved per level as OpenGL counts it) and its bytes.
    int CellSide(int level) const { return cellPitch >> level > 0 ? cellPitch >> level : 1; }
    std::size_t CellBytes(int level) const;
    // A cell's bytes with all its levels.
    std::size_t CellStride() const;
    // Where a cell's pixels of a level start, counted from the first pixel.
    std::size_t CellOffset(int level, int cell) const;
    std::size_t PixelBytes() const;
};

// A running checksum of a byte stream, fed in pieces of any size (four lanes, so it keeps up with a disk read).
class StreamChecksum {
public:
    void Add(const std::uint8_t* bytes, std::size_t count);
    std::uint64_t Value() const;

private:
    std::uint64_t lanes_[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                               0x082EFA98EC4E6C89ull};
    std::uint8_t tail_[32] = {};
    std::size_t tailLength_ = 0;
    std::uint64_t total_ = 0;
};

// The drawn sprite sheet kept on disk between runs (the user's cache directory), so a start-up reads it
// instead of drawing every picture again. One file, named by nothing but its place: the key inside it says
// what it was drawn from (font file, art table, layout), and a file whose key differs is drawn afresh and
// replaced. A damaged file (short, wrong size, bad header or checksum) is drawn afresh with a log line; a
// directory that cannot be written logs once and the game goes on without the cache. Writing goes to a
// temporary file renamed into place, so another process never reads half a file.
class SpriteAtlasCache {
public:
    static constexpr std::string_view kFileName = "sprite-atlas.bin";

    // $XDG_CACHE_HOME/tileduel, else $HOME/.cache/tileduel; empty (no cache) when neither is set.
    static std::string DefaultDirectory();
    // "path size mtime" of a file: changes whenever the file is replaced or edited; "path missing" without it.
    static std::string FileStamp(const std::string& path);
    // A 64-bit hash of `bytes` as 16 hex digits, for putting file contents into a key.
    static std::string HashText(std::string_view bytes);

    // No cache at all when `directory` is empty.
    explicit SpriteAtlasCache(std::string directory);
    bool enabled() const { return !directory_.empty(); }
    const std::string& directory() const { return directory_; }
    std::string filePath() const;

    // Where a cell's compressed full-size pixels lie in the file.
    struct CellEntry {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t reserved = 0;  // written as zeros: no padding of unknown bytes in the file
    };

    // Reads a cached sheet's cells: first checks all of the file once, then any cell's when it is wanted. Only
    // a cell's full-size level is kept (zstd-compressed, one cell at a time); the smaller levels are halved
    // from it again, as they were when it was drawn.
    class Reader {
    public:
        Reader() = default;
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        // Reads the compressed cells once: true when they match the checksum written with them (else logged).
        bool Verify();
        // The full-size level of `cell` into `out` (CellBytes(0) bytes); false before Verify, for a cell the
        // file does not have, and from the first read the file cannot give on (logged then).
        bool ReadCell(int cell, std::uint8_t* out);
        bool failed() const { return failed_; }

    private:
        friend class SpriteAtlasCache;
        std::FILE* file_ = nullptr;
        std::string path_;
        long cellsStart_ = 0;
        std::size_t cellsBytes_ = 0, cellBytes_ = 0;
        std::vector<CellEntry> cells_;
        std::vector<std::uint8_t> packed_;
        bool verified_ = false, failed_ = false;
    };

    // Writes a sheet: the header first, then each cell's full-size level, compressed, as it is drawn.
    class Writer {
    public:
        Writer() = default;
        ~Writer();
        Writer(const Writer&) = delete;
        Writer& operator=(const Writer&) = delete;
        bool active() const { return file_ != nullptr; }
        // The next cell's full-size level (CellBytes(0) bytes); cells go in order, each once.
        void WriteCell(const std::uint8_t* level0);
        // Renames the finished file into place; false (and logged) when anything went wrong on the way.
        bool Finish();

    private:
        friend class SpriteAtlasCache;
        void Abandon();
        std::FILE* file_ = nullptr;
        std::string tempPath_, path_;
        std::size_t cellBytes_ = 0;
        std::vector<CellEntry> cells_;
        std::vector<std::uint8_t> packed_;
        std::uint64_t written_ = 0;
        int expected_ = 0;
        bool failed_ = false;
        StreamChecksum checksum_;
    };

    // Opens the cached sheet drawn for `key`: true with `info` read and `reader` on the file, to be verified.
    // False when there is none, when it was drawn for another key, or when its header is damaged (each logged).
    bool Open(const std::string& key, SpriteSheetInfo& info, Reader& reader) const;
    // Starts writing the sheet of `key`; false (logged) when the directory cannot be made or written.
    bool Create(const std::string& key, const SpriteSheetInfo& info, Writer& writer) const;

private:
    std::string directory_;
};

}  // namespace engine
