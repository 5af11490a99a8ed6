#include <emscripten/emscripten.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/backends/gl/EmojiFont.h"

namespace engine {
namespace {

constexpr int kArt = EmojiFont::kArtSize;
// The emoji font's art square is 128 px at a font size of 109 px (its one bitmap strike).
constexpr int kFontPixels = 109;
constexpr const char* kFontFamily = "\"Noto Color Emoji\", sans-serif";

// Whether the browser draws `text` as one picture: its advance stays within one emoji's width, where a
// sequence the font cannot join comes out as two or more pictures side by side.
// JavaScript inside: kept as written.
// clang-format off
EM_JS(int, tileduel_emoji_single, (const char* text, const char* family, int pixels), {
    var c = Module.tileduelEmojiCanvas || (Module.tileduelEmojiCanvas = document.createElement('canvas'));
    var g = c.getContext('2d', {willReadFrequently: true});
    g.font = pixels + 'px ' + UTF8ToString(family);
    var width = g.measureText(UTF8ToString(text)).width;
    return width > 0 && width < pixels * 1.6 ? 1 : 0;
});
// clang-format on

// Draws `text` centred on a size x size square and copies its straight RGBA to `out`; 0 when nothing drew.
// JavaScript inside: kept as written.
// clang-format off
EM_JS(int, tileduel_emoji_draw, (const char* text, const char* family, int pixels, int size, unsigned char* out), {
    var c = Module.tileduelEmojiCanvas || (Module.tileduelEmojiCanvas = document.createElement('canvas'));
    if (c.width != size || c.height != size) { c.width = size; c.height = size; }
    var g = c.getContext('2d', {willReadFrequently: true});
    g.clearRect(0, 0, size, size);
    g.font = pixels + 'px ' + UTF8ToString(family);
    g.textAlign = 'left';
    g.textBaseline = 'alphabetic';
    var t = UTF8ToString(text);
    var m = g.measureText(t);
    var left = m.actualBoundingBoxLeft, right = m.actualBoundingBoxRight;
    var up = m.actualBoundingBoxAscent, down = m.actualBoundingBoxDescent;
    var x = (size - (left + right)) / 2 + left;
    var y = (size - (up + down)) / 2 + up;
    g.fillText(t, x, y);
    var data = g.getImageData(0, 0, size, size).data;
    HEAPU8.set(data, out);
    for (var i = 3; i < data.length; i += 4) if (data[i] != 0) return 1;
    return 0;
});
// clang-format on

// The browser's own colour emoji font, drawn by a 2D canvas: a glyph is a sequence the browser draws as one
// picture, numbered in the order it was first asked for.
class CanvasEmojiFont final : public EmojiFont {
public:
    unsigned ResolveGlyph(const Codepoints& emoji) const override {
        std::string text;
        for (char32_t c : emoji) AppendUtf8(text, c);
        if (text.empty()) return 0;
        if (auto it = ids_.find(text); it != ids_.end()) return it->second;
        const unsigned id = tileduel_emoji_single(text.c_str(), kFontFamily, kFontPixels) != 0
                                ? static_cast<unsigned>(texts_.size() + 1)
                                : 0;
        if (id != 0) texts_.push_back(text);
        ids_.emplace(text, id);
        return id;
    }

    bool DrawGlyph(unsigned glyph, std::vector<std::uint8_t>& premultiplied) override {
        if (glyph == 0 || glyph > texts_.size()) return false;
        premultiplied.assign(static_cast<size_t>(kArt) * kArt * 4, 0);
        if (tileduel_emoji_draw(texts_[glyph - 1].c_str(), kFontFamily, kFontPixels, kArt, premultiplied.data()) == 0) {
            return false;
        }
        for (size_t i = 0; i < premultiplied.size(); i += 4) {
            const unsigned a = premultiplied[i + 3];
            for (int c = 0; c < 3; ++c)
                premultiplied[i + c] = static_cast<std::uint8_t>(premultiplied[i + c] * a / 255);
        }
        return true;
    }

private:
    mutable std::unordered_map<std::string, unsigned> ids_;
    mutable std::vector<std::string> texts_;
};

}  // namespace

std::string EmojiFont::FindFontPath() { return "the browser's emoji font"; }

std::unique_ptr<EmojiFont> EmojiFont::Open(const std::string&) { return std::make_unique<CanvasEmojiFont>(); }

}  // namespace engine
