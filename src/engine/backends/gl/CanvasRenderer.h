#pragma once
#include "engine/backends/gl/Gl.h"

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Canvas.h"
#include "engine/backends/gl/GlProgram.h"

namespace engine {

class ChangedArea;
class Context;
class GameObject;
class SpriteAtlas;
class TextTextureCache;

// Draws every interface canvas of the active and persistent scenes, lowest sorting order first, each in tree
// order: images (plain, picture, filled, rounded through a signed distance), texts, a pressed button darker
// and at 95 % size, canvas groups fading their subtree. Quads are instanced; a batch ends only where the
// next text needs another texture.
//
// A parent's scale and z rotation carry to its whole subtree, so a dialog that scales up from zero scales
// its buttons with it; each element is drawn where its UiPlacement (engine/Canvas.h) puts it, the measure the
// hit test uses too. Radial fills run clockwise from the top.
class CanvasRenderer {
public:
    static constexpr float kPressedScale = 0.95f;
    static constexpr float kPressedShade = 0.85f;

    CanvasRenderer() = default;
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Makes the buffers (the program comes with ReadyProgram, when a frame first draws a quad).
    void Init();
    // Builds the program unless it is already loaded (program()) and finds its uniforms; `loadKept` as in
    // GlProgram::Build.
    bool ReadyProgram(bool gles, std::string* error, const std::string& cacheDir = {}, bool loadKept = true);
    GlProgram& program() { return program_; }
    // Draws onto the bound framebuffer of the given pixel size; returns the number of draw calls.
    int Render(Context& context, int width, int height, const SpriteAtlas& sprites, TextTextureCache& texts,
               GLuint whiteArray, GLuint whiteTexture, std::int64_t frame);
    // The CPU half of Render: walks the canvases into this frame's instances, touching no GL state.
    void Gather(Context& context, const SpriteAtlas& sprites, TextTextureCache& texts, std::int64_t frame);
    // The GL half of Render: draws what Gather collected from its instance `first` on (those below are
    // hidden, see FrameCover); returns the number of draw calls.
    int Draw(int width, int height, GLuint whiteArray, GLuint whiteTexture, size_t first = 0);
    // The last of this frame's quads that covers the whole `width` x `height` frame with one opaque plain
    // colour (`color`): nothing drawn before it shows. False when none does.
    bool FrameCover(int width, int height, size_t& index, glm::vec4& color) const;
    size_t instanceCount() const { return instances_.size(); }
    // Whether this frame's instances differ from those kept by the last KeepFrame.
    bool Changed() const;
    // Keeps a copy of this frame's instances: the picture now on screen, for Changed.
    void KeepFrame();
    // Adds the pixels of every quad that differs from the kept frame's, at its old and new place; false when
    // the quads themselves differ (added, removed, another text), which only a whole frame can show.
    bool AddChangedArea(ChangedArea& area) const;

    struct Instance {
        glm::vec4 originAxisX;
        glm::vec4 axisY;  // z: corner radius, w: mode (-1 plain, -2 text, >= 0 sprite layer)
        glm::vec4 color;
        glm::vec4 uvRect;
        glm::vec4 fill;
    };

private:
    struct Entry {
        Canvas* canvas;
        int order;
        int index;
    };

    void Collect(GameObject& object);
    void Walk(GameObject& object, const UiPlacement& outer, float alpha, bool isCanvasRoot);
    void AddImage(const Image& image, const Rect& rect, const PixelMap& map, float alpha, float shade);
    void AddText(const Text& text, const Rect& rect, const PixelMap& map, float alpha, float shade);
    void Flush(GLuint whiteTexture, size_t first);

    GlProgram program_;
    GLint screenUniform_ = -1;
    GLuint vao_ = 0, cornerVbo_ = 0, instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<Entry> canvases_;
    std::vector<Instance> instances_;
    std::vector<GLuint> instanceTextures_;  // the text texture of each instance, 0 when it needs none
    std::vector<Instance> shownInstances_;  // what the picture on screen was drawn from
    std::vector<GLuint> shownTextures_;

    // Per-frame drawing state.
    const SpriteAtlas* sprites_ = nullptr;
    TextTextureCache* texts_ = nullptr;
    std::int64_t frame_ = 0;
    float scale_ = 1.0f;
    int drawCalls_ = 0;
};

}  // namespace engine
