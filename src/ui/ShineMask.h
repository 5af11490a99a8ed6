#pragma once
#include <glm/vec2.hpp>

#include "engine/Component.h"
#include "engine/Tween.h"

namespace engine {
class RectTransform;
}

// A light streak swept across an element again and again: from PositionA to PositionB over
// AnimationTime with an ease-out-exponential curve, then a pause of Delay seconds, on game time.
class ShineMask : public engine::Cloneable<ShineMask> {
public:
    float AnimationTime = 0.8f;
    float Delay = 2.0f;
    glm::vec2 PositionA{-400.0f, 0.0f};
    glm::vec2 PositionB{400.0f, 0.0f};
    engine::RectTransform* Lighting = nullptr;

    // Starts one sweep from PositionA.
    void ShiningAnimation();
    // Places the streak at one step of the sweep.
    void MoveUIElement(glm::vec2 position);
    // Waits Delay seconds, then starts the next sweep.
    void OnShiningAnimationFinish();

    void RemapReferences(const engine::CloneMap& map) override { engine::RemapReference(Lighting, map); }

protected:
    void Start() override;
    // A deactivation stops the pause routine; coming back resumes the sweeps.
    void OnEnable() override;
    void OnDestroy() override { sweep_.Kill(); }

private:
    engine::Tween sweep_;
    engine::RoutineHandle pause_ = 0;
    bool started_ = false;
    bool waiting_ = false;
};
