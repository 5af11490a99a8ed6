#include "engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

Resources::Resources() {
    // Beside the executable first (the build folder), then the installed layout: the asset folder as the
    // build's install directories place it relative to the binary (<prefix>/bin/tileduel with
    // <prefix>/share/tileduel/assets, or Debian's <prefix>/games/tileduel with
    // <prefix>/share/games/tileduel/assets), so an installed copy never depends on where it was built.
#ifndef TILEDUEL_ASSETS_FROM_BIN
#define TILEDUEL_ASSETS_FROM_BIN "../share/tileduel/assets"
#endif
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        paths_.push_back((exe.parent_path() / "assets").string());
        paths_.push_back((exe.parent_path() / TILEDUEL_ASSETS_FROM_BIN).lexically_normal().string());
    }
#if defined(TILEDUEL_SOURCE_ASSETS) && defined(TILEDUEL_BUILD_DIR)
    // The source tree only for programs that run from the build folder (tests, benchmarks).
    const std::string build = TILEDUEL_BUILD_DIR;
    if (!ec && exe.string().rfind(build + "/", 0) == 0) paths_.emplace_back(TILEDUEL_SOURCE_ASSETS);
#endif
}

std::string Resources::Find(std::string_view fileName) const {
    // Names come from the game's own code, but a resource name never leaves the assets folder.
    if (fileName.empty() || fileName.find("..") != std::string_view::npos || fileName.front() == '/') return {};
    for (const auto& dir : paths_) {
        fs::path p = fs::path(dir) / std::string(fileName);
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
    std::string file(name);
    if (fs::path(file).extension().empty()) file += ".txt";
    const std::string path = Find(file);
    if (path.empty()) {
        Log::Error("Resources: text resource '" + std::string(name) + "' not found");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Resources: cannot read '" + path + "'");
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace engine
