#pragma once
#include "engine/backends/gl/Gl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/backends/gl/TextRasterizer.h"

namespace engine {

// A drawn text on the GPU (premultiplied RGBA); width 0 when the text draws nothing.
struct TextTexture {
    GLuint texture = 0;
    int width = 0, height = 0;
    int lines = 0;
    std::int64_t lastUsed = 0;
};

// Texts drawn into textures, keyed by text and style, drawn again only when either changes. Entries unused
// for a while are freed. Looking up a cached text allocates nothing.
class TextTextureCache {
public:
    explicit TextTextureCache(TextRasterizer& rasterizer) : rasterizer_(rasterizer) { entries_.reserve(256); }
    ~TextTextureCache() { Clear(); }
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // The texture of `text` in `style`, drawn now when it is not cached; nullptr when it draws nothing.
    const TextTexture* Get(std::string_view text, const TextStyle& style, std::int64_t frame);
    // Frees the textures not used during the last `maxIdleFrames` frames.
    void Evict(std::int64_t frame, std::int64_t maxIdleFrames);
    void Clear();

    std::size_t size() const { return entries_.size(); }
    // How many times a text was drawn into a texture (each change of a text or style draws it once).
    int renderCount() const { return renderCount_; }

private:
    struct Key {
        std::string text;
        TextStyle style;
    };
    struct KeyView {
        std::string_view text;
        const TextStyle* style;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const;
        std::size_t operator()(const Key& k) const { return (*this)(KeyView{k.text, &k.style}); }
    };
    struct Equal {
        using is_transparent = void;
        static KeyView View(const Key& k) { return {k.text, &k.style}; }
        static KeyView View(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const KeyView x = View(a), y = View(b);
            return x.text == y.text && *x.style == *y.style;
        }
    };

    TextRasterizer& rasterizer_;
    std::unordered_map<Key, TextTexture, Hash, Equal> entries_;
    int renderCount_ = 0;
    bool maxSizeKnown_ = false;
};

}  // namespace engine
