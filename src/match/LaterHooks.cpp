/*
 * Logs a message the first time a hook is passed to an object and returns silently on later calls
 * for it.
 */
#include "match/LaterHooks.h"

#include <iterator>
#include <string>

#include "foundation/Log.h"

void LaterHooks::Later(Hook hook) {
    // In the order of Hook.
    static constexpr const char* kNames[] = {
        "skin selection (the tile skins)",
        "daily rewards check (the daily rewards)",
        "key placement and flight (keys and chests)",
        "store offers (purchases)",
    };
    // kNames is indexed by the hook's value, so the build stops when the two differ in length.
    static_assert(std::size(kNames) == static_cast<size_t>(Hook::Count));
    const auto index = static_cast<size_t>(hook);
    if (logged_[index]) return;
    logged_[index] = true;
    ZembrikGames::Log::i(std::string("GameController: ") + kNames[index] + " comes with its own subsystem later; skipped");
}
