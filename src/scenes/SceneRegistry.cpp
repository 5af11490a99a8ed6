#include "scenes/SceneRegistry.h"

#include "engine/Context.h"
#include "engine/PixelPicture.h"
#include "engine/Scene.h"
#include "foundation/GameConfig.h"
#include "progression/RaceManager.h"
#include "scenes/BootScenes.h"
#include "scenes/CaptureScene.h"
#include "scenes/GameScene.h"
#include "scenes/VoxelArtSceneBuilder.h"
#include "voxelart/VoxelPicture.h"

namespace scenes {

void RegisterScenes(engine::Context& context, const SceneSettings& settings) {
    GameConfig::Instance().DeveloperMode = settings.developer;
    RegisterBootScenes(context);
    // The race check is registered before the first level is laid out.
    RaceManager::Instance();
    // The window draws its voxel sprites from the pictures the scenes build, not from the font.
    engine::VoxelSpriteSource& voxelSprites = context.Service<engine::VoxelSpriteSource>();
    voxelSprites.Load = [] { return VoxelPictures::AsPixelPictures(); };
    voxelSprites.drawingVersion = VoxelPictures::DrawingVersion;
    context.scenes().Register("Game", [capture = settings.capture](engine::Scene& scene) {
        BuildGameScene(scene);
        if (capture) AddCaptureHelper(scene, *capture);
    });
    context.scenes().Register("VoxelArtScene", [](engine::Scene& scene) { BuildVoxelArtScene(scene); });
}

}  // namespace scenes
