#pragma once
#include <cstdio>
#include <string>

#include <nlohmann/json_fwd.hpp>

// The local analytics sink: one JSON object per line, appended to a file. A file that can't be
// opened or written logs one error and its events are dropped; analytics never stops the game.
class AnalyticsLog {
public:
    AnalyticsLog() = default;
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // Lines go to path from now on (opened on the first line); an empty path drops them quietly.
    void SetPath(std::string path);
    void Write(const nlohmann::json& line);
    int droppedCount() const { return dropped_; }
    const std::string& path() const { return path_; }

private:
    void Close();

    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    int dropped_ = 0;
};
