/*
 * Gathers per-frame timings and draw-call counts and turns them into one line of benchmark text.
 * BeginFrame stamps a steady clock and EndFrame takes the elapsed time, which goes through Record
 * into sample vectors for a drawn frame or into a running sum for an undrawn one. Summarize
 * reduces those samples to medians, percentiles and maxima, and Format prints them, with ratios
 * against the figures given to SetFloor. Process start time and peak memory come from /proc, each
 * with a fallback.
 */
#include "engine/backends/sdl/FrameStats.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

// Taken while the program loads: the fallback when /proc cannot tell the start time.
const std::chrono::steady_clock::time_point g_loadTime = std::chrono::steady_clock::now();

// Takes the vector by value because sorting reorders it, so the caller's samples keep their
// recording order. With 4 samples and 0.5 the rank is 2, the lower of the two middle values; with
// 10 samples and 0.99 it is ceil(9.9) = 10, the largest.
template <class T>
T Percentile(std::vector<T> values, double fraction) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    // Nearest rank: the smallest value with at least `fraction` of the samples at or below it.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    // Ranks count from 1, hence the clamp's lower bound and the subtraction; a fraction of 0 gives
    // the smallest sample.
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

// The process start in seconds of CLOCK_BOOTTIME, from field 22 of /proc/self/stat; negative when unknown.
double ProcessStartBootSeconds() {
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    // The command name (field 2) is in parentheses and may hold spaces: count fields after its end.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    // Skips the parenthesis and the space after it, so the first word read is field 3, where the
    // loop starts counting.
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    for (int index = 3; index <= 22 && rest >> field; ++index) {
        if (index == 22) {
            const long ticks = sysconf(_SC_CLK_TCK);
            // The field is in clock ticks: 12345 at 100 ticks a second is 123.45 s.
            return ticks > 0 ? std::stod(field) / static_cast<double>(ticks) : -1;
        }
    }
    return -1;
}

}  // namespace

// Reserving up front keeps vector growth out of the measured frames; a longer run still records,
// at the cost of reallocations.
FrameStats::FrameStats(std::size_t expectedFrames) {
    cpuMs_.reserve(expectedFrames);
    drawCalls_.reserve(expectedFrames);
    gameMs_.reserve(expectedFrames);
    driverMs_.reserve(expectedFrames);
}

void FrameStats::BeginFrame() {
    frameStart_ = std::chrono::steady_clock::now();
    inFrame_ = true;
}

void FrameStats::EndFrame(int drawCalls, bool drawn, double gameSeconds) {
    // An end without a matching begin is ignored, so a stale start time never becomes a sample.
    if (!inFrame_) return;
    inFrame_ = false;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart_).count();
    if (drawn) {
        Record(seconds, drawCalls, gameSeconds);
        return;
    }
    ++undrawnFrames_;
    undrawnCpuMs_ += seconds * 1000.0;
}

void FrameStats::Record(double cpuSeconds, int drawCalls, double gameSeconds) {
    // The negative initial value marks "not yet set", so only the first recorded frame sets this;
    // undrawn frames before it don't count.
    if (firstFrameSeconds_ < 0) firstFrameSeconds_ = SecondsSinceProcessStart();
    cpuMs_.push_back(static_cast<float>(cpuSeconds * 1000.0));
    drawCalls_.push_back(drawCalls);
    // Frames with unknown game time add to neither vector, so these two stay equal in length but
    // may be shorter than cpuMs_.
    if (gameSeconds >= 0) {
        gameMs_.push_back(static_cast<float>(gameSeconds * 1000.0));
        // The two durations can come from different clocks, so a slightly larger game time is held
        // at 0. A 10 ms frame with 4 ms of game time leaves 6 ms.
        driverMs_.push_back(static_cast<float>(std::max(0.0, cpuSeconds - gameSeconds) * 1000.0));
    }
}

void FrameStats::SetFloor(double firstFrameSeconds, long peakRssKb) {
    floorFirstFrameSeconds_ = firstFrameSeconds;
    floorPeakRssKb_ = peakRssKb;
}

FrameStats::Summary FrameStats::Summarize() const {
    Summary s;
    s.frames = cpuMs_.size();
    s.cpuMedianMs = Percentile(cpuMs_, 0.5);
    s.cpuP99Ms = Percentile(cpuMs_, 0.99);
    s.cpuMaxMs = cpuMs_.empty() ? 0.0 : *std::max_element(cpuMs_.begin(), cpuMs_.end());
    s.drawCallsMedian = Percentile(drawCalls_, 0.5);
    s.drawCallsP99 = Percentile(drawCalls_, 0.99);
    s.drawCallsMax = drawCalls_.empty() ? 0 : *std::max_element(drawCalls_.begin(), drawCalls_.end());
    s.firstFrameSeconds = firstFrameSeconds_;
    s.peakRssKb = PeakRssKb();
    s.undrawnFrames = undrawnFrames_;
    s.undrawnCpuMeanMs = undrawnFrames_ > 0 ? undrawnCpuMs_ / static_cast<double>(undrawnFrames_) : 0.0;
    s.gameMedianMs = Percentile(gameMs_, 0.5);
    s.gameP99Ms = Percentile(gameMs_, 0.99);
    s.driverMedianMs = Percentile(driverMs_, 0.5);
    s.floorFirstFrameSeconds = floorFirstFrameSeconds_;
    s.floorPeakRssKb = floorPeakRssKb_;
    return s;
}

std::string FrameStats::Format() const {
    const Summary s = Summarize();
    char line[800];
    int n =
        std::snprintf(line, sizeof line,
                      "frames %zu | cpu ms median %.3f p99 %.3f max %.3f | game cpu ms median %.3f p99 %.3f, driver "
                      "ms median %.3f | draw calls median %d p99 %d max %d | first frame %.3f s | peak rss %.1f MB | "
                      "undrawn frames %zu, cpu ms mean %.3f",
                      s.frames, s.cpuMedianMs, s.cpuP99Ms, s.cpuMaxMs, s.gameMedianMs, s.gameP99Ms, s.driverMedianMs,
                      s.drawCallsMedian, s.drawCallsP99, s.drawCallsMax, s.firstFrameSeconds,
                      static_cast<double>(s.peakRssKb) / 1024.0, s.undrawnFrames, s.undrawnCpuMeanMs);
    // snprintf returns the length the full text would need, or a negative value on error. Clamping
    // keeps the append position inside the buffer: 900 becomes 799, leaving room for just the
    // terminator.
    n = std::clamp(n, 0, static_cast<int>(sizeof line) - 1);
    // Both figures must be positive, which also keeps the ratio below from dividing by zero.
    if (s.floorFirstFrameSeconds > 0 && s.floorPeakRssKb > 0) {
        std::snprintf(line + n, sizeof line - static_cast<size_t>(n),
                      " | empty window: first frame %.3f s, peak rss %.1f MB | first frame %.2f x the empty window, "
                      "peak rss %+.1f MB over it",
                      s.floorFirstFrameSeconds, static_cast<double>(s.floorPeakRssKb) / 1024.0,
                      s.firstFrameSeconds / s.floorFirstFrameSeconds,
                      static_cast<double>(s.peakRssKb - s.floorPeakRssKb) / 1024.0);
    } else {
        std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " | empty window: not measured");
    }
    return line;
}

void FrameStats::Print(std::FILE* out) const { std::fprintf(out, "%s\n", Format().c_str()); }

double FrameStats::SecondsSinceProcessStart() {
    const double start = ProcessStartBootSeconds();
    timespec now{};
    // The start time counts from boot, so the same clock must be read here. The fallback below
    // misses whatever passed before g_loadTime was initialised.
    if (start >= 0 && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 - start;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_loadTime).count();
}

double FrameStats::ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long FrameStats::PeakRssKb() {
    // The kernel's high-water mark of this process's memory: getrusage's would, in a process started by one
    // that forked, still hold the parent's peak from before the exec.
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);) {
        // A prefix test; atol then skips the padding and stops at the unit, so "VmHWM:   2048 kB"
        // gives 2048.
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    rusage usage{};
    // On Linux ru_maxrss is in kilobytes too, so both paths return the same unit.
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

}  // namespace engine
