#pragma once
#include <cstdint>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/Input.h"

namespace ZembrikGames {

// Turns the engine's raw touch (or mouse) state into touch down, move, up and click callbacks. Its
// owner sets the callbacks it needs and polls once per frame while it wants input. A touch that begins
// on an interface element belongs to the interface and produces no callback until it ends.
class InputHelper {
public:
    // A screen position in pixels as the engine reports it; z is always 0.
    using TouchOperation = std::function<void(glm::vec3)>;
    // A touch up at most this long after its touch down is also a click.
    static constexpr int64_t kClickMs = 100;

    TouchOperation OnTouchDown;
    TouchOperation OnTouchMove;
    TouchOperation OnTouchUp;
    TouchOperation OnClick;
    int64_t TouchDownTime = 0;
    int64_t TouchUpTime = 0;
    float Pressure = 1.0f;
    // A mouse press began outside the interface and is being followed.
    bool FixMouseBegan = false;

    // Polls the first touch; further fingers are ignored.
    void TouchInput();
    // The same for the mouse pointer's left button.
    void MouseInput();
    // The current UTC time in whole milliseconds since 1970-01-01, from the engine clock.
    static int64_t GetTimestamp();

private:
    void TouchUp(glm::vec3 position);
    static void Call(const TouchOperation& operation, glm::vec3 position) {
        if (operation) operation(position);
    }

    engine::TouchPhase preTouchPhase = engine::TouchPhase::Began;
    // A touch began outside the interface and is being followed, even over interface elements.
    bool fixTouchBegan = false;
    // The touch on the screen began on an interface element: ignored to its end.
    bool interfaceTouch = false;
};

}  // namespace ZembrikGames
