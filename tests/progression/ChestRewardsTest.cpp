/*
 * Tests what a chest holds and what it pays. The first test pins the table from draw number to
 * content; the second opens thousands of chests with a seeded source, grants each one and compares
 * the player's stored totals with its own tally.
 */
#include "progression/ChestRewards.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "foundation/GameDataManager.h"
#include "progression/PlayerRewards.h"

namespace {

using ZembrikGames::GameDataManager;

TEST(ChestRewards, TheContentTable) {
    struct Row {
        int a;
        bool coins;
        BufferType buffer;
        int amount;
    };
    // Draws 0 to 11 give coins, checked at both ends, and 12 to 15 give one booster each. The 57
    // passed as the coin amount must not leak into the booster rows. The booster named in a coin
    // row is a filler and is not compared.
    const Row rows[] = {
        {0, true, BufferType::Hint, 57},
        {11, true, BufferType::Hint, 57},
        {12, false, BufferType::Robot, 1},
        {13, false, BufferType::FlipTiles, 1},
        {14, false, BufferType::TurnOverColumn, 1},
        {15, false, BufferType::Hint, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a);
        const ChestRewards::Content content = ChestRewards::FromDraw(row.a, 57);
        EXPECT_EQ(content.IsCoins, row.coins);
        EXPECT_EQ(content.Amount, row.amount);
        if (!row.coins) {
            EXPECT_EQ(content.Buffer, row.buffer);
        }
    }
}

TEST(ChestRewards, DrawsStayInTheTableAndPayWhatTheyShow) {
    engine::Log::SetQuiet(true);
    engine::Context ctx;
    engine::Random random;
    random.Seed(9);
    GameDataManager& data = GameDataManager::Instance();
    // Indexed by the booster's enum value, so a type with a value of 5 or more would need a larger
    // array.
    std::array<int, 5> boosters{};
    int coinChests = 0;
    int coins = 0;
    for (int i = 0; i < 4000; ++i) {
        const ChestRewards::Content content = ChestRewards::Draw(random);
        ChestRewards::Grant(content);
        if (content.IsCoins) {
            ASSERT_GE(content.Amount, 20);
            ASSERT_LE(content.Amount, 99);
            ++coinChests;
            coins += content.Amount;
        } else {
            ASSERT_EQ(content.Amount, 1);
            ++boosters[static_cast<size_t>(content.Buffer)];
        }
    }
    // 250 is the balance before the first chest is granted.
    EXPECT_EQ(data.GetIntValue(GameDataManager::DataKey::Currency), 250 + coins);
    for (BufferType type : kBufferTypes) {
        EXPECT_EQ(PlayerRewards::GetBufferCount(type), boosters[static_cast<size_t>(type)]) << BufferTypeName(type);
    }
    EXPECT_EQ(boosters[static_cast<size_t>(BufferType::ReplaceTheTile)], 0);
    // Three in four chests hold coins; a loose bound that only a wrong table fails.
    EXPECT_NEAR(coinChests / 4000.0, 0.75, 0.04);
}

}  // namespace
