#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ArtCatalog.h"

namespace engine {

// Where the colour emoji pictures come from: the Noto Color Emoji file through FreeType on the desktop, the
// browser's own emoji font through a 2D canvas on the web. Each backend supplies Open and FindFontPath.
class EmojiFont {
public:
    // Side of the square art a glyph is drawn into, in pixels.
    static constexpr int kArtSize = 128;

    virtual ~EmojiFont() = default;
    // The one glyph that draws `emoji` as a single picture; 0 when the font has none.
    virtual unsigned ResolveGlyph(const Codepoints& emoji) const = 0;
    // Draws `glyph` centred into a kArtSize x kArtSize premultiplied RGBA square; false when it cannot.
    virtual bool DrawGlyph(unsigned glyph, std::vector<std::uint8_t>& premultiplied) = 0;

    // The platform's emoji font (`path`: the font file where there is one); nullptr, after one error line in
    // the log, when it cannot be opened.
    static std::unique_ptr<EmojiFont> Open(const std::string& path);
    // The font file Open uses by default; empty when there is none (the browser needs none: it gives a name).
    static std::string FindFontPath();
};

// Appends one codepoint to a UTF-8 text.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace engine
