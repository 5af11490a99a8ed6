/*
 * Turns a picture into a list of pixels and places blocks for them in list order. InitTexture must
 * run first, because the other steps index the pixel list it fills; FinishedCount then marks where
 * AddBlocks goes on. Clear has to come before another InitTexture, which appends to the lists
 * rather than replacing them.
 */
#include "voxelart/VoxelArt.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Tween.h"

void VoxelArtBlock::Awake() {
    if (!ModelRenderer) ModelRenderer = gameObject()->GetComponent<engine::MeshRenderer>();
}

void VoxelArtBlock::SetMaterial(engine::MaterialRef material) {
    // The lookup is repeated here so that setting a material does not depend on Awake having run.
    if (!ModelRenderer) ModelRenderer = gameObject()->GetComponent<engine::MeshRenderer>();
    if (ModelRenderer) ModelRenderer->material = std::move(material);
}

void VoxelArt::InitTexture(const VoxelPicture& texture) {
    for (int y = texture.height - 1; y >= 0; --y) {
        for (int x = 0; x < texture.width; ++x) {
            const glm::vec4& color = texture.At(x, y);
            if (color.a <= 0.5f) continue;
            Pixels.push_back({x, y, color});
            const bool known = std::any_of(ColorMaterials.begin(), ColorMaterials.end(),
                                           [&color](const ColorMaterial& m) { return m.color == color; });
            if (!known) {
                // Each colour gets its own copy, so that tinting it leaves the shared
                // BlockMaterial unchanged.
                auto material = std::make_shared<engine::Material>(BlockMaterial ? *BlockMaterial : engine::Material{});
                material->color = color;
                ColorMaterials.push_back({color, std::move(material)});
            }
        }
    }
    // Centres the picture on the container: at width 10 the first block sits at -1.0 + 0.1 = -0.9
    // and the last at -0.9 + 9 * 0.2 = 0.9.
    BeginPosition = {-texture.width * BlockSize * 0.5f + BlockSize * 0.5f, 0.0f,
                     -texture.height * BlockSize * 0.5f + BlockSize * 0.5f};
}

engine::MaterialRef VoxelArt::MaterialOf(const glm::vec4& color) const {
    for (const ColorMaterial& m : ColorMaterials) {
        if (m.color == color) return m.material;
    }
    return BlockMaterial;
}

glm::vec3 VoxelArt::LocalPlace(const Pixel& pixel) const {
    return BeginPosition + glm::vec3(pixel.x * BlockSize, 0.0f, pixel.y * BlockSize);
}

void VoxelArt::InitFinishedBlocks(int finishedCount) {
    FinishedCount = finishedCount;
    const int placed = std::clamp(finishedCount, 0, PixelCount());
    for (int i = 0; i < placed; ++i) AddBlock(Pixels[static_cast<size_t>(i)]);
}

VoxelArtBlock* VoxelArt::AddBlock(const Pixel& pixel) {
    if (!VoxelArtBlockTemplate || !BlocksContainer) return nullptr;
    engine::GameObject* object = engine::Instantiate(*VoxelArtBlockTemplate, BlocksContainer, true);
    object->name = "VoxelArtBlock";
    object->transform().localPosition = LocalPlace(pixel);
    auto* block = object->GetComponent<VoxelArtBlock>();
    if (!block) block = object->AddComponent<VoxelArtBlock>();
    block->SetMaterial(MaterialOf(pixel.color));
    VoxelArtBlocks.push_back(block);
    return block;
}

// The count moves on by the full amount even past the end: with 100 pixels, 98 finished and a
// count of 4, two blocks are placed, FinishedCount becomes 102 and the result is true.
bool VoxelArt::AddBlocks(int count, glm::vec3 initialPosition, glm::vec3 initialScale) {
    const int i = FinishedCount;
    const int end = std::min(PixelCount(), i + count);
    for (int p = std::max(i, 0); p < end; ++p) {
        VoxelArtBlock* block = AddBlock(Pixels[static_cast<size_t>(p)]);
        if (!block) continue;
        engine::GameObject* object = block->gameObject();
        // The resting place is read in world space before the block is moved to its start, as the
        // flight needs it for its target.
        const glm::vec3 place = object->transform().position();
        object->transform().localScale = initialScale;
        object->transform().SetPosition(initialPosition);
        engine::tween::Move(object, place, BlockFlyAnimationTime).SetEase(engine::Ease::OutCirc);
        engine::tween::Scale(object, glm::vec3(1.0f), BlockFlyAnimationTime).SetEase(engine::Ease::OutCirc);
    }
    FinishedCount = i + count;
    return FinishedCount >= PixelCount();
}

void VoxelArt::Clear() {
    for (VoxelArtBlock* block : VoxelArtBlocks) {
        if (block) engine::Destroy(block->gameObject());
    }
    VoxelArtBlocks.clear();
    Pixels.clear();
    ColorMaterials.clear();
    FinishedCount = 0;
}
