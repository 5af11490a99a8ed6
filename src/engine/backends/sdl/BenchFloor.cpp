/*
 * Measures the start-up time and memory of a bare window in a process of its own.
 * MeasureBenchFloor spawns this same executable with the empty-window arguments and its standard
 * output on a pipe, and parses the line that RunEmptyWindow prints. The wording of that line and
 * kFigures must therefore change together.
 */
#include "engine/backends/sdl/BenchFloor.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Log.h"

extern char** environ;

namespace engine {
namespace {

// sscanf matches this from the start of the child's output, so other text printed ahead of it
// makes the parse fail.
constexpr char kFigures[] = "empty window: first frame %lf s | peak rss %lf MB";

}  // namespace

int RunEmptyWindow(SdlPlatformOptions options, int frames) {
    options.emptyWindow = true;
    options.bench = true;
    Log::SetQuiet(true);
    std::string error;
    std::unique_ptr<SdlPlatform> window = SdlPlatform::Create(options, &error);
    if (!window) {
        std::fprintf(stderr, "tileduel: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    Input input;
    for (int i = 0; i < frames && window->PollEvents(input); ++i) window->RenderEmpty();
    const FrameStats::Summary s = window->stats().Summarize();
    std::printf("empty window: first frame %.3f s | peak rss %.1f MB\n", s.firstFrameSeconds,
                static_cast<double>(s.peakRssKb) / 1024.0);
    return s.frames > 0 ? 0 : 1;
}

std::optional<BenchFloor> MeasureBenchFloor(const SdlPlatformOptions& options) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const std::string size = std::to_string(options.width) + "x" + std::to_string(options.height);
    std::vector<std::string> args{"tileduel", "--empty-window", "--window", size, "--frames", "30"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string out;
    if (spawned == 0) {
        char buffer[256];
        // read reports the end once no process holds the write end, hence the parent closes its
        // own copy first. Draining the pipe before waitpid keeps the child from blocking on a full
        // one.
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::close(fds[0]);
    BenchFloor floor;
    double rssMb = 0;
    if (spawned != 0 || std::sscanf(out.c_str(), kFigures, &floor.firstFrameSeconds, &rssMb) != 2) {
        Log::Error("FrameStats: the empty window for the floor figures did not run (" + out + ")");
        return std::nullopt;
    }
    // The figure was printed with one decimal, so it is coarse: 50000 KB is printed as 48.8 MB and
    // comes back as 49971 KB.
    floor.peakRssKb = static_cast<long>(rssMb * 1024.0);
    return floor;
}

}  // namespace engine
