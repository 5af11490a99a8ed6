#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/Context.h"

// The web addresses the game opens (privacy policy, terms of use, its store page) and the hook that
// opens them in the system browser. The window backend sets OpenUrl; without it (headless runs, tests)
// an address is only logged. Only https:// addresses are ever handed to the hook.
struct GameLinks {
    static GameLinks& Instance() { return engine::Context::Current().Service<GameLinks>(); }

    std::string PrivacyPolicyUrl = "https://tileduel.example/privacy-policy";
    std::string TermsOfUseUrl = "https://tileduel.example/terms-of-use";
    // The store page of the game: StorePageUrl followed by "?id=" and PackageId.
    std::string StorePageUrl = "https://tileduel.example/store/details";
    std::string PackageId = "com.tileduel.game";

    // Opens an address in the system browser; true when the system took it.
    std::function<bool(const std::string&)> OpenUrl;

    // The store page address with the package identifier as its "id" query value.
    std::string StoreUrl() const;

    // Opens `url` through OpenUrl when it is a plain https address or a page the game's web site ships
    // ("privacy.html"); anything else is refused with an error line. Returns whether the address was handed over and
    // taken.
    bool Open(const std::string& url) const;

    // Whether `url` is "https://" followed by a host and printable, unspaced characters only.
    static bool IsSafeHttpsUrl(std::string_view url);
};
