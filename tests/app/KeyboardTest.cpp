#include <gtest/gtest.h>

#include "GameWindowFixture.h"

namespace apptest {
namespace {

// The keyboard as a phone's buttons, through real SDL key events: Escape is the back button, Space or
// Enter starts the level from its start screen.
class KeyboardTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindow(QuickWindow()); }

    void Press(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.timestamp = SDL_GetTicks();
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            Frames(1);
        }
        Frames(1);
    }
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

}  // namespace
}  // namespace apptest
