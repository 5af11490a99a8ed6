/*
 * Feeds scripted touches and mouse states to an input helper and compares the callbacks it fires
 * with an expected line of words. A small scene holds one button, and a virtual clock supplies the
 * time, so press lengths are exact. Run plays the steps on a new helper, and the caller's feed
 * function decides whether they arrive as touches or as mouse input. The expected lines state the
 * rules: a press that starts on a button is ignored to its end, a held press moves on every poll,
 * and a release within 100 ms of the start adds a click.
 */
#include "foundation/InputHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"

namespace {

using engine::TouchPhase;
using ZembrikGames::InputHelper;

// Far outside the button, which covers 0 to 200 on both axes.
constexpr glm::vec2 kTable{540.0f, 960.0f};
constexpr glm::vec2 kButton{100.0f, 100.0f};  // inside the 200 × 200 button at the bottom left

// One poll: the clock moves on by `afterMs`, then the first touch is in `phase` at `position`
// (no touch on the screen when `touching` is false).
struct Poll {
    int64_t afterMs;
    TouchPhase phase;
    glm::vec2 position = kTable;
    bool touching = true;
};
// The phase and position are filler, since no touch is handed to the input for this step.
constexpr Poll kNoTouch{0, TouchPhase::Ended, kTable, false};

// `expected` lists the callbacks in firing order with single spaces between them; an empty text
// means that none may fire.
struct Case {
    const char* name;
    std::vector<Poll> polls;
    const char* expected;
};

class InputHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only stores the builder; the objects are made when LoadNow runs it below.
        ctx.scenes().Register("Table", [](engine::Scene& scene) {
            engine::GameObject* canvas = scene.CreateObject("Canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->AddComponent<engine::RectTransform>()->SetStretch();
            engine::GameObject* button = scene.CreateObject("Button", canvas);
            auto* rect = button->AddComponent<engine::RectTransform>();
            // With anchor and pivot both at the lower left corner, the button spans (0, 0) to
            // (200, 200), so kButton at (100, 100) is its centre.
            rect->SetAnchor({0.0f, 0.0f});
            rect->pivot = {0.0f, 0.0f};
            rect->sizeDelta = {200.0f, 200.0f};
            button->AddComponent<engine::Image>();
            button->AddComponent<engine::Button>();
        });
        ASSERT_TRUE(ctx.scenes().LoadNow("Table"));
        auto clock = std::make_unique<engine::VirtualClock>(1'700'000'000'000);
        // The context takes ownership of the clock on the next line, so the plain pointer is kept
        // first to let Run advance it. It stays usable while the context holds that clock.
        clock_ = clock.get();
        ctx.SetClock(std::move(clock));
    }

    // Runs one sequence on a fresh helper: before each poll the clock moves on by the step's afterMs,
    // then `feed` writes the step into the engine input and polls. Returns the callbacks as words, and
    // checks that each callback got the polled position.
    template <class Step, class Feed>
    std::string Run(const std::vector<Step>& steps, Feed feed) {
        // A helper per run, so a press left open by one case cannot leak into the next.
        InputHelper helper;
        const auto hook = [this](const char* word) {
            return [this, word](glm::vec3 position) {
                // Screen positions are two-dimensional, and the callbacks receive them with z at
                // 0.
                EXPECT_EQ(position, glm::vec3(current_, 0.0f)) << word;
                log_ += log_.empty() ? word : std::string(" ") + word;
            };
        };
        helper.OnTouchDown = hook("down");
        helper.OnTouchMove = hook("move");
        helper.OnTouchUp = hook("up");
        helper.OnClick = hook("click");
        log_.clear();
        for (const Step& step : steps) {
            // The clock and current_ are set before feed, because the helper polls inside feed: it
            // reads the time there, and the hooks compare against current_ there.
            clock_->AdvanceMs(step.afterMs);
            current_ = step.position;
            feed(step, helper);
        }
        return log_;
    }

    engine::Context ctx;
    engine::VirtualClock* clock_ = nullptr;
    glm::vec2 current_{0.0f};
    std::string log_;
};

TEST_F(InputHelperTest, TouchSequences) {
    // The click limit is inclusive: 100 ms still clicks, 101 ms does not. Only time counts, so the
    // drag, released after 32 ms, clicks despite having moved. Where the press began decides about
    // the button: a start on the table still ends with "up" over the button, without a click
    // because 150 + 150 ms is too long. A cancelled touch gives no "up", and an ended touch seen
    // twice reports once.
    const Case cases[] = {
        {"tap of 80 ms", {{0, TouchPhase::Began}, {80, TouchPhase::Ended}}, "down up click"},
        {"tap of exactly 100 ms", {{0, TouchPhase::Began}, {100, TouchPhase::Ended}}, "down up click"},
        {"press of 101 ms", {{0, TouchPhase::Began}, {101, TouchPhase::Ended}}, "down up"},
        {"press of 300 ms",
         {{0, TouchPhase::Began},
          {100, TouchPhase::Stationary},
          {100, TouchPhase::Stationary},
          {100, TouchPhase::Ended}},
         "down move move up"},
        {"held still moves every frame",
         {{0, TouchPhase::Began},
          {16, TouchPhase::Stationary},
          {16, TouchPhase::Stationary},
          {16, TouchPhase::Stationary}},
         "down move move move"},
        {"drag",
         {{0, TouchPhase::Began}, {16, TouchPhase::Moved, {600, 900}}, {16, TouchPhase::Ended, {600, 900}}},
         "down move up click"},
        {"begins on a button, ends over the table",
         {{0, TouchPhase::Began, kButton},
          {16, TouchPhase::Stationary, kButton},
          {16, TouchPhase::Moved, kTable},
          {16, TouchPhase::Stationary, kTable},
          {16, TouchPhase::Ended, kTable}},
         ""},
        {"tap on a button", {{0, TouchPhase::Began, kButton}, {50, TouchPhase::Ended, kButton}}, ""},
        {"begins on the table, ends over a button",
         {{0, TouchPhase::Began, kTable}, {150, TouchPhase::Moved, kButton}, {150, TouchPhase::Ended, kButton}},
         "down move up"},
        {"the same ended touch polled twice",
         {{0, TouchPhase::Began}, {50, TouchPhase::Ended}, {0, TouchPhase::Ended}},
         "down up click"},
        {"cancelled, then a tap on a button",
         {{0, TouchPhase::Began},
          {50, TouchPhase::Canceled},
          kNoTouch,
          {50, TouchPhase::Began, kButton},
          {50, TouchPhase::Ended, kButton}},
         "down"},
        {"a button press, then a tap on the table",
         {{0, TouchPhase::Began, kButton},
          {50, TouchPhase::Ended, kButton},
          kNoTouch,
          {50, TouchPhase::Began},
          {50, TouchPhase::Ended}},
         "down up click"},
        {"no touch at all", {kNoTouch, kNoTouch}, ""},
    };
    for (const Case& c : cases) {
        const std::string log = Run(c.polls, [this](const Poll& poll, InputHelper& helper) {
            engine::Touch touch;
            touch.phase = poll.phase;
            touch.position = poll.position;
            // A count of 0 means an empty screen, whatever the touch variable holds.
            ctx.input().SetTouches(&touch, poll.touching ? 1 : 0);
            helper.TouchInput();
        });
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(InputHelperTest, MousePressesFollowTheSameRules) {
    // The mouse has no phases, only held or not, so beginning and end must come from the change
    // between two steps.
    struct MouseStep {
        int64_t afterMs;
        bool held;
        glm::vec2 position;
    };
    struct MouseCase {
        const char* name;
        std::vector<MouseStep> steps;
        const char* expected;
    };
    // The drag is released 200 ms after the press, past the click limit, so it ends with "up"
    // alone.
    const MouseCase cases[] = {
        {"click on the table", {{0, true, kTable}, {50, false, kTable}}, "down up click"},
        {"hold and drag on the table",
         {{0, true, kTable}, {100, true, {600, 900}}, {100, false, {600, 900}}},
         "down move up"},
        {"press on a button, release over the table",
         {{0, true, kButton}, {16, true, kTable}, {16, false, kTable}},
         ""},
    };
    for (const MouseCase& c : cases) {
        const std::string log = Run(c.steps, [this](const MouseStep& step, InputHelper& helper) {
            // Starts a new frame before the new state is written, in the order of a running game,
            // so each step counts as one frame.
            ctx.input().BeginFrame();
            ctx.input().SetMouse(step.position, step.held);
            helper.MouseInput();
        });
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(InputHelperTest, ReadsThePressureOfTheFirstTouch) {
    InputHelper helper;
    // The value before any touch has been polled.
    EXPECT_EQ(helper.Pressure, 1.0f);
    engine::Touch touches[2];
    touches[0].pressure = 0.25f;
    touches[1].pressure = 0.75f;
    touches[1].fingerId = 1;
    ctx.input().SetTouches(touches, 2);
    helper.TouchInput();
    // The second finger's 0.75 must be neither taken nor mixed in.
    EXPECT_EQ(helper.Pressure, 0.25f);
    // The clock has not been advanced in this test, so the timestamp is exactly the start value in
    // milliseconds.
    EXPECT_EQ(InputHelper::GetTimestamp(), 1'700'000'000'000);
}

}  // namespace
