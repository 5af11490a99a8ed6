#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace engine {

// The helper process that compiles the renderer's shader programs for the game, so the game's own process
// never sets up the driver's GLSL compiler (about 7 MB it would keep for the whole run, more while the
// driver's own shader cache is empty): the game's own executable, started with the one fixed argument
// kOption, makes a hidden window with the same driver, compiles the three programs and keeps their binaries
// in the user's cache directory (SdlPlatform::CompileShadersForAnother), then the game loads them.
class ShaderCompileProcess {
public:
    static constexpr std::string_view kOption = "--compile-shaders";
    // How long the game waits for the helper before ending it and compiling itself.
    static constexpr int kTimeoutMs = 20000;

    // The game's own executable, resolved; empty when it cannot be told.
    static std::string OwnExecutable();

    ShaderCompileProcess() = default;
    ~ShaderCompileProcess();
    ShaderCompileProcess(const ShaderCompileProcess&) = delete;
    ShaderCompileProcess& operator=(const ShaderCompileProcess&) = delete;

    // Starts `executable` with kOption, its output to /dev/null, the environment as it is; false (an info
    // line) when it cannot be started. Does nothing once started.
    bool Start(const std::string& executable);
    bool started() const { return started_; }
    // Waits for the helper: true when it ended by itself with status 0. Else one info line (it could not
    // start, failed, or took past kTimeoutMs and was ended) and false.
    bool Wait();

private:
    pid_t pid_ = -1;
    bool started_ = false, finished_ = false, succeeded_ = false;
};

}  // namespace engine
