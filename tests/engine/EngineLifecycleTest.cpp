/*
 * Drives scenes, game objects and components through frames and checks the order in which the
 * engine calls them back. Probes append entries such as "a.Awake" to a shared journal, and a test
 * takes the journal after a load, a frame or a destroy and compares it with the expected entries.
 * Later tests queue destroys, some of them from inside callbacks, and run further frames so that
 * the queue is worked off; the last one clones a template. Raw object pointers are held across
 * these steps, so moving a step past a load or a destroy can leave one dangling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "EngineHarness.h"
#include "engine/Log.h"

namespace {

using engine::GameObject;
using engine::Scene;
using enginetest::Probe;
using Journal = std::vector<std::string>;

// Fixture whose tests hand &journal to their probes, step the engine through h and read the result
// with Take. The probes keep the journal's address, so the vector may be emptied but must stay the
// same object.
class EngineLifecycle : public ::testing::Test {
protected:
    // The journal entries written since the last call.
    Journal Take() {
        // Swapping with a local empties the member in place. Entries are handed out once: a second
        // call with no callbacks in between returns an empty journal.
        Journal out;
        out.swap(journal);
        return out;
    }

    Journal journal;  // outlives the context: teardown still writes to it
    enginetest::Harness h;
};

// --- order across a scene load ---

struct LoadCase {
    const char* name;
    // Picks LoadSceneAsync (true) or LoadScene (false) for the request made inside a.Update.
    bool async;
    int framesBeforeSwitch;  // frames after the one that asked, before the frame that switches
};

class SceneSwitch : public EngineLifecycle, public ::testing::WithParamInterface<LoadCase> {};

// Follows one load from builder to teardown. The builder runs to its end before anything wakes,
// which is why "build First" comes ahead of a.Awake although A was created earlier.
TEST_P(SceneSwitch, RunsTheWholeLifecycleInOrderAndKeepsPersistentObjects) {
    const LoadCase& c = GetParam();
    // Set by the builder of First and good until the switch to Second destroys A; it is not
    // touched after that.
    Probe* first = nullptr;
    h.ctx.scenes().Register("First", [&](Scene& s) {
        first = s.CreateObject("A")->AddComponent<Probe>(&journal, "a");
        s.CreateObject("Keeper")->AddComponent<Probe>(&journal, "keep");
        journal.push_back("build First");
    });
    h.ctx.scenes().Register("Second", [&](Scene& s) {
        s.CreateObject("B")->AddComponent<Probe>(&journal, "b");
        journal.push_back("build Second");
    });
    ASSERT_TRUE(h.ctx.scenes().LoadNow("First"));
    EXPECT_EQ(Take(), (Journal{"build First", "a.Awake", "a.OnEnable", "keep.Awake", "keep.OnEnable"}));
    GameObject* keeper = h.scene().Find("Keeper");
    // Keeper has already woken here, so the move must not wake it again. From now on persistent
    // objects are visited before those of the loaded scene, hence keep before a below, although A
    // was created first.
    h.ctx.scenes().DontDestroyOnLoad(keeper);

    h.Frames(1);
    EXPECT_EQ(Take(), (Journal{"keep.Start", "a.Start", "keep.Update", "a.Update", "keep.LateUpdate", "a.LateUpdate"}));

    // The request comes from the middle of a frame, while components are still being updated, so
    // the engine has to put the switch off.
    first->onUpdate = [&](Probe& p) {
        if (c.async) {
            h.ctx.scenes().LoadSceneAsync("Second");
        } else {
            h.ctx.scenes().LoadScene("Second");
        }
        // Asks once. In the async case a.Update runs again in the next frame and would otherwise
        // make a second request.
        p.onUpdate = nullptr;
    };
    h.Frames(1);
    // With 0 the loop is skipped, and the frame that asked is also the one that switches. With 1
    // the asking frame must look like an ordinary one, and the frame run here does the switch.
    for (int i = 0; i < c.framesBeforeSwitch; ++i) {
        EXPECT_EQ(Take(), (Journal{"keep.Update", "a.Update", "keep.LateUpdate", "a.LateUpdate"})) << "frame " << i;
        h.Frames(1);
    }
    // The switching frame finishes its LateUpdate calls first. Then the old scene is torn down,
    // the new one is built and its objects wake, all within that frame; b.Start is left to the
    // next.
    EXPECT_EQ(Take(), (Journal{"keep.Update", "a.Update", "keep.LateUpdate", "a.LateUpdate", "a.OnDisable",
                               "a.OnDestroy", "build Second", "b.Awake", "b.OnEnable"}));
    EXPECT_EQ(h.scene().name(), "Second");
    // The pointer taken before the switch still works, since Keeper was moved and not rebuilt.
    EXPECT_EQ(keeper->scene(), &h.ctx.scenes().persistentScene());

    h.Frames(1);
    // The newcomer's Start precedes the updates, including those of the older persistent object,
    // and keep gets no second Start.
    EXPECT_EQ(Take(), (Journal{"b.Start", "keep.Update", "b.Update", "keep.LateUpdate", "b.LateUpdate"}));
}

// The generator turns each case's name into the test's suffix, so names must be unique and free of
// spaces, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Loads, SceneSwitch,
                         ::testing::Values(LoadCase{"AtEndOfFrame", false, 0}, LoadCase{"OneFrameLater", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The latest request wins: an immediate load supersedes a pending switch, and a builder may chain the next scene.
TEST_F(EngineLifecycle, LoadNowSupersedesAPendingSwitchAndABuilderMayAskForTheNext) {
    // The builders capture name by value because they run long after this loop variable is gone.
    for (const char* name : {"Boot", "Menu", "Game"}) {
        h.ctx.scenes().Register(name, [this, name](Scene& s) {
            journal.push_back(std::string("build ") + name);
            // This request is made while Boot itself is being loaded, so finishing that load must
            // not clear it.
            if (std::string(name) == "Boot") h.ctx.scenes().LoadSceneAsync("Menu");
            s.CreateObject(name);
        });
    }
    // This switch to Menu is still pending when Game is loaded at once. The three frames give a
    // request that was wrongly kept time to show itself.
    h.ctx.scenes().LoadScene("Menu");
    h.ctx.scenes().LoadNow("Game");
    h.Frames(3);
    EXPECT_EQ(h.scene().name(), "Game");
    EXPECT_FALSE(h.ctx.scenes().loadPending());

    // LoadNow makes Boot current right away, with the builder's async request for Menu left
    // waiting. The first frame still ends in Boot and the second ends in Menu.
    h.ctx.scenes().LoadNow("Boot");
    h.Frames(1);
    EXPECT_EQ(h.scene().name(), "Boot");
    h.Frames(1);
    EXPECT_EQ(h.scene().name(), "Menu");
    // One Take for the whole test: "build Menu" appears once, after Boot, so the superseded
    // request never reached the builder.
    EXPECT_EQ(Take(), (Journal{"build Game", "build Boot", "build Menu"}));
}

// An audio manager made by a scene builder and kept across loads wakes with the first scene.
TEST_F(EngineLifecycle, ObjectKeptByTheBuilderWakesAndUpdates) {
    // The object leaves the scene before the wake that follows the builder, so that wake has to
    // reach the persistent scene as well.
    h.ctx.scenes().Register("First", [&](Scene& s) {
        GameObject* audio = s.CreateObject("Audio");
        audio->AddComponent<Probe>(&journal, "audio");
        h.ctx.scenes().DontDestroyOnLoad(audio);
    });
    h.ctx.scenes().Register("Second", [](Scene&) {});
    h.ctx.scenes().LoadNow("First");
    h.Frames(1);
    h.ctx.scenes().LoadNow("Second");
    h.Frames(1);
    // Two frames give two Updates but one Start, and the load between them adds neither OnDisable
    // nor a second Awake.
    EXPECT_EQ(Take(), (Journal{"audio.Awake", "audio.OnEnable", "audio.Start", "audio.Update", "audio.LateUpdate",
                               "audio.Update", "audio.LateUpdate"}));
}

// Awake moving its own object to the persistent root must not make the wake skip the next sibling.
TEST_F(EngineLifecycle, AwakeThatKeepsItsObjectDoesNotSkipTheNextSibling) {
    h.ctx.scenes().Register("First", [&](Scene& s) {
        // Setting onAwake after AddComponent is early enough only because a builder's objects wake
        // after it returns. In a running scene AddComponent wakes the component before it returns.
        s.CreateObject("Timer")->AddComponent<Probe>(&journal, "timer")->onAwake = [&](Probe& p) {
            h.ctx.scenes().DontDestroyOnLoad(p.gameObject());
        };
        s.CreateObject("Next")->AddComponent<Probe>(&journal, "next");
    });
    h.ctx.scenes().LoadNow("First");
    // Timer leaves the list of siblings while that list is being woken. Its own OnEnable must
    // still follow, and Next must still get its turn.
    EXPECT_EQ(Take(), (Journal{"timer.Awake", "timer.OnEnable", "next.Awake", "next.OnEnable"}));
    EXPECT_EQ(h.ctx.scenes().persistentScene().Find("Timer")->scene(), &h.ctx.scenes().persistentScene());
}

TEST_F(EngineLifecycle, InactiveObjectsWakeOnlyWhenActivated) {
    Scene& s = h.EmptyScene();
    GameObject* parent = s.CreateObject("Parent");
    // The parent is switched off before the child gets its component; otherwise the probe would
    // wake inside AddComponent.
    parent->SetActive(false);
    GameObject* child = parent->CreateChild("Child");
    child->AddComponent<Probe>(&journal, "child");
    h.Frames(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->activeInHierarchy());

    // Activation wakes the child inside SetActive, with no frame needed; Start then waits for the
    // next frame.
    parent->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"child.Awake", "child.OnEnable"}));
    h.Frames(1);
    EXPECT_EQ(Take(), (Journal{"child.Start", "child.Update", "child.LateUpdate"}));

    // The frame run while the parent is off adds no Update, so the journal goes straight from
    // OnDisable to OnEnable.
    parent->SetActive(false);
    h.Frames(1);
    parent->SetActive(true);
    h.Frames(1);
    // Awake and Start run once in a component's life.
    EXPECT_EQ(Take(), (Journal{"child.OnDisable", "child.OnEnable", "child.Update", "child.LateUpdate"}));
}

// A component added in mid-frame wakes at once but is left out of that frame's LateUpdate as well
// as its Update. Its Start comes in the next frame, ahead of host.Update.
TEST_F(EngineLifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    Scene& s = h.EmptyScene();
    Probe* host = s.CreateObject("Host")->AddComponent<Probe>(&journal, "host");
    h.Frames(1);
    Take();
    host->onUpdate = [&](Probe& p) {
        p.gameObject()->AddComponent<Probe>(&journal, "late");
        p.onUpdate = nullptr;
    };
    h.Frames(1);
    EXPECT_EQ(Take(), (Journal{"host.Update", "late.Awake", "late.OnEnable", "host.LateUpdate"}));
    h.Frames(1);
    EXPECT_EQ(Take(), (Journal{"late.Start", "host.Update", "late.Update", "host.LateUpdate", "late.LateUpdate"}));
}

// --- deferred destroy ---

TEST_F(EngineLifecycle, DestroyDuringUpdateWaitsForTheEndOfTheFrameAndTakesTheChildren) {
    Scene& s = h.EmptyScene();
    GameObject* doomed = s.CreateObject("Doomed");
    doomed->AddComponent<Probe>(&journal, "doomed");
    doomed->CreateChild("Child")->AddComponent<Probe>(&journal, "child");
    Probe* killer = s.CreateObject("Killer")->AddComponent<Probe>(&journal, "killer");
    h.Frames(1);
    Take();

    killer->onUpdate = [&](Probe& p) {
        // Destroy just marks and queues. Within the same callback the object and its child can
        // still be read and found by name.
        engine::Destroy(doomed);
        EXPECT_TRUE(doomed->pendingDestroy());
        EXPECT_EQ(doomed->Find("Child")->name, "Child");
        p.onUpdate = nullptr;
    };
    h.Frames(1);
    // Doomed and its child get the LateUpdate of their last frame. Teardown goes from parent to
    // child, with OnDisable and OnDestroy paired per object.
    EXPECT_EQ(Take(), (Journal{"doomed.Update", "child.Update", "killer.Update", "doomed.LateUpdate",
                               "child.LateUpdate", "killer.LateUpdate", "doomed.OnDisable", "doomed.OnDestroy",
                               "child.OnDisable", "child.OnDestroy"}));
    EXPECT_EQ(s.Find("Doomed"), nullptr);
    // Killer is the one object left under the root.
    EXPECT_EQ(s.root().childCount(), 1u);
}

struct PairCase {
    const char* name;
    bool childFirst;
    bool twice;
};

class DestroyPair : public EngineLifecycle, public ::testing::WithParamInterface<PairCase> {};

// The two requests overlap, since destroying the parent also takes the child. The expected journal
// is the same for every case: teardown runs parent first even when the child was queued first.
TEST_P(DestroyPair, ParentAndChildInOneFrameAreDestroyedOnce) {
    Scene& s = h.EmptyScene();
    GameObject* parent = s.CreateObject("Parent");
    parent->AddComponent<Probe>(&journal, "parent");
    GameObject* child = parent->CreateChild("Child");
    child->AddComponent<Probe>(&journal, "child");
    h.Frames(1);
    Take();
    // With twice set, four requests are queued: child, parent, child, parent.
    for (int round = 0; round < (GetParam().twice ? 2 : 1); ++round) {
        engine::Destroy(GetParam().childFirst ? child : parent);
        engine::Destroy(GetParam().childFirst ? parent : child);
    }
    h.Frames(1);
    EXPECT_EQ(Take(), (Journal{"parent.Update", "child.Update", "parent.LateUpdate", "child.LateUpdate",
                               "parent.OnDisable", "parent.OnDestroy", "child.OnDisable", "child.OnDestroy"}));
    EXPECT_EQ(s.root().childCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Orders, DestroyPair,
                         ::testing::Values(PairCase{"ParentFirst", false, false}, PairCase{"ChildFirst", true, false},
                                           PairCase{"ChildFirstTwice", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Destroys a component and leaves its object alone. The second request for the same pointer must
// not be carried out on a component that is already gone.
TEST_F(EngineLifecycle, DestroyingOneComponentTwiceRemovesItOnce) {
    Scene& s = h.EmptyScene();
    GameObject* o = s.CreateObject("O");
    Probe* goner = o->AddComponent<Probe>(&journal, "goner");
    o->AddComponent<Probe>(&journal, "stay");
    h.Frames(1);
    Take();
    engine::Destroy(goner);
    engine::Destroy(goner);
    h.Frames(1);
    EXPECT_EQ(Take(), (Journal{"goner.Update", "stay.Update", "goner.LateUpdate", "stay.LateUpdate", "goner.OnDisable",
                               "goner.OnDestroy"}));
    ASSERT_EQ(o->components().size(), 1u);
    h.Frames(1);
    EXPECT_EQ(Take(), (Journal{"stay.Update", "stay.LateUpdate"}));
}

// OnDestroy handlers that destroy further objects, in every place they can reach.
struct CascadeCase {
    const char* name;
    const char* victim;  // path of the object the handler destroys ("" = its own component)
    bool bySceneLoad;    // the handler runs while the scene unloads, not from the destroy queue
};

class DestroyCascade : public EngineLifecycle, public ::testing::WithParamInterface<CascadeCase> {};

// The handler sits on A, which is destroyed through the queue or by unloading its scene. While
// that is under way it asks for the destruction of another object or of its own component.
TEST_P(DestroyCascade, OnDestroyMayDestroyOthers) {
    const CascadeCase& c = GetParam();
    GameObject* keeper = nullptr;
    h.ctx.scenes().Register("Scene", [&](Scene& s) {
        GameObject* a = s.CreateObject("A");
        a->CreateChild("Child")->AddComponent<Probe>(&journal, "child");
        s.CreateObject("Sibling")->AddComponent<Probe>(&journal, "sibling");
        keeper = s.CreateObject("Keeper");
        keeper->AddComponent<Probe>(&journal, "keeper");
        a->AddComponent<Probe>(&journal, "a")->onDestroy = [&](Probe& self) {
            const std::string victim = c.victim;
            if (victim.empty()) {
                engine::Destroy(&self);
            } else if (victim == "Keeper") {
                engine::Destroy(keeper);
            } else {
                // The child is looked up from A and other victims from the scene, so a component
                // must still reach its object and scene during OnDestroy.
                GameObject* target =
                    victim == "A/Child" ? self.gameObject()->Find("Child") : self.gameObject()->scene()->Find(victim);
                engine::Destroy(target);
            }
        };
    });
    h.ctx.scenes().Register("Empty", [](Scene&) {});
    h.ctx.scenes().LoadNow("Scene");
    // Moved out after the load, Keeper is not taken by the unload; it goes only if the handler
    // names it.
    h.ctx.scenes().DontDestroyOnLoad(keeper);
    h.Frames(1);
    Take();

    if (c.bySceneLoad) {
        h.ctx.scenes().LoadScene("Empty");
    } else {
        engine::Destroy(h.scene().Find("A"));
    }
    // The first frame carries out the destroy or the switch. The second leaves room for requests
    // made by the handler itself and would show an OnDestroy that ran twice.
    h.Frames(2);
    const Journal log = Take();
    // Counts entries instead of comparing the whole journal, because the order differs between the
    // cases.
    auto destroyed = [&](const std::string& tag) { return std::count(log.begin(), log.end(), tag + ".OnDestroy"); };
    EXPECT_EQ(destroyed("a"), 1);
    EXPECT_EQ(destroyed("child"), 1);
    const std::string victim = c.victim;
    // Unloading takes the sibling whoever the victim is: OwnChild expects 0 here,
    // OwnChildDuringLoad expects 1.
    EXPECT_EQ(destroyed("sibling"), (victim == "Sibling" || c.bySceneLoad) ? 1 : 0);
    EXPECT_EQ(destroyed("keeper"), victim == "Keeper" ? 1 : 0);
    EXPECT_EQ(h.ctx.scenes().persistentScene().root().childCount(), victim == "Keeper" ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Targets, DestroyCascade,
                         ::testing::Values(CascadeCase{"Sibling", "Sibling", false},
                                           CascadeCase{"OwnChild", "A/Child", false},
                                           CascadeCase{"OwnComponent", "", false},
                                           CascadeCase{"Persistent", "Keeper", false},
                                           CascadeCase{"SiblingDuringLoad", "Sibling", true},
                                           CascadeCase{"OwnChildDuringLoad", "A/Child", true},
                                           CascadeCase{"PersistentDuringLoad", "Keeper", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The queue holds the child and its probe when the parent is destroyed at once. Both entries have
// to be dropped, or the frames below would work on deleted objects.
TEST_F(EngineLifecycle, DestroyImmediateOfAQueuedObjectLeavesNothingBehindInTheQueue) {
    Scene& s = h.EmptyScene();
    GameObject* parent = s.CreateObject("Parent");
    GameObject* child = parent->CreateChild("Child");
    Probe* probe = child->AddComponent<Probe>(&journal, "child");
    engine::Destroy(child);
    engine::Destroy(probe);
    engine::DestroyImmediate(parent);
    EXPECT_EQ(s.root().childCount(), 0u);
    h.Frames(2);
    // The probe woke inside AddComponent and was gone before any frame ran, so there is no Start.
    EXPECT_EQ(Take(), (Journal{"child.Awake", "child.OnEnable", "child.OnDisable", "child.OnDestroy"}));
}

// A handler of the destroy queue destroying, at once, something the queue still holds.
TEST_F(EngineLifecycle, OnDestroyMayDestroyImmediatelyWhatTheQueueStillHolds) {
    Scene& s = h.EmptyScene();
    for (bool components : {false, true}) {
        SCOPED_TRACE(components ? "components" : "objects");
        GameObject* first = s.CreateObject("First");
        GameObject* second = s.CreateObject("Second");
        Probe* firstProbe = first->AddComponent<Probe>(&journal, "first");
        Probe* secondProbe = second->AddComponent<Probe>(&journal, "second");
        // While the queue is being worked off, first's handler deletes an object whose own entry,
        // or whose component's entry, comes later in the same queue.
        firstProbe->onDestroy = [second](Probe&) { engine::DestroyImmediate(second); };
        if (components) {
            engine::Destroy(firstProbe);
            engine::Destroy(secondProbe);
        } else {
            engine::Destroy(first);
            engine::Destroy(second);
        }
        Take();
        h.Frames(2);
        const Journal log = Take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "second.OnDestroy"), 1);
        EXPECT_EQ(s.Find("Second"), nullptr);
        // In this round First lost just its probe, so the object itself has to be removed before
        // the root can be empty.
        if (components) engine::DestroyImmediate(first);
        EXPECT_EQ(s.root().childCount(), 0u);
    }
}

// Tearing the context down runs OnDestroy handlers that still reach for the scenes.
TEST(EngineContext, TeardownSurvivesOnDestroyThatDestroysOthers) {
    // Declared outside the block so that it outlives the harness, whose destruction at the closing
    // brace is what this test exercises.
    Journal journal;
    {
        enginetest::Harness h;
        Scene& s = h.EmptyScene();
        GameObject* local = s.CreateObject("Local");
        GameObject* kept = s.CreateObject("Kept");
        GameObject* keptToo = s.CreateObject("KeptToo");
        h.ctx.scenes().DontDestroyOnLoad(kept);
        h.ctx.scenes().DontDestroyOnLoad(keptToo);
        // Gives an object a probe tagged with the object's name. On its own destruction the probe
        // asks to destroy the victims and itself, then starts a coroutine, all while the context
        // is going away.
        auto destroyer = [&journal](GameObject* o, std::vector<GameObject*> victims) {
            o->AddComponent<Probe>(&journal, o->name)->onDestroy = [victims](Probe& p) {
                for (GameObject* v : victims) engine::Destroy(v);
                engine::Destroy(&p);
                p.StartCoroutine(engine::Routine::Delay(0.0f, [] {}));
            };
        };
        // A reaches for an object of its own scene and for a persistent one; Kept reaches for a
        // persistent neighbour. Either victim may already be gone or still be waiting when the
        // handler runs.
        destroyer(s.CreateObject("A"), {local, keptToo});
        destroyer(kept, {keptToo});
        h.Frames(1);
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.OnDestroy"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Kept.OnDestroy"), 1);
}

// --- templates ---

// A component that points into its own subtree and out of it.
class Linked : public engine::Cloneable<Linked> {
public:
    GameObject* inside = nullptr;
    Probe* insideProbe = nullptr;
    // Points at an object that is not part of the copied subtree; the clone must keep this very
    // pointer.
    GameObject* outside = nullptr;
    engine::Transform* insideTransform = nullptr;
    // Runs on the copy, whose fields still point into the template. A pointer found in the map is
    // exchanged for its counterpart in the clone, and one that is not found stays as it is. A new
    // pointer field needs its own line here.
    void RemapReferences(const engine::CloneMap& map) override {
        engine::RemapReference(inside, map);
        engine::RemapReference(insideProbe, map);
        engine::RemapReference(outside, map);
        engine::RemapReference(insideTransform, map);
    }
};

// Not copyable into a clone.
class Unique : public engine::Component {};

TEST_F(EngineLifecycle, InstantiateClonesAnInactiveTemplateAndRemapsItsReferences) {
    Scene& s = h.EmptyScene();
    GameObject* outside = s.CreateObject("Outside");
    GameObject* tmpl = s.CreateObject("Tile");
    // Off before any component is added, so that nothing in the template wakes.
    tmpl->SetActive(false);
    tmpl->transform().localPosition = {1.0f, 2.0f, 3.0f};
    tmpl->layer = 4;
    GameObject* face = tmpl->CreateChild("Face");
    face->CreateChild("Hidden")->SetActive(false);
    Probe* faceProbe = face->AddComponent<Probe>(&journal, "face");
    tmpl->AddComponent<Unique>();
    auto* link = tmpl->AddComponent<Linked>();
    link->inside = face;
    link->insideProbe = faceProbe;
    link->outside = outside;
    link->insideTransform = &face->transform();
    h.Frames(1);
    EXPECT_TRUE(Take().empty());

    // The log's count runs on across tests, so the check compares with this starting value.
    const int errors = engine::Log::Count(engine::Log::Level::Error);
    GameObject* clone = engine::Instantiate(*tmpl, outside);
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errors + 1);  // Unique was left out
    ASSERT_NE(clone, nullptr);
    // The clone is active although its template is not, and its probe wakes inside Instantiate.
    // The entries carry the template's tag, as the probe's state was copied.
    EXPECT_EQ(Take(), (Journal{"face.Awake", "face.OnEnable"}));
    EXPECT_EQ(clone->parent(), outside);
    EXPECT_TRUE(clone->activeInHierarchy());
    EXPECT_EQ(clone->layer, 4);
    EXPECT_EQ(clone->transform().localPosition, tmpl->transform().localPosition);
    EXPECT_EQ(clone->GetComponent<Unique>(), nullptr);
    // Hidden was switched off itself, and that flag is copied along; activating the clone's top
    // does not turn it on.
    EXPECT_FALSE(clone->Find("Face/Hidden")->activeInHierarchy());

    auto* copy = clone->GetComponent<Linked>();
    ASSERT_NE(copy, nullptr);
    GameObject* cloneFace = clone->Find("Face");
    EXPECT_EQ(copy->inside, cloneFace);
    EXPECT_EQ(copy->insideProbe, cloneFace->GetComponent<Probe>());
    EXPECT_EQ(copy->insideTransform, &cloneFace->transform());
    EXPECT_EQ(copy->outside, outside);
    // The template itself is untouched and still asleep.
    EXPECT_EQ(link->inside, face);
    EXPECT_FALSE(faceProbe->awoken());

    h.Frames(1);
    EXPECT_EQ(Take(), (Journal{"face.Start", "face.Update", "face.LateUpdate"}));

    // No parent means the scene's root, and false leaves the clone inactive, so its probe stays
    // silent until SetActive.
    GameObject* sleeping = engine::Instantiate(*tmpl, nullptr, false);
    EXPECT_EQ(sleeping->parent(), &s.root());
    h.Frames(1);
    Take();
    sleeping->SetActive(true);
    EXPECT_EQ(Take(), (Journal{"face.Awake", "face.OnEnable"}));
}

}  // namespace
