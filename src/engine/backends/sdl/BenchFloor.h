#pragma once
#include <optional>

#include "engine/backends/sdl/SdlPlatform.h"

namespace engine {

// What a window costs before the game does anything: an empty window with the game's GL context and
// multisampling, its first frame after process start and its peak resident memory.
struct BenchFloor {
    double firstFrameSeconds = 0;
    long peakRssKb = 0;
};

// The empty-window mode (`--empty-window`): opens the window as the game would, clears and shows `frames`
// frames, and prints one line "empty window: first frame S s | peak rss M MB". Exit status 1 without a window.
int RunEmptyWindow(SdlPlatformOptions options, int frames);

// Starts this executable in the empty-window mode with the window size of `options` and reads its figures;
// nothing when the child cannot start or prints no figures.
std::optional<BenchFloor> MeasureBenchFloor(const SdlPlatformOptions& options);

}  // namespace engine
