#pragma once
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

// Frame figures for --bench: CPU time of each frame (update and render submission, without waiting for the
// display), draw calls, the time from process start to the first frame and the peak resident memory.
class FrameStats {
public:
    struct Summary {
        std::size_t frames = 0;
        double cpuMedianMs = 0, cpuP99Ms = 0, cpuMaxMs = 0;
        int drawCallsMedian = 0, drawCallsP99 = 0, drawCallsMax = 0;
        double firstFrameSeconds = -1;  // -1 until a frame was recorded
        long peakRssKb = 0;
        std::size_t undrawnFrames = 0;
        double undrawnCpuMeanMs = 0;
        // The game's own CPU time of a drawn frame (its update and the renderer's gathering, the main thread's
        // CPU clock), and the rest of the frame: the driver's submission, the raster threads, the swap.
        double gameMedianMs = 0, gameP99Ms = 0, driverMedianMs = 0;
        // The empty window measured in the same run (-1, 0: not measured).
        double floorFirstFrameSeconds = -1;
        long floorPeakRssKb = 0;
    };

    explicit FrameStats(std::size_t expectedFrames = 1 << 15);

    // Marks the start of a frame's CPU work.
    void BeginFrame();
    // Ends the frame begun by BeginFrame and records it; an undrawn frame (nothing changed) is only counted.
    // `gameSeconds`: the part of the frame that was the game's own CPU work (negative: not known).
    void EndFrame(int drawCalls, bool drawn = true, double gameSeconds = -1);
    void Record(double cpuSeconds, int drawCalls, double gameSeconds = -1);
    // The empty window's figures, printed beside the game's with the ratios.
    void SetFloor(double firstFrameSeconds, long peakRssKb);

    std::size_t frameCount() const { return cpuMs_.size(); }
    Summary Summarize() const;
    // One line of text: frames, median and 99th percentile of CPU time and draw calls, first frame, peak RSS.
    std::string Format() const;
    void Print(std::FILE* out) const;

    // Seconds since this process started (from the kernel's start time of the process).
    static double SecondsSinceProcessStart();
    static long PeakRssKb();
    // The calling thread's CPU time in seconds.
    static double ThreadCpuSeconds();

private:
    std::vector<float> cpuMs_;
    std::vector<int> drawCalls_;
    std::vector<float> gameMs_, driverMs_;
    double floorFirstFrameSeconds_ = -1;
    long floorPeakRssKb_ = 0;
    double firstFrameSeconds_ = -1;
    std::size_t undrawnFrames_ = 0;
    double undrawnCpuMs_ = 0;
    std::chrono::steady_clock::time_point frameStart_{};
    bool inFrame_ = false;
};

}  // namespace engine
