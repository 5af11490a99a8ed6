#include <SDL.h>
#include <gtest/gtest.h>

#include "../scenes/LayoutChecker.h"
#include "GameWindowFixture.h"

namespace apptest {
namespace {

// The game's own window resized live, as a player drags it: SDL's resize reaches the game through its event
// queue, and the next frames lay the screen out again with nothing covered.
class LayoutWindowTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindow(engine::SdlPlatformOptions{}); }
};

TEST_F(LayoutWindowTest, AWindowResizedLiveToLandscapeAndBackLaysItselfOutAgain) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    for (const glm::ivec2 size : {glm::ivec2(960, 540), glm::ivec2(1280, 720), glm::ivec2(540, 960)}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        SDL_SetWindowSize(window, size.x, size.y);
        Frames(3);
        ASSERT_EQ(context_->input().screenSize, glm::vec2(size)) << "the resize did not reach the game";
        const layouttest::LayoutChecker checker;
        EXPECT_GT(checker.TileCount(), 0u);
        EXPECT_TRUE(checker.Faults().empty()) << checker.Report();
        if (size.x == 960) SaveShot("resized-landscape.png");
    }
}

}  // namespace
}  // namespace apptest
