#include <gtest/gtest.h>

#include "../ui/DialogsTestFixture.h"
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
    RunSeconds(0.9);
    EXPECT_TRUE(ToastShown());
    RunSeconds(0.2);
    EXPECT_FALSE(ToastShown());
}

TEST_F(ToastCanvasTest, WithoutAnOverlayAToastIsOnlyLogged) {
    engine::DestroyImmediate(toast_->gameObject());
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
    EXPECT_EQ(toast_->ShowCounter, 1);
    RunSeconds(1.1);
    EXPECT_FALSE(ToastShown());
}

}  // namespace
