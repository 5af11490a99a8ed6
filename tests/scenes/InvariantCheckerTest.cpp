#include "scenes/InvariantChecker.h"

#include <gtest/gtest.h>

#include <string>

#include "GameSceneFixture.h"
#include "engine/PreferencesStore.h"

namespace {

using Key = ZembrikGames::GameDataManager::DataKey;

class InvariantCheckerTest : public gametest::GameSceneTest {
protected:
    // Matches a part of the text, so the rest of a report's wording can change without breaking a
    // test.
    bool Reported(const std::string& part) const {
        for (const std::string& report : checker.Reports()) {
            if (report.find(part) != std::string::npos) return true;
        }
        return false;
    }
    scenes::InvariantChecker checker;
};

TEST_F(InvariantCheckerTest, ASoundTableBreaksNothing) {
    GameController& game = StartScripted(3, {});
    checker.OnSceneLoaded();
    checker.CheckTable(game);
    EXPECT_EQ(checker.Checks(), 1);
    EXPECT_EQ(checker.Breaks(), 0) << (checker.Reports().empty() ? "" : checker.Reports()[0]);
}

// Each fault the checker exists for, planted on a sound table, is reported by name.
TEST_F(InvariantCheckerTest, TilesInTwoPlacesMissingTilesAndNegativeCoinsAreReported) {
    GameController& game = StartScripted(3, {});
    checker.OnSceneLoaded();
    Tile* kept = Human()->CurrentTiles[0][1];
    Human()->CurrentTiles[0][1] = Computer()->CurrentTiles[1][0];
    checker.CheckTable(game);
    EXPECT_TRUE(Reported("a tile is in two places"));
    Human()->CurrentTiles[0][1] = kept;

    Computer()->CurrentTiles[0].pop_back();
    checker.CheckTable(game);
    EXPECT_TRUE(Reported("computer side column 0 holds 1 tiles, not 2"));
    EXPECT_TRUE(Reported("8 tiles on the table, not 9"));

    // Planted in the store itself: the game never writes outside a key's range.
    engine::Context::Current().prefs().SetInt(Key::Currency, -5);
    engine::Context::Current().prefs().SetInt(
        ZembrikGames::GameDataManager::ItemKey(Key::BufferCountPre, BufferType::Robot), -1);
    checker.CheckTable(game);
    EXPECT_TRUE(Reported("GameDataManager.Currency is -5"));
    EXPECT_TRUE(Reported("GameDataManager.BufferCountPre-Robot is -1"));
}

// The next level moves by a win (at once) or a skip (on the next load), and by nothing else.
TEST_F(InvariantCheckerTest, TheNextLevelMovesOnlyByAWinOrASkip) {
    StartScripted(3, {});
    checker.OnSceneLoaded();
    // The win is judged inside OnLevelEnd, so the next level has to be stored before that call.
    Data().SetIntValue(Key::NextLevel, 4);
    checker.OnLevelEnd("Win", false);
    checker.OnSceneLoaded();
    EXPECT_EQ(checker.Breaks(), 0);

    checker.OnLevelEnd("Fail", true);
    Data().SetIntValue(Key::NextLevel, 4);  // the level in the record is still 3: a skip books 4
    checker.OnSceneLoaded();
    EXPECT_EQ(checker.Breaks(), 0);

    checker.OnLevelEnd("Fail", false);
    // After a failure without a skip the stored level should still be 4, so 9 is an unexplained
    // jump.
    Data().SetIntValue(Key::NextLevel, 9);
    checker.OnSceneLoaded();
    EXPECT_TRUE(Reported("moved from 4 to 9 without a win or a skip"));

    checker.OnLevelEnd("Win", false);
    EXPECT_TRUE(Reported("a won level 3 left the next level at 9"));
}

}  // namespace
