#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Input.h"

namespace engine {

// Turns a backend's pointer events (fingers by the backend's own ids, the left mouse button) into engine
// touches. Fingers take slots 1 and up; the mouse is touch 0 and also the mouse state. Positions are drawable
// pixels with the origin at the bottom left, as the backend computed them.
//
// A touch that begins and ends between two frames must still be seen as began on one frame and ended on the
// next, so a release (or a new press) that would overwrite this frame's state is held back to the next frame.
class PointerTranslator {
public:
    static constexpr int kMouseFingerId = 0;

    PointerTranslator();

    // Applies what was held back from the previous frame; call after Input::BeginFrame, before any event.
    void BeginFrame(Input& input);
    void FingerDown(std::int64_t finger, glm::vec2 position, Input& input);
    void FingerMove(std::int64_t finger, glm::vec2 position, Input& input);
    void FingerUp(std::int64_t finger, glm::vec2 position, Input& input);
    void FingerCancel(std::int64_t finger, Input& input);
    void MouseDown(glm::vec2 position, Input& input);
    void MouseUp(glm::vec2 position, Input& input);
    // A mouse move drags touch 0 while the button is down, else it only moves the mouse state.
    void MouseMove(glm::vec2 position, Input& input);
    // Ends every held touch as cancelled (the window or page lost focus).
    void CancelAll(Input& input);

    int activePointers() const;
    bool hasHeldBack() const { return !pending_.empty(); }

private:
    enum class SlotState : std::uint8_t { Free, Down, EndedThisFrame };
    struct Slot {
        SlotState state = SlotState::Free;
        std::int64_t source = 0;  // the backend's finger id
        bool beganThisFrame = false;
        int pending = 0;  // events of this slot waiting for a later frame
        glm::vec2 position{0.0f};
    };
    enum class Action : std::uint8_t { Down, Move, Up, Cancel };
    struct PointerEvent {
        int slot;
        Action action;
        glm::vec2 position;
    };

    // The slot of a finger that is down, or a fresh slot for a press; -1 when there is none.
    int SlotFor(std::int64_t source, bool press);
    void Finger(std::int64_t finger, Action action, glm::vec2 position, Input& input);
    void Dispatch(const PointerEvent& event, Input& input);
    void Apply(const PointerEvent& event, Input& input);

    std::array<Slot, Input::kMaxTouches> slots_{};
    std::vector<PointerEvent> pending_;
    std::vector<PointerEvent> replay_;
};

}  // namespace engine
