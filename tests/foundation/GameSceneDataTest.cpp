/*
 * Pins down the starting values of the per-context scene data and the configuration switches, and
 * which scene fields Reset clears. Both objects come from Instance(), so each test creates a
 * context first.
 */
#include "foundation/GameSceneData.h"

#include <gtest/gtest.h>

#include "engine/Context.h"
#include "foundation/GameConfig.h"

namespace {

TEST(GameSceneDataTest, StartsEmptyWithNoRunLevelAndEveryContextStartsAfresh) {
    // The first pass leaves 4 and SortColors behind; the second fails if that state outlives its
    // context.
    for (int pass = 0; pass < 2; ++pass) {
        engine::Context ctx;
        GameSceneData& data = GameSceneData::Instance();
        EXPECT_EQ(data.LevelIndexOnRun, -1);
        EXPECT_EQ(data.CurrentLevelType, LevelType::Default);
        EXPECT_EQ(data.CurrentLevelIndex, 0);
        EXPECT_EQ(data.ForceTileCount, glm::ivec2(0, 0));
        EXPECT_TRUE(data.SortColorsEntrance.empty());
        EXPECT_FALSE(data.RetryLevel);
        data.LevelIndexOnRun = 4;
        data.CurrentLevelType = LevelType::SortColors;
        EXPECT_EQ(&GameSceneData::Instance(), &data);
    }
}

TEST(GameSceneDataTest, ResetClearsTheLevelResultsAndKeepsWhatOutlivesALevel) {
    engine::Context ctx;
    GameSceneData& data = GameSceneData::Instance();
    // The fields are filled before Reset so that a cleared one can be told from a kept one.
    data.CurrentLevelIndex = 7;
    data.CurrentLevelType = LevelType::SortColors;
    data.TournamentMode = true;
    data.TournamentModeStatus = 2;
    data.CurrentChallengeProgressIndex = 3;
    data.OriginRank = 900;
    data.NewRank = 850;
    data.Mark = 12;
    data.RetryLevel = true;
    data.ForceTileCount = {7, 4};
    data.SortColorsEntrance = "Popup";
    data.LevelIndexOnRun = 5;
    data.KeyCount = 2;
    data.LevelRewardCoins = 120;

    data.Reset();

    EXPECT_EQ(data.CurrentLevelIndex, 0);
    EXPECT_FALSE(data.TournamentMode);
    EXPECT_EQ(data.OriginRank, 0);
    EXPECT_EQ(data.NewRank, 0);
    EXPECT_EQ(data.Mark, 0);
    EXPECT_EQ(data.LevelRewardCoins, 0);

    // Reset is selective: replacing the whole object with a new one would pass the checks above
    // but lose these values. CurrentLevelIndex goes back to 0, for example, while LevelIndexOnRun
    // stays 5.
    EXPECT_EQ(data.CurrentLevelType, LevelType::SortColors);
    EXPECT_EQ(data.TournamentModeStatus, 2);
    EXPECT_EQ(data.CurrentChallengeProgressIndex, 3);
    EXPECT_TRUE(data.RetryLevel);
    EXPECT_EQ(data.ForceTileCount, glm::ivec2(7, 4));
    EXPECT_EQ(data.SortColorsEntrance, "Popup");
    EXPECT_EQ(data.LevelIndexOnRun, 5);
    EXPECT_EQ(data.KeyCount, 2);
}

TEST(GameConfigTest, SwitchesStartAtTheirInitialValues) {
    engine::Context ctx;
    const GameConfig& config = GameConfig::Instance();
    EXPECT_FALSE(config.CrushAfterFinishAColumn);
    EXPECT_FALSE(config.ShowTopTile);
    EXPECT_FALSE(config.JustPush);
    EXPECT_EQ(config.SortColorsModeUnlockLevel, 6);
    EXPECT_EQ(config.CoinModeUnlockLevel, 9999);
    EXPECT_FALSE(config.EnableLimitedMoves);
}

}  // namespace
