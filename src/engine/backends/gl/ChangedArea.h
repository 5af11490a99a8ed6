#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// A rectangle of pixels, x and y from the bottom left; empty when width or height is 0.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    long area() const { return empty() ? 0 : static_cast<long>(width) * height; }
};

// Where a frame differs from the one on screen, built up from the shapes that moved (each at its old and at
// its new place): the frame pixels they and their shadows cover, and the shadow-map texels they cover. A
// frame drawn again only inside those, over the kept one, is the frame drawn whole.
class ChangedArea {
public:
    struct View {
        glm::mat4 viewProj{1.0f};
        glm::vec4 viewport{0.0f};  // x, y, width, height in frame pixels
        bool shadows = false;
        glm::mat4 lightViewProj{1.0f};
        glm::vec3 lightDir{0.0f, -1.0f, 0.0f};
        int shadowMapSize = 0;
        float texelWorld = 0.0f;  // world size of a shadow-map texel
        float floorY = 0.0f;      // nothing that receives a shadow lies lower
    };

    void Begin(const View& view);
    // A shape (the 8 corners of its box in world space) drawn in the 3D pass; false when a corner lies behind
    // the eye, where only drawing the whole frame is safe.
    bool AddShape(const glm::vec3 (&corners)[8]);
    // A shape that casts a shadow: the shadow-map texels under it and the frame pixels its shadow can reach
    // (the box grown by the shadow filter's reach, swept along the light down to the floor).
    bool AddCaster(const glm::vec3 (&corners)[8]);
    // An interface quad, in frame pixels.
    void AddPixels(glm::vec2 lo, glm::vec2 hi);

    // The frame pixels to draw again, grown by `margin` pixels for multisampling, within a frame of this size.
    PixelBox FramePixels(int margin, int width, int height) const;
    // The shadow-map texels to draw again; empty when no caster changed.
    PixelBox ShadowTexels() const;

    // Whether a box (its world corners) seen through `m` into `viewport` can reach the area: also when a corner
    // lies behind the eye.
    static bool Touches(const glm::vec3 (&corners)[8], const glm::mat4& m, const glm::vec4& viewport,
                        const PixelBox& area);
    // The corners of the local box [lo, hi] under `model`.
    static void BoxCorners(const glm::mat4& model, const glm::vec3& lo, const glm::vec3& hi, glm::vec3 (&out)[8]);

private:
    struct Bounds {
        glm::vec2 lo{1e30f}, hi{-1e30f};
        void Add(glm::vec2 p);
        bool empty() const { return hi.x < lo.x || hi.y < lo.y; }
    };
    bool Project(const glm::vec3& world, const glm::mat4& m, const glm::vec4& viewport, Bounds& out) const;
    static PixelBox Cover(const Bounds& b, int margin, int width, int height);

    View view_;
    Bounds frame_, shadow_;
};

}  // namespace engine
