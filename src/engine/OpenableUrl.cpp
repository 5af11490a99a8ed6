/*
 * Decides by plain character checks, without parsing or network access, whether a link has one of
 * the two accepted forms.
 */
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
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '"' || c == '\'' || c == '`' || c == '\\';
    });
}

bool IsSitePage(std::string_view url) {
    constexpr std::string_view kHtml = ".html";
    // A bare ".html" fails here; all_of below would accept its empty name.
    if (url.size() <= kHtml.size() || url.substr(url.size() - kHtml.size()) != kHtml) return false;
    const std::string_view name = url.substr(0, url.size() - kHtml.size());
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

}  // namespace engine
