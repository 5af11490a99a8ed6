/*
 * Routes libasound's messages into the log by registering a callback in the library, which is
 * loaded at run time. Install asks MayUseAlsa whether SDL could pick ALSA at all, then looks up
 * two library functions and hands over AlsaLine as the error handler. From then on libasound calls
 * AlsaLine, which builds one line of text and logs it.
 */
#include "engine/backends/sdl/AlsaErrorLog.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

using ErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetErrorHandler = int (*)(ErrorHandler handler);
using ErrorText = const char* (*)(int err);

ErrorText g_errorText = nullptr;

// Called by libasound, from whichever thread met the error (SDL's audio threads too).
void AlsaLine(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    // Both buffers are fixed in size: an overlong message is cut and still ends with a null.
    char message[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(message, sizeof message, fmt ? fmt : "", args);
    va_end(args);
    char text[768];
    std::snprintf(text, sizeof text, "ALSA lib %s:%d:(%s) %s%s%s", file ? file : "?", line, function ? function : "?",
                  message, err != 0 ? ": " : "", err != 0 && g_errorText ? g_errorText(err) : "");
    Log::Info(text);
}

}  // namespace

bool AlsaErrorLog::MayUseAlsa(const char* requested, const char* const* drivers, int count) {
    if (requested && *requested) {
        // SDL tries the drivers named in a comma-separated list.
        const std::string list(requested);
        // With "pulse,alsa" the passes cover 0 to 5 and 6 to 10, then start becomes 11 and exceeds
        // the length 10. When no comma is left, the minimum turns npos into the end of the list.
        size_t start = 0;
        bool named = false;
        while (start <= list.size()) {
            const size_t end = std::min(list.find(',', start), list.size());
            if (SDL_strcasecmp(list.substr(start, end - start).c_str(), "alsa") == 0) named = true;
            start = end + 1;
        }
        if (!named) return false;
    }
    for (int i = 0; i < count; ++i) {
        if (drivers[i] && std::strcmp(drivers[i], "alsa") == 0) return true;
    }
    return false;
}

bool AlsaErrorLog::Install() {
    static bool installed = false;
    static bool tried = false;
    if (tried) return installed;
    // Set before any check, so a failed attempt is final too and later calls return false.
    tried = true;
    std::vector<const char*> drivers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) drivers.push_back(SDL_GetAudioDriver(i));
    if (!MayUseAlsa(SDL_getenv("SDL_AUDIODRIVER"), drivers.data(), static_cast<int>(drivers.size()))) return false;
    // The library SDL itself opens; kept loaded for the process, as SDL keeps it.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        Log::Info("Audio: no libasound.so.2, so no ALSA lines to route into the log");
        return false;
    }
    const auto set = reinterpret_cast<SetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    // Stored before the handler is registered, since another thread may report an error right
    // after that.
    g_errorText = reinterpret_cast<ErrorText>(dlsym(library, "snd_strerror"));
    if (!set || set(&AlsaLine) != 0) {
        Log::Error("Audio: libasound.so.2 has no usable snd_lib_error_set_handler; its lines go to stderr");
        return false;
    }
    installed = true;
    return true;
}

}  // namespace engine
