#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// A picture as a pixel grid: straight RGBA, top row first.
struct PixelPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Where the renderer takes the pictures of its "voxel/<i>" sprites from (a context service the game sets at
// start-up), so the window draws the very pictures the scenes build; unset, they are drawn from the emoji font.
struct VoxelSpriteSource {
    std::function<std::vector<PixelPicture>()> Load;
    // The version of the code behind Load, part of the sprite cache's key: raised whenever that code would
    // draw the same files differently, so a new build with unchanged art and code keeps the cached sprites.
    int drawingVersion = 0;
};

}  // namespace engine
