/*
 * Sends each log line to stderr and to an optional file, with the counters, the quiet flag and the
 * open file kept in one LogState that the static methods share.
 */
#include "engine/Log.h"

#include <chrono>
#include <ctime>
#include <mutex>

#include "engine/AppendFile.h"

namespace engine {
namespace {
// Past this size at open the log becomes tileduel.log.1 (one older file kept) and a new one starts.
constexpr std::uint64_t kRotateAtBytes = 4u << 20;
struct LogState {
    std::FILE* file = nullptr;
    bool quiet = false;
    int infoCount = 0;
    int errorCount = 0;
    std::string lastError;
    std::mutex mutex;
};
// Built on the first call, so a line logged during static initialisation already finds its state.
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(Level level, std::string_view text) {
    LogState& s = State();
    // Lines come from other threads too (libasound's, through SDL's audio thread).
    const std::lock_guard<std::mutex> lock(s.mutex);
    const char* tag = level == Level::Error ? "E" : "I";
    if (level == Level::Error) {
        ++s.errorCount;
        s.lastError.assign(text);
    } else {
        ++s.infoCount;
    }
    // Quiet affects stderr alone: information lines are still counted and still reach the file.
    if (level == Level::Error || !s.quiet) {
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
    if (s.file) {
        const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        // gmtime_r fills this local tm instead of a buffer shared by the process; UTC is what the
        // stamp's Z promises.
        std::tm tm{};
        gmtime_r(&now, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
        std::fprintf(s.file, "%s [%s] %.*s\n", stamp, tag, static_cast<int>(text.size()), text.data());
        // Flushed per line, so a crash does not lose lines left in the stdio buffer.
        std::fflush(s.file);
    }
}

bool Log::OpenFile(const std::string& path, std::string* error) {
    // The old file goes first, so a failed open leaves no log file and lines go to stderr alone.
    CloseFile();
    State().file = OpenAppendFile(path, error, kRotateAtBytes);
    return State().file != nullptr;
}

void Log::CloseFile() {
    if (State().file) {
        std::fclose(State().file);
        State().file = nullptr;
    }
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }
int Log::Count(Level level) { return level == Level::Error ? State().errorCount : State().infoCount; }
const std::string& Log::LastError() { return State().lastError; }

}  // namespace engine
