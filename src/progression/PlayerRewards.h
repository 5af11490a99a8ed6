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
    // Pays a won level's reward (the panel's amount, multiplied or not) and clears what the level owed.
    static void PayLevelCoins(int coins);
    // Pays what a won level still owed when the game closed before its panel paid it; returns the
    // coins paid (0 when nothing was owed).
    static int PayUnpaidLevelCoins();
};
