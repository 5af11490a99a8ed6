/*
 * Owns the engine subsystems and makes the newest context the current one. Each context remembers
 * the one before it and restores it when destroyed, so nested contexts must end in reverse order
 * of creation. Subsystems reach each other through the current context, which is why it is set
 * early and restored last.
 */
#include "engine/Context.h"

#include <cassert>

#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PreferencesStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace engine {

namespace {
Context* g_current = nullptr;
}

Context::Context()
    : previous_(g_current),
      time_(std::make_unique<Time>()),
      input_(std::make_unique<Input>()),
      random_(std::make_unique<Random>()),
      clock_(std::make_unique<SystemClock>()),
      routines_(std::make_unique<RoutineScheduler>()),
      tweens_(std::make_unique<TweenManager>()),
      resources_(std::make_unique<Resources>()),
      eventSystem_(std::make_unique<EventSystem>()) {
    // Set before the scene manager is built, so Current() already answers during its construction.
    g_current = this;
    scenes_ = std::make_unique<SceneManager>();
}

Context::~Context() {
    // Scenes first: their components unregister from services that must still exist. They are torn
    // down while the scene manager is still reachable, for OnDestroy handlers that destroy others.
    scenes_->UnloadActive();
    SceneManager::Teardown(scenes_->persistentScene().root());
    scenes_.reset();
    routines_->Clear();
    tweens_->Clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    // The map holds only plain pointers; the holders released above owned the services.
    services_.clear();
    prefs_.reset();
    g_current = previous_;
}

Context& Context::Current() {
    assert(g_current && "no engine context");
    return *g_current;
}

Context* Context::TryCurrent() { return g_current; }

void Context::SetClock(std::unique_ptr<Clock> clock) { clock_ = std::move(clock); }

PreferencesStore& Context::prefs() {
    if (!prefs_) prefs_ = PreferencesStore::OpenInMemory();
    return *prefs_;
}

// Replacing the store destroys the old one, so references from prefs() must not be kept across
// this call. Passing null makes the next prefs() open an in-memory store.
void Context::SetPrefs(std::unique_ptr<PreferencesStore> prefs) { prefs_ = std::move(prefs); }

}  // namespace engine
