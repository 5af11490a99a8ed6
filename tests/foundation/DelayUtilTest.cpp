/*
 * Checks that a delayed call counts scaled game time and dies with the object whose component
 * started it. The fixture starts a half-second delay in SetUp, and each test then steps time by
 * hand through Frame.
 */
#include "foundation/DelayUtil.h"

#include <gtest/gtest.h>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"

namespace {

using ZembrikGames::DelayUtil;

class DelayUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.scenes().Register(
            "Scene", [](engine::Scene& scene) { scene.CreateObject("Owner")->AddComponent<engine::Component>(); });
        ASSERT_TRUE(ctx.scenes().LoadNow("Scene"));
        owner = ctx.scenes().activeScene()->Find("Owner")->GetComponent<engine::Component>();
        owner->StartCoroutine(DelayUtil::Delay(0.5f, [this] { ++calls; }));
    }
    void Frame(float seconds) {
        // Time moves first, so the routines run with this frame's step.
        ctx.time().Advance(seconds);
        ctx.routines().Run(ctx.time());
        ctx.scenes().EndOfFrame();
    }

    engine::Context ctx;
    engine::Component* owner = nullptr;
    int calls = 0;
};

TEST_F(DelayUtilTest, CallsOnceAfterTheDelayOfGameTime) {
    Frame(0.3f);
    ctx.time().timeScale = 0.0f;  // an advert is on screen
    // At scale 0 this adds nothing: 0.3 s have counted so far, and the next 0.3 s pass the half
    // second.
    Frame(0.3f);
    EXPECT_EQ(calls, 0);
    ctx.time().timeScale = 1.0f;
    Frame(0.3f);
    EXPECT_EQ(calls, 1);
    Frame(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(DelayUtilTest, NeverRunsWhenTheOwnerIsDestroyedFirst) {
    Frame(0.3f);
    engine::Destroy(owner->gameObject());
    ctx.scenes().EndOfFrame();
    Frame(0.3f);
    Frame(1.0f);
    EXPECT_EQ(calls, 0);
}

}  // namespace
