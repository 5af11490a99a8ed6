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
    // Owes a won level's reward until its panel pays it: a game closed before then pays it at the next start.
    static void OweLevelCoins(int coins);
    // Pays a won level's reward (the panel's amount, multiplied or not) and clears what the level owed.
    // Without `announce` the caller publishes "Game.UpdateCurrencyCount" itself (when its coin rain lands).
    static void PayLevelCoins(int coins, bool announce = true);
    // Pays what a won level still owed when the game closed before its panel paid it; returns the
    // coins paid (0 when nothing was owed).
    static int PayUnpaidLevelCoins();
};
