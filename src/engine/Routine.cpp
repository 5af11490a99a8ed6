/*
 * Builds small per-frame state machines as closures and drives them from a list. Each Routine
 * carries a step, which returns true once it is finished, and optionally secondsLeft, which reads
 * the same shared progress. RoutineScheduler::Run steps the live entries by index, while stopping
 * only marks entries dead until the pass ends. SecondsUntilDue turns the remaining times into the
 * earliest moment at which a step has work.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/Time.h"

namespace engine {

namespace {
Routine MakeDelay(float seconds, std::function<void()> fn, bool unscaled) {
    Routine r;
    r.unscaled = unscaled;
    // Held by shared_ptr so that step and secondsLeft see one counter; copies of the Routine share
    // it too.
    auto elapsed = std::make_shared<double>(0.0);
    r.step = [elapsed, seconds, fn = std::move(fn), unscaled](const Time& t) {
        *elapsed += unscaled ? t.unscaledDeltaTime : t.deltaTime;
        // Summed frame times can land just under the target: ten doubles of 0.1 give
        // 0.9999999999999999, which without the tolerance would cost a 1-second delay an extra
        // frame.
        if (*elapsed + 1e-9 < seconds) return false;
        if (fn) fn();
        return true;
    };
    r.secondsLeft = [elapsed, seconds] { return std::max(0.0, static_cast<double>(seconds) - *elapsed); };
    return r;
}

// Scaled seconds to unscaled ones; infinity while scaled time stands.
double Unscale(double seconds, bool unscaled, const Time& time) {
    // A wait that is already over stays due now, even at timeScale 0.
    if (unscaled || seconds <= 0.0) return seconds;
    // At timeScale 0.5, 2 scaled seconds take 4 unscaled ones.
    return time.timeScale > 0.0f ? seconds / time.timeScale : std::numeric_limits<double>::infinity();
}
}  // namespace

Routine Routine::Delay(float seconds, std::function<void()> fn) { return MakeDelay(seconds, std::move(fn), false); }

Routine Routine::DelayUnscaled(float seconds, std::function<void()> fn) {
    return MakeDelay(seconds, std::move(fn), true);
}

Routine Routine::WaitUntil(std::function<bool()> condition, std::function<void()> fn) {
    Routine r;
    r.step = [condition = std::move(condition), fn = std::move(fn)](const Time&) {
        if (!condition()) return false;
        if (fn) fn();
        return true;
    };
    return r;
}

Routine Routine::Sequence(std::vector<Routine> steps) {
    Routine r;
    auto index = std::make_shared<size_t>(0);
    auto list = std::make_shared<std::vector<Routine>>(std::move(steps));
    r.step = [index, list](const Time& t) {
        while (*index < list->size()) {
            if (!(*list)[*index].step(t)) return false;
            // Finishing the last step ends the sequence in the same frame; an empty list ends on
            // its first call.
            ++*index;
            // The next step starts counting on the next frame, like a nested wait would.
            return *index >= list->size();
        }
        return true;
    };
    r.secondsLeft = [index, list]() -> double {
        if (*index >= list->size()) return 0.0;
        const Routine& current = (*list)[*index];
        // A polled step has no secondsLeft, so 0 keeps it checked every frame.
        return current.secondsLeft ? current.secondsLeft() : 0.0;
    };
    return r;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    const RoutineHandle id = nextId_++;
    // Without a step nothing is queued, so IsRunning is false for this id at once.
    if (!routine.step) return id;
    entries_.push_back(Entry{id, owner, std::move(routine), false});
    return id;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (auto& e : entries_) {
        // Only marked, since erasing here would shift the entries Run is indexing. A routine may
        // therefore stop itself or a later one from inside its step.
        if (e.id == handle) e.dead = true;
    }
}

void RoutineScheduler::StopOwner(const Component* owner) {
    for (auto& e : entries_) {
        if (e.owner == owner) e.dead = true;
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == handle && !e.dead; });
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

double RoutineScheduler::SecondsUntilDue(const Time& time) const {
    double due = std::numeric_limits<double>::infinity();
    for (const Entry& e : entries_) {
        if (e.dead) continue;
        if (!e.routine.secondsLeft) return 0.0;
        due = std::min(due, Unscale(e.routine.secondsLeft(), e.routine.unscaled, time));
    }
    return due;
}

void RoutineScheduler::Run(const Time& time) {
    running_ = true;
    // Routines started during this pass begin on the next frame.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        // The step may start other routines (reallocating entries_), so it runs on a moved-out copy.
        Routine routine = std::move(entries_[i].routine);
        const bool done = routine.step(time);
        if (done) {
            entries_[i].dead = true;
        } else {
            // Indexed afresh because the step may have reallocated entries_. A routine that
            // stopped itself is put back too, but its dead flag still removes it below.
            entries_[i].routine = std::move(routine);
        }
    }
    running_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace engine
