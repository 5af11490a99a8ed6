#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// The game's one-time products; every one of them removes adverts.
struct IAPItems {
    static constexpr const char* NoAds = "bt_no_ads_pack_discount";
    static constexpr const char* PackageA = "bt_no_ads_coins_pack_discount";
    static constexpr const char* PackageB = "bt_no_ads_coins_boosters_pack_discount";

    // What the game pays out when a purchase it started succeeds.
    struct Contents {
        int32_t coins = 0;
        int32_t turnOverColumnBoosters = 0;
        int32_t flipTilesBoosters = 0;
    };

    static constexpr std::array<const char*, 3> All = {NoAds, PackageA, PackageB};

    // The contents of a product; false for an id that is not one of ours.
    static bool ContentsOf(std::string_view productId, Contents* out) {
        if (productId == NoAds) {
            *out = Contents{};
        } else if (productId == PackageA) {
            *out = Contents{2500, 0, 0};
        } else if (productId == PackageB) {
            *out = Contents{2500, 5, 5};
        } else {
            return false;
        }
        return true;
    }
};
