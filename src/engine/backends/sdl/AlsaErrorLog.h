#pragma once

namespace engine {

// libasound prints its own "ALSA lib ..." lines to stderr (a machine without a sound card gets a dozen at
// start-up). Install hands them to the game's log instead, through libasound's error handler, reached with
// dlopen so the build needs no ALSA headers or library: the lines stay in the log file and reach stderr only
// with --verbose.
class AlsaErrorLog {
public:
    // Installs the handler when SDL's audio may use ALSA (SDL_AUDIODRIVER unset or naming it, and SDL built
    // with it) and libasound is there; true when installed. Later calls do nothing more.
    static bool Install();
    // Whether SDL's audio may use ALSA with this SDL_AUDIODRIVER value (null: unset) and these SDL drivers.
    static bool MayUseAlsa(const char* requested, const char* const* drivers, int count);
};

}  // namespace engine
