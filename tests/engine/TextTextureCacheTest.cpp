#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HiddenGlContext.h"
#include "engine/Log.h"
#include "engine/backends/gl/TextRasterizer.h"
#include "engine/backends/gl/TextTextureCache.h"

namespace engine {
namespace {

class TextTextureCacheTest : public HiddenGlTest {
protected:
    void SetUp() override {
        Log::SetQuiet(true);
        HiddenGlTest::SetUp();
        if (IsSkipped()) return;
        if (!rasterizer_.Open() || !rasterizer_.HasFont()) GTEST_SKIP() << "no interface font on this machine";
    }

    TextRasterizer rasterizer_;
};

// A number counting up draws a new text every frame: beyond the budget the oldest texts go, never one the
// current frame draws, and a text drawn again while it is kept is not drawn into a new texture.
TEST_F(TextTextureCacheTest, ACountingNumberStaysWithinTheBudget) {
    TextStyle style;
    style.pixelSize = 48;
    const std::size_t oneText = [&] {
        TextTextureCache probe(rasterizer_);
        const TextTexture* t = probe.Get("1000", style, 0);
        return t ? static_cast<std::size_t>(t->width) * t->height * 4 : 0;
    }();
    ASSERT_GT(oneText, 0u);
    const std::size_t budget = 10 * oneText;
    TextTextureCache cache(rasterizer_, budget);
    const TextTexture* title = nullptr;
    for (int frame = 1; frame <= 300; ++frame) {
        title = cache.Get("LEVEL COMPLETE!", style, frame);  // on screen the whole time
        const TextTexture* number = cache.Get(std::to_string(1000 + frame), style, frame);
        ASSERT_TRUE(title && number);
        cache.Evict(frame, 90);
        // What this frame draws stays even when it alone would pass the budget.
        const std::size_t thisFrame =
            static_cast<std::size_t>(title->width * title->height + number->width * number->height) * 4;
        EXPECT_LE(cache.bytes(), budget + thisFrame) << "frame " << frame;
    }
    EXPECT_EQ(cache.Get("1300", style, 300), cache.Get("1300", style, 300));
    const int drawn = cache.renderCount();
    cache.Get("LEVEL COMPLETE!", style, 301);
    cache.Get("1299", style, 301);
    EXPECT_EQ(cache.renderCount(), drawn) << "the title and the last numbers are still kept";
    // Texts idle past the frame limit go whatever the budget.
    cache.Evict(301 + 91, 90);
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

}  // namespace
}  // namespace engine
