/*
 * Hands two builder functions to the context's scene registry, each under its scene's name. Both
 * builders lay down the same camera and full-screen canvas, then add the one component that
 * carries start-up on: the first scene gets the remote-configuration wait, the second a gear icon
 * and Main. No state is kept here between the two scenes.
 */
#include "scenes/BootScenes.h"

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "services/Main.h"
#include "services/WaitForRemoteConfigReady.h"

namespace scenes {

namespace {

constexpr glm::vec4 kBackground{0.16f, 0.20f, 0.32f, 1.0f};
constexpr float kLoadingIconSize = 180.0f;

void AddCamera(engine::Scene& scene) {
    auto* camera = scene.CreateObject("Main Camera")->AddComponent<engine::Camera>();
    // Same colour as the canvas background, so the two cannot be told apart at the edges.
    camera->backgroundColor = kBackground;
}

// A full-screen canvas with a plain background; returns the canvas object.
engine::GameObject* AddCanvas(engine::Scene& scene) {
    engine::GameObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::RectTransform>()->SetStretch();
    engine::GameObject* background = canvasObject->CreateChild("Background");
    background->AddComponent<engine::RectTransform>()->SetStretch();
    auto* image = background->AddComponent<engine::Image>();
    image->color = kBackground;
    image->raycastTarget = false;
    return canvasObject;
}

void BuildBoot(engine::Scene& scene) {
    AddCamera(scene);
    AddCanvas(scene);
    scene.CreateObject("WaitForRemoteConfigReady")->AddComponent<WaitForRemoteConfigReady>();
}

void BuildLoading(engine::Scene& scene) {
    AddCamera(scene);
    engine::GameObject* canvas = AddCanvas(scene);
    engine::GameObject* loading = canvas->CreateChild("Loading");
    auto* rect = loading->AddComponent<engine::RectTransform>();
    // With both anchors on the parent's centre, sizeDelta is the icon's full size, 180 by 180,
    // whatever the screen measures.
    rect->SetAnchor(glm::vec2(0.5f));
    rect->sizeDelta = glm::vec2(kLoadingIconSize);
    auto* icon = loading->AddComponent<engine::Image>();
    icon->sprite = engine::GetSprite("icons/gear");
    icon->preserveAspect = true;
    icon->raycastTarget = false;

    auto* main = scene.CreateObject("Main")->AddComponent<Main>();
    // Main gets the icon's object directly, so renaming "Loading" does not break this link.
    main->Loading = loading;
}

}  // namespace

void RegisterBootScenes(engine::Context& context) {
    context.scenes().Register(kBootScene, BuildBoot);
    context.scenes().Register(std::string(WaitForRemoteConfigReady::MainSceneName), BuildLoading);
}

}  // namespace scenes
