#include "scenes/SceneRegistry.h"

#include "engine/Context.h"
#include "engine/Scene.h"
#include "progression/RaceManager.h"
#include "scenes/BootScenes.h"
#include "scenes/CaptureScene.h"
#include "scenes/GameScene.h"
#include "scenes/VoxelArtSceneBuilder.h"

namespace scenes {

void RegisterScenes(engine::Context& context, const SceneSettings& settings) {
    RegisterBootScenes(context);
    // The race check is registered before the first level is laid out.
    RaceManager::Instance();
    context.scenes().Register("Game", [capture = settings.capture](engine::Scene& scene) {
        BuildGameScene(scene);
        if (capture) AddCaptureHelper(scene, *capture);
    });
    context.scenes().Register("VoxelArtScene", [](engine::Scene& scene) { BuildVoxelArtScene(scene); });
}

}  // namespace scenes
