/*
 * Runs toasts through the shared dialog fixture: a test calls Show, moves time on with RunSeconds,
 * then checks the panel, its text and ShowCounter. ShowCounter holds the number of toasts still
 * running, so overlapping toasts share one panel that goes away when the count reaches zero. The
 * remaining tests cover a stopped clock, a destroyed overlay, a hidden overlay and a toast placed
 * over another rectangle.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../ui/DialogsTestFixture.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "widgets/ToastCanvas.h"

namespace {

using ZembrikGames::ToastCanvas;

class ToastCanvasTest : public DialogsTest {};

TEST_F(ToastCanvasTest, OverlappingToastsShowTheNewestTextUntilTheLastOneRunsOut) {
    ToastCanvas::Instance().Show("Not Enough Coins!", 1.0f);
    EXPECT_EQ(&ToastCanvas::Instance(), toast_);
    RunSeconds(0.5);
    ToastCanvas::Instance().Show("Ad is not ready!", 1.0f);
    EXPECT_EQ(ToastText(), "Ad is not ready!");
    EXPECT_EQ(toast_->ShowCounter, 2);

    RunSeconds(0.6);  // 1.1 s after the first
    EXPECT_TRUE(ToastShown());
    EXPECT_EQ(toast_->ShowCounter, 1);
    EXPECT_EQ(ToastText(), "Ad is not ready!");
    // The second toast began at 0.5 s and lasts 1 s, so it ends at 1.5 s; the checks at 1.4 s and
    // 1.6 s bracket that moment.
    RunSeconds(0.3);  // 1.4 s
    EXPECT_TRUE(ToastShown());
    RunSeconds(0.2);  // 1.6 s
    EXPECT_FALSE(ToastShown());
    EXPECT_EQ(toast_->ShowCounter, 0);
}

TEST_F(ToastCanvasTest, AStoppedGameClockHoldsTheToastUntilItHasRunItsFullTime) {
    context_->time().timeScale = 0.0f;
    ToastCanvas::Instance().Show("Purchase Successful!", 1.0f);
    RunSeconds(5);
    EXPECT_TRUE(ToastShown());
    context_->time().timeScale = 1.0f;
    // The 5 s at time scale 0 count for nothing, so the toast has used 0.9 s of its 1 s here and
    // 1.1 s after the next step.
    RunSeconds(0.9);
    EXPECT_TRUE(ToastShown());
    RunSeconds(0.2);
    EXPECT_FALSE(ToastShown());
}

TEST_F(ToastCanvasTest, WithoutAnOverlayAToastIsOnlyLogged) {
    engine::DestroyImmediate(toast_->gameObject());
    // Instance() must still give a usable object once the overlay is destroyed, one with no game
    // object. From here on toast_ points at a destroyed component, so only inert is read.
    ToastCanvas& inert = ToastCanvas::Instance();
    EXPECT_EQ(inert.gameObject(), nullptr);
    inert.Show("Restore Successful!", 1.0f);
    RunSeconds(0.1);
    EXPECT_EQ(inert.ShowCounter, 0);
}

TEST_F(ToastCanvasTest, AHiddenOverlayTakesItsPanelDownAndStartsCountingAfresh) {
    ToastCanvas::Instance().Show("Not Enough Coins!", 1.0f);
    toast_->gameObject()->SetActive(false);
    EXPECT_FALSE(ToastShown());
    toast_->gameObject()->SetActive(true);
    ToastCanvas::Instance().Show("Ad is not ready!", 1.0f);
    // One, not two: hiding the overlay dropped the first toast from the count.
    EXPECT_EQ(toast_->ShowCounter, 1);
    RunSeconds(1.1);
    EXPECT_FALSE(ToastShown());
}

// A screen may give a toast its own place: the panel shows centred over it, as wide as it (within the panel's
// bounds), and the next toast without a place is back at the shared place.
TEST_F(ToastCanvasTest, AToastGivenAPlaceShowsOverItAndTheNextOneAtTheSharedPlace) {
    context_->input().screenSize = glm::vec2(540.0f, 960.0f);
    auto* place = canvas_->CreateChild("Line")->AddComponent<engine::RectTransform>();
    place->anchoredPosition = glm::vec2(-40.0f, 578.0f);
    auto* panel = toast_->Toast->GetComponent<engine::RectTransform>();
    // One width is kept and the other may be raised to MinWidth. The width check below has no
    // upper clamp, so a value added here must not exceed MaxWidth.
    for (const float width : {800.0f, 100.0f}) {
        SCOPED_TRACE(width);
        place->sizeDelta = glm::vec2(width, 70.0f);
        ToastCanvas::Instance().Show("No Keys Left!", 1.0f, *place);
        EXPECT_TRUE(ToastShown());
        const engine::Rect drawn = panel->ScreenRect(), over = place->ScreenRect();
        EXPECT_NEAR(drawn.center().x, over.center().x, 0.01f);
        EXPECT_NEAR(drawn.center().y, over.center().y, 0.01f);
        EXPECT_NEAR(panel->sizeDelta.x, std::max(width, ToastCanvas::MinWidth), 0.01f);
        RunSeconds(1.1);
        EXPECT_FALSE(ToastShown());
    }
    ToastCanvas::Instance().Show("Not Enough Coins!", 1.0f);
    // The last placed toast left the panel moved and resized, so both its position and its width
    // have to be restored.
    EXPECT_EQ(panel->anchoredPosition, toast_->SharedPosition);
    EXPECT_NEAR(panel->sizeDelta.x, ToastCanvas::MaxWidth, 0.01f);
}

}  // namespace
