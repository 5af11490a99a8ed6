#pragma once
#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/Tween.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

// Glides an interface element's anchored position to a target with an ease-out-exponential curve, on
// game time. Attached at run time to the element it moves, and left there when a glide ends.
class UIElementMover : public engine::Component {
public:
    // The element's mover, attached on first use.
    static UIElementMover* Of(engine::GameObject* element);

    // Starts a glide from where the element is now to the target over `time` seconds; a glide still
    // running is replaced.
    void StartMove(float targetPosition_x, float targetPosition_y, float time);
    // Applies one step of the glide.
    void MoveUIElement(glm::vec2 position);
    bool IsMoving() const { return glide_.IsActive(); }

protected:
    void OnDestroy() override { glide_.Kill(); }

private:
    engine::RectTransform* rect_ = nullptr;
    engine::Tween glide_;
};
