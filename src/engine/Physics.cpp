/*
 * Keeps a flat list of enabled colliders, which they join and leave through OnEnable and
 * OnDisable, and casts rays against it. Each ray is moved into the box's local space, where an
 * oriented box becomes axis-aligned.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_inverse.hpp>

#include "engine/Context.h"
#include "engine/GameObject.h"

namespace engine {

namespace {
Physics& World() { return Context::Current().Service<Physics>(); }

// Slab test of a ray against an axis-aligned box; returns the entry distance or a negative value.
float RayBox(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& lo, const glm::vec3& hi) {
    // Starting at 0 makes an origin inside the box return 0 and rejects boxes behind it. From x =
    // -3 along +1, a box from -0.5 to 0.5 is entered at 2.5 and left at 3.5.
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this slab never crosses its planes, so it misses unless its origin
        // lies between them.
        if (std::abs(dir[a]) < 1e-9f) {
            if (origin[a] < lo[a] || origin[a] > hi[a]) return -1.0f;
            continue;
        }
        float t1 = (lo[a] - origin[a]) / dir[a];
        float t2 = (hi[a] - origin[a]) / dir[a];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1.0f;
    }
    return tmin;
}
}  // namespace

void BoxCollider::OnEnable() { World().colliders.push_back(this); }

void BoxCollider::OnDisable() { std::erase(World().colliders, this); }

int Physics::NameToLayer(std::string_view name) {
    auto& layers = World().layers;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == name) return static_cast<int>(i);
    }
    // Indices stop at 30, so 1 << index stays a positive int; further new names share layer 0.
    if (layers.size() >= 31) return 0;
    layers.emplace_back(name);
    return static_cast<int>(layers.size() - 1);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    bool found = false;
    float best = maxDistance;
    for (BoxCollider* c : World().colliders) {
        GameObject* o = c->gameObject();
        if (!(layerMask & (1 << o->layer)) || !c->isActiveAndEnabled()) continue;
        const glm::mat4 toLocal = glm::inverse(o->transform().localToWorldMatrix());
        const glm::vec3 lo = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
        // With w = 0 the direction ignores translation. It is not normalised, as that would change
        // the meaning of t.
        const glm::vec3 ld = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
        const float t = RayBox(lo, ld, c->center - c->size * 0.5f, c->center + c->size * 0.5f);
        if (t < 0.0f) continue;
        // The local parameter equals the world one: the direction was transformed with the same matrix.
        const glm::vec3 point = ray.origin + ray.direction * t;
        // Measured rather than taken from t, because the direction need not have unit length: t =
        // 2.5 with length 2 is distance 5.
        const float distance = glm::distance(ray.origin, point);
        // A hit exactly at maxDistance counts, and of equally near colliders the later one in the
        // list wins. On a miss, hit is left untouched.
        if (distance <= best) {
            best = distance;
            hit.collider = c;
            hit.point = point;
            hit.distance = distance;
            found = true;
        }
    }
    return found;
}

}  // namespace engine
