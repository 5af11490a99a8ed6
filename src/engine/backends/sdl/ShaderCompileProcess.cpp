/*
 * Runs the shader helper as a child process and reports whether it ended with status 0. Start
 * makes one attempt to spawn it, and Wait polls until the child ends or the time limit passes,
 * then keeps the answer for later calls. The flags started_ and finished_ carry the state between
 * the two, and the destructor waits too, so a started child is not left behind unreaped.
 */
#include "engine/backends/sdl/ShaderCompileProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

extern char** environ;

namespace engine {

std::string ShaderCompileProcess::OwnExecutable() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

ShaderCompileProcess::~ShaderCompileProcess() {
    // This can block for about kTimeoutMs when nobody has called Wait before.
    if (started_ && !finished_) Wait();
}

bool ShaderCompileProcess::Start(const std::string& executable) {
    if (started_) return true;
    // Set before the attempt, so a failed start is not tried again; finished_ then makes Wait
    // return false at once.
    started_ = true;
    if (executable.empty()) {
        finished_ = true;
        Log::Info("ShaderCompileProcess: the game's own executable is unknown; the shaders are compiled here");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The helper's own lines (a display library's complaints among them) are not the player's: whether it
    // worked is told by its exit status and the binaries it keeps, and this side logs what it makes of that.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // A writable, null-terminated copy, because argv takes char* and a string_view promises
    // neither.
    std::string option(kOption);
    char* const argv[] = {const_cast<char*>(executable.c_str()), option.data(), nullptr};
    const int status = posix_spawn(&pid_, executable.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and does not report through errno.
    if (status != 0) {
        pid_ = -1;
        finished_ = true;
        Log::Info("ShaderCompileProcess: cannot start " + executable + " (" + std::strerror(status) +
                  "); the shaders are compiled here");
        return false;
    }
    return true;
}

bool ShaderCompileProcess::Wait() {
    if (finished_) return succeeded_;
    if (!started_ || pid_ < 0) return false;
    // Set before the loop, so each way out, the lost and the timed-out helper included, is final
    // and the destructor does not wait again.
    finished_ = true;
    int status = 0;
    // waitpid has no time limit of its own, so it is polled with WNOHANG between 2 ms pauses;
    // `waited` adds up the pauses asked for, so 20000 ms means 10000 turns and slightly more real
    // time.
    for (int waited = 0;; waited += 2) {
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) break;
        if (done < 0 && errno != EINTR) {
            Log::Info(std::string("ShaderCompileProcess: lost the helper (") + std::strerror(errno) +
                      "); the shaders are compiled here");
            return false;
        }
        // After SIGKILL the blocking waitpid collects the child, so no zombie remains.
        if (waited >= kTimeoutMs) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            Log::Info("ShaderCompileProcess: the helper took over " + std::to_string(kTimeoutMs / 1000) +
                      " s and was ended; the shaders are compiled here");
            return false;
        }
        const timespec pause{0, 2'000'000};
        ::nanosleep(&pause, nullptr);
    }
    // The exit status has a meaning only when WIFEXITED holds, so that is tested first.
    succeeded_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!succeeded_) {
        Log::Info(WIFEXITED(status) ? "ShaderCompileProcess: the helper failed (status " +
                                          std::to_string(WEXITSTATUS(status)) + "); the shaders are compiled here"
                                    : "ShaderCompileProcess: the helper ended by signal " +
                                          std::to_string(WTERMSIG(status)) + "; the shaders are compiled here");
    }
    return succeeded_;
}

}  // namespace engine
