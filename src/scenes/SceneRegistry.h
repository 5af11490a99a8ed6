#pragma once
#include <optional>
#include <string>

#include "capture/UAHelper.h"

#include "scenes/BootScenes.h"

namespace engine {
class Context;
}

namespace scenes {

// Every run starts with the boot: remote configuration, then the loading screen, then "Game".
inline constexpr const char* kFirstScene = kBootScene;

struct SceneSettings {
    std::string dataDir;
    // --capture: the "Game" scene gets the capture switchboard with these settings.
    std::optional<UAHelperSettings> capture;
    // --developer: the developer keys and menu act.
    bool developer = false;
};

// Registers every scene of the game with its builder.
void RegisterScenes(engine::Context& context, const SceneSettings& settings);

}  // namespace scenes
