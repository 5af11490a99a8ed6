#pragma once
#include <functional>

namespace engine {

// The first haptic device SDL finds that can rumble (a game controller or joystick with force feedback; most
// desktops have none): a pulse of the given milliseconds at the given strength (0 to 1). Empty when there is
// no such device.
std::function<void(int milliseconds, float strength)> OpenSdlRumble();

}  // namespace engine
