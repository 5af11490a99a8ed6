#pragma once
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "engine/Render.h"
#include "voxelart/VoxelPicture.h"

namespace engine {
class GameObject;
}

// One placed block of a voxel picture.
class VoxelArtBlock : public engine::Cloneable<VoxelArtBlock> {
public:
    engine::MeshRenderer* ModelRenderer = nullptr;
    void SetMaterial(engine::MaterialRef material);

protected:
    void Awake() override;
};

// A voxel picture built block by block: the picture's opaque pixels in build order (top row first, left
// to right), a material per colour, and the blocks placed so far, lying flat in the container's x-z plane.
class VoxelArt : public engine::Cloneable<VoxelArt> {
public:
    struct Pixel {
        int x = 0, y = 0;
        glm::vec4 color{1.0f};
    };
    struct ColorMaterial {
        glm::vec4 color;
        engine::MaterialRef material;
    };

    static constexpr float BlockSize = 0.2f;
    static constexpr float BlockFlyAnimationTime = 0.2f;

    // Scene references.
    engine::GameObject* VoxelArtBlockTemplate = nullptr;
    engine::GameObject* BlocksContainer = nullptr;
    engine::MaterialRef BlockMaterial;

    std::vector<Pixel> Pixels;
    std::vector<ColorMaterial> ColorMaterials;
    std::vector<VoxelArtBlock*> VoxelArtBlocks;
    int FinishedCount = 0;
    glm::vec3 BeginPosition{0.0f};

    // Reads the picture's pixels whose alpha is above 0.5.
    void InitTexture(const VoxelPicture& texture);
    // Places the first `finishedCount` pixels (at most all of them) without animation.
    void InitFinishedBlocks(int finishedCount);
    VoxelArtBlock* AddBlock(const Pixel& pixel);
    // Builds the next `count` pixels, flying in from `initialPosition` at `initialScale`; true when the
    // picture is complete after this step. FinishedCount may pass the pixel count.
    bool AddBlocks(int count, glm::vec3 initialPosition, glm::vec3 initialScale);
    void Clear();

    int PixelCount() const { return static_cast<int>(Pixels.size()); }

private:
    engine::MaterialRef MaterialOf(const glm::vec4& color) const;
    glm::vec3 LocalPlace(const Pixel& pixel) const;
};
