/*
 * Stores an object's placement as three local fields and computes everything else from them and
 * the owner's parent chain. Local fields may be written directly, because no cached world value
 * has to be refreshed; world values go through the setters, which convert to local.
 */
#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

// Chooses the axes Rotate turns about.
enum class Space { World, Self };

// Position, rotation and scale of an object relative to its parent; world values are derived.
class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    glm::vec3 localPosition{0.0f};
    // The constructor takes w first, so this is the identity rotation.
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    // Uniform-ish world scale (product of the local scales up the tree, rotation ignored).
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // Forward is +Z, the axis LookAt points at its target.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    // Applies rotation only, so position and scale leave a direction's length alone.
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
    void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

private:
    // Not owned; when null, the transform simply has no parent.
    GameObject* owner_;
};

}  // namespace engine
