#pragma once
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera looking along its +z. Screen points are pixels with the origin at the bottom left;
// the z of a screen point is the distance in front of the camera.
class Camera : public Cloneable<Camera> {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 100.0f;
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised viewport x, y, width, height
    glm::vec4 backgroundColor{0.1f, 0.1f, 0.15f, 1.0f};
    bool isMain = true;
    int depth = 0;

    // The enabled main camera of the loaded scenes, or nullptr.
    static Camera* main();

    glm::vec4 PixelRect() const;
    float aspect() const;
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The enabled cameras, kept as they enable and disable.
struct CameraRegistry {
    std::vector<Camera*> cameras;
};

}  // namespace engine
