/*
 * Passes both severities unchanged to the engine log.
 */
#include "foundation/Log.h"

#include "engine/Log.h"

namespace ZembrikGames {

void Log::i(std::string_view text) { engine::Log::Info(text); }
void Log::e(std::string_view text) { engine::Log::Error(text); }

}  // namespace ZembrikGames
