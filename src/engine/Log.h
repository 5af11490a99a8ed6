#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace engine {

// The engine log: information and error lines to stderr and, once a file is opened, to that file.
class Log {
public:
    enum class Level { Info, Error };

    static void Info(std::string_view text) { Write(Level::Info, text); }
    static void Error(std::string_view text) { Write(Level::Error, text); }
    static void Write(Level level, std::string_view text);

    // Lines are appended to this file from now on (the data directory's tileduel.log); false with the
    // reason in *error when it cannot be opened or is not a regular file.
    static bool OpenFile(const std::string& path, std::string* error = nullptr);
    static void CloseFile();
    // Quiet mode keeps information lines off stderr (tests, benchmarks); errors still show.
    static void SetQuiet(bool quiet);
    // Counts lines written since start, per level; tests read them to see that a fallback logged.
    static int Count(Level level);
    static const std::string& LastError();
};

}  // namespace engine
