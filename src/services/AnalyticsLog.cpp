#include "services/AnalyticsLog.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/AppendFile.h"
#include "engine/Log.h"

namespace {
// Past this size at open analytics.jsonl becomes analytics.jsonl.1 (one older file kept) and a new one starts.
constexpr std::uint64_t kRotateAtBytes = 4u << 20;
}  // namespace

AnalyticsLog::~AnalyticsLog() { Close(); }

void AnalyticsLog::SetPath(std::string path) {
    Close();
    path_ = std::move(path);
    failed_ = false;
}

void AnalyticsLog::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void AnalyticsLog::Write(const nlohmann::json& line) {
    if (path_.empty() || failed_) {
        ++dropped_;
        return;
    }
    if (!file_) {
        std::string error;
        file_ = engine::OpenAppendFile(path_, &error, kRotateAtBytes);
        if (!file_) {
            failed_ = true;
            ++dropped_;
            engine::Log::Error("PublisherServices: cannot open analytics file " + path_ + " (" + error +
                               "); analytics events are dropped");
            return;
        }
    }
    // Invalid UTF-8 in a value is replaced rather than thrown: an odd skin title must not crash the game.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const bool written =
        std::fputs(text.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF && std::fflush(file_) == 0;
    if (!written) {
        failed_ = true;
        ++dropped_;
        engine::Log::Error("PublisherServices: cannot write analytics file " + path_ + " (" + std::strerror(errno) +
                           "); analytics events are dropped");
        Close();
    }
}
