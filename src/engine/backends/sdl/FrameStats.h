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
    };

    explicit FrameStats(std::size_t expectedFrames = 1 << 15);

    // Marks the start of a frame's CPU work.
    void BeginFrame();
    // Ends the frame begun by BeginFrame and records it; an undrawn frame (nothing changed) is only counted.
    void EndFrame(int drawCalls, bool drawn = true);
    void Record(double cpuSeconds, int drawCalls);

    std::size_t frameCount() const { return cpuMs_.size(); }
    Summary Summarize() const;
    // One line of text: frames, median and 99th percentile of CPU time and draw calls, first frame, peak RSS.
    std::string Format() const;
    void Print(std::FILE* out) const;

    // Seconds since this process started (from the kernel's start time of the process).
    static double SecondsSinceProcessStart();
    static long PeakRssKb();

private:
    std::vector<float> cpuMs_;
    std::vector<int> drawCalls_;
    double firstFrameSeconds_ = -1;
    std::size_t undrawnFrames_ = 0;
    double undrawnCpuMs_ = 0;
    std::chrono::steady_clock::time_point frameStart_{};
    bool inFrame_ = false;
};

}  // namespace engine
