#pragma once
// Runs the tileduel executable as a player's shell would, with a deadline, for tests of the whole
// program (command line, exit status, files in the data directory).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace apptest {

struct ProcessResult {
    int exitCode = -1;  // -1 when killed by a signal or at the deadline
    bool timedOut = false;
    std::string out, err;
};

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program with args; stdout and stderr go through files in scratchDir. A run that outlives the
// deadline is killed and reported as timed out.
inline ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::string& scratchDir, std::chrono::milliseconds deadline) {
    const std::string outPath = scratchDir + "/stdout.txt", errPath = scratchDir + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Run outside CTest, the game would otherwise keep its sprite atlas in the user's own cache.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    const char* cache = getenv("XDG_CACHE_HOME");
    if (!cache || !*cache) env.push_back("XDG_CACHE_HOME=" + scratchDir + "/cache");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    ProcessResult result;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return result;
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = FileText(outPath);
    result.err = FileText(errPath);
    return result;
}

// Runs TILEDUEL_BINARY.
inline ProcessResult RunTileduel(const std::vector<std::string>& args, const std::string& scratchDir,
                                 std::chrono::milliseconds deadline = std::chrono::seconds(60)) {
    return RunProgram(TILEDUEL_BINARY, args, scratchDir, deadline);
}

}  // namespace apptest
