/*
 * Turns what backends report into per-frame input state. BeginFrame must come first, as it clears
 * the previous frame's edges before the setters record new ones; held buttons and keys persist
 * until they are released.
 */
#include "engine/Input.h"

#include <algorithm>

namespace engine {

void Input::BeginFrame() {
    int kept = 0;
    for (int i = 0; i < touchCount_; ++i) {
        Touch t = touches_[static_cast<size_t>(i)];
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
        // Survivors slide down over dropped touches in their old order. kept never passes i, so no
        // unread touch is overwritten.
        touches_[static_cast<size_t>(kept++)] = t;
    }
    touchCount_ = kept;
    mouseDown_ = false;
    mouseUp_ = false;
    keysDown_.reset();
}

void Input::SetTouches(const Touch* touches, int count) {
    touchCount_ = std::clamp(count, 0, kMaxTouches);
    for (int i = 0; i < touchCount_; ++i) touches_[static_cast<size_t>(i)] = touches[i];
}

void Input::AddOrUpdateTouch(const Touch& touch) {
    for (int i = 0; i < touchCount_; ++i) {
        Touch& t = touches_[static_cast<size_t>(i)];
        if (t.fingerId == touch.fingerId) {
            // A touch that began this frame and already moved is still reported as began.
            const TouchPhase phase =
                (t.phase == TouchPhase::Began && touch.phase == TouchPhase::Moved) ? TouchPhase::Began : touch.phase;
            t = touch;
            t.phase = phase;
            return;
        }
    }
    // An unknown finger becomes a new touch; once kMaxTouches are tracked, further fingers are
    // dropped.
    if (touchCount_ < kMaxTouches) touches_[static_cast<size_t>(touchCount_++)] = touch;
}

void Input::SetMouse(glm::vec2 position, bool held) {
    mousePosition_ = position;
    // Edges are only added here, so a press and release within one frame set both flags.
    if (held && !mouseHeld_) mouseDown_ = true;
    if (!held && mouseHeld_) mouseUp_ = true;
    mouseHeld_ = held;
}

void Input::PressKey(Key key) {
    const auto k = static_cast<size_t>(key);
    if (k >= keysDown_.size()) return;
    // A repeated press of a held key is no new edge, so keyboard auto-repeat does not report it as
    // down again.
    if (!keysHeld_[k]) keysDown_[k] = true;
    keysHeld_[k] = true;
}

void Input::ReleaseKey(Key key) {
    const auto k = static_cast<size_t>(key);
    if (k < keysHeld_.size()) keysHeld_[k] = false;
}

}  // namespace engine
