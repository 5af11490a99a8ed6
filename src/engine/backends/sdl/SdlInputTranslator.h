#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include <SDL_events.h>
#include <glm/vec2.hpp>

#include "engine/Input.h"

namespace engine {

// The one place where SDL events become engine input. Fingers become touches; the left mouse button is a
// touch too (finger id 0) and the mouse state; keys become key presses. Positions are drawable pixels with
// the origin at the bottom left.
//
// A touch that begins and ends between two frames must still be seen as began on one frame and ended on the
// next, so a release (or a new press) that would overwrite this frame's state is held back to the next frame.
class SdlInputTranslator {
public:
    static constexpr int kMouseFingerId = 0;

    SdlInputTranslator();

    // Window size in screen coordinates and drawable size in pixels (they differ on high-DPI screens).
    void SetViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Applies what was held back from the previous frame; call after Input::BeginFrame, before Handle.
    void BeginFrame(Input& input);
    // Turns one SDL event into input; false when the event asks to quit.
    bool Handle(const SDL_Event& event, Input& input);
    // Ends every held touch as cancelled (the window lost focus).
    void CancelAll(Input& input);

    int activePointers() const;
    bool hasHeldBack() const { return !pending_.empty(); }

private:
    enum class SlotState : std::uint8_t { Free, Down, EndedThisFrame };
    struct Slot {
        SlotState state = SlotState::Free;
        std::int64_t source = 0;  // SDL finger id, or kMouseSource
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
    static constexpr std::int64_t kMouseSource = INT64_MIN;

    glm::vec2 FingerToPixels(float x, float y) const;
    glm::vec2 MouseToPixels(int x, int y) const;
    // The slot of a pointer that is down, or a fresh slot for a press; -1 when there is none.
    int SlotFor(std::int64_t source, bool press);
    void Dispatch(const PointerEvent& event, Input& input);
    void Apply(const PointerEvent& event, Input& input);
    void HandleKey(SDL_Keycode code, bool down, Input& input);

    std::array<Slot, Input::kMaxTouches> slots_{};
    std::vector<PointerEvent> pending_;
    std::vector<PointerEvent> replay_;
    glm::vec2 mousePosition_{0.0f};
    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
};

}  // namespace engine
