/*
 * Steps a harness frame by frame and counts callbacks to check the delays, condition waits and
 * sequences that a component starts through StartCoroutine. The fixture hangs the owning component
 * on a child object, so a routine can be cut off at the component, its object or the parent. Most
 * callbacks report through the shared counter `fired`, and the expected frame numbers work out to
 * 60 frames per second of game time. Several tests also require the scheduler's count to return to
 * zero.
 */
#include "engine/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineHarness.h"

namespace {

using engine::GameObject;
using engine::Routine;

class Owner : public engine::Component {};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        object = h.EmptyScene().CreateObject("Holder")->CreateChild("Owner");
        owner = object->AddComponent<Owner>();
    }
    // The frame (1-based) on which `fired` first became non-zero, or 0 when it stayed 0 for `limit` frames.
    int FrameOfFirstFire(int limit) {
        // Steps before looking, so `fired` must be zero on entry: a leftover value would be
        // reported as frame 1.
        for (int frame = 1; frame <= limit; ++frame) {
            h.Frames(1);
            if (fired > 0) return frame;
        }
        return 0;
    }

    enginetest::Harness h;
    GameObject* object = nullptr;
    Owner* owner = nullptr;
    int fired = 0;
};

struct DelayCase {
    float seconds;
    float timeScale;
    bool unscaled;
    // Works out as seconds * 60 / timeScale: 0.5 s at scale 0.5 gives frame 60. Unscaled delays
    // ignore the scale, so 0.5 s at 0.25 stays at 30. A zero delay still needs one frame.
    int expectedFrame;
};

TEST_F(RoutineTest, DelayFiresOnceAfterItsTime) {
    const DelayCase cases[] = {
        {0.0f, 1.0f, false, 1},  {0.5f, 1.0f, false, 30}, {1.0f, 1.0f, false, 60},
        {0.5f, 0.5f, false, 60}, {0.5f, 2.0f, false, 15}, {0.5f, 0.25f, true, 30},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at scale " << c.timeScale
                                        << (c.unscaled ? " unscaled" : ""));
        // The cases share one fixture, so the counter must be cleared before each.
        fired = 0;
        h.ctx.time().timeScale = c.timeScale;
        auto fn = [this] { ++fired; };
        const engine::RoutineHandle handle =
            owner->StartCoroutine(c.unscaled ? Routine::DelayUnscaled(c.seconds, fn) : Routine::Delay(c.seconds, fn));
        EXPECT_TRUE(h.ctx.routines().IsRunning(handle));
        EXPECT_EQ(FrameOfFirstFire(200), c.expectedFrame);
        // Extra frames would expose a delay that repeats.
        h.Frames(30);
        EXPECT_EQ(fired, 1);
        EXPECT_FALSE(h.ctx.routines().IsRunning(handle));
    }
    EXPECT_EQ(h.ctx.routines().count(), 0u);
}

TEST_F(RoutineTest, PausedTimeHoldsADelayAndResumesWhereItStopped) {
    owner->StartCoroutine(Routine::Delay(0.5f, [this] { ++fired; }));
    h.Frames(20);
    // 20 of the 30 frames have passed; the paused 300 must not count, which leaves 10.
    h.ctx.time().timeScale = 0.0f;
    h.Frames(300);
    EXPECT_EQ(fired, 0);
    h.ctx.time().timeScale = 1.0f;
    EXPECT_EQ(FrameOfFirstFire(100), 10);
}

struct CancelCase {
    const char* name;
    void (*cancel)(GameObject* object, Owner* owner);
    // Tells whether `object` and its parent may still be used after the cancel. It is true for
    // DestroyComponent, where only `owner` is gone.
    bool objectSurvives;
};

class RoutineCancel : public RoutineTest, public ::testing::WithParamInterface<CancelCase> {};

// A routine dies with its owner and with its object's deactivation, and stays dead after reactivation.
TEST_P(RoutineCancel, OwnerGoingAwayCancelsTheRoutine) {
    const engine::RoutineHandle handle = owner->StartCoroutine(Routine::Delay(0.5f, [this] { ++fired; }));
    h.Frames(10);
    GetParam().cancel(object, owner);
    h.Frames(1);
    EXPECT_FALSE(h.ctx.routines().IsRunning(handle));
    if (GetParam().objectSurvives) {
        object->SetActive(true);
        object->parent()->SetActive(true);
    }
    // Only 20 frames of the delay were left, so a routine that had merely been paused would fire
    // within these 60.
    h.Frames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(h.ctx.routines().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoutineCancel,
    ::testing::Values(CancelCase{"DestroyObject", [](GameObject* o, Owner*) { engine::Destroy(o); }, false},
                      CancelCase{"DestroyComponent", [](GameObject*, Owner* c) { engine::Destroy(c); }, true},
                      CancelCase{"DestroyParent", [](GameObject* o, Owner*) { engine::Destroy(o->parent()); }, false},
                      CancelCase{"Deactivate", [](GameObject* o, Owner*) { o->SetActive(false); }, true},
                      CancelCase{"DeactivateParent", [](GameObject* o, Owner*) { o->parent()->SetActive(false); },
                                 true},
                      CancelCase{"StopAll", [](GameObject*, Owner* c) { c->StopAllCoroutines(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, SequenceRunsStepsInTurnAndWaitUntilWaitsForItsCondition) {
    std::vector<std::string> order;
    bool gate = false;
    owner->StartCoroutine(Routine::Sequence({
        Routine::Delay(0.25f, [&] { order.push_back("delay"); }),
        Routine::WaitUntil([&] { return gate; }, [&] { order.push_back("gate"); }),
        Routine::Delay(0.0f, [&] { order.push_back("last"); }),
    }));
    h.Frames(15);
    EXPECT_EQ(order, (std::vector<std::string>{"delay"}));
    // The closed gate must hold back the last step too, even though its delay is zero.
    h.Frames(20);
    EXPECT_EQ(order.size(), 1u);
    gate = true;
    // Each step takes its own frame: the gate passes now, and the zero delay after it ends one
    // frame later.
    h.Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"delay", "gate"}));
    h.Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"delay", "gate", "last"}));
    EXPECT_EQ(h.ctx.routines().count(), 0u);
}

// A routine that starts others and stops a later one while the scheduler walks its list.
TEST_F(RoutineTest, RoutinesStartedOrStoppedByARoutineTakeEffectSafely) {
    int started = 0;
    engine::RoutineHandle later = 0;
    owner->StartCoroutine(Routine::Delay(0.0f, [&] {
        for (int i = 0; i < 64; ++i) owner->StartCoroutine(Routine::Delay(0.0f, [&] { ++started; }));
        // `later` is captured by reference, so this sees the handle assigned below, before the
        // first frame runs.
        owner->StopCoroutine(later);
        ++fired;
    }));
    // The large increment makes a failed stop obvious: `fired` would be 1001 instead of 1.
    later = owner->StartCoroutine(Routine::Delay(0.0f, [this] { fired += 1000; }));
    h.Frames(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(started, 0);  // started during the pass: they begin next frame
    h.Frames(1);
    EXPECT_EQ(started, 64);
}

}  // namespace
