#pragma once

namespace engine {
class Scene;
}

namespace scenes {

// "VoxelArtScene": the camera over the picture's plate, the picture model with its block template, the
// press surface, the arrow gauge, the progress panel, the page and way-out controls and the coin badges.
void BuildVoxelArtScene(engine::Scene& scene);

}  // namespace scenes
