#pragma once
#include <glm/vec3.hpp>

namespace engine {
class ArtCatalog;
class Scene;
}  // namespace engine

namespace scenes {

// Where the table scene puts things, in world units (x right, z toward the computer side, y up).
struct GameSceneLayout {
    // The camera sits on the human side, above the table, looking down at the centre.
    static constexpr glm::vec3 CameraPosition{0.0f, 13.0f, -6.5f};
    // Vertical fields of view that frame the smallest (2 x 2) and the largest (8 x 5) table on a portrait
    // screen; the largest regular table, 7 x 4, frames at 44 degrees.
    static constexpr float SmallTableFieldOfView = 34.0f;
    static constexpr float CameraFieldOfView = 46.0f;
    // Distance from the table centre to each side's front row: the loose tile fits between them.
    static constexpr float FrontRowDistance = 1.3f;
};

// The art table of the process, read from assets/tile_art.json once (the built-in table when that fails).
const engine::ArtCatalog& GameArt();

// Builds the table scene "Game": camera, light, desk, both sides facing each other across the centre,
// the match controller with its side controllers, the tile art catalog and the interface canvas with
// every panel, label and button the controller shows or hides.
void BuildGameScene(engine::Scene& scene);

}  // namespace scenes
