#include <gtest/gtest.h>

#include "GameWindowFixture.h"

namespace apptest {
namespace {

// The keyboard as a phone's buttons, through real SDL key events: Escape is the back button, Space or
// Enter starts the level from its start screen.
class KeyboardTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindow(QuickWindow()); }
};

TEST_F(KeyboardTest, SpaceOrEnterStartsTheLevelFromItsStartScreen) {
    struct Row {
        int level;
        SDL_Keycode key;
    };
    for (const Row row : {Row{1, SDLK_SPACE}, Row{2, SDLK_RETURN}, Row{2, SDLK_KP_ENTER}}) {
        SCOPED_TRACE(row.level);
        ASSERT_NO_FATAL_FAILURE(Start(row.level));
        ASSERT_FALSE(Game()->Started());
        ASSERT_NO_FATAL_FAILURE(Press(row.key));
        EXPECT_TRUE(Game()->Started());
    }
}

TEST_F(KeyboardTest, EscapeClosesTheTopPanelAndFromTheTableOpensTheSettings) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_TRUE(Shown("SettingsDialog")) << "back from the table opens the settings";
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_FALSE(Shown("SettingsDialog")) << "back closes the open panel";

    // The store popup, then the store sheet over it: each Escape takes one away, top first.
    ASSERT_TRUE(Click("StoreButton"));
    ASSERT_TRUE(Shown("StorePopup"));
    ASSERT_TRUE(Click(Find("PackageBOffer")->FindDeep("BuyButton")));
    ASSERT_TRUE(Provider().StoreSheet().open);
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_FALSE(Provider().StoreSheet().open);
    EXPECT_TRUE(Shown("StorePopup"));
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_FALSE(Shown("StorePopup"));
    EXPECT_FALSE(Game()->Started()) << "no key pressed Play on the way";
}

// The developer keys act only in a developer's run: anyone else's stray A (coins), F (win) or N (next level)
// changes nothing stored, at the start screen or in play.
TEST_F(KeyboardTest, DeveloperKeysActOnlyInADevelopersRun) {
    using DataKey = ZembrikGames::GameDataManager::DataKey;
    for (const bool developerRun : {false, true}) {
        SCOPED_TRACE(developerRun ? "--developer" : "a player's run");
        developer = developerRun;
        ASSERT_NO_FATAL_FAILURE(Start(3));
        const int coins = Data().GetIntValue(DataKey::Currency);
        ASSERT_NO_FATAL_FAILURE(Press(SDLK_a));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), developerRun ? coins + 1000 : coins);
        if (!developerRun) {
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_n));
            Frames(3);
            EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 3);
            EXPECT_FALSE(Shown("DebugMenu"));
            for (int i = 0; i < GameUIController::DebugMenuTaps; ++i) Click("LevelTitle");
            EXPECT_FALSE(Shown("DebugMenu")) << "no developer menu";
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_SPACE));
            ASSERT_TRUE(Game()->Started());
            Seconds(3.5);
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_f));
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_a));
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_n));
            Seconds(1.0);
            EXPECT_EQ(Game()->Winner(), nullptr) << "F won the level";
            EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 3);
            EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins);
        }
    }
}

}  // namespace
}  // namespace apptest
