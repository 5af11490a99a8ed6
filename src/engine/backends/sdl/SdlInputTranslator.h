#pragma once
#include <SDL_events.h>
#include <glm/vec2.hpp>

#include "engine/Input.h"
#include "engine/PointerTranslator.h"

namespace engine {

// The one place where SDL events become engine input. Fingers become touches; the left mouse button is a
// touch too (finger id 0) and the mouse state; keys become key presses. Positions are drawable pixels with
// the origin at the bottom left. Touches that begin and end between two frames are spread over two frames by
// the shared PointerTranslator.
class SdlInputTranslator {
public:
    static constexpr int kMouseFingerId = PointerTranslator::kMouseFingerId;

    SdlInputTranslator() = default;

    // Window size in screen coordinates and drawable size in pixels (they differ on high-DPI screens).
    void SetViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // Applies what was held back from the previous frame; call after Input::BeginFrame, before Handle.
    void BeginFrame(Input& input) { pointers_.BeginFrame(input); }
    // Turns one SDL event into input; false when the event asks to quit.
    bool Handle(const SDL_Event& event, Input& input);
    // Ends every held touch as cancelled (the window lost focus).
    void CancelAll(Input& input) { pointers_.CancelAll(input); }

    int activePointers() const { return pointers_.activePointers(); }
    bool hasHeldBack() const { return pointers_.hasHeldBack(); }

private:
    glm::vec2 FingerToPixels(float x, float y) const;
    glm::vec2 MouseToPixels(int x, int y) const;
    void HandleKey(SDL_Keycode code, bool down, Input& input);

    PointerTranslator pointers_;
    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
};

}  // namespace engine
