#pragma once
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/PixelPicture.h"

// One voxel picture as the builder reads it: a grid of colours with alpha, row 0 at the bottom.
struct VoxelPicture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<glm::vec4> pixels;  // width * height, row 0 first (bottom row)

    const glm::vec4& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The game's voxel pictures, read once per process context from assets/voxel_pictures.json (drawn from the
// emoji font by tools/make_voxel_pictures.cpp). A missing or damaged file gets one error line and generated
// stand-in pictures, so the scene still opens with VoxelPictures::Count pictures.
class VoxelPictures {
public:
    static constexpr int Count = 17;
    // Raise when Parse, StandIn or AsPixelPictures would turn the same file into other pixels: the window's
    // cached voxel sprites are keyed by the file's bytes and this, not by the executable.
    static constexpr int DrawingVersion = 1;

    static const std::vector<VoxelPicture>& All();
    // Parses the file's JSON text; empty with `error` set when it is not a list of Count good pictures.
    static std::vector<VoxelPicture> Parse(const std::string& text, std::string& error);
    // A plain generated picture for index i, used when the file cannot be read.
    static VoxelPicture StandIn(int index);
    // All() as the renderer's pixel grids (RGBA bytes, top row first), for the window's "voxel/<i>" sprites.
    static std::vector<engine::PixelPicture> AsPixelPictures();
};
