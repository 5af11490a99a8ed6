/*
 * Checks that components which subscribe to a message bus are taken off it when they die. Each
 * test scene builds a listener that registers in Awake, and every call it receives is added to a
 * shared log under the listener's tag. The tests load, reload, destroy or unload those scenes,
 * then compare the log and the bus's handler counts. Scene changes and destruction requested
 * during a frame take effect at EndOfFrame, so the counts are read after it.
 */
#include "foundation/MessageSystemBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "foundation/MessageSystemEvents.h"

namespace {

using EasyMessageSystem::EventHandler;
using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using EasyMessageSystem::MessageSystemBehaviour;
using Events = EasyMessageSystem::MessageSystemEvents;

// Global so that it outlives the listeners, whose last calls arrive while their scene is being
// torn down. SetUp empties it for each test.
std::vector<std::string> g_calls;

// A subscriber as scene components are written: it registers its methods when it wakes.
class Listener : public MessageSystemBehaviour {
public:
    explicit Listener(std::string listenerTag, bool registerTwice = false)
        : tag(std::move(listenerTag)), duplicate(registerTwice) {}
    std::string tag;
    bool duplicate;

    // Handlers may take the message or, like OnStatus, no argument; both kinds go through
    // RegisterEvent.
    void OnTurnPlayer(const EventMessage&) { g_calls.push_back(tag); }
    void OnStatus() { g_calls.push_back(tag + ":status"); }

protected:
    void Awake() override {
        RegisterEvent(Events::Game::TurnPlayer, &Listener::OnTurnPlayer);
        RegisterEvent(Events::Game::ChangeGameStatus, &Listener::OnStatus);
        // TurnPlayer already has a handler on this component, so this registration is the one that
        // must be refused.
        if (duplicate) RegisterEvent(Events::Game::TurnPlayer, &Listener::OnStatus);
    }
    void OnDestroyBehaviour() override {
        // Still subscribed here: a last publication reaches this component too.
        EventManager::Instance().Notify(Events::Game::TurnPlayer);
    }
};

class MessageSystemBehaviourTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        g_calls.clear();
        for (const char* name : {"First", "Second"}) {
            // The scene's name doubles as the listener's tag, so the log shows which scene a call
            // came from.
            ctx.scenes().Register(
                name, [name](engine::Scene& scene) { scene.CreateObject("Listener")->AddComponent<Listener>(name); });
        }
    }
    // Looked up in the active scene on each call; do not keep the result across a scene change, as
    // the component goes with its scene.
    Listener* ActiveListener() { return ctx.scenes().activeScene()->Find("Listener")->GetComponent<Listener>(); }

    engine::Context ctx;
    EventManager& bus = EventManager::Instance();
};

TEST_F(MessageSystemBehaviourTest, AfterASceneReloadOnlyTheNewScenesHandlersGetTheEvent) {
    ASSERT_TRUE(ctx.scenes().LoadNow("First"));
    // One entry per event name, for the two registered in Awake.
    EXPECT_EQ(ActiveListener()->events.size(), 2u);
    bus.Notify(Events::Game::TurnPlayer);

    // Only requests the change. The old scene is replaced in EndOfFrame, and its listener
    // publishes once more on the way out.
    ctx.scenes().LoadScene("Second");
    ctx.scenes().EndOfFrame();
    bus.Notify(Events::Game::TurnPlayer);
    bus.Notify(Events::Game::ChangeGameStatus);

    // "First" twice: the publication before the reload, and the last one from its own clean-up.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"First", "First", "Second", "Second:status"}));
    // A count of 1 means the old listener's handler is gone and not merely silent.
    EXPECT_EQ(bus.HandlerCount(Events::Game::TurnPlayer), 1u);
    EXPECT_EQ(bus.HandlerCount(Events::Game::ChangeGameStatus), 1u);
}

TEST_F(MessageSystemBehaviourTest, DestroyingAComponentTakesAllItsHandlersOff) {
    ASSERT_TRUE(ctx.scenes().LoadNow("First"));
    engine::Destroy(ActiveListener()->gameObject());
    ctx.scenes().EndOfFrame();
    EXPECT_EQ(bus.HandlerCount(Events::Game::TurnPlayer), 0u);
    EXPECT_EQ(bus.HandlerCount(Events::Game::ChangeGameStatus), 0u);
}

TEST_F(MessageSystemBehaviourTest, ASecondHandlerUnderAHeldNameIsLoggedAndIgnored) {
    ctx.scenes().Register(
        "Duplicate", [](engine::Scene& scene) { scene.CreateObject("Listener")->AddComponent<Listener>("D", true); });
    // Taken before the scene loads, because the refused registration happens in Awake during
    // LoadNow.
    const int errors = engine::Log::Count(engine::Log::Level::Error);
    ASSERT_TRUE(ctx.scenes().LoadNow("Duplicate"));
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errors + 1);
    bus.Notify(Events::Game::TurnPlayer);
    // "D" alone shows that the first handler stays; had the second replaced or joined it,
    // "D:status" would be in the log.
    EXPECT_EQ(g_calls, std::vector<std::string>{"D"});

    ctx.scenes().UnloadActive();
    EXPECT_EQ(bus.HandlerCount(Events::Game::TurnPlayer), 0u) << "nothing is left behind on the bus";
}

TEST_F(MessageSystemBehaviourTest, UnregisterEventForgetsOnlyTheHandlerThatWasRegistered) {
    ASSERT_TRUE(ctx.scenes().LoadNow("First"));
    Listener* listener = ActiveListener();
    const int errors = engine::Log::Count(engine::Log::Level::Error);
    // OnStatus is registered, but for another event. The name matches and the method does not, so
    // the call is logged and TurnPlayer keeps its handler.
    listener->UnregisterEvent(Events::Game::TurnPlayer, &Listener::OnStatus);
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errors + 1);
    EXPECT_EQ(listener->events.count(std::string(Events::Game::TurnPlayer)), 1u);

    listener->UnregisterEvent(Events::Game::TurnPlayer, &Listener::OnTurnPlayer);
    EXPECT_EQ(listener->events.count(std::string(Events::Game::TurnPlayer)), 0u);
    EXPECT_EQ(bus.HandlerCount(Events::Game::TurnPlayer), 0u);
    // Registering again after unregistering is allowed.
    listener->RegisterEvent(Events::Game::TurnPlayer, &Listener::OnTurnPlayer);
    // Exactly 1, so the earlier registration left nothing that would double the calls.
    EXPECT_EQ(bus.HandlerCount(Events::Game::TurnPlayer), 1u);
}

}  // namespace
