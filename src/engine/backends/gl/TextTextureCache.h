#pragma once
#include "engine/backends/gl/Gl.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
// for a while are freed, and so are the least recently used ones beyond a memory budget (a number counting
// up draws a new text every frame). Looking up a cached text allocates nothing.
class TextTextureCache {
public:
    // Texture bytes kept beyond what the current frame draws: the busiest screen's texts take about 0.4 MB
    // at 540 x 960, so this keeps the last screen or two for a quick way back.
    static constexpr std::size_t kDefaultBudgetBytes = std::size_t{1} << 20;

    explicit TextTextureCache(TextRasterizer& rasterizer, std::size_t budgetBytes = kDefaultBudgetBytes)
        : rasterizer_(rasterizer), budgetBytes_(budgetBytes) {
        entries_.reserve(256);
        oldest_.reserve(256);
    }
    ~TextTextureCache() { Clear(); }
    TextTextureCache(const TextTextureCache&) = delete;
    TextTextureCache& operator=(const TextTextureCache&) = delete;

    // The texture of `text` in `style`, drawn now when it is not cached; nullptr when it draws nothing.
    const TextTexture* Get(std::string_view text, const TextStyle& style, std::int64_t frame);
    // Frees the textures not used during the last `maxIdleFrames` frames, then, while the textures take more
    // than the budget, the least recently used ones not drawn in `frame`.
    void Evict(std::int64_t frame, std::int64_t maxIdleFrames);
    void Clear();

    std::size_t size() const { return entries_.size(); }
    // Bytes of texture the cached texts take.
    std::size_t bytes() const { return bytes_; }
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

    using Entries = std::unordered_map<Key, TextTexture, Hash, Equal>;
    void Erase(Entries::iterator it);

    TextRasterizer& rasterizer_;
    Entries entries_;
    std::vector<Entries::iterator> oldest_;  // reused by Evict
    std::size_t budgetBytes_;
    std::size_t bytes_ = 0;
    int renderCount_ = 0;
    bool maxSizeKnown_ = false;
};

}  // namespace engine
