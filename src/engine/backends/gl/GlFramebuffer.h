#pragma once
#include "engine/backends/gl/Gl.h"

#include <string>

#include "engine/backends/gl/FrameImage.h"

namespace engine {

// The frame is drawn off screen (multisampled when the driver allows), resolved into a plain colour buffer
// that keeps the last frame for screenshots, and copied to the window.
class GlFramebuffer {
public:
    GlFramebuffer() = default;
    ~GlFramebuffer() { Release(); }
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // (Re)creates the buffers for this size; nothing happens when size and samples are unchanged.
    bool Resize(int width, int height, int samples, std::string* error);
    void BindForDrawing() const;
    // Resolves the multisampled drawing into the kept frame.
    void Resolve() const { Resolve(0, 0, width_, height_); }
    // Resolves this rectangle of it only.
    void Resolve(int x, int y, int width, int height) const;
    // Copies the kept frame to the window's framebuffer of the given size.
    void PresentToWindow(int width, int height) const;
    // The kept frame, rows top first.
    bool Read(FrameImage& out) const;

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    void Release();

    int width_ = 0, height_ = 0, samples_ = 0;
    GLuint drawFbo_ = 0, drawColor_ = 0, drawDepth_ = 0;
    GLuint keptFbo_ = 0, keptColor_ = 0;
};

}  // namespace engine
