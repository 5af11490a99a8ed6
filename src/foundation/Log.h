#pragma once
#include <string_view>

namespace ZembrikGames {

// The game's log lines, written to the engine log.
class Log {
public:
    static void i(std::string_view text);
    static void e(std::string_view text);
};

}  // namespace ZembrikGames
