/*
 * Keeps one sprite sheet in one file, each cell compressed separately so that it can be read
 * alone. Create writes the header to a temporary file, WriteCell appends the cells, and Finish
 * adds their checksum and the table of cells, then renames the file into place. Open checks the
 * header, the key and that table, and hands the file to a Reader. Verify must then succeed once
 * before ReadCell gives out pixels. The file runs: header, header checksum, compressed cells,
 * their checksum, table of cells, table checksum. Open and Create must agree on the order and
 * types of the header fields.
 */
#include "engine/backends/gl/SpriteAtlasCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// The browser never keeps the atlas (its cache directory is always empty), and has no zstd.
#ifndef __EMSCRIPTEN__
#include <zstd.h>
// Without this macro Create refuses straight away, so no file is ever written.
#define TILEDUEL_ATLAS_FILE 1
#endif

#include "engine/Log.h"

namespace engine {
namespace {

// Eight characters with no terminator, so sizeof gives exactly the bytes that are written and
// compared.
constexpr char kMagic[8] = {'T', 'D', 'S', 'P', 'R', 'I', 'T', 'E'};
// Raise when the file's layout changes (a change of how its pictures are drawn raises SpriteAtlas::kDrawingVersion).
constexpr std::uint32_t kFormatVersion = 3;
// zstd's level for the cells: quick to write (about a tenth of a second for the whole sheet, off the game's
// thread), and the whole file is under 2 MB.
constexpr int kCompressionLevel = 3;

// Limits far above any real sheet, so a damaged header cannot ask for absurd allocations.
constexpr int kMaxPitch = 1024, kMaxCells = 1 << 16, kMaxLevels = 8, kMaxIconSide = 1024;
constexpr std::uint32_t kMaxNames = 1u << 20, kMaxNameLength = 4096, kMaxKeyLength = 1u << 20;

// One step of the checksum. The result depends on the order of the words, so two swapped words
// give another sum.
std::uint64_t Mix(std::uint64_t h, std::uint64_t word) {
    h ^= word;
    h *= 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// The header as bytes, so it is written in one piece and checked by one checksum.
class HeaderOut {
public:
    // Appends the value as it lies in memory, so T must be trivially copyable, and HeaderIn::Get
    // must read it with the same type and byte order.
    template <class T>
    void Put(const T& value) {
        PutBytes(&value, sizeof(T));
    }
    // A four-byte length, then the characters without a terminator: "abc" takes 7 bytes.
    void PutText(std::string_view text) {
        Put(static_cast<std::uint32_t>(text.size()));
        PutBytes(text.data(), text.size());
    }
    void PutBytes(const void* data, std::size_t count) {
        if (count == 0) return;
        const std::size_t at = bytes.size();
        bytes.resize(at + count);
        std::memcpy(bytes.data() + at, data, count);
    }
    std::vector<std::uint8_t> bytes;
};

// Reads header fields from the file, remembering any short read.
class HeaderIn {
public:
    // Borrows the file and never closes it; Open does that on failure or passes it on to the
    // Reader.
    explicit HeaderIn(std::FILE* file) : file_(file) {}
    template <class T>
    bool Get(T& value) {
        std::uint8_t raw[sizeof(T)];
        if (!Bytes(raw, sizeof(T))) return false;
        std::memcpy(&value, raw, sizeof(T));
        return true;
    }
    // The length is checked before the resize, so a damaged one fails here instead of allocating
    // up to 4 GB.
    bool GetText(std::string& text, std::uint32_t maxLength) {
        std::uint32_t length = 0;
        if (!Get(length) || length > maxLength) return ok_ = false;
        text.resize(length);
        return Bytes(reinterpret_cast<std::uint8_t*>(text.data()), length);
    }
    // The first failure sticks: later calls read nothing and return false. That lets Open read
    // several fields in a row and check ok() once. Bytes enter the checksum and the count after a
    // complete read, so read() is also the file position when reading began at the start.
    bool Bytes(std::uint8_t* out, std::size_t count) {
        if (!ok_ || (count > 0 && std::fread(out, 1, count, file_) != count)) return ok_ = false;
        checksum_.Add(out, count);
        read_ += count;
        return true;
    }
    bool ok() const { return ok_; }
    std::size_t read() const { return read_; }
    std::uint64_t checksum() const { return checksum_.Value(); }

private:
    std::FILE* file_;
    bool ok_ = true;
    std::size_t read_ = 0;
    StreamChecksum checksum_;
};

// Used when writing as well as when reading, so Create never makes a file that Open would refuse
// for its sizes.
bool ValidInfo(const SpriteSheetInfo& info) {
    return info.cellPitch > 0 && info.cellPitch <= kMaxPitch && info.cellCount > 0 && info.cellCount <= kMaxCells &&
           info.levelCount > 0 && info.levelCount <= kMaxLevels;
}

}  // namespace

// Four bytes per pixel of a square level: a side of 96 gives 96 * 96 * 4 = 36864 bytes.
std::size_t SpriteSheetInfo::CellBytes(int level) const {
    const auto side = static_cast<std::size_t>(CellSide(level));
    return side * side * 4;
}

// The bytes of one cell with its levels one after another. Sides of 96, 48 and 24 give 36864 +
// 9216 + 2304 = 48384.
std::size_t SpriteSheetInfo::CellStride() const {
    std::size_t bytes = 0;
    for (int level = 0; level < levelCount; ++level) bytes += CellBytes(level);
    return bytes;
}

// Cells follow one another, and within a cell the larger levels come first. With the 48384-byte
// stride of sides 96, 48 and 24, level 1 of cell 2 starts at 2 * 48384 + 36864 = 133632. This
// describes unpacked pixels, not places in the cache file.
std::size_t SpriteSheetInfo::CellOffset(int level, int cell) const {
    std::size_t offset = CellStride() * static_cast<std::size_t>(cell);
    for (int l = 0; l < level; ++l) offset += CellBytes(l);
    return offset;
}

std::size_t SpriteSheetInfo::PixelBytes() const { return CellStride() * static_cast<std::size_t>(cellCount); }

// The sum depends on the bytes and not on how they are split into calls: the writer adds them cell
// by cell, Verify in bands. Whole 32-byte blocks go to four lanes, 8 bytes each, and the rest
// waits in tail_. Adding 40 bytes mixes 32 and keeps 8; adding 30 more first fills the tail with
// 24, mixes it, and keeps 6.
void StreamChecksum::Add(const std::uint8_t* bytes, std::size_t count) {
    // Nothing to add (a 0 x 0 picture may hand over a null pointer, which memcpy must never see).
    if (count == 0) return;
    total_ += count;
    if (tailLength_ > 0) {
        const std::size_t take = std::min(count, sizeof tail_ - tailLength_);
        std::memcpy(tail_ + tailLength_, bytes, take);
        tailLength_ += take;
        bytes += take;
        count -= take;
        // The block is still incomplete, so the input is used up and waits for the next call.
        if (tailLength_ < sizeof tail_) return;
        for (int i = 0; i < 4; ++i) {
            std::uint64_t word;
            std::memcpy(&word, tail_ + 8 * i, 8);
            lanes_[i] = Mix(lanes_[i], word);
        }
        tailLength_ = 0;
    }
    for (; count >= 32; bytes += 32, count -= 32) {
        std::uint64_t words[4];
        std::memcpy(words, bytes, 32);
        for (int i = 0; i < 4; ++i) lanes_[i] = Mix(lanes_[i], words[i]);
    }
    // Fewer than 32 bytes are left and the tail is empty here, so they go to its start.
    std::memcpy(tail_, bytes, count);
    tailLength_ = count;
}

// Changes no state, so more bytes may be added afterwards. The total length goes in first, then
// the lanes, then the waiting tail byte by byte.
std::uint64_t StreamChecksum::Value() const {
    std::uint64_t h = Mix(0x452821E638D01377ull, total_);
    for (std::uint64_t lane : lanes_) h = Mix(h, lane);
    for (std::size_t i = 0; i < tailLength_; ++i) h = Mix(h, tail_[i]);
    return h;
}

// Takes absolute paths only, so the cache never depends on the working directory; an empty or
// relative variable falls through to the next choice. With neither usable the result is empty, and
// filePath() of a cache made from it is empty too.
std::string SpriteAtlasCache::DefaultDirectory() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/tileduel";
    if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.cache/tileduel";
    return {};
}

// Looks at size and modification time without reading the contents, so merely touching the file
// changes its stamp. A file that cannot be examined gets a stamp of its own instead of an error.
std::string SpriteAtlasCache::FileStamp(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return path + " missing";
    return path + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

std::string SpriteAtlasCache::HashText(std::string_view bytes) {
    StreamChecksum sum;
    sum.Add(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // Sixteen hex digits, padded with zeros, and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sum.Value()));
    return hex;
}

SpriteAtlasCache::SpriteAtlasCache(std::string directory) : directory_(std::move(directory)) {}

std::string SpriteAtlasCache::filePath() const {
    return directory_.empty() ? std::string() : directory_ + "/" + std::string(kFileName);
}

SpriteAtlasCache::Reader::~Reader() {
    if (file_) std::fclose(file_);
}

// Reads the compressed cells once from start to end and compares their sum with the one stored
// right behind them. ReadCell refuses to work until this has succeeded. Nothing is decompressed,
// since the checksum covers the packed bytes.
bool SpriteAtlasCache::Reader::Verify() {
    if (!file_ || std::fseek(file_, cellsStart_, SEEK_SET) != 0) return false;
    StreamChecksum checksum;
    // At most 256 KB at a time, at least one byte. Cells of 600000 bytes are read as 262144,
    // 262144 and 75712.
    std::vector<std::uint8_t> band(std::min<std::size_t>(std::max<std::size_t>(cellsBytes_, 1), std::size_t{1} << 18));
    for (std::size_t left = cellsBytes_; left > 0;) {
        const std::size_t count = std::min(left, band.size());
        if (std::fread(band.data(), 1, count, file_) != count) {
            Log::Error("SpriteAtlasCache: " + path_ + " ends early; drawing the sprite atlas afresh");
            return false;
        }
        checksum.Add(band.data(), count);
        left -= count;
    }
    // The loop stopped exactly behind the last cell, where the stored sum lies, so no seek is
    // needed.
    std::uint64_t stored = 0;
    if (std::fread(&stored, sizeof stored, 1, file_) != 1 || stored != checksum.Value()) {
        Log::Error("SpriteAtlasCache: the pictures in " + path_ +
                   " are damaged (checksum); drawing the sprite atlas afresh");
        return false;
    }
    verified_ = true;
    return true;
}

// Unpacks one cell's full-size level into `out`, which must have room for cellBytes_ bytes. An
// index out of range just returns false; a failed read or unpacking also stops later reads.
bool SpriteAtlasCache::Reader::ReadCell(int cell, std::uint8_t* out) {
    if (!file_ || !verified_ || failed_ || cell < 0 || static_cast<std::size_t>(cell) >= cells_.size()) return false;
    const CellEntry& entry = cells_[static_cast<std::size_t>(cell)];
    packed_.resize(entry.size);
    bool ok = std::fseek(file_, cellsStart_ + static_cast<long>(entry.offset), SEEK_SET) == 0 &&
              std::fread(packed_.data(), 1, entry.size, file_) == entry.size;
#ifdef TILEDUEL_ATLAS_FILE
    // cellBytes_ limits what zstd may write to `out`, and the comparison below also refuses a cell
    // that unpacks to fewer bytes.
    const std::size_t got = ok ? ZSTD_decompress(out, cellBytes_, packed_.data(), entry.size) : 0;
    ok = ok && !ZSTD_isError(got) && got == cellBytes_;
#else
    ok = ok && out == nullptr;
#endif
    if (!ok) {
        // The file changed under the game or the disk failed: no later read is tried.
        failed_ = true;
        Log::Error("SpriteAtlasCache: cannot read pictures from " + path_ +
                   " any more; those not drawn yet show as plain colours");
        return false;
    }
    return true;
}

SpriteAtlasCache::Writer::~Writer() { Abandon(); }

// Drops an unfinished file. After Finish file_ is null, so the destructor leaves the renamed file
// alone.
void SpriteAtlasCache::Writer::Abandon() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    std::remove(tempPath_.c_str());
}

// Cells must come in index order, since a cell's position in the table is its index. `level0` must
// hold cellBytes_ bytes. Failures are not returned here: they are remembered, later cells are
// skipped, and Finish reports them.
void SpriteAtlasCache::Writer::WriteCell(const std::uint8_t* level0) {
    if (!file_ || failed_) return;
    if (static_cast<int>(cells_.size()) >= expected_) {
        failed_ = true;
        return;
    }
#ifdef TILEDUEL_ATLAS_FILE
    // zstd's worst case, so even pixels that do not compress have room.
    packed_.resize(ZSTD_compressBound(cellBytes_));
    const std::size_t size = ZSTD_compress(packed_.data(), packed_.size(), level0, cellBytes_, kCompressionLevel);
    const bool packed = !ZSTD_isError(size);
#else
    const std::size_t size = 0;
    const bool packed = level0 == nullptr;
#endif
    if (!packed || std::fwrite(packed_.data(), 1, size, file_) != size) {
        failed_ = true;
        return;
    }
    // Offsets count from the first compressed cell, not from the start of the file. Sizes 500, 300
    // and 700 give offsets 0, 500 and 800. The entry must be made before written_ grows.
    cells_.push_back({written_, static_cast<std::uint32_t>(size)});
    written_ += size;
    checksum_.Add(packed_.data(), size);
}

// Succeeds only with exactly the expected number of cells. The real path is touched last, by the
// rename, so a failed or interrupted write leaves an earlier file as it was.
bool SpriteAtlasCache::Writer::Finish() {
    if (!file_) return false;
    const std::uint64_t sum = checksum_.Value();
    bool ok = !failed_ && static_cast<int>(cells_.size()) == expected_ && std::fwrite(&sum, sizeof sum, 1, file_) == 1;
    // The table of cells last: where each lies among the compressed bytes, with its own checksum.
    if (ok) {
        StreamChecksum tableSum;
        tableSum.Add(reinterpret_cast<const std::uint8_t*>(cells_.data()), cells_.size() * sizeof(CellEntry));
        const std::uint64_t table = tableSum.Value();
        ok = std::fwrite(cells_.data(), sizeof(CellEntry), cells_.size(), file_) == cells_.size() &&
             std::fwrite(&table, sizeof table, 1, file_) == 1;
    }
    // fclose stands first so that the file is closed even after a failure. Its result counts,
    // because buffered bytes may not reach the disk until then.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok && std::rename(tempPath_.c_str(), path_.c_str()) == 0) {
        Log::Info("SpriteAtlasCache: the sprite atlas is kept in " + path_ + " for the next start (" +
                  std::to_string(written_ / 1024) + " KB)");
        return true;
    }
    // The reason is taken before std::remove, which may overwrite errno.
    const std::string why = failed_ || static_cast<int>(cells_.size()) != expected_ ? "not every picture was written"
                                                                                    : std::strerror(errno);
    std::remove(tempPath_.c_str());
    Log::Error("SpriteAtlasCache: cannot write " + path_ + " (" + why + "); the next start draws the atlas again");
    return false;
}

// Returns false for a missing, outdated or damaged file, leaving `info` and `reader` untouched. On
// success the pixels are still unchecked; that is Verify's part.
bool SpriteAtlasCache::Open(const std::string& key, SpriteSheetInfo& info, Reader& reader) const {
    if (!enabled()) return false;
    const std::string path = filePath();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Log::Info("SpriteAtlasCache: no cached sprite atlas in " + directory_ + " yet; drawing it");
        return false;
    }
    auto damaged = [&](const std::string& why) {
        std::fclose(file);
        Log::Error("SpriteAtlasCache: " + path + " is damaged (" + why + "); drawing the sprite atlas afresh");
        return false;
    };
    struct stat st {};
    // Asks the open file, not the path, so the size belongs to the file being read even if another
    // one is renamed over it meanwhile.
    if (::fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return damaged("not a regular file");
    HeaderIn in(file);
    char magic[sizeof kMagic];
    std::uint32_t version = 0;
    if (!in.Bytes(reinterpret_cast<std::uint8_t*>(magic), sizeof magic) || !in.Get(version))
        return damaged("too short");
    if (std::memcmp(magic, kMagic, sizeof kMagic) != 0) return damaged("not a sprite atlas file");
    std::string storedKey;
    if (!in.GetText(storedKey, kMaxKeyLength)) return damaged("bad header");
    // Another version or key is an ordinary stale file, not damage, so it is logged as
    // information. It must be settled before the fields below, whose layout depends on the
    // version.
    if (version != kFormatVersion || storedKey != key) {
        std::fclose(file);
        Log::Info(
            "SpriteAtlasCache: the cached sprite atlas was drawn from other art (font, art table or layout "
            "changed); drawing it afresh");
        return false;
    }
    SpriteSheetInfo read;
    std::uint32_t nameCount = 0;
    // Single results are ignored here because a failed read sticks; ok() below covers them
    // together.
    in.Get(read.cellPitch), in.Get(read.cellCount), in.Get(read.levelCount);
    in.Get(read.missingPictures), in.Get(nameCount);
    if (!in.ok() || !ValidInfo(read) || nameCount > kMaxNames) return damaged("bad header");
    read.names.resize(nameCount);
    for (auto& [name, region] : read.names) {
        if (!in.GetText(name, kMaxNameLength) || !in.Get(region)) return damaged("bad header");
    }
    in.Get(read.appIcon.width), in.Get(read.appIcon.height);
    const AtlasImage& icon = read.appIcon;
    if (!in.ok() || icon.width < 0 || icon.width > kMaxIconSide || icon.height < 0 || icon.height > kMaxIconSide) {
        return damaged("bad header");
    }
    read.appIcon.rgba.resize(static_cast<std::size_t>(icon.width) * icon.height * 4);
    if (!in.Bytes(read.appIcon.rgba.data(), read.appIcon.rgba.size())) return damaged("bad header");
    // Must be taken before the stored sum is read, as Get adds whatever it reads to the checksum.
    const std::uint64_t expected = in.checksum();
    std::uint64_t stored = 0;
    if (!in.Get(stored)) return damaged("bad header");
    if (stored != expected) return damaged("header checksum");
    // The table of cells at the end: it says how long the compressed cells are, and the file must be that long.
    const std::size_t tableBytes = static_cast<std::size_t>(read.cellCount) * sizeof(CellEntry) + sizeof(std::uint64_t);
    // The stored header checksum is counted too, so this is where the first compressed cell
    // begins.
    const std::size_t headerBytes = in.read();
    // Also keeps the unsigned subtraction for packedBytes below from wrapping around.
    if (static_cast<std::size_t>(st.st_size) < headerBytes + sizeof(std::uint64_t) + tableBytes)
        return damaged("too short");
    std::vector<CellEntry> cells(static_cast<std::size_t>(read.cellCount));
    std::uint64_t tableStored = 0;
    if (std::fseek(file, static_cast<long>(st.st_size - static_cast<off_t>(tableBytes)), SEEK_SET) != 0 ||
        std::fread(cells.data(), sizeof(CellEntry), cells.size(), file) != cells.size() ||
        std::fread(&tableStored, sizeof tableStored, 1, file) != 1) {
        return damaged("too short");
    }
    StreamChecksum tableSum;
    tableSum.Add(reinterpret_cast<const std::uint8_t*>(cells.data()), cells.size() * sizeof(CellEntry));
    if (tableSum.Value() != tableStored) return damaged("the table of cells");
    const std::size_t packedBytes =
        static_cast<std::size_t>(st.st_size) - headerBytes - sizeof(std::uint64_t) - tableBytes;
    // Entries must join without gap or overlap and end exactly at the cells' checksum: offset 0
    // with size 500 must be followed by offset 500. ReadCell relies on this when it seeks and
    // sizes its buffer.
    std::uint64_t next = 0;
    for (const CellEntry& entry : cells) {
        if (entry.offset != next || entry.size == 0 || entry.offset + entry.size > packedBytes)
            return damaged("the table of cells");
        next = entry.offset + entry.size;
    }
    if (next != packedBytes) {
        return damaged("size " + std::to_string(st.st_size) + " bytes, expected " +
                       std::to_string(headerBytes + next + sizeof(std::uint64_t) + tableBytes));
    }
    // No check can fail from here on, so the results are handed over and the reader takes
    // ownership of the file.
    info = std::move(read);
    if (reader.file_) std::fclose(reader.file_);
    reader.file_ = file;
    reader.path_ = path;
    reader.cellsStart_ = static_cast<long>(headerBytes);
    reader.cellsBytes_ = packedBytes;
    // The file holds only the full-size level of each cell.
    reader.cellBytes_ = info.CellBytes(0);
    reader.cells_ = std::move(cells);
    reader.packed_.clear();
    // A reader used again must pass Verify for the new file.
    reader.verified_ = reader.failed_ = false;
    return true;
}

// Starts a file for exactly info.cellCount cells and hands it to the writer. True means the file
// was opened; whether its contents arrived is known from Finish.
bool SpriteAtlasCache::Create(const std::string& key, const SpriteSheetInfo& info, Writer& writer) const {
#ifndef TILEDUEL_ATLAS_FILE
    return false;
#endif
    if (!enabled() || !ValidInfo(info)) return false;
    std::error_code ec;
    // The error code is not examined: if the directory cannot be made, the fopen below fails and
    // reports it.
    std::filesystem::create_directories(directory_, ec);
    const std::string path = filePath();
    // The process id keeps two running games from writing the same temporary file. It lies in the
    // cache directory, so the rename stays within one file system.
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        Log::Error("SpriteAtlasCache: cannot write in " + directory_ + " (" + std::strerror(errno) +
                   "); the sprite atlas is drawn at every start");
        return false;
    }
    HeaderOut out;
    out.PutBytes(kMagic, sizeof kMagic);
    out.Put(kFormatVersion);
    out.PutText(key);
    out.Put(info.cellPitch), out.Put(info.cellCount), out.Put(info.levelCount);
    out.Put(info.missingPictures);
    out.Put(static_cast<std::uint32_t>(info.names.size()));
    for (const auto& [name, region] : info.names) {
        // A longer name would make Open reject the whole file, so it is cut.
        out.PutText(std::string_view(name).substr(0, kMaxNameLength));
        out.Put(region);
    }
    // An icon whose pixels do not match its size, or that is too large, is stored as 0 x 0 so that
    // the rest stays readable.
    const bool iconOk =
        info.appIcon.rgba.size() == static_cast<std::size_t>(info.appIcon.width) * info.appIcon.height * 4 &&
        info.appIcon.width <= kMaxIconSide && info.appIcon.height <= kMaxIconSide;
    out.Put(iconOk ? info.appIcon.width : 0), out.Put(iconOk ? info.appIcon.height : 0);
    if (iconOk) out.PutBytes(info.appIcon.rgba.data(), info.appIcon.rgba.size());
    StreamChecksum headerSum;
    headerSum.Add(out.bytes.data(), out.bytes.size());
    // The sum is computed before it is appended, so it covers everything in front of it, as Open
    // expects.
    out.Put(headerSum.Value());

    writer.Abandon();
    writer.file_ = file;
    writer.tempPath_ = temp;
    writer.path_ = path;
    // A short write does not fail here; WriteCell then does nothing, and Finish removes the file
    // and reports it.
    writer.failed_ = std::fwrite(out.bytes.data(), 1, out.bytes.size(), file) != out.bytes.size();
    writer.cellBytes_ = info.CellBytes(0);
    writer.expected_ = info.cellCount;
    writer.cells_.clear();
    writer.written_ = 0;
    writer.checksum_ = StreamChecksum();
    return true;
}

}  // namespace engine
