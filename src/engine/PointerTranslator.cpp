/*
 * Gives each pointer a numbered slot and passes its events to Input as touches. The public methods
 * build a PointerEvent and hand it to Dispatch, which either lets Apply change the slot and the
 * Input or queues the event in pending_. BeginFrame replays that queue through Dispatch, so an
 * event can wait more than one frame. A press, release and second press within one frame thus
 * spread out: the press shows at once, the release on the next frame, the second press on the one
 * after.
 */
#include "engine/PointerTranslator.h"

namespace engine {

PointerTranslator::PointerTranslator() {
    // Both buffers get the same room because BeginFrame swaps them; 64 is a starting capacity, not
    // a limit.
    pending_.reserve(64);
    replay_.reserve(64);
}

int PointerTranslator::activePointers() const {
    int count = 0;
    for (const Slot& s : slots_) count += s.state == SlotState::Down ? 1 : 0;
    return count;
}

int PointerTranslator::SlotFor(std::int64_t source, bool press) {
    // Slot 0 belongs to the mouse, so the search starts at 1. A slot with queued events still
    // belongs to its finger even when it is no longer down.
    for (int i = 1; i < Input::kMaxTouches; ++i) {
        const Slot& s = slots_[static_cast<size_t>(i)];
        if (s.source == source && (s.state == SlotState::Down || s.pending > 0)) return i;
    }
    if (!press) return -1;
    for (int i = 1; i < Input::kMaxTouches; ++i) {
        Slot& s = slots_[static_cast<size_t>(i)];
        if (s.state == SlotState::Free && s.pending == 0) {
            s.source = source;
            return i;
        }
    }
    // With all nine finger slots taken the press is dropped, and its later moves and releases find
    // no slot either.
    return -1;
}

void PointerTranslator::BeginFrame(Input& input) {
    for (Slot& s : slots_) {
        s.beganThisFrame = false;
        // An ended slot becomes free only now, so no new finger can take its touch id in the frame
        // that reports the end.
        if (s.state == SlotState::EndedThisFrame) s.state = SlotState::Free;
        s.pending = 0;
    }
    // Dispatch may queue events again during the replay, so the loop walks replay_ while pending_
    // collects the new ones. The counts were zeroed above and are rebuilt the same way.
    replay_.swap(pending_);
    pending_.clear();
    for (const PointerEvent& event : replay_) Dispatch(event, input);
    replay_.clear();
}

void PointerTranslator::Finger(std::int64_t finger, Action action, glm::vec2 position, Input& input) {
    const int slot = SlotFor(finger, action == Action::Down);
    if (slot < 0) return;
    Dispatch({slot, action, position}, input);
}

void PointerTranslator::FingerDown(std::int64_t finger, glm::vec2 position, Input& input) {
    Finger(finger, Action::Down, position, input);
}

void PointerTranslator::FingerMove(std::int64_t finger, glm::vec2 position, Input& input) {
    Finger(finger, Action::Move, position, input);
}

void PointerTranslator::FingerUp(std::int64_t finger, glm::vec2 position, Input& input) {
    Finger(finger, Action::Up, position, input);
}

void PointerTranslator::FingerCancel(std::int64_t finger, Input& input) {
    const int slot = SlotFor(finger, false);
    if (slot >= 0) Dispatch({slot, Action::Cancel, slots_[static_cast<size_t>(slot)].position}, input);
}

void PointerTranslator::MouseDown(glm::vec2 position, Input& input) {
    Dispatch({kMouseFingerId, Action::Down, position}, input);
}

void PointerTranslator::MouseUp(glm::vec2 position, Input& input) {
    Dispatch({kMouseFingerId, Action::Up, position}, input);
}

void PointerTranslator::MouseMove(glm::vec2 position, Input& input) {
    const Slot& s = slots_[kMouseFingerId];
    // With events still queued the move must join them, even if the button is not down yet.
    if (s.state == SlotState::Down || s.pending > 0) {
        Dispatch({kMouseFingerId, Action::Move, position}, input);
    } else {
        input.SetMouse(position, false);
    }
}

void PointerTranslator::Dispatch(const PointerEvent& event, Input& input) {
    Slot& s = slots_[static_cast<size_t>(event.slot)];
    // Once one event of a slot waits, all its later ones wait too; otherwise a move could overtake
    // the release before it.
    bool holdBack = s.pending > 0;  // keep the order of this pointer's events
    if (!holdBack) {
        switch (event.action) {
            case Action::Down:
                holdBack = s.state == SlotState::EndedThisFrame || s.beganThisFrame;
                break;
            case Action::Up:
            case Action::Cancel:
                holdBack = s.beganThisFrame;
                break;
            case Action::Move:
                break;
        }
    }
    if (holdBack) {
        ++s.pending;
        pending_.push_back(event);
        return;
    }
    Apply(event, input);
}

void PointerTranslator::Apply(const PointerEvent& event, Input& input) {
    Slot& s = slots_[static_cast<size_t>(event.slot)];
    const bool mouse = event.slot == kMouseFingerId;
    Touch touch;
    touch.fingerId = event.slot;
    touch.position = event.position;
    switch (event.action) {
        case Action::Down:
            // A repeated press, or below a move or release without a press, changes nothing.
            if (s.state == SlotState::Down) return;
            s.state = SlotState::Down;
            s.beganThisFrame = true;
            touch.phase = TouchPhase::Began;
            break;
        case Action::Move:
            if (s.state != SlotState::Down) return;
            touch.phase = TouchPhase::Moved;
            break;
        case Action::Up:
        case Action::Cancel:
            if (s.state != SlotState::Down) return;
            s.state = SlotState::EndedThisFrame;
            touch.phase = event.action == Action::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            break;
    }
    s.position = event.position;
    input.AddOrUpdateTouch(touch);
    // The state was updated above, so a release or cancel reports the button as up.
    if (mouse) input.SetMouse(event.position, s.state == SlotState::Down);
}

void PointerTranslator::CancelAll(Input& input) {
    for (int i = 0; i < Input::kMaxTouches; ++i) {
        const Slot& s = slots_[static_cast<size_t>(i)];
        // Slots with a queued press count as well: the cancel lines up behind it, so the press
        // cannot stay down after its replay.
        if (s.state == SlotState::Down || s.pending > 0) Dispatch({i, Action::Cancel, s.position}, input);
    }
}

}  // namespace engine
