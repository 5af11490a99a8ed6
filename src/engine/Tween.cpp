/*
 * Animates values over time. The helpers at the end wrap a getter and setter into an apply
 * function and hand it to TweenManager::Create, which stores an entry and returns a handle holding
 * its id. Run then advances the entries once per call: delay, elapsed time, easing, apply, step
 * callback, then loop or completion. Callbacks may create or kill tweens in the middle of a pass,
 * so entries are reached again by index or id after a callback, killing just marks them dead, and
 * removal waits for the end of Run.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
// tweeny needs <cstdint> first on g++ 12.
#include <tweeny/tweeny.h>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {

// Input outside 0 to 1 is clamped, so a tween starts and ends exactly on its values. In between,
// the back and elastic curves can leave that range, and setters must cope with it.
float Evaluate(Ease ease, float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;  // some curves (exponential) never reach 1 by themselves
    using E = tweeny::easing;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutExpo:
            return E::exponentialOut.run(t, 0.0f, 1.0f);
        case Ease::InCubic:
            return E::cubicIn.run(t, 0.0f, 1.0f);
        case Ease::OutCubic:
            return E::cubicOut.run(t, 0.0f, 1.0f);
        case Ease::InOutCubic:
            return E::cubicInOut.run(t, 0.0f, 1.0f);
        case Ease::OutQuad:
            return E::quadraticOut.run(t, 0.0f, 1.0f);
        case Ease::InOutSine:
            return E::sinusoidalInOut.run(t, 0.0f, 1.0f);
        case Ease::OutCirc:
            return E::circularOut.run(t, 0.0f, 1.0f);
        case Ease::InBack:
            return E::backIn.run(t, 0.0f, 1.0f);
        case Ease::OutBack:
            return E::backOut.run(t, 0.0f, 1.0f);
        case Ease::OutElastic:
            return E::elasticOut.run(t, 0.0f, 1.0f);
        case Ease::OutBounce:
            return E::bounceOut.run(t, 0.0f, 1.0f);
    }
    // Reached for a value outside the enum, which then behaves as linear.
    return t;
}

// --- Tween handle ---

Tween& Tween::SetEase(Ease ease) {
    // The entry is looked up by id on each call because the vector may have moved it. On an empty
    // handle, or once the tween has finished or been killed, the setters do nothing.
    if (auto* e = manager_ ? manager_->Find(id_) : nullptr) e->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (auto* e = manager_ ? manager_->Find(id_) : nullptr) e->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* e = manager_ ? manager_->Find(id_) : nullptr) e->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetSpeedBased(bool speedBased) {
    // Read once, when the tween begins; a later change has no effect.
    if (auto* e = manager_ ? manager_->Find(id_) : nullptr) e->speedBased = speedBased;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* e = manager_ ? manager_->Find(id_) : nullptr) {
        // Counts plays, not repeats: 3 plays three times. 0 is taken as a single play, and a
        // negative number loops until killed.
        e->loops = loops == 0 ? 1 : loops;
        e->loopType = type;
    }
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* e = manager_ ? manager_->Find(id_) : nullptr) e->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnStep(std::function<void()> fn) {
    if (auto* e = manager_ ? manager_->Find(id_) : nullptr) e->onStep = std::move(fn);
    return *this;
}
void Tween::Kill(bool complete) {
    if (manager_) manager_->Kill(id_, complete);
}
bool Tween::IsActive() const { return manager_ && manager_->IsActive(id_); }

// --- Manager ---

namespace {
// Time sums within this of their goal count as there (the same slack as timed routines).
constexpr double kTimeSlack = 1e-9;
}  // namespace

// Nothing is applied here; the first apply comes from Run, or from a completing Kill. That leaves
// the caller time to chain settings onto the handle.
Tween TweenManager::Create(GameObject* target, float duration, Apply apply, std::function<float()> length) {
    Entry e{};
    e.id = nextId_++;
    e.target = target;
    e.duration = std::max(0.0f, duration);
    e.apply = std::move(apply);
    e.length = std::move(length);
    entries_.push_back(std::move(e));
    return Tween(this, entries_.back().id);
}

TweenManager::Entry* TweenManager::Find(uint64_t id) {
    // Handles are mostly configured right after creation, so search from the back.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        // Ids are unique, so a dead match ends the search: it stays in the list until Run sweeps
        // it, but counts as gone.
        if (it->id == id) return it->dead ? nullptr : &*it;
    }
    return nullptr;
}
const TweenManager::Entry* TweenManager::Find(uint64_t id) const { return const_cast<TweenManager*>(this)->Find(id); }

bool TweenManager::IsActive(uint64_t id) const { return Find(id) != nullptr; }

size_t TweenManager::count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void TweenManager::Kill(uint64_t id, bool complete) {
    Entry* e = Find(id);
    if (!e) return;
    // Marked before any callback runs, so a callback that kills the same tween again finds nothing
    // and completion cannot run twice.
    e->dead = true;
    if (!complete) return;
    // Moved out before they run: apply may create tweens and move every entry.
    const bool begin = !e->begun;
    Apply apply = std::move(e->apply);
    std::function<void()> done = std::move(e->onComplete);
    // A tween that has not begun still gets begin as true, so that its helper reads the start
    // value before jumping to the end.
    if (apply) apply(1.0f, begin);
    if (done) done();
}

void TweenManager::KillTarget(const GameObject* target, bool complete) {
    // Goes by index and reads the size anew each time, because completion callbacks may add
    // entries. New ones for the same target are killed as well.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].target == target && !entries_[i].dead) Kill(entries_[i].id, complete);
    }
}

// Gives the unscaled seconds until a tween needs a frame: 0 as soon as one is past its delay,
// infinity when none is waiting on a running clock.
double TweenManager::SecondsUntilDue(const Time& time) const {
    double due = std::numeric_limits<double>::infinity();
    for (const Entry& e : entries_) {
        if (e.dead) continue;
        const double wait = std::max(0.0, e.delay - kTimeSlack);
        if (wait <= 0.0) return 0.0;
        if (e.unscaled) {
            due = std::min(due, wait);
        } else if (time.timeScale > 0.0f) {
            // A scaled delay of 2 s at timeScale 0.5 takes 4 real seconds. At timeScale 0 it never
            // runs out, so it asks for no frame.
            due = std::min(due, wait / time.timeScale);
        }
    }
    return due;
}

void TweenManager::Run(const Time& time) {
    // Tweens created by callbacks during this pass begin on the next frame.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.dead) continue;
        double dt = e.unscaled ? time.unscaledDeltaTime : time.deltaTime;
        if (e.delay > 0.0) {
            e.delay -= dt;
            if (e.delay > kTimeSlack) continue;
            // The part of the frame beyond the delay goes into the animation: with 0.1 s of delay
            // left and a 0.25 s frame, 0.15 s is played at once.
            dt = std::max(0.0, -e.delay);
            e.delay = 0.0;
        }
        const bool begin = !e.begun;
        if (begin) {
            e.begun = true;
            // Here the duration given at creation is a speed, in units per second: 300 units at
            // 600 become 0.5 s. The distance is measured now, after the delay, before the first
            // apply moves the target. Without a length function the duration becomes 0 and the
            // tween finishes in this pass.
            if (e.speedBased) {
                const float speed = e.duration;
                const float distance = e.length ? e.length() : 0.0f;
                e.duration = speed > 0.0f ? distance / speed : 0.0f;
            }
        }
        e.elapsed += dt;
        // The first test also catches a duration of 0, so the division never sees it.
        const float raw =
            e.elapsed + kTimeSlack >= e.duration ? 1.0f : static_cast<float>(std::min(e.elapsed / e.duration, 1.0));
        // Odd rounds of a yoyo run the curve in reverse: a quarter into the second round, the
        // easing gets 0.75.
        const bool backward = e.loopType == LoopType::Yoyo && (e.loopIndex % 2) == 1;
        const float eased = Evaluate(e.ease, backward ? 1.0f - raw : raw);
        // Callbacks run moved out of the entry: they may create tweens and grow (move) the vector.
        if (e.apply) {
            Apply apply = std::move(e.apply);
            apply(eased, begin);
            entries_[i].apply = std::move(apply);
        }
        if (entries_[i].onStep) {
            std::function<void()> step = std::move(entries_[i].onStep);
            step();
            entries_[i].onStep = std::move(step);
        }
        Entry& after = entries_[i];  // callbacks may have grown the vector
        // A callback may have killed this very tween; it must then neither loop nor complete.
        if (after.dead || raw < 1.0f) continue;
        if (after.loops < 0 || after.loopIndex + 1 < after.loops) {
            ++after.loopIndex;
            // The overshoot carries into the next round, so loops keep their rhythm: 0.52 s
            // elapsed of 0.5 leaves 0.02. At most one round ends per pass, even when the frame
            // spans several.
            after.elapsed -= after.duration;
            // The slack can end a round a hair early, which would leave a negative remainder. A
            // zero duration would otherwise pile up elapsed time forever.
            if (after.elapsed < 0.0 || after.duration <= 0.0f) after.elapsed = 0.0;
            continue;
        }
        after.dead = true;
        std::function<void()> done = std::move(after.onComplete);
        // This may grow the vector, so the references into it must not be used afterwards.
        if (done) done();
    }
    // Erasing earlier would shift the entries under the index of the loop above.
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

// --- Helpers ---

namespace tween {
namespace {
TweenManager& Manager() { return Context::Current().tweens(); }
}  // namespace

// The start is read at the first apply, not at creation, so a delayed tween sets off from wherever
// the target is by then. It sits behind a shared pointer because the lambda is not mutable and its
// copies must share it. The target is held as a plain pointer: kill its tweens before it is
// destroyed.
Tween Move(GameObject* target, const glm::vec3& to, float duration) {
    auto from = std::make_shared<glm::vec3>();
    return Manager().Create(
        target, duration,
        [target, to, from](float p, bool begin) {
            if (begin) *from = target->transform().position();
            target->transform().SetPosition(glm::mix(*from, to, p));
        },
        [target, to] { return glm::distance(target->transform().position(), to); });
}

Tween MoveLocal(GameObject* target, const glm::vec3& to, float duration) {
    auto from = std::make_shared<glm::vec3>();
    return Manager().Create(
        target, duration,
        [target, to, from](float p, bool begin) {
            if (begin) *from = target->transform().localPosition;
            target->transform().localPosition = glm::mix(*from, to, p);
        },
        [target, to] { return glm::distance(target->transform().localPosition, to); });
}

// slerp takes the shorter way round, so a turn beyond 180 degrees needs RotateBy. No length is
// given, so SetSpeedBased would finish it at once.
Tween Rotate(GameObject* target, const glm::quat& to, float duration) {
    auto from = std::make_shared<glm::quat>();
    return Manager().Create(target, duration, [target, to, from](float p, bool begin) {
        if (begin) *from = target->transform().rotation();
        target->transform().SetRotation(glm::slerp(*from, to, p));
    });
}

Tween RotateLocal(GameObject* target, const glm::quat& to, float duration) {
    auto from = std::make_shared<glm::quat>();
    return Manager().Create(target, duration, [target, to, from](float p, bool begin) {
        if (begin) *from = target->transform().localRotation;
        target->transform().localRotation = glm::slerp(*from, to, p);
    });
}

Tween RotateBy(GameObject* target, const glm::vec3& axis, float degrees, float duration, bool worldAxis) {
    auto from = std::make_shared<glm::quat>();
    // The axis must not be zero, as normalising divides by its length.
    const glm::vec3 unit = glm::normalize(axis);
    return Manager().Create(target, duration, [target, unit, degrees, from, worldAxis](float p, bool begin) {
        if (begin) *from = target->transform().rotation();
        // The angle is scaled rather than two orientations blended, so full turns work: 360
        // degrees at p 0.25 is a turn of 90. Multiplying on the left turns about the world axis,
        // on the right about the object's own.
        const glm::quat turn = glm::angleAxis(glm::radians(degrees * p), unit);
        target->transform().SetRotation(worldAxis ? turn * *from : *from * turn);
    });
}

Tween Scale(GameObject* target, const glm::vec3& to, float duration) {
    auto from = std::make_shared<glm::vec3>();
    return Manager().Create(target, duration, [target, to, from](float p, bool begin) {
        if (begin) *from = target->transform().localScale;
        target->transform().localScale = glm::mix(*from, to, p);
    });
}

Tween AnchorPos(RectTransform* target, const glm::vec2& to, float duration) {
    auto from = std::make_shared<glm::vec2>();
    return Manager().Create(
        target->gameObject(), duration,
        [target, to, from](float p, bool begin) {
            if (begin) *from = target->anchoredPosition;
            target->anchoredPosition = glm::mix(*from, to, p);
        },
        [target, to] { return glm::distance(target->anchoredPosition, to); });
}

// The owner is not touched; it is the key by which KillTarget finds the tween.
Tween Float(GameObject* owner, float from, float to, float duration, std::function<void(float)> onValue) {
    return Manager().Create(owner, duration, [from, to, onValue = std::move(onValue)](float p, bool) {
        // std::lerp gives exactly `to` at 1, where from + (to - from) * 1 can miss it by a rounding step.
        if (onValue) onValue(std::lerp(from, to, p));
    });
}

Tween Int(GameObject* owner, int from, int to, float duration, std::function<void(int)> onValue) {
    // One below the start, so that a first value equal to from counts as a change and is reported.
    auto last = std::make_shared<int>(from - 1);
    return Manager().Create(owner, duration, [from, to, last, onValue = std::move(onValue)](float p, bool) {
        // Rounds to the nearest whole number: from 0 to 10 at p 0.26 gives 3. Frames that round to
        // the same number as before make no call.
        const int value = static_cast<int>(std::lround(from + static_cast<double>(to - from) * p));
        if (value != *last && onValue) onValue(value);
        *last = value;
    });
}

// Animates nothing; it exists for its duration and the callbacks hung on it.
Tween Wait(GameObject* owner, float duration) {
    return Manager().Create(owner, duration, [](float, bool) {});
}
}  // namespace tween

}  // namespace engine
