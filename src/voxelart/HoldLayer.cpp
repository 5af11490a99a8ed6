/*
 * Turns a button press or a held key into calls on the scene: one OnHold per step while down, and
 * one OnCancelHold when the hold ends.
 */
#include "voxelart/HoldLayer.h"

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/Input.h"
#include "voxelart/VoxelArtScene.h"

namespace {

// The surface pressed, or a key held that plays in the game (Space or Enter): a keyboard builds too.
bool Down(const engine::Button* surface) {
    if (surface && surface->pressed()) return true;
    engine::Context* context = engine::Context::TryCurrent();
    if (!context) return false;
    const engine::Input& input = context->input();
    return input.GetKey(engine::Key::Space) || input.GetKey(engine::Key::Enter);
}

}  // namespace

void HoldLayer::Step() {
    const bool down = Down(Surface);
    if (waitForRelease_) {
        if (!down) waitForRelease_ = false;
        return;
    }
    if (down && !Pressing) Pressing = true;
    if (!down && Pressing) {
        Pressing = false;
        if (VoxelArtSceneRef) VoxelArtSceneRef->OnCancelHold();
    }
    if (Pressing && VoxelArtSceneRef) VoxelArtSceneRef->OnHold();
}

void HoldLayer::OnDisable() {
    // Hiding the layer in mid-press must end the hold here, since the scene stops calling Step;
    // this happens when the blocks run out or the picture is finished.
    waitForRelease_ = Down(Surface);
    if (!Pressing) return;
    Pressing = false;
    if (VoxelArtSceneRef) VoxelArtSceneRef->OnCancelHold();
}
