#pragma once
#include <string_view>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

// The loading screen: brings up billing, the publisher's core services, the ads gateway with its
// banner and the general analytics once per process, spins the loading icon, and opens the table.
class Main : public engine::Component {
public:
    static constexpr std::string_view GameSceneName = "Game";
    // Degrees per second; negative turns clockwise.
    static constexpr float LoadingSpeed = -180.0f;

    // The spinning icon.
    engine::GameObject* Loading = nullptr;
    // Degrees about z.
    float LoadingRotationZ = 0.0f;

    // Loads the table scene.
    void EnterGame();
    // Turns the icon on by this frame's share of half a turn per second, clockwise.
    void RotateLoading();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // The services come up once per process, however often this screen is shown.
    static bool StartServicesOnce();
};
