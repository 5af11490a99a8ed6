/*
 * Tries SDL's haptic devices in index order and wraps the first one whose rumble effect starts in
 * a callable; rejected devices are closed again, and finding none shuts the haptic subsystem down.
 */
#include "engine/backends/sdl/SdlRumble.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/Log.h"

namespace engine {

std::function<void(int milliseconds, float strength)> OpenSdlRumble() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return {};
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device) continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0) {
            const char* name = SDL_HapticName(i);
            Log::Info(std::string("SdlRumble: pulses go to ") + (name ? name : "a haptic device"));
            // Copies of the returned function share the device, which is closed when the last of
            // them is destroyed.
            std::shared_ptr<SDL_Haptic> held(device, SDL_HapticClose);
            return [held](int milliseconds, float strength) {
                SDL_HapticRumblePlay(held.get(), strength, static_cast<Uint32>(milliseconds));
            };
        }
        SDL_HapticClose(device);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return {};
}

}  // namespace engine
