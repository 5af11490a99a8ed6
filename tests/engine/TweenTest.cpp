/*
 * Runs tweens through harness frames and checks when they finish, what value they leave and which
 * callbacks fire. Callbacks report through the fixture's done, doneFrame and value or through
 * locals, and the tests compare these and the manager's count of live tweens after whole frames.
 * Expected durations are exact frame numbers, so finishing one frame early or late fails a test.
 * Two tables cover timing and looping; the other tests cover easing, lost targets, callbacks that
 * start more tweens, and early kills.
 */
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineHarness.h"
#include "engine/Canvas.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::Tween;
namespace tween = engine::tween;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { target = h.EmptyScene().CreateObject("Target"); }

    // Runs frames until `done` is set; the 1-based frame on which it was set, or 0 after `limit` frames.
    int FramesUntilDone(int limit) {
        // The flag is read only after a frame has run and is not reset here, so a `done` left over
        // from an earlier tween would give 1.
        for (int frame = 1; frame <= limit; ++frame) {
            h.Frames(1);
            if (done) return frame;
        }
        return 0;
    }
    void SetTimeScale(float scale) { h.ctx.time().timeScale = scale; }
    void MarkDone() {
        done = true;
        doneFrame = h.ctx.time().frameCount;
    }

    enginetest::Harness h;
    GameObject* target = nullptr;
    bool done = false;
    int64_t doneFrame = 0;
    float value = -1.0f;
};

struct TimingCase {
    const char* name;
    float duration;
    float delay;
    float timeScale;
    bool unscaled;
    // Delay plus duration, divided by the time one frame adds: 0.5 s at half speed gains 1/120 s a
    // frame and takes 60 frames. An unscaled tween ignores timeScale, so 0.5 s still takes 30
    // frames at scale 0. A zero duration gives 1, the lowest number FramesUntilDone can report on
    // success.
    int completionFrame;
};

class TweenTiming : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

// 1/60 s frames: a tween made before a frame gets that frame's time.
TEST_P(TweenTiming, CompletesOnItsFrameWithTheEndValue) {
    const TimingCase& c = GetParam();
    SetTimeScale(c.timeScale);
    tween::Float(target, 2.0f, 7.5f, c.duration, [this](float v) { value = v; })
        .SetDelay(c.delay)
        .SetUnscaled(c.unscaled)
        .OnComplete([this] { done = true; });
    EXPECT_EQ(FramesUntilDone(400), c.completionFrame);
    // Compared exactly: the last step has to deliver the end value itself, not an interpolated one
    // that is off by rounding.
    EXPECT_EQ(value, 7.5f);
    EXPECT_EQ(h.ctx.tweens().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenTiming,
                         ::testing::Values(TimingCase{"OneSecond", 1.0f, 0.0f, 1.0f, false, 60},
                                           TimingCase{"HalfSecondAtHalfSpeed", 0.5f, 0.0f, 0.5f, false, 60},
                                           TimingCase{"ThreeSeconds", 3.0f, 0.0f, 1.0f, false, 180},
                                           TimingCase{"DelayThenRun", 0.25f, 0.25f, 1.0f, false, 30},
                                           TimingCase{"UnscaledWhilePaused", 0.5f, 0.0f, 0.0f, true, 30},
                                           TimingCase{"UnscaledDelayWhilePaused", 0.25f, 0.25f, 0.0f, true, 30},
                                           TimingCase{"ZeroDuration", 0.0f, 0.0f, 1.0f, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, PausedTweenHoldsItsValueAndFinishesOnTimeAfterwards) {
    tween::Float(target, 0.0f, 1.0f, 1.0f, [this](float v) { value = v; }).SetEase(Ease::Linear).OnComplete([this] {
        done = true;
    });
    h.Frames(30);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    SetTimeScale(0.0f);
    h.Frames(200);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    EXPECT_FALSE(done);
    SetTimeScale(1.0f);
    // Counted from the resume: 30 of the 60 frames had run before the pause, and the 200 paused
    // ones add nothing.
    EXPECT_EQ(FramesUntilDone(100), 30);
    EXPECT_EQ(value, 1.0f);
}

// OutExpo stops short of 1 by itself; every helper must still land exactly on its target.
TEST_F(TweenTest, EveryEaseLandsExactlyOnTheEndValues) {
    const Ease eases[] = {Ease::Linear,     Ease::OutExpo, Ease::InCubic,    Ease::OutCubic,
                          Ease::InOutCubic, Ease::OutQuad, Ease::InOutSine,  Ease::OutCirc,
                          Ease::InBack,     Ease::OutBack, Ease::OutElastic, Ease::OutBounce};
    GameObject* parent = h.scene().CreateObject("Parent");
    // Scaling the parent makes the child's world and local positions differ, so Move passes only
    // when it converts the world target into the parent's space.
    parent->transform().localScale = glm::vec3(2.0f);
    GameObject* child = parent->CreateChild("Child");
    auto* rt = h.scene().CreateObject("Panel")->AddComponent<engine::RectTransform>();
    const glm::vec3 to(1.3f, -2.7f, 0.1f);
    const glm::quat turned = glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 1, 0));
    for (Ease ease : eases) {
        SCOPED_TRACE(static_cast<int>(ease));
        float f = 0.0f;
        int i = 0;
        target->transform().localPosition = glm::vec3(0.3f);
        target->transform().localScale = glm::vec3(1.0f);
        target->transform().localRotation = glm::quat(1, 0, 0, 0);
        rt->anchoredPosition = glm::vec2(0.0f);
        tween::MoveLocal(target, to, 0.3f).SetEase(ease);
        tween::Scale(target, to, 0.3f).SetEase(ease);
        tween::RotateLocal(target, turned, 0.3f).SetEase(ease);
        tween::Move(child, to, 0.3f).SetEase(ease);
        tween::AnchorPos(rt, glm::vec2(-40.5f, 1234.25f), 0.3f).SetEase(ease);
        tween::Float(target, 0.7f, 0.1f, 0.3f, [&f](float v) { f = v; }).SetEase(ease);
        tween::Int(target, -3, 11, 0.3f, [&i](int v) { i = v; }).SetEase(ease);
        h.Frames(20);
        EXPECT_EQ(h.ctx.tweens().count(), 0u);
        EXPECT_EQ(target->transform().localPosition, to);
        EXPECT_EQ(target->transform().localScale, to);
        EXPECT_NEAR(glm::dot(target->transform().localRotation, turned), 1.0f, 1e-6f);
        EXPECT_NEAR(glm::distance(child->transform().position(), to), 0.0f, 1e-5f);
        EXPECT_EQ(rt->anchoredPosition, glm::vec2(-40.5f, 1234.25f));
        EXPECT_EQ(f, 0.1f);
        EXPECT_EQ(i, 11);
    }
}

// With SetSpeedBased the third argument is a speed, not a duration. Measured at creation the
// distance would be 5 units and take 30 frames; measured when the delay ends it is 10 units and
// takes 60, so the expected count tells the two apart.
TEST_F(TweenTest, SpeedBasedDurationComesFromTheDistanceWhenTheTweenBegins) {
    target->transform().localPosition = glm::vec3(0.0f);
    // 5 units at 10 units per second after a quarter-second delay, the object moved meanwhile.
    tween::MoveLocal(target, glm::vec3(3.0f, 0.0f, 4.0f), 10.0f)
        .SetSpeedBased()
        .SetDelay(0.25f)
        .SetEase(Ease::Linear)
        .OnComplete([this] { done = true; });
    target->transform().localPosition = glm::vec3(3.0f, 0.0f, -6.0f);  // 10 units away when it begins
    EXPECT_EQ(FramesUntilDone(200), 15 + 60);
    EXPECT_EQ(target->transform().localPosition, glm::vec3(3.0f, 0.0f, 4.0f));
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    // Frames must rise from one sample to the next, because the test advances by the difference to
    // the previous one.
    std::vector<std::pair<int, float>> samples;  // frame (after start) and value then
    // 0 stands for a loop that does not finish, matching a doneFrame that no callback has written.
    int completionFrame;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, FollowsEachLoop) {
    const LoopCase& c = GetParam();
    tween::Float(target, 0.0f, 1.0f, 0.5f, [this](float v) { value = v; })
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([this] { MarkDone(); });
    int frame = 0;
    for (const auto& [at, expected] : c.samples) {
        h.Frames(at - frame);
        frame = at;
        EXPECT_NEAR(value, expected, 1e-4f) << "frame " << at;
    }
    // Runs each case on to frame 700, past the finite ends, so a second completion would overwrite
    // doneFrame and a tween that failed to leave the manager would still be counted.
    h.Frames(700 - frame);
    EXPECT_EQ(doneFrame, c.completionFrame);
    EXPECT_EQ(h.ctx.tweens().count(), c.completionFrame > 0 ? 0u : 1u);
}

// Each loop takes 30 frames, and the frame that ends one still shows its end value: Restart gives
// 1 at frame 30, not 0. Yoyo runs every second loop backwards, so frame 60 gives 0; frame 630 ends
// loop 21, a forward one, and gives 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TweenLoops,
    ::testing::Values(LoopCase{"RestartTwice", 2, LoopType::Restart, {{15, 0.5f}, {30, 1.0f}, {45, 0.5f}}, 60},
                      LoopCase{"YoyoTwice", 2, LoopType::Yoyo, {{15, 0.5f}, {30, 1.0f}, {45, 0.5f}, {60, 0.0f}}, 60},
                      LoopCase{"YoyoThrice", 3, LoopType::Yoyo, {{60, 0.0f}, {75, 0.5f}}, 90},
                      LoopCase{"YoyoForever", -1, LoopType::Yoyo, {{30, 1.0f}, {60, 0.0f}, {630, 1.0f}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, TweenDiesWithItsTargetWithoutCallingBack) {
    GameObject* child = target->CreateChild("Child");
    int steps = 0;
    tween::MoveLocal(child, glm::vec3(5.0f), 1.0f).OnStep([&] { ++steps; }).OnComplete([this] { done = true; });
    Tween own = tween::Wait(target, 1.0f).OnComplete([this] { done = true; });
    h.Frames(10);
    EXPECT_EQ(steps, 10);
    engine::Destroy(target);
    h.Frames(1);  // the tweens still step in the frame of the Destroy call
    EXPECT_FALSE(own.IsActive());
    h.Frames(100);
    EXPECT_EQ(steps, 11);
    EXPECT_FALSE(done);
    EXPECT_EQ(h.ctx.tweens().count(), 0u);
    own.SetDelay(1.0f).OnComplete([] { FAIL(); }).Kill(true);  // a dead handle ignores everything
}

TEST_F(TweenTest, SceneLoadKillsTheTweensOfItsObjects) {
    tween::Wait(target, 1.0f).OnComplete([this] { done = true; });
    h.ctx.scenes().LoadScene("Test");
    h.Frames(100);
    EXPECT_FALSE(done);
    EXPECT_EQ(h.ctx.tweens().count(), 0u);
}

TEST_F(TweenTest, CompletionCallbackCanChainTheNextTween) {
    target->transform().localPosition = glm::vec3(0.0f);
    int completions = 0;
    tween::MoveLocal(target, glm::vec3(1.0f, 0.0f, 0.0f), 0.5f).OnComplete([&] {
        ++completions;
        EXPECT_EQ(target->transform().localPosition, glm::vec3(1.0f, 0.0f, 0.0f));
        tween::MoveLocal(target, glm::vec3(1.0f, 2.0f, 0.0f), 0.5f).OnComplete([&] {
            ++completions;
            done = true;
        });
    });
    // 30 frames for each move: the second tween is created in frame 30 and takes its first step in
    // frame 31. Stepping it at once would end the chain at frame 59.
    EXPECT_EQ(FramesUntilDone(200), 60);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(target->transform().localPosition, glm::vec3(1.0f, 2.0f, 0.0f));
}

// Callbacks that start many tweens while the manager walks its list (the list grows under them).
TEST_F(TweenTest, CallbacksMayStartTweensWhileTweensRun) {
    int started = 0;
    auto spawn = [&] {
        for (int i = 0; i < 100; ++i) tween::Wait(target, 0.1f).OnComplete([&] { ++started; });
    };
    bool spawned = false;
    tween::Float(target, 0.0f, 1.0f, 0.2f, [&](float) {
        if (!spawned) spawn();
        spawned = true;
    });
    tween::Wait(target, 0.2f).OnStep(spawn).SetLoops(2);
    tween::Wait(target, 0.0f).OnComplete(spawn);
    // A small, trivially copyable apply that reads its capture after the list grew.
    h.ctx.tweens().Create(target, 0.1f, [this](float p, bool) {
        if (p >= 1.0f) return;
        for (int i = 0; i < 100; ++i) tween::Wait(target, 0.0f);
        // Has to stay behind the loop: `this` is read from the closure here, after a hundred new
        // tweens may have moved the manager's storage.
        value = p;
    });
    h.Frames(40);
    // 100 waits for each spawn: one from the setter, guarded by spawned; 24 from OnStep, as two
    // loops of 0.2 s take 12 frames each; and one from the zero-length wait. The last waits start
    // in frame 24 and need about 6 more frames, well within the 40.
    EXPECT_EQ(started, 100 * (1 + 24 + 1));
    EXPECT_EQ(h.ctx.tweens().count(), 0u);

    // Completing a tween early whose step starts others.
    Tween grower = h.ctx.tweens().Create(target, 1.0f, [this](float, bool) {
        for (int i = 0; i < 100; ++i) tween::Wait(target, 0.0f);
    });
    grower.OnComplete([this] { done = true; }).Kill(true);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, KillWithCompleteAppliesTheEndAndCallsBack) {
    target->transform().localScale = glm::vec3(1.0f);
    Tween t = tween::Scale(target, glm::vec3(3.0f), 1.0f).OnComplete([this] { done = true; });
    h.Frames(5);
    // No frame runs between the kill and the checks, so the end value and the callback have to
    // come from inside the call.
    t.Kill(true);
    EXPECT_TRUE(done);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(target->transform().localScale, glm::vec3(3.0f));

    done = false;
    Tween quiet = tween::Scale(target, glm::vec3(5.0f), 1.0f).OnComplete([this] { done = true; });
    h.Frames(5);
    // Without the argument the tween stops where it is: 100 more frames would have finished it,
    // yet the scale stays short of 5 and done stays false.
    quiet.Kill();
    h.Frames(100);
    EXPECT_FALSE(done);
    EXPECT_LT(target->transform().localScale.x, 5.0f);
}

}  // namespace
