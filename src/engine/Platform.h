#pragma once
#include <string>

namespace engine {

class Context;
class Input;

// What a backend supplies to the frame loop: input, frame time and drawing.
class Platform {
public:
    virtual ~Platform() = default;
    // Adds this frame's input events to `input` (already begun); false when the user asked to quit.
    virtual bool PollEvents(Input& input) = 0;
    // Unscaled seconds since the previous frame.
    virtual double FrameDelta() = 0;
    // Draws the current scenes.
    virtual void Render(Context& context) = 0;
    // Writes the last rendered frame as a PNG; false when nothing can be written.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    virtual bool headless() const = 0;
};

}  // namespace engine
