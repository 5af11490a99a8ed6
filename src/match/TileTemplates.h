#pragma once
#include <string>

#include <glm/vec4.hpp>

#include "match/Animator.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

// The prepared, inactive objects from which each side creates its tiles and push tips.

// Body thickness of a tile; a tile's origin is the middle of its body, so it turns over in place.
inline constexpr float TileThickness = 0.2f;

// A tile template: the Tile component, a top and a bottom body part, the picture on the top face, the
// hidden corner decorations around it ("Corners"), a box collider on the layer "Tile" and an Animator with the clip
// "Shake". Placed under parent (the scene's top level when null) and left inactive.
engine::GameObject* MakeTileTemplate(engine::Scene& scene, engine::GameObject* parent = nullptr,
                                     std::string name = "TileTemplate");
// The scale of the picture on a regular table's tile; a puzzle piece fills more of its tile.
inline constexpr float TilePictureScale = 0.5f;
// Shows or hides the tile template's corner decorations (its child "Corners", hidden unless shown here).
void SetTileCorners(engine::GameObject& tileTemplate, bool shown);
// Scales the picture on the tile template's face, TilePictureScale being the regular table's picture.
void SetTilePictureScale(engine::GameObject& tileTemplate, float scale);
// A push-tip template: a flat arrow lying on the table, pointing into its column (local -z); inactive.
engine::GameObject* MakePushTipTemplate(engine::Scene& scene, engine::GameObject* parent = nullptr,
                                        glm::vec4 color = {1.0f, 0.85f, 0.25f, 1.0f},
                                        std::string name = "PushTipTemplate");
// A quick side-to-side wiggle (the clip "Shake") that ends where it began.
Animator::Step MakeShakeStep(float seconds = 0.4f, float amplitude = 0.06f);
