#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include "engine/Log.h"
#include "engine/backends/gl/EmojiFont.h"

namespace engine {
namespace {

constexpr int kArt = EmojiFont::kArtSize;
constexpr char32_t kVariationSelect16 = 0xFE0F;

// The font's ligature substitutions (GSUB lookup type 4, also inside type 7 extensions), which turn
// glyph runs such as two regional indicators or a ZWJ sequence into one glyph. The table is read with
// bounds checks throughout: a damaged font yields fewer ligatures, never a bad read.
class LigatureTable {
public:
    void Load(FT_Face face) {
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, nullptr, &length) != 0 || length == 0) return;
        data_.resize(length);
        if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, data_.data(), &length) != 0) return;
        const size_t lookupList = U16(8);
        const int lookupCount = U16(lookupList);
        for (int i = 0; i < lookupCount; ++i) {
            const size_t lookup = lookupList + U16(lookupList + 2 + 2 * i);
            const int type = U16(lookup);
            const int subtableCount = U16(lookup + 4);
            Lookup parsed;
            for (int j = 0; j < subtableCount; ++j) {
                size_t subtable = lookup + U16(lookup + 6 + 2 * j);
                int subtableType = type;
                if (type == 7 && U16(subtable) == 1) {
                    subtableType = U16(subtable + 2);
                    subtable += U32(subtable + 4);
                }
                if (subtableType == 4) ReadLigatures(subtable, parsed);
            }
            if (!parsed.empty()) lookups_.push_back(std::move(parsed));
        }
        data_.clear();
        data_.shrink_to_fit();
    }

    // Applies every ligature lookup in order, as a shaper would for this font.
    void Apply(std::vector<std::uint16_t>& glyphs) const {
        for (const Lookup& lookup : lookups_) {
            for (size_t i = 0; i < glyphs.size(); ++i) {
                auto it = lookup.find(glyphs[i]);
                if (it == lookup.end()) continue;
                for (const Ligature& ligature : it->second) {
                    const auto& rest = ligature.components;
                    if (i + 1 + rest.size() > glyphs.size()) continue;
                    if (!std::equal(rest.begin(), rest.end(), glyphs.begin() + static_cast<std::ptrdiff_t>(i + 1)))
                        continue;
                    glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(i + 1),
                                 glyphs.begin() + static_cast<std::ptrdiff_t>(i + 1 + rest.size()));
                    glyphs[i] = ligature.glyph;
                    break;
                }
            }
        }
    }

private:
    struct Ligature {
        std::uint16_t glyph;
        std::vector<std::uint16_t> components;  // after the first
    };
    using Lookup = std::unordered_map<std::uint16_t, std::vector<Ligature>>;

    std::uint16_t U16(size_t offset) const {
        if (offset + 2 > data_.size()) return 0;
        return static_cast<std::uint16_t>(data_[offset] << 8 | data_[offset + 1]);
    }
    std::uint32_t U32(size_t offset) const { return std::uint32_t{U16(offset)} << 16 | U16(offset + 2); }

    // The glyphs of a coverage table, in coverage-index order.
    std::vector<std::uint16_t> Coverage(size_t offset) const {
        std::vector<std::uint16_t> glyphs;
        const int format = U16(offset);
        const int count = U16(offset + 2);
        if (format == 1) {
            for (int i = 0; i < count; ++i) glyphs.push_back(U16(offset + 4 + 2 * i));
        } else if (format == 2) {
            for (int r = 0; r < count; ++r) {
                const size_t record = offset + 4 + 6 * r;
                const int first = U16(record), last = U16(record + 2), startIndex = U16(record + 4);
                if (last < first) continue;
                if (glyphs.size() < static_cast<size_t>(startIndex + last - first + 1)) {
                    glyphs.resize(startIndex + last - first + 1);
                }
                for (int g = first; g <= last; ++g) glyphs[startIndex + g - first] = static_cast<std::uint16_t>(g);
            }
        }
        return glyphs;
    }

    void ReadLigatures(size_t subtable, Lookup& into) const {
        if (U16(subtable) != 1) return;
        const std::vector<std::uint16_t> firsts = Coverage(subtable + U16(subtable + 2));
        const int setCount = std::min<int>(U16(subtable + 4), static_cast<int>(firsts.size()));
        for (int k = 0; k < setCount; ++k) {
            const size_t set = subtable + U16(subtable + 6 + 2 * k);
            const int ligatureCount = U16(set);
            for (int l = 0; l < ligatureCount; ++l) {
                const size_t at = set + U16(set + 2 + 2 * l);
                Ligature ligature{U16(at), {}};
                const int componentCount = U16(at + 2);
                for (int m = 1; m < componentCount; ++m) ligature.components.push_back(U16(at + 4 + 2 * (m - 1)));
                into[firsts[k]].push_back(std::move(ligature));
            }
        }
    }

    std::vector<std::uint8_t> data_;
    std::vector<Lookup> lookups_;
};

// Noto Color Emoji through FreeType, with the font's own ligature table for sequences.
class FreetypeEmojiFont final : public EmojiFont {
public:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    LigatureTable ligatures;
    // The font file is read piece by piece as glyphs are drawn, not mapped: a mapping keeps every page it
    // touched (and the pages the kernel maps around each) in the game's memory, several megabytes over a
    // session of this 11 MB file, where reading keeps only the glyph being drawn.
    std::FILE* file = nullptr;
    FT_StreamRec stream{};

    ~FreetypeEmojiFont() override {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
        if (file) std::fclose(file);
    }

    bool OpenStream(const std::string& path) {
        file = std::fopen(path.c_str(), "rb");
        if (!file || std::fseek(file, 0, SEEK_END) != 0) return false;
        const long size = std::ftell(file);
        if (size <= 0) return false;
        stream.size = static_cast<unsigned long>(size);
        stream.descriptor.pointer = file;
        stream.read = &ReadStream;
        stream.close = nullptr;  // the file is closed with the font
        return true;
    }

    // FreeType's read callback: a seek when `count` is 0 (0 on success), else the bytes read.
    static unsigned long ReadStream(FT_Stream s, unsigned long offset, unsigned char* buffer, unsigned long count) {
        auto* f = static_cast<std::FILE*>(s->descriptor.pointer);
        if (offset > s->size || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return count == 0 ? 1 : 0;
        return count == 0 ? 0 : static_cast<unsigned long>(std::fread(buffer, 1, count, f));
    }

    // The one glyph that draws `emoji`, 0 when the font has none.
    unsigned ResolveGlyph(const Codepoints& emoji) const override {
        for (bool keepSelectors : {true, false}) {
            std::vector<std::uint16_t> glyphs;
            bool complete = true;
            for (char32_t c : emoji) {
                if (c == kVariationSelect16 && !keepSelectors) continue;
                const FT_UInt glyph = FT_Get_Char_Index(face, c);
                if (glyph == 0) {
                    if (c == kVariationSelect16) continue;
                    complete = false;
                    break;
                }
                glyphs.push_back(static_cast<std::uint16_t>(glyph));
            }
            if (!complete || glyphs.empty()) return 0;
            if (glyphs.size() > 1) ligatures.Apply(glyphs);
            if (glyphs.size() == 1) return glyphs.front();
        }
        return 0;
    }

    // Draws `glyph` centred into a kArt x kArt premultiplied RGBA square.
    bool DrawGlyph(unsigned glyph, std::vector<std::uint8_t>& out) override {
        if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR) != 0) return false;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_BGRA && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
        out.assign(static_cast<size_t>(kArt) * kArt * 4, 0);
        const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
        // The strike is 136 x 128 with the art in the middle 128 columns; centring crops it to the art.
        const int offsetX = (w - kArt) / 2, offsetY = (h - kArt) / 2;
        for (int y = 0; y < kArt; ++y) {
            const int sy = y + offsetY;
            if (sy < 0 || sy >= h) continue;
            const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(sy) * bitmap.pitch;
            for (int x = 0; x < kArt; ++x) {
                const int sx = x + offsetX;
                if (sx < 0 || sx >= w) continue;
                std::uint8_t* px = &out[(static_cast<size_t>(y) * kArt + x) * 4];
                if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
                    px[0] = row[sx * 4 + 2];
                    px[1] = row[sx * 4 + 1];
                    px[2] = row[sx * 4 + 0];
                    px[3] = row[sx * 4 + 3];
                } else {
                    px[3] = row[sx];  // a monochrome font draws black
                }
            }
        }
        return true;
    }
};

}  // namespace

std::string EmojiFont::FindFontPath() {
    namespace fs = std::filesystem;
    const fs::path standard = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    std::error_code ec;
    if (fs::is_regular_file(standard, ec)) return standard.string();
    std::vector<fs::path> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME")) {
        folders.push_back(fs::path(home) / ".local/share/fonts");
        folders.push_back(fs::path(home) / ".fonts");
    }
    for (const fs::path& folder : folders) {
        if (!fs::is_directory(folder, ec)) continue;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (it->path().filename() == "NotoColorEmoji.ttf" && it->is_regular_file(ec)) return it->path().string();
        }
    }
    return {};
}

std::unique_ptr<EmojiFont> EmojiFont::Open(const std::string& path) {
    if (path.empty()) {
        Log::Error("EmojiRasterizer: Noto Color Emoji not found; tiles and icons are drawn as generated symbols");
        return nullptr;
    }
    auto font = std::make_unique<FreetypeEmojiFont>();
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &font->stream;
    if (!font->OpenStream(path) || FT_Init_FreeType(&font->library) != 0 ||
        FT_Open_Face(font->library, &args, 0, &font->face) != 0) {
        Log::Error("EmojiRasterizer: cannot open emoji font " + path +
                   "; tiles and icons are drawn as generated symbols");
        return nullptr;
    }
    // The colour font has one bitmap strike; a scalable font is asked for the same art size.
    const bool sized = FT_HAS_FIXED_SIZES(font->face) ? FT_Select_Size(font->face, 0) == 0
                                                      : FT_Set_Pixel_Sizes(font->face, 0, kArt) == 0;
    if (!sized) {
        Log::Error("EmojiRasterizer: emoji font " + path + " has no usable size; drawing generated symbols");
        return nullptr;
    }
    font->ligatures.Load(font->face);
    return font;
}

}  // namespace engine
