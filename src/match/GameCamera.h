#pragma once
#include <glm/vec3.hpp>

#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// The table camera's bus-driven moves: it can follow a scene object at a fixed offset, and eases its
// field of view toward an offset from the one it started with.
class GameCamera : public EasyMessageSystem::MessageSystemBehaviour {
public:
    // Degrees per second.
    static constexpr float FieldOfViewAniSpeed = 50.0f;

    // The camera on the same object, found on the first frame.
    engine::Camera* CameraRef = nullptr;
    glm::vec3 OriginPosition{0.0f};
    float OriginFieldOfView = 0.0f;
    float TargetFieldOfView = 0.0f;
    // A scene object to follow, or none.
    engine::GameObject* FollowObj = nullptr;
    // Camera position minus the followed object's position when following began.
    glm::vec3 FollowOffset{0.0f};

    // "Game.MakeCameraFollowObj": follow the message's object, or stop following when it carries none.
    void OnMakeCameraFollowObj(const EasyMessageSystem::EventMessage& msg);
    // "Game.SetFieldOfViewOffset": aim at the starting field of view plus the message's degrees.
    void OnSetFieldOfViewOffset(const EasyMessageSystem::EventMessage& msg);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
