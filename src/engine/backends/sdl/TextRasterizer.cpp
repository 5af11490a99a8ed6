/*
 * Turns UTF-8 text into one RGBA picture with SDL2_ttf fonts and, for emoji, an EmojiRasterizer.
 * Open fills four face slots; Render then decodes the text, lets Layout break it into lines, cuts
 * what exceeds the largest picture and composites run by run. Split is the shared step: it gives
 * each character to the primary font, the fallback font or the emoji source, and both measuring
 * and drawing work on its runs, so the two agree. The font size is state inside the shared faces,
 * set by Render before it lays anything out, so the measuring methods depend on that having
 * happened.
 */
#include "engine/backends/gl/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr std::array<const char*, 4> kSystemFontDirs = {"/usr/share/fonts/truetype/quicksand",
                                                        "/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF",
                                                        "/usr/local/share/fonts"};

// The name comes before the folder: the first name is looked for in all folders before the second
// is tried, so Quicksand-Medium in a system folder wins over Quicksand-Regular in the caller's.
// The error code overload makes an unreadable folder count as "not there" instead of throwing.
std::string FindFont(const std::vector<std::string>& dirs, std::initializer_list<const char*> names) {
    std::error_code ec;
    for (const char* name : names) {
        for (const std::string& dir : dirs) {
            const std::filesystem::path path = std::filesystem::path(dir) / name;
            if (std::filesystem::is_regular_file(path, ec)) return path.string();
        }
    }
    return {};
}

// Invalid bytes become U+FFFD, one per byte.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character. Example: C3 A9 has C3 >> 5 == 6, so one byte follows, and (3
        // << 6) | 0x29 gives U+00E9.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // Only the lead byte is given up and decoding resumes at the next one, so a broken
        // sequence does not swallow a good character after it: E2 82 'a' gives two U+FFFD and then
        // 'a'.
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

bool IsRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }
// Codepoints that belong to the emoji before them (presentation selector, skin tones, tags, keycap).
bool IsEmojiModifier(char32_t cp) {
    return cp == 0xFE0F || (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F) || cp == 0x20E3;
}
bool IsEmojiRange(char32_t cp) {
    return (cp >= 0x1F000 && cp <= 0x1FAFF) || (cp >= 0x2600 && cp <= 0x27BF) || (cp >= 0x2B00 && cp <= 0x2BFF);
}

// Length of the emoji sequence starting at `at`.
size_t EmojiClusterLength(const std::u32string& text, size_t at) {
    size_t end = at + 1;
    // Two regional indicators make one flag, so four in a row are two clusters; one without a
    // partner stands alone.
    if (IsRegionalIndicator(text[at])) return end < text.size() && IsRegionalIndicator(text[end]) ? end + 1 - at : 1;
    while (end < text.size()) {
        if (IsEmojiModifier(text[end])) {
            ++end;
        } else if (text[end] == 0x200D && end + 1 < text.size()) {
            // A zero-width joiner takes the next codepoint with it, whatever that is: U+1F468
            // U+200D U+1F469 has length 3. A joiner at the very end of the text is left out of the
            // cluster.
            end += 2;
        } else {
            break;
        }
    }
    return end - at;
}

// Draws a premultiplied source over the premultiplied image; `alpha` scales the source.
void Composite(TextImage& image, const std::uint8_t* rgba, int width, int height, int pitch, int left, int top,
               unsigned alpha, bool premultiplied) {
    for (int y = 0; y < height; ++y) {
        const int ty = top + y;
        // Pixels outside the image are skipped one by one, so callers may pass a position that is
        // negative or runs over an edge.
        if (ty < 0 || ty >= image.height) continue;
        for (int x = 0; x < width; ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= image.width) continue;
            const std::uint8_t* s =
                rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x) * 4;
            // The source's coverage after scaling. With straight colour the channels are
            // multiplied by it below: white with s[3] = 128 and alpha 255 gives a = 128 and src =
            // 128, which over an empty pixel stores 128 in all four channels.
            const unsigned a = s[3] * alpha / 255;
            if (a == 0) continue;
            std::uint8_t* d = &image.rgba[(static_cast<size_t>(ty) * image.width + tx) * 4];
            for (int c = 0; c < 3; ++c) {
                const unsigned src = premultiplied ? s[c] * alpha / 255 : s[c] * a / 255;
                // What is already there keeps the share (255 - a) / 255; the min guards the byte
                // against a source whose colour exceeds its coverage.
                d[c] = static_cast<std::uint8_t>(std::min(255u, src + d[c] * (255 - a) / 255));
            }
            d[3] = static_cast<std::uint8_t>(std::min(255u, a + d[3] * (255 - a) / 255));
        }
    }
}

// Draws an SDL2_ttf surface (any format, padded rows) onto the image.
void CompositeSurface(TextImage& image, SDL_Surface* surface, int left, int top, unsigned alpha) {
    // Takes ownership: the surface is freed here on each path, so a TTF_Render result can be
    // passed in directly. A null one, from a failed render, draws nothing.
    if (!surface) return;
    // On little-endian machines ABGR8888 lies in memory as the bytes R, G, B, A, the order
    // Composite reads. Its rows may still be padded, hence the pitch.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return;
    if (SDL_LockSurface(rgba) == 0) {
        Composite(image, static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, left, top,
                  alpha, false);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
}

}  // namespace

// SDL2_ttf faces and the layout that measures with them.
struct TextRasterizer::Impl {
    struct Face {
        TTF_Font* font = nullptr;
        std::string path;
    };
    // A stretch of one line drawn with one font (0 primary, 1 fallback) or as one emoji (2).
    struct Run {
        int source = 0;
        std::string text;  // UTF-8, for the fonts
        Codepoints emoji;  // for an emoji run
    };
    using Line = std::vector<Run>;

    explicit Impl(EmojiRasterizer* emoji) : emoji_(emoji) {}
    ~Impl();
    bool Open(const std::vector<std::string>& fontDirs, bool searchSystemFolders);
    // Slot 0 is the one that counts: Open makes sure it is filled whenever any font opened, and
    // FontFor falls back to it, so the primary font is not null once this is true.
    bool HasFont() const { return faces_[0].font != nullptr; }
    TextImage Render(std::string_view utf8, const TextStyle& style, int maxImageSize);

    TTF_Font* FontFor(int source, bool bold) const;
    void Split(const std::u32string& text, bool bold, Line& out) const;
    int RunWidth(const Run& run, const TextStyle& style) const;
    int Measure(const Line& line, const TextStyle& style) const;
    // Cuts a laid-out line at whole characters so it is at most maxWidth pixels wide.
    void ClipLine(Line& line, const TextStyle& style, int maxWidth) const;
    void Layout(const std::u32string& text, const TextStyle& style, std::vector<Line>& lines) const;
    int EmojiSize(const TextStyle& style) const;

    // Borrowed and not freed here, so it must outlive this object. It may be null: Split then
    // makes no emoji runs, and Render touches the pointer only for such runs.
    EmojiRasterizer* emoji_;
    // Primary regular, primary bold, fallback regular, fallback bold.
    std::array<Face, 4> faces_{};
    bool ttfStarted_ = false;
};

TextRasterizer::TextRasterizer(EmojiRasterizer* emoji) : impl_(std::make_unique<Impl>(emoji)) {}
TextRasterizer::~TextRasterizer() = default;
bool TextRasterizer::Open(const std::vector<std::string>& fontDirs, bool searchSystemFolders) {
    return impl_->Open(fontDirs, searchSystemFolders);
}
bool TextRasterizer::HasFont() const { return impl_->HasFont(); }
const std::string& TextRasterizer::FontPath(bool bold) const { return impl_->faces_[bold ? 1 : 0].path; }
TextImage TextRasterizer::Render(std::string_view utf8, const TextStyle& style) {
    return impl_->Render(utf8, style, maxImageSize_);
}

TextRasterizer::Impl::~Impl() {
    // The faces must be closed before TTF_Quit, which shuts down the library they belong to.
    for (Face& face : faces_) {
        if (face.font) TTF_CloseFont(face.font);
    }
    if (ttfStarted_) TTF_Quit();
}

bool TextRasterizer::Impl::Open(const std::vector<std::string>& fontDirs, bool searchSystemFolders) {
    // Fonts that are already open are kept, so a second call with other folders changes nothing.
    // After a failed call another one searches again, and ttfStarted_ keeps TTF_Init and TTF_Quit
    // balanced.
    if (HasFont()) return true;
    if (!ttfStarted_) {
        if (TTF_Init() != 0) {
            Log::Error(std::string("TextRasterizer: SDL2_ttf did not start (") + TTF_GetError() +
                       "); texts are not drawn");
            return false;
        }
        ttfStarted_ = true;
    }
    std::vector<std::string> dirs = fontDirs;
    if (searchSystemFolders) dirs.insert(dirs.end(), kSystemFontDirs.begin(), kSystemFontDirs.end());
    std::array<std::string, 4> paths = {FindFont(dirs, {"Quicksand-Medium.ttf", "Quicksand-Regular.ttf"}),
                                        FindFont(dirs, {"Quicksand-Bold.ttf"}), FindFont(dirs, {"DejaVuSans.ttf"}),
                                        FindFont(dirs, {"DejaVuSans-Bold.ttf"})};
    // The fallback faces move into the primary slots, leaving slots 2 and 3 empty so that Split
    // does not consult a second font. A bold Quicksand without its regular face is dropped as
    // well.
    if (paths[0].empty()) {
        // Without the rounded font the fallback font is the only one.
        paths = {paths[2], paths[3], "", ""};
        if (!paths[0].empty()) Log::Error("TextRasterizer: Quicksand is missing; texts use " + paths[0]);
    }
    for (size_t i = 0; i < faces_.size(); ++i) {
        if (paths[i].empty()) continue;
        // The 32 is only a starting size; Render sets the real one on each face before measuring.
        faces_[i].font = TTF_OpenFont(paths[i].c_str(), 32);
        if (faces_[i].font) {
            faces_[i].path = paths[i];
        } else {
            Log::Error("TextRasterizer: cannot open " + paths[i] + ": " + TTF_GetError());
        }
    }
    // With only a bold face open, it moves to slot 0 to keep the rule HasFont relies on; bold text
    // then reaches it through FontFor's fallback.
    if (!faces_[0].font && faces_[1].font) std::swap(faces_[0], faces_[1]);
    if (!HasFont()) {
        Log::Error("TextRasterizer: no font found (Quicksand or DejaVu Sans); texts are not drawn");
        return false;
    }
    return true;
}

TTF_Font* TextRasterizer::Impl::FontFor(int source, bool bold) const {
    // Slots come in pairs, regular then bold, starting at 0 for the primary and 2 for the fallback
    // font. A missing bold face gives the regular one, so the result is null only if the pair's
    // regular face is missing too.
    const size_t base = source == 1 ? 2 : 0;
    TTF_Font* font = faces_[base + (bold ? 1 : 0)].font;
    return font ? font : faces_[base].font;
}

int TextRasterizer::Impl::EmojiSize(const TextStyle& style) const { return std::max(1, style.pixelSize); }

void TextRasterizer::Impl::Split(const std::u32string& text, bool bold, Line& out) const {
    out.clear();
    TTF_Font* primary = FontFor(0, bold);
    // Without a regular fallback face there is no fallback at all, even if its bold face opened.
    TTF_Font* fallback = faces_[2].font ? FontFor(1, bold) : nullptr;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = text[i];
        const bool presentation = i + 1 < text.size() && text[i + 1] == 0xFE0F;
        const bool inPrimary = TTF_GlyphIsProvided32(primary, cp) != 0;
        // Codepoints from U+1F000 up in the emoji range are emoji outright. Older symbols such as
        // U+2764 stay text when the primary font has them, unless U+FE0F follows and asks for the
        // coloured form.
        const bool wantsEmoji =
            IsRegionalIndicator(cp) || (IsEmojiRange(cp) && (presentation || cp >= 0x1F000 || !inPrimary));
        if (wantsEmoji && emoji_) {
            const size_t length = EmojiClusterLength(text, i);
            Codepoints cluster(text.begin() + static_cast<std::ptrdiff_t>(i),
                               text.begin() + static_cast<std::ptrdiff_t>(i + length));
            // The selector only asks for colour; the font's table names the bare codepoint.
            if (cluster.size() == 2 && cluster[1] == 0xFE0F) cluster.pop_back();
            // A cluster that cannot be drawn falls through to the fonts. Only its first codepoint
            // is used up then, and the rest are looked at one at a time in later turns.
            if (emoji_->CanDraw(cluster)) {
                Run run;
                run.source = 2;
                run.emoji = std::move(cluster);
                out.push_back(std::move(run));
                i += length;
                continue;
            }
        }
        // Selectors and joiners left outside an emoji run have no picture of their own; passing
        // them to a font could show a missing-glyph box.
        if (cp == 0xFE0F || cp == 0x200D) {
            ++i;
            continue;
        }
        int source = 0;
        // A space stays with the primary font, and so does a character neither font has. The
        // fallback is used only when it really provides the glyph.
        if (!inPrimary && cp != ' ' && fallback && TTF_GlyphIsProvided32(fallback, cp)) source = 1;
        // Neighbours from the same font share one run, which keeps kerning and the number of
        // surfaces down. An emoji run has source 2 and never matches, so text after it opens a new
        // run.
        if (out.empty() || out.back().source != source) out.push_back({source, {}, {}});
        AppendUtf8(out.back().text, cp);
        ++i;
    }
}

int TextRasterizer::Impl::RunWidth(const Run& run, const TextStyle& style) const {
    // An emoji is a square cell plus a gap of a tenth of the size, at least 1 px: 32 + 3 = 35 at
    // size 32. Render advances x by the same sum; if the two differ, alignment and the image width
    // go wrong.
    if (run.source == 2) return EmojiSize(style) + std::max(1, style.pixelSize / 10);
    int w = 0, h = 0;
    return TTF_SizeUTF8(FontFor(run.source, style.bold), run.text.c_str(), &w, &h) == 0 ? w : 0;
}

int TextRasterizer::Impl::Measure(const Line& line, const TextStyle& style) const {
    int width = 0;
    for (const Run& run : line) width += RunWidth(run, style);
    return width;
}

void TextRasterizer::Impl::ClipLine(Line& line, const TextStyle& style, int maxWidth) const {
    int width = 0;
    for (size_t r = 0; r < line.size(); ++r) {
        Run& run = line[r];
        const int w = RunWidth(run, style);
        if (width + w <= maxWidth) {
            width += w;
            continue;
        }
        bool keep = false;
        if (run.source != 2) {
            // The longest prefix of whole characters that fits, by halving: a run may be very long.
            std::vector<size_t> ends;
            // Collects the byte offsets where a character ends, which is wherever the next byte is
            // not a UTF-8 continuation byte, so a cut cannot split a character.
            for (size_t i = 1; i <= run.text.size(); ++i) {
                if (i == run.text.size() || (static_cast<unsigned char>(run.text[i]) & 0xC0) != 0x80) ends.push_back(i);
            }
            // `low` is the number of characters known to fit. Rounding mid up makes each turn
            // shrink the range: with 5 characters of which 3 fit, mid 3 sets low to 3, then mid 4
            // sets high to 3 and the loop ends.
            size_t low = 0, high = ends.size();
            while (low < high) {
                const size_t mid = (low + high + 1) / 2;
                Run prefix{run.source, run.text.substr(0, ends[mid - 1]), {}};
                if (width + RunWidth(prefix, style) <= maxWidth) {
                    low = mid;
                } else {
                    high = mid - 1;
                }
            }
            run.text.resize(low == 0 ? 0 : ends[low - 1]);
            keep = low > 0;
        }
        // The line ends at the first run that does not fit. An emoji cannot be cut and goes whole,
        // and later runs go too, even if a narrow one would still have fitted.
        line.resize(r + (keep ? 1 : 0));
        return;
    }
}

void TextRasterizer::Impl::Layout(const std::u32string& text, const TextStyle& style, std::vector<Line>& lines) const {
    size_t start = 0;
    Line line;
    // The <= lets a text ending in a newline produce its last empty line: "a\n" gives two lines.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        const std::u32string paragraph = text.substr(start, end - start);
        if (style.wrapWidth <= 0 || paragraph.empty()) {
            Split(paragraph, style.bold, line);
            lines.push_back(line);
        } else {
            std::u32string current;
            size_t wordStart = 0;
            while (wordStart <= paragraph.size()) {
                size_t wordEnd = paragraph.find(U' ', wordStart);
                if (wordEnd == std::u32string::npos) wordEnd = paragraph.size();
                const std::u32string word = paragraph.substr(wordStart, wordEnd - wordStart);
                const std::u32string candidate = current.empty() ? word : current + U' ' + word;
                Split(candidate, style.bold, line);
                // Greedy wrapping: the whole candidate is measured anew, since kerning and run
                // borders make widths not simply add up. The test on `current` lets a single word
                // wider than wrapWidth keep a line of its own instead of pushing out an empty one.
                if (!current.empty() && Measure(line, style) > style.wrapWidth) {
                    Split(current, style.bold, line);
                    lines.push_back(line);
                    current = word;
                } else {
                    current = candidate;
                }
                wordStart = wordEnd + 1;
            }
            // The loop only emits a line when the next word overflows it, so the last one is still
            // pending here.
            Split(current, style.bold, line);
            lines.push_back(line);
        }
        start = end + 1;
    }
}

TextImage TextRasterizer::Impl::Render(std::string_view utf8, const TextStyle& style, const int maxImageSize) {
    TextImage image;
    // An image of no size is the answer for nothing to draw, so callers must expect one.
    if (!HasFont() || utf8.empty() || style.pixelSize <= 0) return image;
    const int size = std::clamp(style.pixelSize, 1, 512);
    // All open faces are set, because one line may mix primary and fallback runs.
    for (const Face& face : faces_) {
        if (face.font) TTF_SetFontSize(face.font, size);
    }
    TextStyle s = style;
    s.pixelSize = size;
    std::u32string text = DecodeUtf8(utf8);
    // No line of the picture holds more characters than the largest picture has pixels: cutting the
    // rest now keeps measuring an absurdly long text cheap.
    std::u32string::size_type kept = 0, inParagraph = 0;
    // Compacts in place: `kept` never passes the position being read, so no unread character is
    // overwritten. The count restarts at each newline, and the newline itself is kept.
    for (const char32_t cp : text) {
        inParagraph = cp == U'\n' ? 0 : inParagraph + 1;
        if (inParagraph <= static_cast<std::u32string::size_type>(maxImageSize)) text[kept++] = cp;
    }
    text.resize(kept);
    std::vector<Line> lines;
    Layout(text, s, lines);

    TTF_Font* primary = FontFor(0, s.bold);
    // The outline is 7% of the size but at least 1 px: size 32 gives 2, size 5 gives 1. A fully
    // transparent outline colour turns it off.
    const int outline = s.outline[3] > 0 ? std::max(1, static_cast<int>(std::lround(size * 0.07))) : 0;
    const int ascent = TTF_FontAscent(primary);
    const int skip = TTF_FontLineSkip(primary);
    const int fontHeight = TTF_FontHeight(primary);
    // Lines below the largest picture are dropped, and each line is cut at its right edge.
    const int maxLines = std::max(1, (maxImageSize - 2 * outline - fontHeight) / std::max(1, skip) + 1);
    // maxLines is the count whose height still fits: with a limit of 1000, outline 2 and skip and
    // font height 40, 956 / 40 + 1 = 24 lines take 964 px, while 25 would need 1004.
    if (lines.size() > static_cast<size_t>(maxLines)) {
        Log::Error("TextRasterizer: a text of " + std::to_string(lines.size()) + " lines is cut to " +
                   std::to_string(maxLines) + " (the largest texture is " + std::to_string(maxImageSize) + " px)");
        lines.resize(static_cast<size_t>(maxLines));
    }
    std::vector<int> widths;
    int widest = 0;
    for (Line& line : lines) {
        widths.push_back(Measure(line, s));
        if (widths.back() > maxImageSize - 2 * outline) {
            Log::Error("TextRasterizer: a line " + std::to_string(widths.back()) +
                       " px wide is cut to the largest texture (" + std::to_string(maxImageSize) + " px)");
            ClipLine(line, s, maxImageSize - 2 * outline);
            // Measured again after the cut, because alignment below uses the width that is really
            // drawn.
            widths.back() = Measure(line, s);
        }
        widest = std::max(widest, widths.back());
    }
    // Happens for a text of newlines only, where no line has any width.
    if (widest <= 0) return image;
    image.lines = static_cast<int>(lines.size());
    image.width = widest + 2 * outline;
    // Line tops are `skip` apart, and the last line needs its full font height instead of another
    // skip.
    image.height = skip * (image.lines - 1) + fontHeight + 2 * outline;
    // All zero is transparent in premultiplied colour, the ground Composite blends onto.
    image.rgba.assign(static_cast<size_t>(image.width) * image.height * 4, 0);

    const SDL_Color fill{s.color[0], s.color[1], s.color[2], 255};
    const SDL_Color edge{s.outline[0], s.outline[1], s.outline[2], 255};
    const int emojiSize = EmojiSize(s);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Starts one outline width in, so the widened glyphs have room at the left edge;
        // image.width holds the same margin on the right.
        int x = outline;
        if (s.align == TextAlign::Center) x += (widest - widths[i]) / 2;
        if (s.align == TextAlign::Right) x += widest - widths[i];
        const int y = outline + static_cast<int>(i) * skip;
        for (const Run& run : lines[i]) {
            if (run.source == 2) {
                const AtlasImage cell = emoji_->RenderCell(run.emoji, emojiSize);
                // Places 86% of the cell above the baseline, 28 of 32 px, so emoji sit among the
                // letters; the clamp keeps the first line's emoji from being cut at the top.
                const int top = std::max(0, y + ascent - static_cast<int>(std::lround(emojiSize * 0.86)));
                Composite(image, cell.rgba.data(), cell.width, cell.height, cell.width * 4, x, top, 255, false);
                x += emojiSize + std::max(1, size / 10);
                continue;
            }
            TTF_Font* font = FontFor(run.source, s.bold);
            // Aligns baselines, not tops: a fallback font with a larger ascent starts higher than
            // the primary one.
            const int top = y + ascent - TTF_FontAscent(font);
            if (outline > 0) {
                // The outlined glyphs go down first and the fill covers their middle. SDL2_ttf
                // grows the outlined surface on each side, hence the shift by `outline`; the
                // setting must return to 0, or the fill and later measurements would be widened as
                // well.
                TTF_SetFontOutline(font, outline);
                CompositeSurface(image, TTF_RenderUTF8_Blended(font, run.text.c_str(), edge), x - outline,
                                 top - outline, s.outline[3]);
                TTF_SetFontOutline(font, 0);
            }
            CompositeSurface(image, TTF_RenderUTF8_Blended(font, run.text.c_str(), fill), x, top, 255);
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, run.text.c_str(), &w, &h) == 0) x += w;
        }
    }
    return image;
}

}  // namespace engine
