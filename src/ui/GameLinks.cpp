#include "ui/GameLinks.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/OpenableUrl.h"

namespace {

constexpr std::string_view kHttps = "https://";

bool IsPackageChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

// The address as a log line may hold it: control characters become '?'.
std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return out;
}

}  // namespace

std::string GameLinks::StoreUrl() const {
    // A package identifier is dots, letters, digits and underscores; anything else could change the
    // address (a '&' or '#' would end the query), so such an identifier is left out.
    if (PackageId.empty() || !std::all_of(PackageId.begin(), PackageId.end(), IsPackageChar)) {
        engine::Log::Error("GameLinks: package identifier \"" + Printable(PackageId) +
                           "\" is not a valid identifier; store page without it");
        return StorePageUrl;
    }
    return StorePageUrl + "?id=" + PackageId;
}

bool GameLinks::IsSafeHttpsUrl(std::string_view url) {
    if (url.size() <= kHttps.size() || url.substr(0, kHttps.size()) != kHttps) return false;
    const std::string_view rest = url.substr(kHttps.size());
    if (rest.front() == '/' || rest.front() == '.' || rest.front() == '@') return false;
    // Printable ASCII without spaces, quotes or backslashes: nothing a browser or shell could read as
    // a second argument or another scheme.
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u < 0x7f && c != '"' && c != '\'' && c != '\\' && c != '`' && c != '<' && c != '>';
    });
}

bool GameLinks::Open(const std::string& url) const {
    if (!IsSafeHttpsUrl(url) && !engine::IsSitePage(url)) {
        engine::Log::Error("GameLinks: refused to open \"" + Printable(url) +
                           "\": only plain https:// addresses and the site's own pages are opened");
        return false;
    }
    if (!OpenUrl) {
        engine::Log::Info("GameLinks: no browser here; would open " + url);
        return false;
    }
    const bool opened = OpenUrl(url);
    if (opened) {
        engine::Log::Info("GameLinks: opened " + url);
    } else {
        engine::Log::Error("GameLinks: the system could not open " + url);
    }
    return opened;
}
