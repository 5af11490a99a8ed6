#pragma once
#include "foundation/BufferType.h"

namespace engine {
class Random;
}

// What an opened chest holds: mostly coins, sometimes one booster (never a tile replacement).
class ChestRewards {
public:
    // Draws of the content table: a uniform integer in [0, ContentDraws).
    static constexpr int ContentDraws = 16;
    // Draws 0 ... CoinDraws − 1 give coins.
    static constexpr int CoinDraws = 12;
    static constexpr int MinCoins = 20;
    static constexpr int MaxCoins = 99;

    struct Content {
        bool IsCoins = true;
        BufferType Buffer = BufferType::Hint;
        // Coins, or the number of boosters (always 1).
        int Amount = 0;
    };

    // The content for a draw a in [0, 16) and a coin amount (used only when a gives coins).
    static Content FromDraw(int a, int coins);
    // Draws a content from the engine generator.
    static Content Draw(engine::Random& random);
    // Pays a content into the coins or the booster stock.
    static void Grant(const Content& content);
};
