/*
 * Turns the canvases of the active and persistent scenes into one flat list of quads on the CPU,
 * then draws that list with instancing. Gather sorts the canvases and walks each tree, appending
 * to instances_ and instanceTextures_ in step; Draw sets the GL state and Flush cuts the list into
 * batches by text texture. Between those halves a caller can compare the list with the copy left
 * by KeepFrame, or ask FrameCover how much of it is hidden. Init and a successful ReadyProgram
 * have to come before Draw, which also reads the atlas pointer that Gather stored.
 */
#include "engine/backends/gl/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/backends/gl/ChangedArea.h"
#include "engine/backends/gl/GlShaderSources.h"
#include "engine/backends/gl/SpriteAtlas.h"
#include "engine/backends/gl/TextTextureCache.h"

namespace engine {
namespace {

// Canvases, buttons, images and texts all pass through this test; a CanvasGroup is only asked for
// enabled() in Walk.
bool Usable(const Component* c) { return c->enabled() && c->awoken() && !c->destroyed(); }

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

// The GL context must still be current here. Names still at 0 are skipped, so an object that never
// ran Init deletes no buffers.
CanvasRenderer::~CanvasRenderer() {
    if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
    const GLuint buffers[] = {cornerVbo_, instanceVbo_};
    for (GLuint b : buffers) {
        if (b != 0) glDeleteBuffers(1, &b);
    }
}

bool CanvasRenderer::ReadyProgram(bool gles, std::string* error, const std::string& cacheDir, bool loadKept) {
    // Only the build is skipped when a program is loaded; the sampler units and the uScreen
    // location are set again on every call, so they also suit a program loaded through program().
    if (program_.id() == 0 &&
        !program_.Build("canvas", shaders::kCanvasVertex, shaders::kCanvasFragment, gles, error, cacheDir, loadKept))
        return false;
    program_.Use();
    // Units 0 and 1 must match the ones Draw and Flush bind the sprite array and the text texture
    // to.
    glUniform1i(program_.Uniform("uSprites"), 0);
    glUniform1i(program_.Uniform("uText"), 1);
    screenUniform_ = program_.Uniform("uScreen");
    return true;
}

void CanvasRenderer::Init() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &cornerVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, cornerVbo_);
    // Unit square in triangle strip order; all quads share these four corners and differ only in
    // their instance data.
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    // Attributes 1 to 5 are the five vec4 fields of Instance, and a divisor of 1 advances them
    // once per quad. Their pointers are set in Flush, because the offset changes with each batch.
    for (GLuint a = 1; a <= 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    canvases_.reserve(16);
    instances_.reserve(1024);
    instanceTextures_.reserve(1024);
}

void CanvasRenderer::Collect(GameObject& object) {
    if (!object.activeInHierarchy()) return;
    for (const auto& c : object.components()) {
        if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && Usable(canvas)) {
            // The index records the order of discovery and breaks ties between equal sorting
            // orders in Gather.
            canvases_.push_back({canvas, canvas->sortingOrder, static_cast<int>(canvases_.size())});
            break;
        }
    }
    // The search goes on below a canvas, so nested canvases get entries of their own; Walk relies
    // on this when it stops at them.
    for (const auto& child : object.children()) Collect(*child);
}

int CanvasRenderer::Render(Context& context, int width, int height, const SpriteAtlas& sprites, TextTextureCache& texts,
                           GLuint whiteArray, GLuint whiteTexture, std::int64_t frame) {
    Gather(context, sprites, texts, frame);
    return Draw(width, height, whiteArray, whiteTexture);
}

bool CanvasRenderer::Changed() const {
    if (instances_.size() != shownInstances_.size() || instanceTextures_ != shownTextures_) return true;
    // The bytewise comparison needs Instance to stay free of padding, which five vec4 fields give.
    // The empty check keeps memcmp away from the null data() an empty vector may return.
    return !instances_.empty() &&
           std::memcmp(instances_.data(), shownInstances_.data(), instances_.size() * sizeof(Instance)) != 0;
}

void CanvasRenderer::KeepFrame() {
    shownInstances_.assign(instances_.begin(), instances_.end());
    shownTextures_.assign(instanceTextures_.begin(), instanceTextures_.end());
}

bool CanvasRenderer::AddChangedArea(ChangedArea& area) const {
    // Equal counts and textures are what make index i mean the same slot in both lists; otherwise
    // pairing them would prove nothing.
    if (instances_.size() != shownInstances_.size() || instanceTextures_ != shownTextures_) return false;
    for (size_t i = 0; i < instances_.size(); ++i) {
        if (std::memcmp(&instances_[i], &shownInstances_[i], sizeof(Instance)) == 0) continue;
        // Both places count: the old one must be repainted with what lay behind the quad, the new
        // one with the quad itself. A quad moving from x 10..30 to 50..70 touches both ranges.
        for (const Instance* inst : {&instances_[i], &shownInstances_[i]}) {
            // The quad's corners, as the vertex shader places them.
            const glm::vec2 origin(inst->originAxisX), axisX(inst->originAxisX.z, inst->originAxisX.w),
                axisY(inst->axisY);
            const glm::vec2 corners[] = {origin, origin + axisX, origin + axisY, origin + axisX + axisY};
            glm::vec2 lo = corners[0], hi = corners[0];
            // The axes may be rotated or mirrored, so the origin need not be the smallest corner
            // and all four are compared.
            for (const glm::vec2& c : corners) {
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
            }
            area.AddPixels(lo, hi);
        }
    }
    return true;
}

void CanvasRenderer::Gather(Context& context, const SpriteAtlas& sprites, TextTextureCache& texts, std::int64_t frame) {
    sprites_ = &sprites;
    texts_ = &texts;
    frame_ = frame;
    canvases_.clear();
    SceneManager& scenes = context.scenes();
    // The active scene is collected first, so at equal sorting order the persistent scene's
    // canvases are drawn later, on top.
    if (Scene* active = scenes.activeScene()) Collect(active->root());
    Collect(scenes.persistentScene().root());
    // Lowest sorting order first; equal orders keep tree order. Insertion sort: few canvases, no allocation.
    for (size_t i = 1; i < canvases_.size(); ++i) {
        // Orders 5, 0, 5 become 0, 5, 5, with the two fives still in the order they were found.
        const Entry e = canvases_[i];
        size_t j = i;
        for (; j > 0 && (canvases_[j - 1].order > e.order ||
                         (canvases_[j - 1].order == e.order && canvases_[j - 1].index > e.index));
             --j) {
            canvases_[j] = canvases_[j - 1];
        }
        canvases_[j] = e;
    }

    instances_.clear();
    instanceTextures_.clear();
    for (const Entry& entry : canvases_) {
        // Walk, AddImage and AddText read scale_ to turn canvas units into pixels, so it must be
        // set before each canvas is walked.
        scale_ = entry.canvas->ScaleFactor();
        Walk(*entry.canvas->gameObject(), UiPlacement::WholeCanvas(entry.canvas->CanvasSize(), scale_), 1.0f, true);
    }
}

bool CanvasRenderer::FrameCover(int width, int height, size_t& index, glm::vec4& color) const {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Searching from the end finds the topmost cover, which hides the most quads.
    for (size_t i = instances_.size(); i-- > 0;) {
        const Instance& inst = instances_[i];
        // A plain, square-cornered, unfilled quad, opaque: the shader writes its colour as it is.
        if (instanceTextures_[i] != 0 || inst.axisY.w != -1.0f || inst.axisY.z != 0.0f || inst.fill.x != 0.0f ||
            inst.color.a < 1.0f) {
            continue;
        }
        // Upright (edges along the frame's), from the frame's corner over its far one; a canvas's scaling
        // leaves a whole-frame rectangle a float's rounding short of the edge, far from any sample.
        constexpr float kSlack = 0.01f;
        const glm::vec2 origin(inst.originAxisX), axisX(inst.originAxisX.z, inst.originAxisX.w), axisY(inst.axisY);
        // Any cross component means rotation or skew, and a negative edge means mirroring; both
        // are passed over, so the origin is the low corner in the test below.
        if (axisX.y != 0.0f || axisY.x != 0.0f || axisX.x <= 0.0f || axisY.y <= 0.0f) continue;
        // In a frame 1080 wide, a right edge at 1079.995 still counts, as the limit is 1079.99.
        if (origin.x <= kSlack && origin.y <= kSlack && origin.x + axisX.x >= w - kSlack &&
            origin.y + axisY.y >= h - kSlack) {
            index = i;
            color = inst.color;
            return true;
        }
    }
    return false;
}

int CanvasRenderer::Draw(int width, int height, GLuint whiteArray, GLuint whiteTexture, size_t first) {
    drawCalls_ = 0;
    // Leaves before any GL state is touched when no quad remains from `first` on.
    if (first >= instances_.size()) return 0;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // This blend adds the source as it is, so the fragment shader has to output colour already
    // multiplied by alpha; AddImage stores the two unmultiplied.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(screenUniform_, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    // An atlas without a texture yet falls back to the white array, so unit 0 has an array texture
    // bound.
    glBindTexture(GL_TEXTURE_2D_ARRAY, sprites_->texture() != 0 ? sprites_->texture() : whiteArray);
    Flush(whiteTexture, first);
    return drawCalls_;
}

void CanvasRenderer::Walk(GameObject& object, const UiPlacement& outer, float alpha, bool isCanvasRoot) {
    if (!object.activeInHierarchy()) return;
    const RectTransform* rt = nullptr;
    const Button* button = nullptr;
    for (const auto& c : object.components()) {
        Component* component = c.get();
        // The nested canvas has its own entry from Collect; going on here would draw it twice.
        if (!isCanvasRoot && dynamic_cast<Canvas*>(component) && Usable(component)) return;  // drawn on its own
        if (!rt) rt = dynamic_cast<const RectTransform*>(component);
        // alpha is this call's own copy, so a group fades its subtree but not its siblings: a 0.5
        // group inside another 0.5 group gives 0.25.
        if (auto* group = dynamic_cast<const CanvasGroup*>(component); group && group->enabled()) alpha *= group->alpha;
        if (auto* b = dynamic_cast<const Button*>(component); b && Usable(b)) button = b;
    }
    if (alpha <= 0.001f) return;

    // The canvas itself spans the whole canvas; every other element is laid out as the hit test measures it.
    UiPlacement place = isCanvasRoot ? outer : rt ? outer.Child(*rt) : outer.Passed();
    if (rt) {
        // A pressed button draws smaller, with its subtree: a look only, which the hit test leaves out.
        const bool pressed = button && button->interactable && button->pressed();
        // The rectangle is in canvas units while the map works in pixels, hence the scaled centre.
        // The changed map goes on to the children, whereas the shade reaches only this object's
        // own images and texts.
        if (pressed) place.map = place.map.After(PixelMap::ScaleAbout(place.rect.center() * scale_, kPressedScale));
        const float shade = pressed ? kPressedShade : 1.0f;
        // A second pass, because a group, button or rectangle may sit after the image in the
        // component list and must be known before anything is added.
        for (const auto& c : object.components()) {
            if (!Usable(c.get())) continue;
            if (const auto* image = dynamic_cast<const Image*>(c.get())) {
                AddImage(*image, place.rect, place.map, alpha, shade);
            } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
                AddText(*text, place.rect, place.map, alpha, shade);
            }
        }
    }
    // Children come after their parent's own quads and so appear over them.
    for (const auto& child : object.children()) Walk(*child, place, alpha, false);
}

void CanvasRenderer::AddImage(const Image& image, const Rect& rect, const PixelMap& map, float alpha, float shade) {
    const float a = image.color.a * alpha;
    if (a <= 0.001f) return;
    glm::vec2 min = rect.min * scale_, size = rect.size() * scale_;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    const SpriteRegion* region = image.sprite.valid() ? sprites_->Find(image.sprite) : nullptr;
    if (region && image.preserveAspect) {
        // A 200 x 100 box gives a side of 100 and moves the picture 50 to the right, keeping it
        // centred.
        const float side = std::min(size.x, size.y);  // atlas pictures are square
        min += (size - side) * 0.5f;
        size = glm::vec2(side);
    }
    Instance inst;
    const glm::vec2 ax = map.x * size.x, ay = map.y * size.y;
    inst.originAxisX = glm::vec4(map.Apply(min), ax);
    float radius = 0.0f;
    if (image.type == ImageType::Rounded && image.cornerRadius > 0.0f) {
        // The root of the determinant is the map's mean scale, unaffected by rotation. The radius
        // is then capped at half the shorter edge: a 200 x 40 quad gets at most 20.
        const float mapScale = std::sqrt(std::abs(map.x.x * map.y.y - map.x.y * map.y.x));
        radius = std::min(image.cornerRadius * scale_ * mapScale, 0.5f * std::min(glm::length(ax), glm::length(ay)));
    }
    // A missing sprite falls back to mode -1, a plain quad in the image's colour.
    inst.axisY = glm::vec4(ay, radius, region ? region->layer : -1.0f);
    inst.color = glm::vec4(glm::vec3(image.color) * shade, a);
    inst.uvRect = region ? glm::vec4(region->u0, region->v0, region->u1, region->v1) : glm::vec4(0, 0, 1, 1);
    inst.fill = glm::vec4(0.0f);
    if (image.type == ImageType::Filled) {
        if (image.fillAmount <= 0.0f) return;
        // Horizontal is 1, vertical 2 and all else 3; 0 is left to mean no fill, which FrameCover
        // tests for.
        const float method = image.fillMethod == FillMethod::Horizontal ? 1.0f
                             : image.fillMethod == FillMethod::Vertical ? 2.0f
                                                                        : 3.0f;
        inst.fill = glm::vec4(method, image.fillAmount, 0.0f, 0.0f);
    }
    instances_.push_back(inst);
    // Each push to instances_ needs its partner here, since Flush and FrameCover index both lists
    // alike.
    instanceTextures_.push_back(0);
}

void CanvasRenderer::AddText(const Text& text, const Rect& rect, const PixelMap& map, float alpha, float shade) {
    const float a = text.color.a * alpha;
    if (text.text.empty() || a <= 0.001f) return;
    const glm::vec2 min = rect.min * scale_, size = rect.size() * scale_;
    TextStyle style;
    style.pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale_)));
    style.bold = text.bold;
    // Colour and shade are part of the texture's style, while the overall alpha travels in the
    // instance, so a fading text keeps the same style.
    style.color = {ToByte(text.color.r * shade), ToByte(text.color.g * shade), ToByte(text.color.b * shade)};
    style.outline = {ToByte(text.outlineColor.r), ToByte(text.outlineColor.g), ToByte(text.outlineColor.b),
                     ToByte(text.outlineColor.a)};
    style.wrapWidth = std::max(0, static_cast<int>(std::floor(size.x)));
    style.align = text.alignment;
    const TextTexture* texture = texts_->Get(text.text, style, frame_);
    if (!texture) return;

    glm::vec2 quad(static_cast<float>(texture->width), static_cast<float>(texture->height));
    // Too wide (a word longer than the line) or a wrapped text taller than its box: shrink to fit.
    float fit = 1.0f;
    // One pixel of excess is tolerated. A 300 wide text in a 200 wide box gets a fit of about
    // 0.67, applied to both directions to keep its proportions.
    if (quad.x > size.x + 1.0f && quad.x > 0.0f) fit = std::min(fit, size.x / quad.x);
    if (texture->lines > 1 && quad.y > size.y + 1.0f) fit = std::min(fit, size.y / quad.y);
    quad *= std::max(fit, 0.05f);
    // Centred vertically and left aligned, until the alignment tests below move it.
    glm::vec2 origin(min.x, min.y + (size.y - quad.y) * 0.5f);
    if (text.alignment == TextAlign::Center) origin.x = min.x + (size.x - quad.x) * 0.5f;
    if (text.alignment == TextAlign::Right) origin.x = min.x + size.x - quad.x;

    // Snapping is limited to unscaled, unrotated text; under any other map the origin stays
    // fractional.
    const bool plain = map.x == glm::vec2(1.0f, 0.0f) && map.y == glm::vec2(0.0f, 1.0f) && fit == 1.0f;
    glm::vec2 at = map.Apply(origin);
    if (plain) at = glm::round(at);  // whole pixels keep the text sharp
    Instance inst;
    inst.originAxisX = glm::vec4(at, map.x * quad.x);
    inst.axisY = glm::vec4(map.y * quad.y, 0.0f, -2.0f);
    inst.color = glm::vec4(1.0f, 1.0f, 1.0f, a);
    inst.uvRect = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    inst.fill = glm::vec4(0.0f);
    instances_.push_back(inst);
    instanceTextures_.push_back(texture->texture);
}

void CanvasRenderer::Flush(GLuint whiteTexture, size_t first) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t bytes = instances_.size() * sizeof(Instance);
    if (instances_.size() > instanceCapacity_) {
        // Grows by half as much again, so 1000 instances reserve 1500 and a slowly growing
        // interface seldom changes the buffer size.
        instanceCapacity_ = std::max<size_t>(instances_.size() + instances_.size() / 2, 256);
    }
    // Orphaning the buffer lets the driver keep drawing last frame's copy while this one uploads.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
    // The whole list is uploaded even when `first` skips some, so offsets below count from
    // instance 0.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());

    glActiveTexture(GL_TEXTURE1);
    const size_t n = instances_.size();
    for (size_t start = first; start < n;) {
        GLuint bound = instanceTextures_[start];
        size_t end = start + 1;
        for (; end < n; ++end) {
            const GLuint t = instanceTextures_[end];
            // Quads without a text texture join any batch, and the first text picks its texture.
            // Textures 0, 7, 0, 7, 9 make two draws: four quads with 7, then one with 9. Only
            // neighbours are merged, which keeps the drawing order.
            if (t == 0 || t == bound) continue;
            if (bound != 0) break;
            bound = t;
        }
        glBindTexture(GL_TEXTURE_2D, bound != 0 ? bound : whiteTexture);
        const size_t offset = start * sizeof(Instance);
        for (GLuint a = 1; a <= 5; ++a) {
            // Moving the attribute pointers to the batch's first instance does the work of a base
            // instance, which the draw call below doesn't take.
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(offset + (a - 1) * sizeof(glm::vec4)));
        }
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(end - start));
        ++drawCalls_;
        start = end;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

}  // namespace engine
