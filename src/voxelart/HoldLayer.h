#pragma once
#include "engine/Component.h"

namespace engine {
class Button;
}
class VoxelArtScene;

// The full-screen press surface of the voxel-art scene: reports press and release of its button, or of
// Space or Enter held down. The scene calls Step once a frame, at the point of its frame where a hold is
// turned into blocks.
class HoldLayer : public engine::Cloneable<HoldLayer> {
public:
    VoxelArtScene* VoxelArtSceneRef = nullptr;
    engine::Button* Surface = nullptr;
    bool Pressing = false;

    // Follows the surface's press: OnHold every frame while pressed, OnCancelHold on release.
    void Step();

protected:
    void OnDisable() override;

private:
    // A press that was under way when the surface was hidden is not taken up again when it shows.
    bool waitForRelease_ = false;
};
