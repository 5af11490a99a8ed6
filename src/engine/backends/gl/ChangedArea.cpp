/*
 * Gathers what has changed in a picture into two growing rectangles, one in frame pixels and one
 * in shadow map texels. Begin stores the view and empties both, the Add methods widen them, and
 * FramePixels and ShadowTexels round them out to whole boxes. When AddShape or AddCaster returns
 * false the change could not be bounded and the rectangles may hold only part of it, so they must
 * not be relied on for that frame.
 */
#include "engine/backends/gl/ChangedArea.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace engine {
namespace {

// How far a receiver's shadow lookup reaches from its own texel: four taps 0.75 texels out, each a filtered
// 2 x 2 comparison, with room to spare.
constexpr float kShadowFilterTexels = 3.0f;
// A light closer to the horizon than this throws shadows too long to bound usefully.
constexpr float kSteepestLightY = -0.05f;

}  // namespace

void ChangedArea::Bounds::Add(glm::vec2 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
}

void ChangedArea::Begin(const View& view) {
    view_ = view;
    frame_ = Bounds{};
    shadow_ = Bounds{};
}

bool ChangedArea::Project(const glm::vec3& world, const glm::mat4& m, const glm::vec4& viewport, Bounds& out) const {
    const glm::vec4 clip = m * glm::vec4(world, 1.0f);
    // Dividing by a w at or below zero would mirror points behind the viewer into the picture; the
    // negated test also rejects NaN.
    if (!(clip.w > 1e-4f)) return false;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Maps -1..1 onto the viewport: 0.5 across a viewport 800 wide starting at 0 lands on 600.
    out.Add(glm::vec2(viewport.x, viewport.y) + (ndc * 0.5f + 0.5f) * glm::vec2(viewport.z, viewport.w));
    return true;
}

bool ChangedArea::AddShape(const glm::vec3 (&corners)[8]) {
    for (const glm::vec3& c : corners) {
        if (!Project(c, view_.viewProj, view_.viewport, frame_)) return false;
    }
    return true;
}

bool ChangedArea::AddCaster(const glm::vec3 (&corners)[8]) {
    if (!view_.shadows) return true;
    const glm::vec3 dir = glm::normalize(view_.lightDir);
    // Passing this also keeps -dir.y above 0.05, so the division further down can't blow up.
    if (!(dir.y < kSteepestLightY)) return false;
    const glm::vec4 texels(0.0f, 0.0f, static_cast<float>(view_.shadowMapSize),
                           static_cast<float>(view_.shadowMapSize));
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& c : corners) {
        if (!Project(c, view_.lightViewProj, texels, shadow_)) return false;
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    // Every point whose lookup can read a texel under the caster lies in this grown box swept down the light.
    const glm::vec3 grow(kShadowFilterTexels * view_.texelWorld);
    lo -= grow;
    hi += grow;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        if (!Project(c, view_.viewProj, view_.viewport, frame_)) return false;
        // A corner 2 above the floor with dir.y at -0.5 travels 4 along the light to reach it;
        // corners below the floor stay put.
        const float drop = std::max(0.0f, c.y - view_.floorY);
        if (!Project(c + dir * (drop / -dir.y), view_.viewProj, view_.viewport, frame_)) return false;
    }
    return true;
}

void ChangedArea::AddPixels(glm::vec2 lo, glm::vec2 hi) {
    frame_.Add(lo);
    frame_.Add(hi);
}

PixelBox ChangedArea::Cover(const Bounds& b, int margin, int width, int height) {
    if (b.empty()) return {};
    const auto clampTo = [](float v, int limit) {
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit)));
    };
    // Rounds outwards, then clamps as float so a huge value can't overflow the int. With a margin
    // of 1, 10.3..20.2 becomes 9..22, a width of 13.
    const int x0 = clampTo(std::floor(b.lo.x) - static_cast<float>(margin), width);
    const int y0 = clampTo(std::floor(b.lo.y) - static_cast<float>(margin), height);
    const int x1 = clampTo(std::ceil(b.hi.x) + static_cast<float>(margin), width);
    const int y1 = clampTo(std::ceil(b.hi.y) + static_cast<float>(margin), height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

PixelBox ChangedArea::FramePixels(int margin, int width, int height) const {
    return Cover(frame_, margin, width, height);
}

PixelBox ChangedArea::ShadowTexels() const { return Cover(shadow_, 1, view_.shadowMapSize, view_.shadowMapSize); }

bool ChangedArea::Touches(const glm::vec3 (&corners)[8], const glm::mat4& m, const glm::vec4& viewport,
                          const PixelBox& area) {
    Bounds b;
    for (const glm::vec3& c : corners) {
        const glm::vec4 clip = m * glm::vec4(c, 1.0f);
        // A corner that can't be projected counts as touching, so doubt leads to drawing rather
        // than skipping.
        if (!(clip.w > 1e-4f)) return true;
        b.Add(glm::vec2(viewport.x, viewport.y) +
              (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(viewport.z, viewport.w));
    }
    // One pixel of slack for rounding at the edges.
    return b.hi.x + 1.0f >= static_cast<float>(area.x) && b.lo.x - 1.0f <= static_cast<float>(area.x + area.width) &&
           b.hi.y + 1.0f >= static_cast<float>(area.y) && b.lo.y - 1.0f <= static_cast<float>(area.y + area.height);
}

void ChangedArea::BoxCorners(const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi, glm::vec3 (&out)[8]) {
    // Bits 0, 1 and 2 of i choose the high x, y and z, giving all eight corners; a rotating model
    // matrix can make any of them the outermost.
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 local((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1.0f);
        out[i] = glm::vec3(model * local);
    }
}

}  // namespace engine
