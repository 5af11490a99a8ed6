#pragma once
#include "foundation/BufferType.h"

// Pays coins and boosters into the persisted balance and booster stock, as gifts and chests do.
class PlayerRewards {
public:
    // Adds to the coins and publishes "Game.UpdateCurrencyCount" so every coin display and booster button
    // refreshes.
    static void AddCoins(int coins);
    // Adds to the stock of one booster type.
    static void AddBuffers(BufferType type, int count);
    static int GetBufferCount(BufferType type);
};
