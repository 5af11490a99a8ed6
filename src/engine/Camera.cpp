/*
 * Converts points between the world, the viewport (0 to 1 across the camera's rectangle) and
 * screen pixels, and finds the main camera. Enabling and disabling maintain the shared registry
 * that main() searches. The way out goes through the view and projection matrices, while the way
 * back works from the field of view and aspect directly, so a change to one path must be matched
 * in the other.
 */
#include "engine/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"

namespace engine {

Camera* Camera::main() {
    Context* ctx = Context::TryCurrent();
    if (!ctx) return nullptr;
    Camera* best = nullptr;
    // The greatest depth wins; at equal depth the strict comparison keeps the camera that was
    // enabled first.
    for (Camera* c : ctx->Service<CameraRegistry>().cameras) {
        if (c->isMain && c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
    }
    return best;
}

void Camera::OnEnable() { Context::Current().Service<CameraRegistry>().cameras.push_back(this); }

void Camera::OnDisable() { std::erase(Context::Current().Service<CameraRegistry>().cameras, this); }

glm::vec4 Camera::PixelRect() const {
    const glm::vec2 screen = Context::Current().input().screenSize;
    return {rect.x * screen.x, rect.y * screen.y, rect.z * screen.x, rect.w * screen.y};
}

float Camera::aspect() const {
    const glm::vec4 px = PixelRect();
    return px.w > 0.0f ? px.z / px.w : 1.0f;
}

glm::mat4 Camera::ViewMatrix() const {
    // The camera looks along +z; OpenGL's view space looks along -z, hence the flip.
    const Transform& t = transform();
    // Scale is left out, so a scaled object does not distort the view. A point 5 units ahead has z
    // = 5 after the inverse and -5 after the flip.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = ProjectionMatrix() * view;
    // In the camera's own plane w is 0, which would divide by zero. Points behind keep their
    // negative w and come out mirrored, so callers tell them apart by the negative z returned.
    const float w = std::abs(clip.w) < 1e-9f ? 1e-9f : clip.w;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::vec4 px = PixelRect();
    return {px.x + v.x * px.z, px.y + v.y * px.w, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // A point at distance z in front of the camera, through the viewport position.
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float x = (viewport.x * 2.0f - 1.0f) * tanHalf * aspect() * viewport.z;
    // With a 60 degree view, viewport y = 1 at distance 10 gives 1 * 0.577 * 10 = 5.77 units up.
    const float y = (viewport.y * 2.0f - 1.0f) * tanHalf * viewport.z;
    return transform().position() + transform().rotation() * glm::vec3(x, y, viewport.z);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec4 px = PixelRect();
    const float vx = px.z > 0.0f ? (screen.x - px.x) / px.z : 0.0f;
    const float vy = px.w > 0.0f ? (screen.y - px.y) / px.w : 0.0f;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    const glm::vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // The second point lies one unit deeper than the first, so the difference never has zero
    // length to normalise.
    const glm::vec3 farPoint = ScreenToWorldPoint({screen.x, screen.y, 1.0f + nearClipPlane});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace engine
