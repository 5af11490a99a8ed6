/*
 * Looks up a text and style, and on a miss rasterizes the text and uploads it as a GL texture. Get
 * stamps each entry with the caller's frame number, and Evict reads those stamps to pick what to
 * free, so both need the same frame counter. A running byte total follows every upload and
 * deletion and is what the budget is compared with. A returned pointer stays good until Evict or
 * Clear removes its entry.
 */
#include "engine/backends/gl/TextTextureCache.h"

#include <algorithm>
#include <iterator>

namespace engine {

// Mixes in every field that TextStyle's equality compares; a field left out would only cause more
// collisions, not wrong matches.
std::size_t TextTextureCache::Hash::operator()(const KeyView& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    const TextStyle& s = *k.style;
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(s.pixelSize));
    mix(static_cast<std::size_t>(s.wrapWidth));
    mix((static_cast<std::size_t>(s.color[0]) << 16) | (static_cast<std::size_t>(s.color[1]) << 8) | s.color[2]);
    mix((static_cast<std::size_t>(s.outline[0]) << 24) | (static_cast<std::size_t>(s.outline[1]) << 16) |
        (static_cast<std::size_t>(s.outline[2]) << 8) | s.outline[3]);
    // Bold takes bit 0 and the alignment the bits above it, so the two cannot overlap.
    mix((s.bold ? 1u : 0u) | (static_cast<std::size_t>(s.align) << 1));
    return h;
}

const TextTexture* TextTextureCache::Get(std::string_view text, const TextStyle& style, std::int64_t frame) {
    auto it = entries_.find(KeyView{text, &style});
    if (it == entries_.end()) {
        if (!maxSizeKnown_) {
            // Asked once: a text texture larger than the driver allows would fail or abort in the driver.
            GLint maxTexture = 0;
            glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
            if (maxTexture > 0) rasterizer_.SetMaxImageSize(maxTexture);
            maxSizeKnown_ = true;
        }
        const TextImage image = rasterizer_.Render(text, style);
        ++renderCount_;
        TextTexture entry;
        entry.lines = image.lines;
        if (image.width > 0 && image.height > 0) {
            glGenTextures(1, &entry.texture);
            glBindTexture(GL_TEXTURE_2D, entry.texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         image.rgba.data());
            // The default minifying filter needs mipmaps; with only level 0 uploaded, the texture
            // would be incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            entry.width = image.width;
            entry.height = image.height;
            bytes_ += static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
        }
        it = entries_.emplace(Key{std::string(text), style}, entry).first;
    }
    it->second.lastUsed = frame;
    // A text that draws nothing stays cached with width 0, so asking again does not rasterize it
    // again.
    return it->second.width > 0 ? &it->second : nullptr;
}

void TextTextureCache::Erase(Entries::iterator it) {
    if (it->second.texture != 0) {
        glDeleteTextures(1, &it->second.texture);
        // Must mirror the sum added in Get: a 200 x 50 picture counts 40000 bytes both times.
        bytes_ -= static_cast<std::size_t>(it->second.width) * static_cast<std::size_t>(it->second.height) * 4;
    }
    entries_.erase(it);
}

void TextTextureCache::Evict(std::int64_t frame, std::int64_t maxIdleFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const auto next = std::next(it);
        // With frame 100 and a limit of 60, an entry last used in frame 40 stays and one from 39
        // goes.
        if (frame - it->second.lastUsed > maxIdleFrames) Erase(it);
        it = next;
    }
    if (bytes_ <= budgetBytes_) return;
    oldest_.clear();
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // Textures used in this frame are spared even if the total stays over budget; entries
        // without a texture would free no bytes.
        if (it->second.lastUsed < frame && it->second.texture != 0) oldest_.push_back(it);
    }
    std::sort(oldest_.begin(), oldest_.end(),
              [](const auto& a, const auto& b) { return a->second.lastUsed < b->second.lastUsed; });
    // Erasing from an unordered_map invalidates only the erased iterator, so the remaining ones
    // stay usable.
    for (const auto it : oldest_) {
        if (bytes_ <= budgetBytes_) break;
        Erase(it);
    }
}

// Also run by the destructor, so the GL context must still be current then.
void TextTextureCache::Clear() {
    for (auto& [key, entry] : entries_) {
        if (entry.texture != 0) glDeleteTextures(1, &entry.texture);
    }
    entries_.clear();
    bytes_ = 0;
}

}  // namespace engine
