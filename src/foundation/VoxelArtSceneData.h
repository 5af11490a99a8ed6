#pragma once
#include <string>

#include "engine/Context.h"

// How the voxel-art scene was entered: "Button" from the HUD, "LevelEnd" from the level-complete panel.
class VoxelArtSceneData {
public:
    static VoxelArtSceneData& Instance() { return engine::Context::Current().Service<VoxelArtSceneData>(); }

    std::string Entrance;
};
