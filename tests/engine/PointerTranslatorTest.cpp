/*
 * Sends finger and mouse events to a PointerTranslator and checks the touches and mouse state that
 * come out in Input. Each test begins a frame with NextFrame, sends its events and then reads
 * Input. A frame is put between a press and what follows it, so that the touch read afterwards
 * shows the later phase.
 */
#include "engine/PointerTranslator.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Input.h"

using engine::Input;
using engine::PointerTranslator;
using engine::TouchPhase;

namespace {

class PointerTranslatorTest : public ::testing::Test {
protected:
    // Input begins its frame first and is then handed to the translator; the tests rely on this
    // order throughout.
    void NextFrame() {
        input.BeginFrame();
        pointers.BeginFrame(input);
    }
    std::vector<TouchPhase> Phases() const {
        std::vector<TouchPhase> phases;
        for (int i = 0; i < input.touchCount(); ++i) phases.push_back(input.GetTouch(i).phase);
        return phases;
    }

    Input input;
    PointerTranslator pointers;
};

TEST_F(PointerTranslatorTest, ACancelledFingerEndsAsCancelledAndFreesItsSlot) {
    NextFrame();
    pointers.FingerDown(42, {10.0f, 20.0f}, input);
    NextFrame();
    pointers.FingerCancel(42, input);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(10.0f, 20.0f));  // where the finger last was
    EXPECT_EQ(pointers.activePointers(), 0);
    // Events of a finger that is not down are dropped, not turned into touches.
    NextFrame();
    // Finger 42 lost its slot when it was cancelled and finger 7 never went down, so neither may
    // produce a touch.
    pointers.FingerMove(42, {1.0f, 1.0f}, input);
    pointers.FingerUp(42, {1.0f, 1.0f}, input);
    pointers.FingerCancel(7, input);
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(PointerTranslatorTest, TheMouseMovesTheMouseStateUntilItsButtonDragsTouchZero) {
    NextFrame();
    pointers.MouseMove({5.0f, 6.0f}, input);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.mousePosition(), glm::vec2(5.0f, 6.0f));
    pointers.MouseDown({5.0f, 6.0f}, input);
    NextFrame();
    pointers.MouseMove({8.0f, 9.0f}, input);
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, PointerTranslator::kMouseFingerId);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_TRUE(input.GetMouseButton(0));
}

TEST_F(PointerTranslatorTest, FingersBeyondTheTouchSlotsAreIgnoredAndFocusLossCancelsTheRest) {
    NextFrame();
    // Slot 0 is the mouse's: fingers have the other nine.
    for (int finger = 0; finger < Input::kMaxTouches + 2; ++finger) {
        // With ten slots this sends twelve presses: nine get a slot and three are dropped.
        pointers.FingerDown(1000 + finger, {static_cast<float>(finger), 0.0f}, input);
    }
    EXPECT_EQ(pointers.activePointers(), Input::kMaxTouches - 1);
    NextFrame();
    pointers.CancelAll(input);
    // The mouse is not pressed here, so the list holds the nine fingers and no tenth touch.
    EXPECT_EQ(Phases(), std::vector<TouchPhase>(Input::kMaxTouches - 1, TouchPhase::Canceled));
    EXPECT_EQ(pointers.activePointers(), 0);
    EXPECT_FALSE(pointers.hasHeldBack());
}

}  // namespace
