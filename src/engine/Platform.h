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
    // After a frame: unscaled seconds until the game next has something to do without input (0: the next
    // frame; infinity: nothing scheduled). A window may sleep until then, or until input, while its picture
    // stays the same.
    virtual void NextFrameDueIn(double /*seconds*/) {}
    // The part of the last FrameDelta the backend slept on purpose (a still screen); it counts in full.
    virtual double SleptSeconds() const { return 0.0; }
    // Writes the last rendered frame as a PNG; false when nothing can be written.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    virtual bool headless() const = 0;
};

}  // namespace engine
