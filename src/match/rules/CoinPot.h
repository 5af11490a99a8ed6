#pragma once
#include <array>

#include "match/rules/RandomSource.h"
#include "match/rules/Vector2Int.h"

// The coin mode on plain values: the pot beside the table, refilled at the start of a turn when empty,
// and paid whole to the stack of the side that pushes; the human's stack is the level's reward.
namespace rules {

// World places (x to the right, z toward the computer side) of the three piles of a coin level.
struct CoinPilePlaces {
    float PotX = 0.0f, PotZ = 0.0f;
    float MeX = 0.0f, MeZ = 0.0f;
    float OpponentX = 0.0f, OpponentZ = 0.0f;
    // The depth of the two stacks' number labels, in front of and behind the table.
    float MeLabelZ = 0.0f, OpponentLabelZ = 0.0f;
};

struct CoinPot {
    // Value of one coin.
    static constexpr int DefaultCoinRate = 5;
    // A coin level's table when the scene sets no size.
    static constexpr Vector2Int DefaultTileCount{4, 3};
    // Coins per refill, both ends included, as the table scene sets them.
    static constexpr Vector2Int DefaultRefillRange{3, 6};

    // Coins in the pot and on the two stacks (human first).
    int Pot = 0;
    std::array<int, 2> Stacks{0, 0};

    bool NeedsRefill() const { return Pot == 0; }
    // A uniform number of coins from range.x to range.y, both included (an empty range gives range.x).
    static int DrawRefill(Vector2Int range, RandomSource& random);
    // One generated coin lands in the pot.
    void AddToPot(int coins = 1) { Pot += coins; }
    // The whole pot goes to the side that pushed; the number of coins it held.
    int PayTo(int side);
    static int CountToCoins(int count, int coinRate = DefaultCoinRate) { return count * coinRate; }
    // The human's stack in coins: a won coin level's reward.
    int Reward(int coinRate = DefaultCoinRate) const { return CountToCoins(Stacks[0], coinRate); }

    // The piles beside a table of tileCount (columns, rows); mirrored left to right with revert.
    static CoinPilePlaces PilePlaces(Vector2Int tileCount, bool revert, float tileSizeX = 0.6f, float tileSizeY = 0.8f);
};

}  // namespace rules
