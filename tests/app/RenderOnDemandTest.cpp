#include <gtest/gtest.h>

#include <cstring>

#include "GameWindowFixture.h"
#include "engine/backends/gl/FrameImage.h"
#include "engine/backends/gl/GlRenderer.h"
#include "scenes/Autoplay.h"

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

// A frame drawn again only where it changed (the loose tile hovering, tiles pushed, their shadows) is the
// frame drawn whole, pixel for pixel: the game's own look (multisampling, shadows) at a quarter of the pixels.
class ChangedAreaTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() {
        engine::SdlPlatformOptions options;
        options.width = 270;
        options.height = 480;
        OpenWindow(options);
    }
};

TEST_F(ChangedAreaTest, AFrameDrawnInPartIsTheFrameDrawnWhole) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    ASSERT_TRUE(Click("PlayButton"));
    const long whole = static_cast<long>(window_->drawableWidth()) * window_->drawableHeight();
    int partial = 0, checked = 0, pushes = 0;
    for (int frame = 0; frame < 1500 && (checked < 10 || pushes < 3); ++frame) {
        // The player pushes now and then, so tiles move and their shadows with them.
        if (frame % 40 == 0 && Game()->Started()) {
            if (const std::optional<glm::vec2> column = scenes::ColumnTapPoint(*Game())) {
                ClickAt(*column);
                ++pushes;
            }
        }
        Frames(1);
        const engine::PixelBox area = window_->renderer().lastDrawnArea();
        if (!window_->lastFrameDrawn() || area.area() >= whole || ++partial % 8 != 1) continue;
        ++checked;
        engine::FrameImage inPart, drawnWhole;
        ASSERT_TRUE(window_->ReadPixels(inPart));
        window_->renderer().Invalidate();
        window_->Render(*context_);
        ASSERT_EQ(window_->renderer().lastDrawnArea().area(), whole);
        ASSERT_TRUE(window_->ReadPixels(drawnWhole));
        ASSERT_EQ(inPart.rgba.size(), drawnWhole.rgba.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < inPart.rgba.size(); i += 4) {
            if (std::memcmp(&inPart.rgba[i], &drawnWhole.rgba[i], 3) == 0) continue;
            if (differ++ == 0) first = i / 4;
        }
        EXPECT_EQ(differ, 0u) << "frame " << frame << ", drawn again in " << area.width << "x" << area.height << " at "
                              << area.x << "," << area.y << ": first differing pixel at " << first % inPart.width << ","
                              << first / inPart.width << " (rows top first)";
    }
    EXPECT_GE(checked, 5) << "too few frames were drawn in part to compare";
    EXPECT_GE(pushes, 3);
}

}  // namespace
}  // namespace apptest
