#pragma once
#include <string>

namespace engine {
class Context;
}

namespace scenes {

inline constexpr const char* kFirstScene = "Game";

struct SceneSettings {
    std::string dataDir;
};

// Registers every scene of the game with its builder.
void RegisterScenes(engine::Context& context, const SceneSettings& settings);

}  // namespace scenes
