#include "scenes/SceneRegistry.h"

#include "engine/Context.h"
#include "engine/Scene.h"
#include "scenes/GameScene.h"

namespace scenes {

void RegisterScenes(engine::Context& context, const SceneSettings& /*settings*/) {
    context.scenes().Register("Game", [](engine::Scene& scene) { BuildGameScene(scene); });
}

}  // namespace scenes
