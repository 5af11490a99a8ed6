#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Canvas.h"
#include "engine/backends/gl/EmojiRasterizer.h"

namespace engine {

// How a text is drawn. The colour is drawn into the picture; its alpha is applied when drawing.
struct TextStyle {
    int pixelSize = 32;
    bool bold = false;
    std::array<std::uint8_t, 3> color{255, 255, 255};
    std::array<std::uint8_t, 4> outline{0, 0, 0, 0};  // alpha 0: no outline
    int wrapWidth = 0;                                // pixels; 0: lines break only at '\n'
    TextAlign align = TextAlign::Center;
    bool operator==(const TextStyle&) const = default;
};

// Premultiplied RGBA, rows top first; `lines` is the number of laid-out lines.
struct TextImage {
    int width = 0, height = 0;
    int lines = 0;
    std::vector<std::uint8_t> rgba;
};

// Draws interface text in a rounded font (Quicksand), falling back to DejaVu Sans for characters the first
// font lacks and to colour emoji for emoji. Words wrap at the wrap width. Without any font it logs one error
// and draws nothing. The desktop draws with SDL2_ttf, the browser with its 2D canvas: each backend supplies
// the implementation.
class TextRasterizer {
public:
    // `emoji` may be null: emoji then fall back like any other missing character.
    explicit TextRasterizer(EmojiRasterizer* emoji = nullptr);
    ~TextRasterizer();
    TextRasterizer(const TextRasterizer&) = delete;
    TextRasterizer& operator=(const TextRasterizer&) = delete;

    // Opens the fonts from `fontDirs` and then (unless told not to) the usual system folders; the first folder
    // holding a font wins. False with an error line when none opens.
    bool Open(const std::vector<std::string>& fontDirs = {}, bool searchSystemFolders = true);
    bool HasFont() const;
    const std::string& FontPath(bool bold = false) const;

    // Draws the text; a picture wider or taller than the largest image (SetMaxImageSize) is cut at
    // its right and bottom edges, so an absurdly long text never asks the driver for a texture it
    // cannot make.
    TextImage Render(std::string_view utf8, const TextStyle& style);
    // The largest width and height of a drawn picture: the driver's GL_MAX_TEXTURE_SIZE.
    void SetMaxImageSize(int pixels) { maxImageSize_ = std::max(1, pixels); }
    int MaxImageSize() const { return maxImageSize_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    // Every driver this game runs on makes textures of at least 8192 pixels.
    int maxImageSize_ = 8192;
};

}  // namespace engine
