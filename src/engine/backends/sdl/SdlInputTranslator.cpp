/*
 * Routes SDL events by kind: key events are mapped to engine keys and go straight to Input, while
 * finger and mouse positions are first converted to drawable pixels and then passed to the pointer
 * translator. The conversions use the sizes last given to SetViewport, so it must run before
 * Handle after a resize, or positions come out scaled for the old size. Handle's result says only
 * whether to keep running; an event that is ignored still gives true.
 */
#include "engine/backends/sdl/SdlInputTranslator.h"

#include <SDL_touch.h>

namespace engine {
namespace {

// Letters and digits by their lower-case ASCII code, escape (and the Android back key), space, enter.
Key KeyOf(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(code);
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(code);
    // SDL numbers keypad 1 to 9 in a row with keypad 0 after the 9, so 0 needs its own case below.
    // Keypad 3 gives '1' + 2 = '3', the same key as the main row's 3.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return static_cast<Key>('1' + (code - SDLK_KP_1));
    switch (code) {
        case SDLK_KP_0:
            return Key::Digit0;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_LEFT:
            return Key::ArrowLeft;
        case SDLK_RIGHT:
            return Key::ArrowRight;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        default:
            return Key::None;
    }
}

}  // namespace

void SdlInputTranslator::SetViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    // At least 1, since MouseToPixels divides by the window size. A missing drawable size falls
    // back to the window's, which makes the mouse scale 1.
    windowWidth_ = windowWidth > 0 ? windowWidth : 1;
    windowHeight_ = windowHeight > 0 ? windowHeight : 1;
    drawableWidth_ = drawableWidth > 0 ? drawableWidth : windowWidth_;
    drawableHeight_ = drawableHeight > 0 ? drawableHeight : windowHeight_;
}

glm::vec2 SdlInputTranslator::FingerToPixels(float x, float y) const {
    // SDL gives fingers as fractions of the window from its top left, so no window size is needed:
    // y = 0.25 on a drawable 800 high becomes 600.
    return {x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_)};
}

glm::vec2 SdlInputTranslator::MouseToPixels(int x, int y) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    // The flip happens in window units, before scaling: in a 600-high window with a 1200-high
    // drawable, y = 150 becomes 450 * 2 = 900.
    return {static_cast<float>(x) * sx, static_cast<float>(windowHeight_ - y) * sy};
}

void SdlInputTranslator::HandleKey(SDL_Keycode code, bool down, Input& input) {
    const Key key = KeyOf(code);
    if (key == Key::None) return;
    if (down) {
        input.PressKey(key);
    } else {
        input.ReleaseKey(key);
    }
}

bool SdlInputTranslator::Handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            return false;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            // The release of a held pointer may go to another window after this, which would leave
            // its touch down.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                CancelAll(input);
            }
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto finger = static_cast<std::int64_t>(event.tfinger.fingerId);
            const glm::vec2 position = FingerToPixels(event.tfinger.x, event.tfinger.y);
            if (event.type == SDL_FINGERDOWN) {
                pointers_.FingerDown(finger, position, input);
            } else if (event.type == SDL_FINGERUP) {
                pointers_.FingerUp(finger, position, input);
            } else {
                pointers_.FingerMove(finger, position, input);
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; SDL's mouse copies of them would count twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
            const glm::vec2 position = MouseToPixels(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                pointers_.MouseDown(position, input);
            } else {
                pointers_.MouseUp(position, input);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            pointers_.MouseMove(MouseToPixels(event.motion.x, event.motion.y), input);
            return true;
        case SDL_KEYDOWN:
            // A held key sends repeated key-downs; only the first counts as a press.
            if (event.key.repeat == 0) HandleKey(event.key.keysym.sym, true, input);
            return true;
        case SDL_KEYUP:
            HandleKey(event.key.keysym.sym, false, input);
            return true;
        default:
            return true;
    }
}

}  // namespace engine
