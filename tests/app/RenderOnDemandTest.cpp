#include <gtest/gtest.h>

#include "GameWindowFixture.h"
#include "engine/backends/gl/FrameImage.h"

namespace apptest {
namespace {

// Frames draw only what changed: a still start screen is drawn once and then left on screen, a change
// (a click, a tween) draws again, and a hidden window draws nothing until it shows again.
class RenderOnDemandTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindow(QuickWindow()); }

    // Frames until the picture stops changing (the start screen's intro settles), at most `limit`.
    void Settle(int limit = 600) {
        for (int i = 0; i < limit && window_->lastFrameDrawn(); ++i) Frames(1);
        Frames(1);
    }
};

TEST_F(RenderOnDemandTest, AStillScreenIsDrawnOnceAndAChangeDrawsAgain) {
    // Level 1's start screen has nothing that moves (later ones may open a dialog with a bobbing cell).
    {
        ASSERT_NO_FATAL_FAILURE(Start(1));
        Settle();
        engine::FrameImage before;
        ASSERT_TRUE(window_->ReadPixels(before));
        const std::int64_t drawn = window_->drawnFrames();
        Frames(120);
        EXPECT_EQ(window_->drawnFrames(), drawn) << "the still start screen was drawn again";
        engine::FrameImage after;
        ASSERT_TRUE(window_->ReadPixels(after));
        EXPECT_EQ(before.rgba, after.rgba) << "the kept picture changed";

        // The settings panel opens with a tween: drawn while it moves, still again once open.
        ASSERT_TRUE(Click("SettingButton"));
        ASSERT_TRUE(Shown("SettingsDialog"));
        EXPECT_GT(window_->drawnFrames(), drawn);
        Settle();
        const std::int64_t open = window_->drawnFrames();
        Frames(60);
        EXPECT_EQ(window_->drawnFrames(), open) << "an open, still dialog was drawn again";
    }
}

TEST_F(RenderOnDemandTest, AHiddenWindowDrawsNothingAndShowsItsPictureAgain) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    ASSERT_TRUE(Click("PlayButton"));  // the table moves: every frame would draw
    SDL_HideWindow(SDL_GL_GetCurrentWindow());
    Frames(2);
    ASSERT_TRUE(window_->windowHidden());
    const std::int64_t drawn = window_->drawnFrames();
    Frames(60);
    EXPECT_EQ(window_->drawnFrames(), drawn);
    EXPECT_FALSE(window_->lastFrameDrawn());
    SDL_ShowWindow(SDL_GL_GetCurrentWindow());
    Frames(1);
    EXPECT_FALSE(window_->windowHidden());
    EXPECT_TRUE(window_->lastFrameDrawn()) << "the window shows its picture again at once";
}

}  // namespace
}  // namespace apptest
