/*
 * Turns emoji into straight RGBA pictures, packs them into texture atlas pages, and draws a
 * generated symbol wherever the font can't supply a picture. RenderArt fills a premultiplied
 * square of side kArt. RenderCell and MakeVoxelPicture resample that square, convert it to
 * straight alpha and finish it for an atlas cell or a small pixel-art image. BuildCatalogAtlas
 * flattens a catalogue into one request list and hands it to BuildAtlas, keeping for each
 * catalogue entry the index of its request. The CatalogAtlas lookups at the end go through those
 * indices into atlas.rects.
 */
#include "engine/backends/gl/EmojiRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/Log.h"

namespace engine {
namespace {

// Has to equal EmojiFont::kArtSize: the buffers DrawGlyph fills are read here with a row stride of
// kArt * 4 bytes.
constexpr int kArt = EmojiRasterizer::kArtSize;

// The range holds 26 codepoints, one per letter A to Z; two of them in a row spell a flag.
bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

// Area-weighted resampling of premultiplied RGBA (premultiplied, so edges keep their colour).
std::vector<float> Resample(const std::uint8_t* src, int srcStride, int sx, int sy, int sw, int sh, int dw, int dh) {
    if (sw == dw && sh == dh) {
        // Every atlas cell is drawn at the strike's own size: each weight would be one, so copy.
        std::vector<float> out(static_cast<size_t>(dw) * dh * 4);
        for (int y = 0; y < dh; ++y) {
            const std::uint8_t* line = src + static_cast<size_t>(sy + y) * srcStride + static_cast<size_t>(sx) * 4;
            std::copy(line, line + static_cast<size_t>(dw) * 4, &out[static_cast<size_t>(y) * dw * 4]);
        }
        return out;
    }
    // Two passes, first across into `rows` (dw wide, still sh high), then down. Shrinking 128
    // columns to 48 gives scaleX 2.667, so target column 0 takes source columns 0 and 1 whole and
    // 0.667 of column 2; dividing by scaleX brings the weights to a sum of one. Enlarging works
    // the same way and repeats source pixels.
    std::vector<float> rows(static_cast<size_t>(dw) * sh * 4, 0.0f);
    const double scaleX = static_cast<double>(sw) / dw;
    for (int y = 0; y < sh; ++y) {
        const std::uint8_t* line = src + static_cast<size_t>(sy + y) * srcStride + static_cast<size_t>(sx) * 4;
        for (int x = 0; x < dw; ++x) {
            const double begin = x * scaleX, end = (x + 1) * scaleX;
            float acc[4] = {0, 0, 0, 0};
            // The k < sw test matters when rounding puts `end` slightly above sw: without it a
            // pixel outside the source box would be read.
            for (int k = static_cast<int>(begin); k < sw && k < end; ++k) {
                const float w = static_cast<float>(std::min<double>(k + 1, end) - std::max<double>(k, begin));
                for (int c = 0; c < 4; ++c) acc[c] += w * line[k * 4 + c];
            }
            for (int c = 0; c < 4; ++c)
                rows[(static_cast<size_t>(y) * dw + x) * 4 + c] = acc[c] / static_cast<float>(scaleX);
        }
    }
    std::vector<float> out(static_cast<size_t>(dw) * dh * 4, 0.0f);
    const double scaleY = static_cast<double>(sh) / dh;
    for (int y = 0; y < dh; ++y) {
        const double begin = y * scaleY, end = (y + 1) * scaleY;
        for (int k = static_cast<int>(begin); k < sh && k < end; ++k) {
            // Here the division by scaleY is already inside the weight, so the rows can be summed
            // straight into the target.
            const float w = static_cast<float>((std::min<double>(k + 1, end) - std::max<double>(k, begin)) / scaleY);
            const float* line = &rows[static_cast<size_t>(k) * dw * 4];
            float* target = &out[static_cast<size_t>(y) * dw * 4];
            for (int i = 0; i < dw * 4; ++i) target[i] += w * line[i];
        }
    }
    return out;
}

// Rounds to the nearest integer, halves away from zero, and clamps to 0..255.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// ToByte without the library call to lround, which costs more than the rest of a pixel's work.
std::uint8_t ToByteFast(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Premultiplied floats to straight RGBA bytes.
AtlasImage Unpremultiply(const std::vector<float>& premultiplied, int w, int h) {
    AtlasImage image{w, h, std::vector<std::uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        const float a = premultiplied[i * 4 + 3];
        // An alpha below 0.5 would round to 0, so the pixel stays all zero; this also keeps the
        // division below away from zero.
        if (a < 0.5f) continue;
        // A premultiplied 64 at alpha 128 gives 64 * 255 / 128 = 127.5, stored as 128. The clamp
        // in ToByteFast catches quotients that rounding error lifts above 255.
        for (int c = 0; c < 3; ++c) image.rgba[i * 4 + c] = ToByteFast(premultiplied[i * 4 + c] * 255.0f / a);
        image.rgba[i * 4 + 3] = ToByteFast(a);
    }
    return image;
}

// Gives fully transparent pixels next to the picture its neighbours' colour, so filtered sampling at the
// outline does not pull in black.
void BleedColor(AtlasImage& image, int passes) {
    const int w = image.width, h = image.height;
    std::vector<std::uint8_t> filled(static_cast<size_t>(w) * h);
    // Marks pixels that own a colour. Alpha is never written in this function, so the filled
    // pixels stay invisible and only their colour changes.
    for (size_t i = 0; i < filled.size(); ++i) filled[i] = image.rgba[i * 4 + 3] > 0;
    for (int pass = 0; pass < passes; ++pass) {
        // Newly coloured pixels are marked in a copy, so they don't serve as sources within the
        // same pass. Each pass therefore grows the colour by exactly one ring of pixels, whatever
        // the scan direction.
        std::vector<std::uint8_t> next = filled;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                if (filled[i]) continue;
                int sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const size_t j = static_cast<size_t>(ny) * w + nx;
                        if (!filled[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += image.rgba[j * 4 + c];
                        ++n;
                    }
                }
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c) image.rgba[i * 4 + c] = static_cast<std::uint8_t>(sum[c] / n);
                next[i] = 1;
            }
        }
        filled = std::move(next);
    }
}

// --- Generated symbols -------------------------------------------------------------------------------

constexpr int kShapeCount = 10;
constexpr std::array<std::array<std::uint8_t, 3>, 8> kSymbolColors = {{{229, 57, 53},
                                                                       {30, 136, 229},
                                                                       {253, 216, 53},
                                                                       {67, 160, 71},
                                                                       {142, 36, 170},
                                                                       {251, 140, 0},
                                                                       {236, 64, 122},
                                                                       {0, 172, 193}}};

// Even-odd test: counts the edges crossed by a ray from (x, y) towards larger x, an odd count
// meaning inside. `xy` holds n corners as x, y pairs, and the last corner joins the first. A
// horizontal edge fails the first comparison, so the division by yj - yi never sees zero.
bool InPolygon(float x, float y, const float* xy, int n) {
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const float xi = xy[i * 2], yi = xy[i * 2 + 1], xj = xy[j * 2], yj = xy[j * 2 + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// Whether (x, y), in [-1, 1] with y up, lies inside shape `shape`.
bool InShape(int shape, float x, float y) {
    const float r2 = x * x + y * y;
    switch (shape) {
        case 0:
            return r2 < 0.8f * 0.8f;
        case 1:
            return std::max(std::abs(x), std::abs(y)) < 0.68f;
        case 2: {
            static const float tri[] = {0.0f, 0.82f, 0.85f, -0.66f, -0.85f, -0.66f};
            return InPolygon(x, y, tri, 3);
        }
        case 3:
            return std::abs(x) / 0.72f + std::abs(y) / 0.9f < 1.0f;
        case 4: {
            // Ten corners, computed once on first use, alternate between radius 0.9 and 0.38 in
            // steps of 36 degrees. Corner 0 points straight up, and the shift of 0.05 puts it at y
            // = 0.85.
            static const auto star = [] {
                std::array<float, 20> p{};
                for (int i = 0; i < 10; ++i) {
                    const float angle = 1.5707963f + static_cast<float>(i) * 3.14159265f / 5.0f;
                    const float radius = i % 2 == 0 ? 0.9f : 0.38f;
                    p[i * 2] = radius * std::cos(angle);
                    p[i * 2 + 1] = radius * std::sin(angle) - 0.05f;
                }
                return p;
            }();
            return InPolygon(x, y, star.data(), 10);
        }
        case 5:
            return (std::abs(x) < 0.27f && std::abs(y) < 0.8f) || (std::abs(y) < 0.27f && std::abs(x) < 0.8f);
        case 6:
            return r2 < 0.8f * 0.8f && r2 > 0.42f * 0.42f;
        case 7: {
            // Corners every 60 degrees starting on the x axis, so the hexagon has points left and
            // right and flat edges above and below.
            static const auto hexagon = [] {
                std::array<float, 12> p{};
                for (int i = 0; i < 6; ++i) {
                    const float angle = static_cast<float>(i) * 3.14159265f / 3.0f;
                    p[i * 2] = 0.82f * std::cos(angle);
                    p[i * 2 + 1] = 0.82f * std::sin(angle);
                }
                return p;
            }();
            return InPolygon(x, y, hexagon.data(), 6);
        }
        // A heart from the implicit curve (x² + y² - 1)³ - x²y³ < 0, scaled by 0.72 and moved down
        // by 0.12 to sit in the square.
        case 8: {
            const float hx = x / 0.72f, hy = (y + 0.12f) / 0.72f;
            const float a = hx * hx + hy * hy - 1.0f;
            return a * a * a - hx * hx * hy * hy * hy < 0.0f;
        }
        // A crescent: the disc of radius 0.8 minus a disc of radius 0.62 centred up and to the
        // right. It is shape 9, the last one kShapeCount lets RenderSymbol pick.
        default: {
            const float dx = x - 0.38f, dy = y - 0.22f;
            return r2 < 0.8f * 0.8f && dx * dx + dy * dy > 0.62f * 0.62f;
        }
    }
}

// Straight RGBA to premultiplied bytes.
std::vector<std::uint8_t> Premultiply(const AtlasImage& image) {
    std::vector<std::uint8_t> out(image.rgba.size());
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const int a = image.rgba[i + 3];
        // Adding 127 before the integer division rounds to nearest: 200 at alpha 128 gives 25727 /
        // 255 = 100. At alpha 255 the colour comes back unchanged.
        for (int c = 0; c < 3; ++c) out[i + c] = static_cast<std::uint8_t>((image.rgba[i + c] * a + 127) / 255);
        out[i + 3] = static_cast<std::uint8_t>(a);
    }
    return out;
}

// Reduces the opaque pixels of `image` to at most `maxColors` colours (k-means, farthest-point start),
// so a voxel picture reads as clean pixel art instead of a blur of outline shades.
void QuantizeColors(AtlasImage& image, int maxColors) {
    struct Rgb {
        float r, g, b;
    };
    // `opaque` keeps the pixel index of each entry in `colors`, so the result can be written back
    // at the end. A nonzero alpha is enough to count as opaque here.
    std::vector<size_t> opaque;
    std::vector<Rgb> colors;
    for (size_t i = 0; i < image.rgba.size() / 4; ++i) {
        if (image.rgba[i * 4 + 3] == 0) continue;
        opaque.push_back(i);
        colors.push_back({float(image.rgba[i * 4]), float(image.rgba[i * 4 + 1]), float(image.rgba[i * 4 + 2])});
    }
    // A fully transparent picture has no first centre to start from, and a limit below 1 leaves
    // the image as it is.
    if (colors.empty() || maxColors < 1) return;
    auto distance = [](const Rgb& a, const Rgb& b) {
        return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
    };
    std::vector<Rgb> centers{colors.front()};
    // Squared distance from each colour to its closest centre so far; it only needs comparing with
    // the newest centre when one is added.
    std::vector<float> nearest(colors.size());
    for (size_t i = 0; i < colors.size(); ++i) nearest[i] = distance(colors[i], centers[0]);
    while (static_cast<int>(centers.size()) < maxColors) {
        const size_t far = static_cast<size_t>(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
        // The colours are whole numbers, so two different ones are at least 1 apart squared. A
        // largest distance below 1 means each colour already is a centre.
        if (nearest[far] < 1.0f) break;  // fewer distinct colours than allowed
        centers.push_back(colors[far]);
        for (size_t i = 0; i < colors.size(); ++i)
            nearest[i] = std::min(nearest[i], distance(colors[i], centers.back()));
    }
    std::vector<int> owner(colors.size(), 0);
    // A fixed eight rounds of assigning colours to the closest centre and moving the centres to
    // their group's mean. On a tie the centre with the lower index keeps the colour, so the result
    // is the same on each run.
    for (int iteration = 0; iteration < 8; ++iteration) {
        for (size_t i = 0; i < colors.size(); ++i) {
            float best = distance(colors[i], centers[0]);
            owner[i] = 0;
            for (size_t k = 1; k < centers.size(); ++k) {
                const float d = distance(colors[i], centers[k]);
                if (d < best) best = d, owner[i] = static_cast<int>(k);
            }
        }
        std::vector<Rgb> sums(centers.size(), {0, 0, 0});
        std::vector<int> counts(centers.size(), 0);
        for (size_t i = 0; i < colors.size(); ++i) {
            sums[owner[i]].r += colors[i].r, sums[owner[i]].g += colors[i].g, sums[owner[i]].b += colors[i].b;
            ++counts[owner[i]];
        }
        for (size_t k = 0; k < centers.size(); ++k) {
            // A centre that lost all its colours stays where it was, which also avoids dividing by
            // zero.
            if (counts[k] > 0) centers[k] = {sums[k].r / counts[k], sums[k].g / counts[k], sums[k].b / counts[k]};
        }
    }
    for (size_t i = 0; i < opaque.size(); ++i) {
        // The centres were moved after the last assignment, so each pixel gets the mean of the
        // group it was last put in.
        const Rgb& c = centers[owner[i]];
        image.rgba[opaque[i] * 4] = ToByte(c.r);
        image.rgba[opaque[i] * 4 + 1] = ToByte(c.g);
        image.rgba[opaque[i] * 4 + 2] = ToByte(c.b);
    }
}

std::string Hex(const Codepoints& emoji) { return ArtCatalog::FormatCodepoints(emoji); }

// Starts inside out, so the first pixel found sets all four sides. The far sides are inclusive:
// the width is x1 - x0 + 1.
struct Box {
    int x0 = kArt, y0 = kArt, x1 = -1, y1 = -1;  // x1 < 0: nothing opaque
};

// The box of the pixels of a kArt x kArt premultiplied image whose alpha reaches `threshold`.
Box OpaqueBox(const std::vector<std::uint8_t>& art, int threshold) {
    Box box;
    for (int y = 0; y < kArt; ++y) {
        for (int x = 0; x < kArt; ++x) {
            if (art[(static_cast<size_t>(y) * kArt + x) * 4 + 3] < threshold) continue;
            box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
            box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
        }
    }
    return box;
}

// A light rounded banner with a grey rim over the art square, premultiplied: the ground of a letter flag.
void DrawBanner(std::vector<std::uint8_t>& art) {
    art.assign(static_cast<size_t>(kArt) * kArt * 4, 0);
    constexpr float kHalfW = 56.0f, kHalfH = 40.0f, kRadius = 12.0f, kRim = 4.0f;
    for (int y = 0; y < kArt; ++y) {
        for (int x = 0; x < kArt; ++x) {
            // Signed distance to the rounded rectangle, negative inside.
            const float qx = std::abs(x + 0.5f - kArt / 2.0f) - (kHalfW - kRadius);
            const float qy = std::abs(y + 0.5f - kArt / 2.0f) - (kHalfH - kRadius);
            // The hypot term measures the distance around a corner when the point is past both
            // straight parts; the min term makes the value negative inside. Subtracting the radius
            // in the next line rounds the corners.
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
            const float d = outside - kRadius;
            // A soft edge one pixel wide: half covered where d is 0, full from 0.5 inside, nothing
            // from 0.5 outside.
            const float alpha = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (alpha <= 0) continue;
            // Runs from 0 at 4.5 pixels inside the border to 1 at 3.5 inside, so the grey goes
            // from 245 in the middle to 150 on the rim.
            const float rim = std::clamp(d + kRim + 0.5f, 0.0f, 1.0f);
            const float shade = 245.0f - rim * 95.0f;
            std::uint8_t* px = &art[(static_cast<size_t>(y) * kArt + x) * 4];
            px[0] = px[1] = px[2] = ToByte(shade * alpha);
            px[3] = ToByte(255.0f * alpha);
        }
    }
}

}  // namespace

// The lead byte tells the length and carries the top bits; each following byte carries six more
// under the mark 0x80. 0x1F600 becomes F0 9F 98 80. The caller has to pass a valid codepoint, as
// surrogates and values above 0x10FFFF are not checked for.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EmojiRasterizer::FindFontPath() { return EmojiFont::FindFontPath(); }

// font_ is opened from fontPath_, so the class must declare fontPath_ first: members are
// initialised in declaration order. If the font can't be opened, font_ is null and the object
// still works, drawing symbols.
EmojiRasterizer::EmojiRasterizer(const std::string& fontPath)
    : fontPath_(fontPath.empty() ? FindFontPath() : fontPath), font_(EmojiFont::Open(fontPath_)) {}

EmojiRasterizer::EmojiRasterizer(std::string fontPath, std::unique_ptr<EmojiFont> font)
    : fontPath_(std::move(fontPath)), font_(std::move(font)) {}

// With a null font_, RenderArt refuses each emoji and RenderCell falls back to RenderSymbol.
// BuildAtlas then counts nothing as missing.
std::unique_ptr<EmojiRasterizer> EmojiRasterizer::SymbolsOnly() {
    return std::unique_ptr<EmojiRasterizer>(new EmojiRasterizer(std::string(), nullptr));
}

EmojiRasterizer::~EmojiRasterizer() = default;

bool EmojiRasterizer::HasFont() const { return font_ != nullptr; }

// Accepts the same emoji as RenderArt, and the two conditions must be changed together, or
// BuildAtlas would miscount missing pictures. It only looks glyphs up, so a true answer doesn't
// promise that DrawGlyph succeeds.
bool EmojiRasterizer::CanDraw(const Codepoints& emoji) const {
    if (!font_ || emoji.empty()) return false;
    if (font_->ResolveGlyph(emoji) != 0) return true;
    return emoji.size() == 2 && IsRegionalIndicator(emoji[0]) && IsRegionalIndicator(emoji[1]) &&
           font_->ResolveGlyph({emoji[0]}) != 0 && font_->ResolveGlyph({emoji[1]}) != 0;
}

// When this returns false the buffer may already hold a banner or one letter, so callers must
// ignore or replace it.
bool EmojiRasterizer::RenderArt(const Codepoints& emoji, std::vector<std::uint8_t>& premultiplied) {
    if (!font_ || emoji.empty()) return false;
    if (const unsigned glyph = font_->ResolveGlyph(emoji)) return font_->DrawGlyph(glyph, premultiplied);
    // A flag the font has no ligature for: its two letters side by side on a plain banner.
    if (emoji.size() != 2 || !IsRegionalIndicator(emoji[0]) || !IsRegionalIndicator(emoji[1])) return false;
    DrawBanner(premultiplied);
    std::vector<std::uint8_t> letter;
    for (int k = 0; k < 2; ++k) {
        const unsigned glyph = font_->ResolveGlyph({emoji[k]});
        if (glyph == 0 || !font_->DrawGlyph(glyph, letter)) return false;
        // Crops to pixels of alpha 64 and up, so the empty margin of the glyph square doesn't make
        // the letter smaller in its slot.
        const Box box = OpaqueBox(letter, 64);
        // A letter without such pixels leaves its slot blank, and the flag still counts as drawn.
        if (box.x1 < 0) continue;
        // Each letter fits a 40 x 52 slot, the two slots centred on the banner.
        const int bw = box.x1 - box.x0 + 1, bh = box.y1 - box.y0 + 1;
        const double scale = std::min(40.0 / bw, 52.0 / bh);
        const int w = std::max(1, static_cast<int>(bw * scale)), h = std::max(1, static_cast<int>(bh * scale));
        const std::vector<float> small = Resample(letter.data(), kArt * 4, box.x0, box.y0, bw, bh, w, h);
        // A letter box of 80 x 100 gets scale min(0.5, 0.52) = 0.5, so 40 x 50 pixels, at left 22
        // and top 39. The slots start at 22 and 66, which leaves 4 pixels between them and centres
        // the pair on column 64.
        const int left = (k == 0 ? 22 : 66) + (40 - w) / 2, top = (kArt - h) / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float* from = &small[(static_cast<size_t>(y) * w + x) * 4];
                std::uint8_t* to = &premultiplied[(static_cast<size_t>(top + y) * kArt + left + x) * 4];
                const float keep = 1.0f - from[3] / 255.0f;
                // Source-over blending: both sides are premultiplied, so one formula serves the
                // colours and the alpha.
                for (int c = 0; c < 4; ++c) to[c] = ToByte(from[c] + to[c] * keep);
            }
        }
    }
    return true;
}

AtlasImage EmojiRasterizer::RenderSymbol(int symbol, int size) {
    symbol = std::abs(symbol);
    const int shape = symbol % kShapeCount;
    // Adding symbol / kShapeCount moves the colours on by one more step after each ten shapes.
    // Symbol 10 has the shape of symbol 0 but colour 11 % 8 = 3. This way 80 symbols differ before
    // a pair repeats; symbol % 8 alone would repeat after 40.
    const auto& fill = kSymbolColors[static_cast<size_t>(symbol + symbol / kShapeCount) % kSymbolColors.size()];
    AtlasImage image{size, size, std::vector<std::uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
    constexpr int kSamples = 4;
    constexpr float kInner = 1.0f / 0.86f;  // the inner shape is the outline shrunk to 86 %
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int outer = 0, inner = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Sample points sit at the centres of a 4 x 4 grid within the pixel, mapped to
                    // [-1, 1]. v is flipped because image rows run downwards while InShape has y
                    // up.
                    const float u = ((x + (sx + 0.5f) / kSamples) / size) * 2.0f - 1.0f;
                    const float v = 1.0f - ((y + (sy + 0.5f) / kSamples) / size) * 2.0f;
                    if (!InShape(shape, u, v)) continue;
                    ++outer;
                    // Enlarging the point tests it against the shrunken shape. Only samples
                    // already inside the full shape get here, so inner never exceeds outer, even
                    // for the ring and the crescent, whose shrunken forms stick out of the full
                    // ones.
                    inner += InShape(shape, u * kInner, v * kInner);
                }
            }
            // Leaves the pixel transparent and keeps the division below from having a zero
            // divisor.
            if (outer == 0) continue;
            std::uint8_t* px = &image.rgba[(static_cast<size_t>(y) * size + x) * 4];
            const float fillShare = static_cast<float>(inner) / outer;
            // Samples outside the inner shape count at 55 % brightness, which gives the symbol a
            // darker rim of its own colour.
            for (int c = 0; c < 3; ++c) px[c] = ToByte(fill[c] * (fillShare + (1.0f - fillShare) * 0.55f));
            // Coverage becomes a straight alpha: 8 of 16 samples give 127.5, rounded to 128. The
            // colour isn't multiplied by it.
            px[3] = ToByte(255.0f * outer / (kSamples * kSamples));
        }
    }
    return image;
}

// Gives a picture for any emoji: the font's if it can be drawn, otherwise the generated symbol.
// The size is limited to 1..4 * kArt, so the returned image can be smaller than asked.
AtlasImage EmojiRasterizer::RenderCell(const Codepoints& emoji, int size, int symbol) {
    size = std::clamp(size, 1, 4 * kArt);
    std::vector<std::uint8_t> art;
    if (!RenderArt(emoji, art)) return RenderSymbol(symbol, size);
    AtlasImage image = Unpremultiply(Resample(art.data(), kArt * 4, 0, 0, kArt, kArt, size, size), size, size);
    // Has to come after Unpremultiply, since it averages straight colours.
    BleedColor(image, 2);
    return image;
}

// Draws one cell with its border of repeated edge pixels. With a pad of 2 and the atlas's own
// cellSize, the result is what BuildAtlas writes into a slot, so a layout made with `draw` off can
// be filled cell by cell.
AtlasImage EmojiRasterizer::DrawFramedCell(const EmojiRequest& request, int cellSize, int pad) {
    const AtlasImage cell = RenderCell(request.emoji, cellSize, request.symbol);
    const int pitch = cellSize + 2 * pad;
    AtlasImage framed{pitch, pitch, std::vector<std::uint8_t>(static_cast<size_t>(pitch) * pitch * 4, 0)};
    for (int y = -pad; y < cellSize + pad; ++y) {
        // Coordinates in the border are pulled back to the closest cell pixel, which repeats the
        // edges and corners outwards. cellSize must stay within the range RenderCell allows,
        // because it is also used here as the cell's row length.
        const int sy = std::clamp(y, 0, cellSize - 1);
        for (int x = -pad; x < cellSize + pad; ++x) {
            const int sx = std::clamp(x, 0, cellSize - 1);
            const std::uint8_t* from = &cell.rgba[(static_cast<size_t>(sy) * cellSize + sx) * 4];
            std::copy(from, from + 4, &framed.rgba[(static_cast<size_t>(pad + y) * pitch + pad + x) * 4]);
        }
    }
    return framed;
}

EmojiAtlas EmojiRasterizer::BuildAtlas(const std::vector<EmojiRequest>& requests, int cellSize, int maxPageSize,
                                       bool draw) {
    EmojiAtlas atlas;
    atlas.cellSize = std::clamp(cellSize, 4, 4 * kArt);
    // Each cell is framed by copies of its edge pixels, so filtering never reaches a neighbour.
    const int pad = 2;
    const int pitch = atlas.cellSize + 2 * pad;
    // Cells of 128 have a pitch of 132, so a page limit of 2048 gives 15 columns and 225 cells per
    // page. A limit smaller than the pitch still yields one cell per page, and that page is then
    // larger than the limit.
    const int columns = std::max(1, maxPageSize / pitch);
    const int perPage = columns * std::max(1, maxPageSize / pitch);

    std::map<Codepoints, int> cellOf;
    std::vector<const EmojiRequest*> cells;
    std::vector<int> requestCell;
    for (const EmojiRequest& request : requests) {
        // Requests for the same emoji share one cell, and the first of them decides the fallback
        // symbol. `cells` points into `requests`, which must stay unchanged until the function
        // ends.
        auto [it, added] = cellOf.emplace(request.emoji, static_cast<int>(cells.size()));
        if (added) cells.push_back(&request);
        requestCell.push_back(it->second);
    }

    std::vector<AtlasRect> cellRects(cells.size());
    std::string firstMissing;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int page = static_cast<int>(i) / perPage, slot = static_cast<int>(i) % perPage;
        if (page >= static_cast<int>(atlas.pages.size())) {
            // Pages are cut to what they hold. With 225 cells per page and 230 cells in all, the
            // second page gets 5 cells in one row: 660 x 132 pixels at a pitch of 132.
            const int count = std::min<int>(perPage, static_cast<int>(cells.size()) - page * perPage);
            const int pageColumns = std::min(count, columns);
            const int rows = (count + columns - 1) / columns;
            atlas.pages.push_back({pageColumns * pitch, rows * pitch, {}});
            // With `draw` off a page has its size but no pixels, so only the layout may be used.
            if (draw) atlas.pages.back().rgba.assign(static_cast<size_t>(pageColumns) * pitch * rows * pitch * 4, 0);
        }
        // Taken after the push_back above, which may move the pages and would leave an earlier
        // reference dangling.
        AtlasImage& target = atlas.pages[page];
        const int left = (slot % columns) * pitch + pad, top = (slot / columns) * pitch + pad;
        AtlasRect& rect = cellRects[i];
        rect.page = page;
        rect.x = left, rect.y = top, rect.width = atlas.cellSize, rect.height = atlas.cellSize;
        // Texture coordinates cover the cell without its border, and v grows with the row number,
        // from the first row stored.
        rect.u0 = static_cast<float>(left) / target.width;
        rect.v0 = static_cast<float>(top) / target.height;
        rect.u1 = static_cast<float>(left + atlas.cellSize) / target.width;
        rect.v1 = static_cast<float>(top + atlas.cellSize) / target.height;
        atlas.cells.emplace_back(rect, *cells[i]);
        if (!draw) continue;
        // Counted only when there is a font: without one, symbols are the expected result and
        // nothing is logged.
        if (font_ && !CanDraw(cells[i]->emoji)) {
            if (atlas.missingCount++ == 0) firstMissing = Hex(cells[i]->emoji);
        }
        const AtlasImage cell = RenderCell(cells[i]->emoji, atlas.cellSize, cells[i]->symbol);
        for (int y = -pad; y < atlas.cellSize + pad; ++y) {
            const int sy = std::clamp(y, 0, atlas.cellSize - 1);
            for (int x = -pad; x < atlas.cellSize + pad; ++x) {
                const int sx = std::clamp(x, 0, atlas.cellSize - 1);
                const std::uint8_t* from = &cell.rgba[(static_cast<size_t>(sy) * atlas.cellSize + sx) * 4];
                // left and top already include pad, so the negative offsets land in this slot's
                // own border.
                std::uint8_t* to = &target.rgba[(static_cast<size_t>(top + y) * target.width + left + x) * 4];
                std::copy(from, from + 4, to);
            }
        }
    }
    // Goes back from distinct cells to requests: rects[i] belongs to requests[i], and repeated
    // emoji get equal rects. BuildCatalogAtlas depends on this order.
    for (int cell : requestCell) atlas.rects.push_back(cellRects[cell]);
    if (atlas.missingCount > 0) {
        Log::Error("EmojiRasterizer: " + std::to_string(atlas.missingCount) + " of " + std::to_string(cells.size()) +
                   " pictures are not in the emoji font (first: " + firstMissing + "); drawn as generated symbols");
    }
    return atlas;
}

CatalogAtlas EmojiRasterizer::BuildCatalogAtlas(const ArtCatalog& catalog, int cellSize, int maxPageSize, bool draw) {
    CatalogAtlas result;
    std::vector<EmojiRequest> requests;
    auto add = [&requests](const Codepoints& emoji, int symbol) {
        // The returned index is the position in the request list, and so later in atlas.rects.
        requests.push_back({emoji, symbol});
        return static_cast<int>(requests.size()) - 1;
    };
    // Set ids start at 1, and FindSet's result is dereferenced unchecked, so each id up to
    // SetCount() must exist. Set flagId is stored at flagId - 1 in both `pictures` and `setIcons`.
    for (int flagId = 1; flagId <= catalog.SetCount(); ++flagId) {
        const ArtTileSet& set = *catalog.FindSet(flagId);
        std::vector<int>& pictures = result.pictures.emplace_back();
        for (size_t i = 0; i < set.Textures.size(); ++i) pictures.push_back(add(set.Textures[i], static_cast<int>(i)));
        // -1 keeps the place of a set without an icon, so the positions still match the set ids.
        result.setIcons.push_back(set.Icon.empty() ? -1 : add(set.Icon, flagId - 1));
    }
    for (size_t i = 0; i < catalog.Flags().size(); ++i) result.flags.push_back(add(catalog.Flags()[i].emoji, int(i)));
    for (size_t i = 0; i < catalog.OpponentModels().size(); ++i) {
        result.opponentModels.push_back(add(catalog.OpponentModels()[i].emoji, int(i)));
    }
    int symbol = 0;
    // Icons have no number of their own, so their fallback symbols follow the order in which the
    // catalogue lists them.
    for (const auto& [role, emoji] : catalog.Icons()) result.icons[role] = add(emoji, symbol++);
    result.atlas = BuildAtlas(requests, cellSize, maxPageSize, draw);
    return result;
}

AtlasImage EmojiRasterizer::MakeVoxelPicture(const Codepoints& emoji, int size, int maxColors, int symbol) {
    size = std::clamp(size, 1, kArt);
    std::vector<std::uint8_t> art;
    // RenderSymbol returns straight colours, while the steps below expect premultiplied ones. The
    // assignment replaces the whole buffer, including anything a failed RenderArt left there.
    if (!RenderArt(emoji, art)) art = Premultiply(RenderSymbol(symbol, kArt));
    // The outline: the box of clearly opaque pixels, so the picture fills its pixel grid.
    const Box box = OpaqueBox(art, 128);
    // With no pixel of alpha 128 or more there is no box to crop to, so the result is a
    // transparent square.
    if (box.x1 < 0) return AtlasImage{size, size, std::vector<std::uint8_t>(static_cast<size_t>(size) * size * 4, 0)};
    const int bw = box.x1 - box.x0 + 1, bh = box.y1 - box.y0 + 1;
    // The longer side gets `size` pixels and the other keeps the proportion, but at least 1: a box
    // of 100 x 50 at size 16 becomes 16 x 8. The result is therefore not always square.
    const int w = bw >= bh ? size : std::max(1, static_cast<int>(std::lround(static_cast<double>(size) * bw / bh)));
    const int h = bh >= bw ? size : std::max(1, static_cast<int>(std::lround(static_cast<double>(size) * bh / bw)));
    AtlasImage image = Unpremultiply(Resample(art.data(), kArt * 4, box.x0, box.y0, bw, bh, w, h), w, h);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        // Each pixel becomes fully opaque or fully empty. This must happen before QuantizeColors,
        // which would otherwise let faint edge pixels take part in choosing the colours.
        if (image.rgba[i + 3] >= 128) {
            image.rgba[i + 3] = 255;
        } else {
            std::fill(image.rgba.begin() + static_cast<std::ptrdiff_t>(i),
                      image.rgba.begin() + static_cast<std::ptrdiff_t>(i + 4), 0);
        }
    }
    QuantizeColors(image, maxColors);
    return image;
}

// The result keeps the order of VoxelPictures(), one picture per entry, each with at most 16
// colours; the position also picks the fallback symbol.
std::vector<AtlasImage> EmojiRasterizer::MakeVoxelPictures(const ArtCatalog& catalog, int size) {
    std::vector<AtlasImage> pictures;
    const auto& entries = catalog.VoxelPictures();
    for (size_t i = 0; i < entries.size(); ++i)
        pictures.push_back(MakeVoxelPicture(entries[i].emoji, size, 16, int(i)));
    return pictures;
}

// flagId counts from 1 and textureId from 0; anything out of range gives nullptr. The pointer
// leads into atlas.rects, so it holds only while this object lives and that vector isn't changed.
const AtlasRect* CatalogAtlas::Picture(int flagId, int textureId) const {
    if (flagId < 1 || flagId > static_cast<int>(pictures.size())) return nullptr;
    const std::vector<int>& set = pictures[flagId - 1];
    if (textureId < 0 || textureId >= static_cast<int>(set.size())) return nullptr;
    return &atlas.rects[set[textureId]];
}

const AtlasRect* CatalogAtlas::SetIcon(int flagId) const {
    // The last test catches the -1 stored for a set without an icon, before it could be used as an
    // index.
    if (flagId < 1 || flagId > static_cast<int>(setIcons.size()) || setIcons[flagId - 1] < 0) return nullptr;
    return &atlas.rects[setIcons[flagId - 1]];
}

const AtlasRect* CatalogAtlas::Flag(int index) const {
    if (index < 0 || index >= static_cast<int>(flags.size())) return nullptr;
    return &atlas.rects[flags[index]];
}

const AtlasRect* CatalogAtlas::OpponentModel(int index) const {
    if (index < 0 || index >= static_cast<int>(opponentModels.size())) return nullptr;
    return &atlas.rects[opponentModels[index]];
}

const AtlasRect* CatalogAtlas::Icon(std::string_view role) const {
    auto it = icons.find(role);
    return it == icons.end() ? nullptr : &atlas.rects[it->second];
}

// Pairs a path-like name with an index into atlas.rects. Set numbers in names start at 1, the
// other numbers at 0: the first picture of the first set is "tiles/1/0", its icon "tileicon/1".
std::vector<std::pair<std::string, int>> CatalogAtlas::SpriteNames() const {
    std::vector<std::pair<std::string, int>> names;
    for (size_t set = 0; set < pictures.size(); ++set) {
        const std::string prefix = "tiles/" + std::to_string(set + 1) + "/";
        for (size_t i = 0; i < pictures[set].size(); ++i)
            names.emplace_back(prefix + std::to_string(i), pictures[set][i]);
        // Uses the position in `pictures` for `setIcons` too, so the two must have the same
        // length, as BuildCatalogAtlas makes them.
        if (setIcons[set] >= 0) names.emplace_back("tileicon/" + std::to_string(set + 1), setIcons[set]);
    }
    for (size_t i = 0; i < flags.size(); ++i) names.emplace_back("flags/" + std::to_string(i), flags[i]);
    for (size_t i = 0; i < opponentModels.size(); ++i)
        names.emplace_back("opponents/" + std::to_string(i), opponentModels[i]);
    for (const auto& [role, index] : icons) names.emplace_back("icons/" + role, index);
    return names;
}

}  // namespace engine
