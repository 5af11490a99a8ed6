#include "engine/backends/sdl/SdlInputTranslator.h"

#include <SDL_touch.h>

namespace engine {
namespace {

// Letters and digits by their lower-case ASCII code, escape (and the Android back key), space.
Key KeyOf(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(code);
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(code);
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return static_cast<Key>('1' + (code - SDLK_KP_1));
    switch (code) {
        case SDLK_KP_0: return Key::Digit0;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        default: return Key::None;
    }
}

}  // namespace

SdlInputTranslator::SdlInputTranslator() {
    pending_.reserve(64);
    replay_.reserve(64);
}

void SdlInputTranslator::SetViewport(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = windowWidth > 0 ? windowWidth : 1;
    windowHeight_ = windowHeight > 0 ? windowHeight : 1;
    drawableWidth_ = drawableWidth > 0 ? drawableWidth : windowWidth_;
    drawableHeight_ = drawableHeight > 0 ? drawableHeight : windowHeight_;
}

glm::vec2 SdlInputTranslator::FingerToPixels(float x, float y) const {
    return {x * static_cast<float>(drawableWidth_), (1.0f - y) * static_cast<float>(drawableHeight_)};
}

glm::vec2 SdlInputTranslator::MouseToPixels(int x, int y) const {
    const float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
    const float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return {static_cast<float>(x) * sx, static_cast<float>(windowHeight_ - y) * sy};
}

int SdlInputTranslator::activePointers() const {
    int count = 0;
    for (const Slot& s : slots_) count += s.state == SlotState::Down ? 1 : 0;
    return count;
}

int SdlInputTranslator::SlotFor(std::int64_t source, bool press) {
    if (source == kMouseSource) return kMouseFingerId;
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
    return -1;
}

void SdlInputTranslator::BeginFrame(Input& input) {
    for (Slot& s : slots_) {
        s.beganThisFrame = false;
        if (s.state == SlotState::EndedThisFrame) s.state = SlotState::Free;
        s.pending = 0;
    }
    replay_.swap(pending_);
    pending_.clear();
    for (const PointerEvent& event : replay_) Dispatch(event, input);
    replay_.clear();
}

void SdlInputTranslator::Dispatch(const PointerEvent& event, Input& input) {
    Slot& s = slots_[static_cast<size_t>(event.slot)];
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

void SdlInputTranslator::Apply(const PointerEvent& event, Input& input) {
    Slot& s = slots_[static_cast<size_t>(event.slot)];
    const bool mouse = event.slot == kMouseFingerId;
    Touch touch;
    touch.fingerId = event.slot;
    touch.position = event.position;
    switch (event.action) {
        case Action::Down:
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
    if (mouse) input.SetMouse(event.position, s.state == SlotState::Down);
}

void SdlInputTranslator::CancelAll(Input& input) {
    for (int i = 0; i < Input::kMaxTouches; ++i) {
        const Slot& s = slots_[static_cast<size_t>(i)];
        if (s.state == SlotState::Down || s.pending > 0) Dispatch({i, Action::Cancel, s.position}, input);
    }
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
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                CancelAll(input);
            }
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool press = event.type == SDL_FINGERDOWN;
            const int slot = SlotFor(static_cast<std::int64_t>(event.tfinger.fingerId), press);
            if (slot < 0) return true;
            const Action action = press ? Action::Down : event.type == SDL_FINGERUP ? Action::Up : Action::Move;
            Dispatch({slot, action, FingerToPixels(event.tfinger.x, event.tfinger.y)}, input);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse copies of them would count twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return true;
            mousePosition_ = MouseToPixels(event.button.x, event.button.y);
            Dispatch({kMouseFingerId, event.type == SDL_MOUSEBUTTONDOWN ? Action::Down : Action::Up, mousePosition_},
                     input);
            return true;
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            mousePosition_ = MouseToPixels(event.motion.x, event.motion.y);
            const Slot& s = slots_[kMouseFingerId];
            if (s.state == SlotState::Down || s.pending > 0) {
                Dispatch({kMouseFingerId, Action::Move, mousePosition_}, input);
            } else {
                input.SetMouse(mousePosition_, false);
            }
            return true;
        }
        case SDL_KEYDOWN:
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
