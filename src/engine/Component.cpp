/*
 * Runs the lifecycle callbacks of a component, with flags that keep each transition from
 * repeating. Awake, Start and destruction happen at most once, while OnEnable and OnDisable
 * alternate as a pair. Routines are handed to the current context's scheduler with this component
 * as owner, so destruction can stop them together.
 */
#include "engine/Component.h"

#include "engine/Context.h"
#include "engine/GameObject.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake or on an inactive object only the flag changes, and no callback runs.
    if (!awoken_ || destroyed_ || !gameObject_->activeInHierarchy()) return;
    if (enabled) {
        RunEnable();
    } else {
        RunDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    if (destroyed_) return 0;
    return Context::Current().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Context::Current().routines().Stop(handle); }

void Component::StopAllCoroutines() { Context::Current().routines().StopOwner(this); }

void Component::RunAwake() {
    if (awoken_ || destroyed_) return;
    awoken_ = true;
    Awake();
}

void Component::RunEnable() {
    if (enableCalled_ || destroyed_) return;
    enableCalled_ = true;
    OnEnable();
}

// Does not test destroyed_, because RunDestroy() sets that flag first and still needs OnDisable to
// run.
void Component::RunDisable() {
    if (!enableCalled_) return;
    enableCalled_ = false;
    OnDisable();
}

void Component::RunDestroy() {
    if (destroyed_) return;
    // Marked first: a handler below that destroys this component again must not queue it a second time.
    destroyed_ = true;
    RunDisable();
    if (awoken_) OnDestroy();
    if (Context* ctx = Context::TryCurrent()) ctx->routines().StopOwner(this);
}

void Component::RunStartIfNeeded() {
    if (started_ || !awoken_ || destroyed_) return;
    // Set before the call, so Start() cannot be entered again from within itself.
    started_ = true;
    Start();
}

}  // namespace engine
