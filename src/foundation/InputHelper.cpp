#include "foundation/InputHelper.h"

#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Context.h"

namespace ZembrikGames {

using engine::TouchPhase;

int64_t InputHelper::GetTimestamp() { return engine::Context::Current().clock().NowMs(); }

void InputHelper::TouchUp(glm::vec3 position) {
    TouchUpTime = GetTimestamp();
    Call(OnTouchUp, position);
    if (TouchUpTime - TouchDownTime <= kClickMs) Call(OnClick, position);
}

void InputHelper::TouchInput() {
    engine::Context& ctx = engine::Context::Current();
    const engine::Input& input = ctx.input();
    if (input.touchCount() == 0) {
        interfaceTouch = false;
        return;
    }
    const engine::Touch& touch = input.GetTouch(0);
    Pressure = touch.pressure;
    const glm::vec3 position(touch.position, 0.0f);
    // Without an event system nothing is interface: every touch goes to the game.
    const engine::EventSystem& events = ctx.eventSystem();
    const bool overInterface = events.present && events.IsPointerOverGameObject(touch.position);

    // Every new touch decides afresh whose it is, so that a touch left unfinished (its owner stopped
    // polling) cannot hand a press on a button to the game.
    if (touch.phase == TouchPhase::Began) {
        interfaceTouch = overInterface;
        if (interfaceTouch) fixTouchBegan = false;
    }
    // Sliding off a button onto the table must not become a tap on the table.
    if (interfaceTouch) return;
    if (overInterface && !fixTouchBegan) return;

    switch (touch.phase) {
        case TouchPhase::Began:
            fixTouchBegan = true;
            TouchDownTime = GetTimestamp();
            Call(OnTouchDown, position);
            break;
        case TouchPhase::Moved:
            Call(OnTouchMove, position);
            break;
        case TouchPhase::Ended:
            if (preTouchPhase != TouchPhase::Ended) {
                TouchUp(position);
                fixTouchBegan = false;
            }
            break;
        case TouchPhase::Stationary:
            if (preTouchPhase != TouchPhase::Ended) Call(OnTouchMove, position);
            break;
        case TouchPhase::Canceled:
            // No callback; the touch is no longer followed, so the next one starts clean.
            fixTouchBegan = false;
            break;
    }
    preTouchPhase = touch.phase;
}

void InputHelper::MouseInput() {
    engine::Context& ctx = engine::Context::Current();
    const engine::Input& input = ctx.input();
    const glm::vec3 position(input.mousePosition(), 0.0f);
    const engine::EventSystem& events = ctx.eventSystem();
    if (events.present && events.IsPointerOverGameObject(input.mousePosition()) && !FixMouseBegan) return;
    if (input.GetMouseButton(0) && FixMouseBegan) Call(OnTouchMove, position);
    if (input.GetMouseButtonDown(0)) {
        TouchDownTime = GetTimestamp();
        Call(OnTouchDown, position);
        FixMouseBegan = true;
    }
    if (input.GetMouseButtonUp(0) && FixMouseBegan) {
        TouchUp(position);
        FixMouseBegan = false;
    }
}

}  // namespace ZembrikGames
