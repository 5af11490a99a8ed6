#include "match/TileTemplates.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "match/Tile.h"

namespace {
// The body: a bottom part carrying the side colour under a top part carrying the picture.
constexpr float kBottomHeight = 0.08f;
constexpr float kTopHeight = TileThickness - kBottomHeight;
constexpr float kFaceSize = 0.46f;
constexpr float kFaceLift = 0.001f;
// Wiggles of the shake.
constexpr float kShakeTurns = 3.0f;
// The corner brackets: an L at each corner of the top face, on its flat part and clear of the picture.
constexpr float kCornerX = 0.225f;
constexpr float kCornerZ = 0.325f;
constexpr float kCornerArm = 0.09f;
constexpr float kCornerWidth = 0.022f;
constexpr float kCornerHeight = 0.008f;
constexpr glm::vec4 kCornerColor{0.93f, 0.70f, 0.22f, 1.0f};

// Two thin bars per corner, each drawn as a flat box lying on the top face.
void MakeCorners(engine::Scene& scene, engine::GameObject* root) {
    engine::GameObject* corners = scene.CreateObject("Corners", root);
    corners->SetActive(false);
    const engine::MaterialRef material = engine::MakeMaterial(kCornerColor);
    const float y = TileThickness / 2.0f + kCornerHeight / 2.0f;
    int bar = 0;
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sz : {-1.0f, 1.0f}) {
            // One bar along x at the corner's edge, one along z; they meet at the corner.
            const glm::vec3 centers[2] = {
                {sx * (kCornerX - kCornerArm / 2.0f), y, sz * (kCornerZ - kCornerWidth / 2.0f)},
                {sx * (kCornerX - kCornerWidth / 2.0f), y, sz * (kCornerZ - kCornerArm / 2.0f)}};
            const glm::vec3 sizes[2] = {{kCornerArm, kCornerHeight, kCornerWidth},
                                        {kCornerWidth, kCornerHeight, kCornerArm}};
            for (int i = 0; i < 2; ++i) {
                engine::GameObject* piece = scene.CreateObject("Corner" + std::to_string(bar++), corners);
                auto* renderer = piece->AddComponent<engine::MeshRenderer>();
                renderer->mesh = engine::MeshKind::Box;
                renderer->size = sizes[i];
                renderer->offset = centers[i];
                renderer->material = material;
            }
        }
    }
}

engine::GameObject* MakeInactiveRoot(engine::Scene& scene, engine::GameObject* parent, std::string name) {
    engine::GameObject* root = scene.CreateObject(std::move(name), parent);
    // Inactive before any component is added, so nothing of the template wakes.
    root->SetActive(false);
    return root;
}
}  // namespace

engine::GameObject* MakeTileTemplate(engine::Scene& scene, engine::GameObject* parent, std::string name) {
    engine::GameObject* root = MakeInactiveRoot(scene, parent, std::move(name));
    root->layer = engine::Physics::NameToLayer("Tile");
    Tile* tile = root->AddComponent<Tile>();

    const float bottom = -TileThickness / 2.0f;
    engine::GameObject* lower = scene.CreateObject("Bottom", root);
    auto* lowerRenderer = lower->AddComponent<engine::MeshRenderer>();
    lowerRenderer->mesh = engine::MeshKind::RoundedBox;
    lowerRenderer->size = {Tile::Size.x, kBottomHeight, Tile::Size.y};
    lowerRenderer->offset = {0.0f, bottom + kBottomHeight / 2.0f, 0.0f};
    lowerRenderer->material = engine::MakeMaterial({0.55f, 0.58f, 0.62f, 1.0f});

    engine::GameObject* upper = scene.CreateObject("Top", root);
    auto* upperRenderer = upper->AddComponent<engine::MeshRenderer>();
    upperRenderer->mesh = engine::MeshKind::TileBody;
    upperRenderer->size = {Tile::Size.x, kTopHeight, Tile::Size.y};
    upperRenderer->offset = {0.0f, bottom + kBottomHeight + kTopHeight / 2.0f, 0.0f};
    upperRenderer->material = engine::MakeMaterial({0.97f, 0.96f, 0.93f, 1.0f});

    engine::GameObject* face = scene.CreateObject("Face", root);
    auto* faceRenderer = face->AddComponent<engine::SpriteRenderer>();
    faceRenderer->size = {kFaceSize, kFaceSize};
    faceRenderer->offset = {0.0f, TileThickness / 2.0f + kFaceLift, 0.0f};

    MakeCorners(scene, root);

    auto* collider = root->AddComponent<engine::BoxCollider>();
    collider->size = {Tile::Size.x, TileThickness, Tile::Size.y};

    auto* animator = root->AddComponent<Animator>();
    animator->SetClip("Shake", {MakeShakeStep()});

    tile->TileModelBottomRenderer = lowerRenderer;
    tile->TileModelTopRenderer = upperRenderer;
    tile->TextureRenderer = faceRenderer;
    tile->AnimatorRef = animator;
    return root;
}

void SetTileCorners(engine::GameObject& tileTemplate, bool shown) {
    if (engine::GameObject* corners = tileTemplate.FindDeep("Corners")) corners->SetActive(shown);
}

void SetTilePictureScale(engine::GameObject& tileTemplate, float scale) {
    const Tile* tile = tileTemplate.GetComponent<Tile>();
    if (!tile || !tile->TextureRenderer) return;
    // Across the face only: the picture stays on the face it lies on.
    const float k = scale / TilePictureScale;
    tile->TextureRenderer->transform().localScale = glm::vec3(k, 1.0f, k);
}

engine::GameObject* MakePushTipTemplate(engine::Scene& scene, engine::GameObject* parent, glm::vec4 color,
                                        std::string name) {
    engine::GameObject* root = MakeInactiveRoot(scene, parent, std::move(name));
    engine::GameObject* arrow = scene.CreateObject("Arrow", root);
    // The arrow mesh points along its own +z; half a turn makes it point away from the table centre.
    arrow->transform().localRotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    auto* renderer = arrow->AddComponent<engine::MeshRenderer>();
    renderer->mesh = engine::MeshKind::Arrow;
    renderer->size = {0.36f, 0.02f, 0.42f};
    // Just above the table, which lies at the bottom of the tiles' bodies.
    renderer->offset = {0.0f, -TileThickness / 2.0f + 0.02f, 0.0f};
    renderer->material = engine::MakeMaterial(color);
    renderer->material->unlit = true;
    return root;
}

Animator::Step MakeShakeStep(float seconds, float amplitude) {
    return [seconds, amplitude](engine::GameObject& object) {
        engine::GameObject* target = &object;
        auto start = std::make_shared<glm::vec3>(0.0f);
        return engine::Context::Current()
            .tweens()
            .Create(target, seconds,
                    [target, start, amplitude](float p, bool begin) {
                        if (begin) *start = target->transform().localPosition;
                        // A fading sine: it starts and ends exactly at the rest position.
                        const float swing = std::sin(p * kShakeTurns * glm::two_pi<float>()) * (1.0f - p);
                        target->transform().localPosition = *start + glm::vec3(amplitude * swing, 0.0f, 0.0f);
                    })
            .SetEase(engine::Ease::Linear);
    };
}
