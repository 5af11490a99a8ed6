#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};  // screen pixels, origin bottom-left as the engine reports it
    TouchPhase phase = TouchPhase::Began;
    float pressure = 1.0f;
};

// Keys the game listens to: letters and digits by their lower-case ASCII code, plus a few specials.
enum class Key : uint16_t {
    None = 0,
    Enter = 13,
    Escape = 27,
    // The arrow keys, on two control codes no key types.
    ArrowLeft = 28,
    ArrowRight = 29,
    Space = 32,
    Digit0 = '0',
    A = 'a',
    B = 'b',
    C = 'c',
    D = 'd',
    E = 'e',
    F = 'f',
    G = 'g',
    H = 'h',
    I = 'i',
    J = 'j',
    K = 'k',
    L = 'l',
    M = 'm',
    N = 'n',
    O = 'o',
    P = 'p',
    Q = 'q',
    R = 'r',
    S = 's',
    T = 't',
    U = 'u',
    V = 'v',
    W = 'w',
    X = 'x',
    Y = 'y',
    Z = 'z',
    Count = 128
};

// The input state of one frame. Backends write it once per frame (all SDL events become these
// in one place); the game only reads it.
class Input {
public:
    static constexpr int kMaxTouches = 10;

    int touchCount() const { return touchCount_; }
    const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }

    glm::vec2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(int button) const { return button == 0 && mouseHeld_; }
    bool GetMouseButtonDown(int button) const { return button == 0 && mouseDown_; }
    bool GetMouseButtonUp(int button) const { return button == 0 && mouseUp_; }
    bool GetKeyDown(Key key) const { return InRange(key) && keysDown_[static_cast<size_t>(key)]; }
    bool GetKey(Key key) const { return InRange(key) && keysHeld_[static_cast<size_t>(key)]; }
    // Whether a touch, the mouse button or a key is held down (the game may act on it every frame).
    bool AnyHeld() const { return touchCount_ > 0 || mouseHeld_ || keysHeld_.any(); }

    // Screen size in pixels and the safe area (x, y, width, height), as the backend reports them.
    glm::vec2 screenSize{1080.0f, 1920.0f};
    glm::vec4 safeArea{0.0f, 0.0f, 1080.0f, 1920.0f};

    // --- written by backends and scripted input ---
    // Starts a new frame: edge flags clear, ended touches disappear, moved touches become stationary.
    void BeginFrame();
    void SetTouches(const Touch* touches, int count);
    void AddOrUpdateTouch(const Touch& touch);
    void SetMouse(glm::vec2 position, bool held);
    void PressKey(Key key);
    void ReleaseKey(Key key);

private:
    static bool InRange(Key key) { return static_cast<size_t>(key) < static_cast<size_t>(Key::Count); }

    std::array<Touch, kMaxTouches> touches_{};
    int touchCount_ = 0;
    glm::vec2 mousePosition_{0.0f};
    bool mouseHeld_ = false;
    bool mouseDown_ = false;
    bool mouseUp_ = false;
    std::bitset<static_cast<size_t>(Key::Count)> keysDown_;
    std::bitset<static_cast<size_t>(Key::Count)> keysHeld_;
};

}  // namespace engine
