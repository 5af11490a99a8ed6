/*
 * Moves the table camera on bus orders: the handlers only set targets, and Update carries them out
 * frame by frame. Without a camera component, following still works and the field of view is left
 * alone.
 */
#include "match/GameCamera.h"

#include <cmath>

#include "engine/Camera.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/MessageSystemEvents.h"

using EasyMessageSystem::EventMessage;
using EasyMessageSystem::MessageSystemEvents;

void GameCamera::Awake() {
    RegisterEvent(MessageSystemEvents::Game::MakeCameraFollowObj, &GameCamera::OnMakeCameraFollowObj);
    RegisterEvent(MessageSystemEvents::Game::SetFieldOfViewOffset, &GameCamera::OnSetFieldOfViewOffset);
}

void GameCamera::Start() {
    CameraRef = gameObject()->GetComponent<engine::Camera>();
    if (!CameraRef) {
        engine::Log::Error("GameCamera: no camera on " + gameObject()->name + "; the field of view stays as it is");
        return;
    }
    OriginFieldOfView = TargetFieldOfView = CameraRef->fieldOfView;
    OriginPosition = transform().position();
}

void GameCamera::Update() {
    if (FollowObj) transform().SetPosition(FollowObj->transform().position() + FollowOffset);
    if (!CameraRef) return;
    const float gap = TargetFieldOfView - CameraRef->fieldOfView;
    if (std::abs(gap) <= 0.01f) return;
    // At 60 frames a second a step is about 50 / 60 = 0.83 degrees. A step that covers the gap
    // lands exactly on the target, so the view never swings past it.
    const float step = FieldOfViewAniSpeed * engine::Context::Current().time().deltaTime;
    CameraRef->fieldOfView =
        step >= std::abs(gap) ? TargetFieldOfView : CameraRef->fieldOfView + std::copysign(step, gap);
}

void GameCamera::OnMakeCameraFollowObj(const EventMessage& msg) {
    FollowObj = msg.GetParam<engine::GameObject*>();
    // Measured at this moment, so the camera does not jump when following begins.
    if (FollowObj) FollowOffset = transform().position() - FollowObj->transform().position();
}

void GameCamera::OnSetFieldOfViewOffset(const EventMessage& msg) {
    // Offsets replace each other: from 60, +5 aims at 65 and a later -5 at 55.
    TargetFieldOfView = OriginFieldOfView + msg.GetParam<float>();
}
