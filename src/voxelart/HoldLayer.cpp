/*
 * Turns the button's polled state into hold calls: the frame of the press already gives OnHold,
 * release gives OnCancelHold once, and hiding the layer during a press ends the hold the same way.
 */
#include "voxelart/HoldLayer.h"

#include "engine/Canvas.h"
#include "voxelart/VoxelArtScene.h"

void HoldLayer::Step() {
    const bool down = Surface && Surface->pressed();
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
    waitForRelease_ = Surface && Surface->pressed();
    if (!Pressing) return;
    Pressing = false;
    if (VoxelArtSceneRef) VoxelArtSceneRef->OnCancelHold();
}
