#pragma once
#include <string_view>
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "match/GameController.h"

// Lookups the whole-game fixtures share: what is on screen in a context that runs the real scenes.

// The match controller of the "Game" scene on screen, or nullptr during the boot or in another scene.
inline GameController* ActiveGameController(engine::Context& context) {
    engine::Scene* scene = context.scenes().activeScene();
    if (!scene || scene->name() != "Game") return nullptr;
    engine::GameObject* object = scene->root().FindDeep("GameController");
    return object ? object->GetComponent<GameController>() : nullptr;
}

// An object by name, anywhere in the active scene or else in the persistent one (the publisher's overlays
// live there).
inline engine::GameObject* FindOnScreen(engine::Context& context, std::string_view name) {
    engine::SceneManager& scenes = context.scenes();
    if (engine::Scene* scene = scenes.activeScene()) {
        if (engine::GameObject* object = scene->root().FindDeep(name)) return object;
    }
    return scenes.persistentScene().root().FindDeep(name);
}

inline bool ShownOnScreen(engine::Context& context, std::string_view name) {
    const engine::GameObject* object = FindOnScreen(context, name);
    return object && object->activeInHierarchy();
}
