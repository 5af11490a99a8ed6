#pragma once

namespace engine {
class Context;
}

namespace scenes {

// The scene every run starts in: it waits for remote configuration.
inline constexpr const char* kBootScene = "Boot";
// Registers the two start-up scenes: kBootScene, and the loading screen that starts the services and
// opens "Game" (WaitForRemoteConfigReady::MainSceneName).
void RegisterBootScenes(engine::Context& context);

}  // namespace scenes
