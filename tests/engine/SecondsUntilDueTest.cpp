/*
 * Checks how many seconds the engine reports until the next scheduled thing is due. Most checks
 * are table rows: each sets the time scale, starts a routine, tween or touch or nothing at all,
 * runs one frame and then compares the answer, so expected values already have that frame taken
 * off. Two separate tests cover a component that asks for its own wake-up on each update, and the
 * clock's clamping of long steps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "EngineHarness.h"
#include "engine/Input.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace {

using engine::Routine;

constexpr double kNever = std::numeric_limits<double>::infinity();

class Owner : public engine::Component {};

// What the loop is told is due after a frame: a still window sleeps that long.
struct DueCase {
    std::string name;
    float timeScale;
    // Starts what is scheduled, before the one frame that runs.
    std::function<void(engine::Context&, engine::GameObject*, Owner*)> start;
    double expected;  // after that frame (1/60 s of it gone)
};

class SecondsUntilDueTest : public ::testing::TestWithParam<DueCase> {};

TEST_P(SecondsUntilDueTest, IsTheNearestScheduledThing) {
    enginetest::Harness h;
    engine::GameObject* object = h.EmptyScene().CreateObject("Holder");
    Owner* owner = object->AddComponent<Owner>();
    h.ctx.time().timeScale = GetParam().timeScale;
    GetParam().start(h.ctx, object, owner);
    h.Frames(1);
    const double due = h.engine.SecondsUntilDue();
    // Infinity minus infinity is NaN, which no tolerance accepts, so a row expecting "never" needs
    // its own check.
    if (std::isinf(GetParam().expected)) {
        EXPECT_TRUE(std::isinf(due)) << due;
    } else {
        EXPECT_NEAR(due, GetParam().expected, 1e-4);
    }
}

constexpr double kFrame = 1.0 / 60.0;

// Expected values are real seconds. At half speed one frame takes only 1/120 s off a scaled delay
// of 1 s, and the 119/120 s left lasts twice as long on the real clock, about 1.983 s. At scale 0
// a scaled delay never ends, while an unscaled one still loses 1/60 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondsUntilDueTest,
    ::testing::Values(
        DueCase{"Nothing", 1.0f, [](auto&, auto*, auto*) {}, kNever},
        DueCase{"ADelay", 1.0f,
                [](engine::Context& c, auto*, Owner* o) { c.routines().Start(o, Routine::Delay(2.0f, [] {})); },
                2.0 - kFrame},
        DueCase{"AScaledDelayAtHalfSpeed", 0.5f,
                [](engine::Context& c, auto*, Owner* o) { c.routines().Start(o, Routine::Delay(1.0f, [] {})); },
                (1.0 - kFrame / 2) * 2},
        DueCase{"AScaledDelayWhileTimeStands", 0.0f,
                [](engine::Context& c, auto*, Owner* o) { c.routines().Start(o, Routine::Delay(1.0f, [] {})); },
                kNever},
        DueCase{"AnUnscaledDelayWhileTimeStands", 0.0f,
                [](engine::Context& c, auto*, Owner* o) { c.routines().Start(o, Routine::DelayUnscaled(1.0f, [] {})); },
                1.0 - kFrame},
        DueCase{
            "ASequenceWaitsForItsFirstStep", 1.0f,
            [](engine::Context& c, auto*, Owner* o) {
                // Only the first step counts: the 3 s delay has not begun, so the answer is about
                // 0.483 s.
                c.routines().Start(o, Routine::Sequence({Routine::Delay(0.5f, [] {}), Routine::Delay(3.0f, [] {})}));
            },
            0.5 - kFrame},
        DueCase{"APolledCondition", 1.0f,
                [](engine::Context& c, auto*, Owner* o) {
                    // A condition gives no hint of when it will turn true, so it has to be tried
                    // again on the very next frame: 0.
                    c.routines().Start(o, Routine::WaitUntil([] { return false; }, [] {}));
                },
                0.0},
        DueCase{"ARunningTween", 1.0f, [](auto&, engine::GameObject* g, auto*) { engine::tween::Wait(g, 5.0f); }, 0.0},
        DueCase{"ADelayedTween", 1.0f,
                [](auto&, engine::GameObject* g, auto*) { engine::tween::Wait(g, 5.0f).SetDelay(1.5f); }, 1.5 - kFrame},
        DueCase{"ADelayedScaledTweenWhileTimeStands", 0.0f,
                [](auto&, engine::GameObject* g, auto*) { engine::tween::Wait(g, 5.0f).SetDelay(1.5f); }, kNever},
        DueCase{"AHeldTouch", 1.0f,
                [](engine::Context& c, auto*, auto*) {
                    engine::Touch touch;
                    touch.fingerId = 1;
                    c.input().AddOrUpdateTouch(touch);
                },
                0.0}),
    [](const ::testing::TestParamInfo<DueCase>& info) { return info.param.name; });

// A component that polls asks for its frame, every frame, and the nearest ask wins.
class Countdown : public engine::Component {
public:
    double wake = 0.7;

protected:
    void Update() override { engine::Context::Current().time().WakeWithin(wake); }
};

TEST(SecondsUntilDue, APollingComponentAsksEveryFrameAndTheNearestWins) {
    enginetest::Harness h;
    engine::GameObject* object = h.EmptyScene().CreateObject("Holder");
    Countdown* countdown = object->AddComponent<Countdown>();
    h.ctx.routines().Start(countdown, Routine::Delay(2.0f, [] {}));
    h.Frames(1);
    // The ask is made during the frame, so no frame time comes off it, and 0.7 s beats the 1.983 s
    // left of the delay.
    EXPECT_NEAR(h.engine.SecondsUntilDue(), 0.7, 1e-9);
    // Now the routine is nearer: 2 s less two frames is about 1.967 s. If the earlier 0.7 s were
    // kept, it would still win.
    countdown->wake = 5.0;
    h.Frames(1);
    EXPECT_NEAR(h.engine.SecondsUntilDue(), 2.0 - 2 * kFrame, 1e-4) << "last frame's ask is forgotten";
}

TEST(SecondsUntilDue, ATimeSleptOnPurposeCountsInFull) {
    engine::Time time;
    time.Advance(2.0f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime, time.maximumDeltaTime) << "a stall is clamped";
    // Passing 1.9 s as time slept lets the whole step through, where the same 2 s without it was
    // cut to the maximum.
    time.Advance(2.0f, 1.9f);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime, 2.0f);
}

}  // namespace
