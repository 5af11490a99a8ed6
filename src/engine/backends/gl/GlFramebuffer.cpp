/*
 * Keeps the off-screen buffers a frame is drawn into and moves its pixels on to the window or to
 * memory. With more than one sample there are two framebuffers, a multisampled one for drawing and
 * a plain one that holds the result; with one sample the kept framebuffer serves for both. Resize
 * has to succeed first; a frame then goes through BindForDrawing, the drawing itself, Resolve, and
 * PresentToWindow or Read. The GL context must be current for this work, the destructor's Release
 * included.
 */
#include "engine/backends/gl/GlFramebuffer.h"

#include <algorithm>
#include <cstring>

namespace engine {

// Zeroing the handles and the size makes a second call harmless and keeps Resize from taking its
// early return for buffers that are gone.
void GlFramebuffer::Release() {
    const GLuint fbos[] = {drawFbo_, keptFbo_};
    const GLuint rbs[] = {drawColor_, drawDepth_, keptColor_};
    for (GLuint f : fbos) {
        if (f != 0) glDeleteFramebuffers(1, &f);
    }
    for (GLuint r : rbs) {
        if (r != 0) glDeleteRenderbuffers(1, &r);
    }
    drawFbo_ = drawColor_ = drawDepth_ = keptFbo_ = keptColor_ = 0;
    width_ = height_ = samples_ = 0;
}

bool GlFramebuffer::Resize(int width, int height, int samples, std::string* error) {
    width = std::max(1, width);
    height = std::max(1, height);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // With a driver limit of 4, a request for 8 becomes 4, and 0 becomes 1. The comparison below
    // uses the clamped number, so asking for 8 again still counts as unchanged.
    samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
    if (width == width_ && height == height_ && samples == samples_ && keptFbo_ != 0) return true;
    Release();

    glGenFramebuffers(1, &keptFbo_);
    glGenRenderbuffers(1, &keptColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, keptColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, keptFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColor_);

    glGenRenderbuffers(1, &drawDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, drawDepth_);
    if (samples > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glGenRenderbuffers(1, &drawColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, drawColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenFramebuffers(1, &drawFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor_);
    } else {
        // Without multisampling the kept frame is drawn into directly.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, keptFbo_);
    }
    // The depth buffer goes to whichever framebuffer the branches above left bound: drawFbo_ with
    // several samples, keptFbo_ with one.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, drawDepth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the off-screen framebuffer is incomplete (status " + std::to_string(status) + ")";
        // Frees the partly built set, so keptFbo_ is 0 again and the next Resize starts from
        // nothing, even at the same size.
        Release();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

void GlFramebuffer::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_ != 0 ? drawFbo_ : keptFbo_);
    glViewport(0, 0, width_, height_);
}

void GlFramebuffer::Resolve(int x, int y, int width, int height) const {
    // With one sample the drawing already went into the kept framebuffer, so there is nothing to
    // copy.
    if (drawFbo_ == 0 || width <= 0 || height <= 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFbo_);
    // A multisampled source is resolved only onto the same rectangle.
    glBlitFramebuffer(x, y, x + width, y + height, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlFramebuffer::PresentToWindow(int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Both framebuffers run bottom up, so no flip is needed here. Filtering matters only when the
    // window and the frame differ in size.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      width == width_ && height == height_ ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlFramebuffer::Read(FrameImage& out) const {
    if (keptFbo_ == 0) return false;
    out.width = width_;
    out.height = height_;
    out.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
    while (glGetError() != GL_NO_ERROR) {}  // only this read's errors count below
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // OpenGL's rows run bottom up.
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<std::uint8_t> swap(row);
    // Row y trades places with row height_ - 1 - y: of 5 rows, 0 and 4 swap, then 1 and 3, and row
    // 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = &out.rgba[static_cast<size_t>(y) * row];
        std::uint8_t* b = &out.rgba[static_cast<size_t>(height_ - 1 - y) * row];
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return glGetError() == GL_NO_ERROR;
}

}  // namespace engine
