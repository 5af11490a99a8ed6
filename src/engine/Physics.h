#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Camera.h"
#include "engine/Component.h"

namespace engine {

// An oriented box in its object's space that ray casts can hit.
class BoxCollider : public Cloneable<BoxCollider> {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

protected:
    void OnEnable() override;
    void OnDisable() override;
};

struct RaycastHit {
    BoxCollider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

// Named collider layers and ray casts against them.
class Physics {
public:
    // The index of a named layer, registering the name on first use ("Default" is 0).
    static int NameToLayer(std::string_view name);
    static int LayerMask(std::string_view name) { return 1 << NameToLayer(name); }
    // The nearest enabled collider on one of the mask's layers hit by the ray within maxDistance.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);

    std::vector<std::string> layers{"Default"};
    std::vector<BoxCollider*> colliders;
};

}  // namespace engine
