#pragma once
#include <string>

#include "scenes/BootScenes.h"

namespace engine {
class Context;
}

namespace scenes {

// Every run starts with the boot: remote configuration, then the loading screen, then "Game".
inline constexpr const char* kFirstScene = kBootScene;

struct SceneSettings {
    std::string dataDir;
};

// Registers every scene of the game with its builder.
void RegisterScenes(engine::Context& context, const SceneSettings& settings);

}  // namespace scenes
