/*
 * Turns random draws into a chest's content and pays it out. Draw makes the random choices,
 * FromDraw maps them to a Content without any randomness, and Grant hands the result to
 * PlayerRewards.
 */
#include "progression/ChestRewards.h"

#include "engine/Random.h"
#include "progression/PlayerRewards.h"

ChestRewards::Content ChestRewards::FromDraw(int a, int coins) {
    Content content;
    if (a < CoinDraws) {
        content.Amount = coins;
        return content;
    }
    // 12 ... 15, one booster each.
    constexpr BufferType kBuffers[] = {BufferType::Robot, BufferType::FlipTiles, BufferType::TurnOverColumn,
                                       BufferType::Hint};
    const int index = a - CoinDraws;
    content.IsCoins = false;
    // Draw 13 gives index 1, a FlipTiles booster; a draw above 15 is held at the last entry
    // instead of reading past the table.
    content.Buffer = kBuffers[index < 4 ? index : 3];
    content.Amount = 1;
    return content;
}

ChestRewards::Content ChestRewards::Draw(engine::Random& random) {
    const int a = random.Range(0, ContentDraws);
    // The coin amount is drawn only for a coin chest, as a second draw.
    const int coins = a < CoinDraws ? random.Range(MinCoins, MaxCoins + 1) : 0;
    return FromDraw(a, coins);
}

void ChestRewards::Grant(const Content& content) {
    if (content.Amount <= 0) return;
    if (content.IsCoins) {
        PlayerRewards::AddCoins(content.Amount);
    } else {
        PlayerRewards::AddBuffers(content.Buffer, content.Amount);
    }
}
