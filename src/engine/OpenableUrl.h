#pragma once
#include <string_view>

namespace engine {

// Whether a backend may hand `url` to the system's or the page's browser: https:// with a host, and nothing
// a shell or a browser's command line could read as a separator.
bool IsOpenableUrl(std::string_view url);

// Whether `url` names a page the game's web site ships beside it: letters, digits and '-', then ".html"
// (no folder, scheme, query or anything else that could lead elsewhere).
bool IsSitePage(std::string_view url);

}  // namespace engine
