/*
 * Pays a shared pot out to one of two stacks and places the piles around the table; paying empties
 * the pot, which makes NeedsRefill true again.
 */
#include "match/rules/CoinPot.h"

#include <cstddef>

namespace rules {

int CoinPot::DrawRefill(Vector2Int range, RandomSource& random) {
    if (range.y < range.x) return range.x;
    return random.Range(range.x, range.y + 1);
}

int CoinPot::PayTo(int side) {
    const int coins = Pot;
    // An invalid side leaves the pot untouched.
    if (side < 0 || side > 1 || coins == 0) return 0;
    Stacks[static_cast<std::size_t>(side)] += coins;
    Pot = 0;
    return coins;
}

CoinPilePlaces CoinPot::PilePlaces(Vector2Int tileCount, bool revert, float tileSizeX, float tileSizeY) {
    const float s = revert ? -1.0f : 1.0f;
    // For 4 by 3 tiles of 0.6 by 0.8, w is 2.05 and d 1.95; revert flips only x.
    const float w = tileSizeX * static_cast<float>(tileCount.x) * 0.5f + 0.85f;
    const float d = tileSizeY * static_cast<float>(tileCount.y) * 0.5f + 0.75f;
    CoinPilePlaces places;
    places.PotX = -s * w;
    places.MeX = s * w;
    places.MeZ = -d;
    places.OpponentX = -s * w;
    places.OpponentZ = d;
    places.MeLabelZ = -(tileSizeY * static_cast<float>(tileCount.y) + 2.0f);
    places.OpponentLabelZ = tileSizeY * static_cast<float>(tileCount.y) + 2.0f;
    return places;
}

}  // namespace rules
