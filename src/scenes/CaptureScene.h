#pragma once

namespace engine {
class Scene;
}
struct UAHelperSettings;

namespace scenes {

// Adds the capture switchboard to a built "Game" scene, wired to its controller, sides, tile catalog and
// templates, and forces its settings once before anything of the scene wakes.
void AddCaptureHelper(engine::Scene& scene, const UAHelperSettings& settings);

}  // namespace scenes
