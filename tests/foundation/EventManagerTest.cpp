/*
 * Checks the order, identity and timing rules of the event bus. A Recorder appends its tag to the
 * fixture's shared log whenever its handler runs, and Publish clears that log, sends one event and
 * joins the tags, so a whole delivery order is compared as one string such as ABC. Tests can hang
 * extra work on a Recorder to change the list or publish again in the middle of a delivery. The
 * last two tests cover message values and the separate bus of each context.
 */
#include "foundation/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "foundation/GameStatus.h"
#include "foundation/MessageSystemEvents.h"

namespace {

using EasyMessageSystem::EventHandler;
using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using Events = EasyMessageSystem::MessageSystemEvents;

// A subscriber that writes its tag to a shared log on every call.
struct Recorder {
    std::string tag;
    std::vector<std::string>* log = nullptr;
    std::function<void()> also;
    void OnEvent(const EventMessage&) {
        log->push_back(tag);
        if (also) also();
    }
    void OnOther() { log->push_back(tag + "'"); }
    // Builds a new handler on each call; it still matches the registered one, because equality
    // goes by object and method.
    EventHandler Handler() { return EventHandler::Bind(this, &Recorder::OnEvent); }
};

class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetQuiet(true); }
    Recorder& Make(const std::string& tag) {
        // Held by pointer so that a recorder keeps its address as the vector grows: handlers and
        // the returned references point straight at it.
        recorders_.push_back(std::make_unique<Recorder>());
        recorders_.back()->tag = tag;
        recorders_.back()->log = &log;
        return *recorders_.back();
    }
    std::string Publish(std::string_view name) {
        // Clearing here means a nested publication has to call bus.Notify directly, or it would
        // wipe the outer one's tags.
        log.clear();
        bus.Notify(name);
        std::string joined;
        for (const auto& entry : log) joined += entry;
        return joined;
    }

    engine::Context ctx;
    // Must stay below ctx: members are built in order, and Instance() gives the bus of the current
    // context, which has to exist first.
    EventManager& bus = EventManager::Instance();
    std::vector<std::string> log;
    std::vector<std::unique_ptr<Recorder>> recorders_;
};

constexpr std::string_view kName = Events::Game::TurnPlayer;

TEST_F(EventManagerTest, HandlersRunInRegistrationOrderAndReRegisteringMovesToTheEnd) {
    Recorder& a = Make("A");
    Recorder& b = Make("B");
    Recorder& c = Make("C");
    bus.Register(kName, a.Handler());
    bus.Register(kName, b.Handler());
    bus.Register(kName, c.Handler());
    EXPECT_EQ(Publish(kName), "ABC");
    bus.Register(kName, a.Handler());
    EXPECT_EQ(Publish(kName), "BCA");
    bus.Register(kName, a.Handler());
    EXPECT_EQ(Publish(kName), "BCA") << "the same handler twice is one handler";
    EXPECT_EQ(bus.HandlerCount(kName), 3u);
}

TEST_F(EventManagerTest, UnregisteringWhatIsNotThereChangesNothingAndNamesStayKnown) {
    Recorder& a = Make("A");
    Recorder& b = Make("B");
    bus.Register(kName, a.Handler());
    bus.Unregister(kName, b.Handler());
    // Same object but another method, so A's registered handler has to stay.
    bus.Unregister(kName, EventHandler::Bind(&a, &Recorder::OnOther));
    bus.Unregister("Game.NeverRegistered", a.Handler());
    EXPECT_EQ(Publish(kName), "A");
    EXPECT_EQ(bus.eventListeners().count("Game.NeverRegistered"), 0u);

    bus.Unregister(kName, a.Handler());
    EXPECT_EQ(Publish(kName), "");
    ASSERT_EQ(bus.eventListeners().count(std::string(kName)), 1u) << "a name stays in the map";
    EXPECT_EQ(bus.HandlerCount(kName), 0u);
    EXPECT_EQ(Publish("Game.NeverRegistered"), "");
}

TEST_F(EventManagerTest, HandlerEqualityIsTheSameMethodOnTheSameObject) {
    Recorder& a = Make("A");
    Recorder& b = Make("B");
    EXPECT_EQ(EventHandler::Bind(&a, &Recorder::OnEvent), EventHandler::Bind(&a, &Recorder::OnEvent));
    EXPECT_NE(EventHandler::Bind(&a, &Recorder::OnEvent), EventHandler::Bind(&b, &Recorder::OnEvent));
    EXPECT_NE(EventHandler::Bind(&a, &Recorder::OnEvent), EventHandler::Bind(&a, &Recorder::OnOther));

    // A closure given without an object has nothing to be compared by, so only copies of one
    // handler are equal; with an object and a number, those two decide instead.
    const EventHandler closure = EventHandler::FromFunction([](const EventMessage&) {});
    const EventHandler copy = closure;
    EXPECT_EQ(closure, copy);
    EXPECT_NE(closure, EventHandler::FromFunction([](const EventMessage&) {}));
    EXPECT_EQ(EventHandler::FromFunction({}, &a, 7), EventHandler::FromFunction({}, &a, 7));
    EXPECT_NE(EventHandler::FromFunction({}, &a, 7), EventHandler::FromFunction({}, &a, 8));
}

// A publication calls the list as it stood when it began; changes count from the next publication.
TEST_F(EventManagerTest, ChangesDuringAPublicationTakeEffectFromTheNextOne) {
    Recorder& a = Make("A");
    Recorder& b = Make("B");
    Recorder& c = Make("C");
    Recorder& d = Make("D");
    // The list turns from A B C into A C, then A C D, and ends as C D A, since registering A again
    // moves it to the end. The running publication still calls B and leaves D out.
    a.also = [&] {
        bus.Unregister(kName, b.Handler());
        bus.Register(kName, d.Handler());
        bus.Register(kName, a.Handler());
    };
    bus.Register(kName, a.Handler());
    bus.Register(kName, b.Handler());
    bus.Register(kName, c.Handler());
    EXPECT_EQ(Publish(kName), "ABC");
    a.also = nullptr;
    EXPECT_EQ(Publish(kName), "CDA");
}

TEST_F(EventManagerTest, NestedPublicationsRunCompletelyBeforeTheOuterOneGoesOn) {
    Recorder& a = Make("A");
    Recorder& b = Make("B");
    Recorder& inner = Make("i");
    Recorder& late = Make("L");
    const std::string_view other = Events::Game::OnPushedTile;
    bool once = true;
    a.also = [&] {
        bus.Notify(other);
        // The inner publication calls A again, which would recurse without end if this flag did
        // not stop it.
        if (!once) return;
        once = false;
        // The same name again, after a change: the inner publication sees the new list, the outer
        // one keeps its own.
        bus.Register(kName, late.Handler());
        bus.Notify(kName);
    };
    bus.Register(kName, a.Handler());
    bus.Register(kName, b.Handler());
    bus.Register(other, inner.Handler());
    // The outer A and its i, then the inner run over A, B and L with an i after its A, and last
    // the outer B, without L.
    EXPECT_EQ(Publish(kName),
              "Ai"
              "Ai"
              "BL"
              "B");
}

TEST_F(EventManagerTest, MessagesCarryOneValueAndEmptyOnesReadAsDefaults) {
    // Starts from non-default values, so that reading the empty message has to change each of
    // them.
    GameStatus status = GameStatus::Win;
    const Recorder* player = &Make("P");
    bool flag = true;
    float degrees = 3.0f;
    bus.Register(kName, EventHandler::FromFunction([&](const EventMessage& msg) {
                     status = msg.GetParam<GameStatus>();
                     player = msg.GetParam<const Recorder*>();
                     flag = msg.GetParam<bool>();
                     degrees = msg.GetParam<float>();
                 }));
    bus.Notify(kName);
    EXPECT_EQ(status, GameStatus::Playing);
    EXPECT_EQ(player, nullptr);
    EXPECT_FALSE(flag);
    EXPECT_EQ(degrees, 0.0f);

    const EventMessage win(GameStatus::Win);
    EXPECT_EQ(win.GetParam<GameStatus>(), GameStatus::Win);
    EXPECT_EQ(EventMessage(std::string("Button")).GetParam<std::string>(), "Button");

    const int errors = engine::Log::Count(engine::Log::Level::Error);
    EXPECT_EQ(win.GetParam<int>(), 0) << "a value of another type reads as the default";
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errors + 1);
}

TEST_F(EventManagerTest, EachContextHasItsOwnBus) {
    Recorder& a = Make("A");
    bus.Register(kName, a.Handler());
    {
        engine::Context fresh;
        EXPECT_EQ(EventManager::Instance().HandlerCount(kName), 0u);
    }
    // bus still refers to the first context's bus, whose handler outlives the second context.
    EXPECT_EQ(Publish(kName), "A");
}

}  // namespace
