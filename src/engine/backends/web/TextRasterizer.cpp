#include "engine/backends/gl/TextRasterizer.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"

namespace engine {
namespace {

// Quicksand comes with the page (a web font); the browser's own sans-serif stands in for missing
// characters and draws emoji in colour.
constexpr const char* kFamily = "Quicksand, \"DejaVu Sans\", sans-serif";

// Lays out and draws a text on the page's text canvas: lines break at '\n' and, when wrap > 0, between
// words at the wrap width. Writes width, height and line count to `size` (0 x 0 when nothing draws).
// JavaScript inside: kept as written.
// clang-format off
EM_JS(void, tileduel_text_draw,
      (const char* utf8, const char* family, int pixels, int bold, int wrap, int align, int fill, int edge,
       int edgeAlpha, int outline, int* size),
      {
          var c = Module.tileduelTextCanvas || (Module.tileduelTextCanvas = document.createElement('canvas'));
          var g = c.getContext('2d', {willReadFrequently: true});
          var font = (bold ? '700 ' : '500 ') + pixels + 'px ' + UTF8ToString(family);
          g.font = font;
          var paragraphs = UTF8ToString(utf8).split('\n');
          var lines = [];
          for (var p = 0; p < paragraphs.length; ++p) {
              var text = paragraphs[p];
              // An empty paragraph stays as an empty line, so "a\n\nb" gives three lines and keeps
              // its gap.
              if (wrap <= 0 || text.length == 0) { lines.push(text); continue; }
              var words = text.split(' ');
              var current = "";
              for (var w = 0; w < words.length; ++w) {
                  var candidate = current.length ? current + ' ' + words[w] : words[w];
                  // Words are added greedily. With words 40 px wide, spaces of 10 and a wrap of
                  // 100, "aa bb" measures 90 and stays, while "aa bb cc" measures 140 and sends
                  // "cc" to the next line. The length test keeps a word that is wider than the
                  // wrap from pushing an empty line first; such a word stands alone and makes the
                  // image wider than the wrap.
                  if (current.length && g.measureText(candidate).width > wrap) {
                      lines.push(current);
                      current = words[w];
                  } else {
                      current = candidate;
                  }
              }
              lines.push(current);
          }
          var widths = lines.map(function(l) { return Math.ceil(g.measureText(l).width); });
          var widest = Math.max.apply(null, widths);
          var probe = g.measureText('Hg');
          var ascent = Math.ceil(probe.fontBoundingBoxAscent || pixels * 0.8);
          var descent = Math.ceil(probe.fontBoundingBoxDescent || pixels * 0.25);
          var skip = ascent + descent;
          if (!(widest > 0)) { HEAP32[size >> 2] = 0; HEAP32[(size >> 2) + 1] = 0; HEAP32[(size >> 2) + 2] = 0; return; }
          var width = widest + 2 * outline, height = skip * lines.length + 2 * outline;
          c.width = width;
          c.height = height;
          g.font = font;  // resizing a canvas resets its state
          g.textBaseline = 'alphabetic';
          g.textAlign = 'left';
          g.lineJoin = 'round';
          var rgb = function(v, a) { return 'rgba(' + ((v >> 16) & 255) + ',' + ((v >> 8) & 255) + ',' + (v & 255) + ',' + a + ')'; };
          for (var i = 0; i < lines.length; ++i) {
              var x = outline;
              if (align == 1) x += Math.floor((widest - widths[i]) / 2);
              if (align == 2) x += widest - widths[i];
              // This is the baseline, not the top of the line: with an ascent of 20, a descent of
              // 5 and an outline of 2, the second line sits at 2 + 25 + 20 = 47.
              var y = outline + i * skip + ascent;
              if (outline > 0) {
                  // A stroke is centred on the glyph's edge, so twice the outline is needed to get
                  // its full width outside. The inner half is covered by the fill, which therefore
                  // has to come after the stroke.
                  g.lineWidth = 2 * outline;
                  g.strokeStyle = rgb(edge, edgeAlpha / 255);
                  g.strokeText(lines[i], x, y);
              }
              g.fillStyle = rgb(fill, 1);
              g.fillText(lines[i], x, y);
          }
          HEAP32[size >> 2] = width;
          HEAP32[(size >> 2) + 1] = height;
          HEAP32[(size >> 2) + 2] = lines.length;
      });
// clang-format on

// JavaScript inside: kept as written.
// clang-format off
EM_JS(void, tileduel_text_pixels, (unsigned char* out, int width, int height), {
    var g = Module.tileduelTextCanvas.getContext('2d', {willReadFrequently: true});
    HEAPU8.set(g.getImageData(0, 0, width, height).data, out);
});
// clang-format on

int Packed(const std::array<std::uint8_t, 3>& c) { return c[0] << 16 | c[1] << 8 | c[2]; }
// The alpha is left out here; Render passes the outline's alpha as an argument of its own.
int Packed(const std::array<std::uint8_t, 4>& c) { return c[0] << 16 | c[1] << 8 | c[2]; }

}  // namespace

// The browser needs no font files of ours beyond the page's web font.
struct TextRasterizer::Impl {
    std::string family = kFamily;
};

TextRasterizer::TextRasterizer(EmojiRasterizer*) : impl_(std::make_unique<Impl>()) {}
TextRasterizer::~TextRasterizer() = default;

bool TextRasterizer::Open(const std::vector<std::string>&, bool) { return true; }
bool TextRasterizer::HasFont() const { return true; }
// Gives the CSS family list instead of a file path. The reference stays valid as long as the
// rasterizer lives.
const std::string& TextRasterizer::FontPath(bool) const { return impl_->family; }

TextImage TextRasterizer::Render(std::string_view utf8, const TextStyle& style) {
    TextImage image;
    // Nothing to draw gives an image without pixels, so callers must be ready for an empty result.
    if (utf8.empty() || style.pixelSize <= 0) return image;
    // The test above has already ruled out sizes below 1; larger requests than 512 are drawn at
    // 512, and the outline follows the clamped size.
    const int size = std::clamp(style.pixelSize, 1, 512);
    // The outline is 7 % of the size, rounded, and at least one pixel: 32 gives 2, 6 gives 1. A
    // fully transparent outline gives 0, which also drops the margin around the text.
    const int outline = style.outline[3] > 0 ? std::max(1, static_cast<int>(std::lround(size * 0.07))) : 0;
    const int align = style.align == TextAlign::Center ? 1 : style.align == TextAlign::Right ? 2 : 0;
    // A string_view need not end in a zero byte, but the script reads up to one, hence the copy.
    const std::string text(utf8);
    int measured[3] = {0, 0, 0};
    tileduel_text_draw(text.c_str(), impl_->family.c_str(), size, style.bold ? 1 : 0, style.wrapWidth, align,
                       Packed(style.color), Packed(style.outline), style.outline[3], outline, measured);
    if (measured[0] <= 0 || measured[1] <= 0) return image;
    image.width = measured[0];
    image.height = measured[1];
    image.lines = measured[2];
    // The script writes straight into this memory, so it must have its full size before the copy.
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    tileduel_text_pixels(image.rgba.data(), image.width, image.height);
    // The canvas gives straight alpha; the text textures are premultiplied.
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        // A channel of 200 at alpha 128 becomes 200 * 128 / 255 = 100; opaque pixels keep their
        // value and fully transparent ones become 0.
        const unsigned a = image.rgba[i + 3];
        for (int c = 0; c < 3; ++c) image.rgba[i + c] = static_cast<std::uint8_t>(image.rgba[i + c] * a / 255);
    }
    return image;
}

}  // namespace engine
