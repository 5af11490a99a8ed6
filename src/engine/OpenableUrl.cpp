#include "engine/OpenableUrl.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool IsOpenableUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.size() <= kScheme.size()) return false;
    for (size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    }
    if (url[kScheme.size()] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Unsigned, so that UTF-8 bytes above 0x7F don't turn negative and fail the 0x20 test.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '`' || c == '\\';
    });
}

}  // namespace engine
