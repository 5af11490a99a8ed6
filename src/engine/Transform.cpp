/*
 * Derives world values by walking up the parents on each call; nothing is cached, so a change to a
 * local field shows at once in the whole subtree. The world setters go the other way and convert
 * their argument into the parent's space before storing it.
 */
#include "engine/Transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/GameObject.h"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_ ? owner_->parent() : nullptr;
    // A scene root counts as no parent, so its direct children hold world values.
    return p && !p->isSceneRoot() ? &p->transform() : nullptr;
}

// Points are scaled, then rotated, then moved: with scale 2 and position (1,0,0), (1,0,0) lands on
// (3,0,0).
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::localToWorldMatrix() const {
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * localMatrix() : localMatrix();
}

// Needs a non-zero scale on every axis up the tree, or there is no inverse.
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    localPosition = p ? p->InverseTransformPoint(world) : world;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    // Solves parent * local = world for local.
    localRotation = p ? glm::normalize(glm::inverse(p->rotation()) * world) : world;
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? p->lossyScale() * localScale : localScale;
}

glm::vec3 Transform::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = glm::quat(glm::radians(degrees)); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's. The
// axis must not be zero, as it is normalized.
void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self) {
        localRotation = glm::normalize(localRotation * q);
    } else {
        SetRotation(glm::normalize(q * rotation()));
    }
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 dir = worldTarget - position();
    // A target closer than about 1e-6 units gives no direction, so the rotation stays.
    if (glm::dot(dir, dir) < 1e-12f) return;
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

}  // namespace engine
