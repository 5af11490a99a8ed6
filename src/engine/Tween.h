#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;
class RectTransform;
class Time;

// The easing curves the game uses; evaluated through tweeny's easing functions.
enum class Ease {
    Linear,
    OutExpo,
    InCubic,
    OutCubic,
    InOutCubic,
    OutQuad,
    InOutSine,
    OutCirc,
    InBack,
    OutBack,
    OutElastic,
    OutBounce,
};

// Eased progress for t in [0, 1]; exactly 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

enum class LoopType { Restart, Yoyo };

class TweenManager;

// A handle to a running tween. Setters return the handle, so a tween is configured in one chain;
// a handle whose tween has ended ignores every call.
class Tween {
public:
    Tween() = default;
    Tween(TweenManager* manager, uint64_t id) : manager_(manager), id_(id) {}

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // Runs on unscaled time (interface animations that must move while an advert pauses the game).
    Tween& SetUnscaled(bool unscaled = true);
    // The duration given at creation is a speed (units per second) instead.
    Tween& SetSpeedBased(bool speedBased = true);
    // loops < 0 repeats forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnStep(std::function<void()> fn);
    void Kill(bool complete = false);
    bool IsActive() const;
    uint64_t id() const { return id_; }

private:
    TweenManager* manager_ = nullptr;
    uint64_t id_ = 0;
};

// Every running tween; a tween belongs to its target object and dies with it.
class TweenManager {
public:
    // Applies the eased progress p (0..1) of a tween; `begin` is true on the first step after the delay,
    // when start values are captured.
    using Apply = std::function<void(float p, bool begin)>;

    // A tween that calls apply for `duration` seconds. Speed-based tweens ask `length` for the distance
    // when they begin.
    Tween Create(GameObject* target, float duration, Apply apply, std::function<float()> length = {});

    void Run(const Time& time);
    // Unscaled seconds until some tween moves: 0 while one runs, the shortest delay left while all wait,
    // infinity when there is none (or only scaled ones while timeScale is 0).
    double SecondsUntilDue(const Time& time) const;
    void KillTarget(const GameObject* target, bool complete = false);
    void Kill(uint64_t id, bool complete);
    bool IsActive(uint64_t id) const;
    size_t count() const;
    void Clear() { entries_.clear(); }

private:
    friend class Tween;
    struct Entry {
        uint64_t id;
        GameObject* target;
        float duration;
        // Summed in double, as routines do: float sums of 1/60 s steps fall short of whole seconds and
        // finished a 1 s tween one frame late.
        double delay = 0.0;
        double elapsed = 0.0;
        Ease ease = Ease::OutExpo;
        bool unscaled = false;
        bool speedBased = false;
        bool begun = false;
        bool dead = false;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        int loopIndex = 0;
        Apply apply;
        std::function<float()> length;
        std::function<void()> onComplete;
        std::function<void()> onStep;
    };
    Entry* Find(uint64_t id);
    const Entry* Find(uint64_t id) const;
    void Step(Entry& e, float dt);

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
};

// The tween helpers the game calls; every one animates from the value found when the tween begins.
namespace tween {
Tween Move(GameObject* target, const glm::vec3& to, float duration);
Tween MoveLocal(GameObject* target, const glm::vec3& to, float duration);
Tween Rotate(GameObject* target, const glm::quat& to, float duration);
Tween RotateLocal(GameObject* target, const glm::quat& to, float duration);
// Turns by `degrees` about an axis (in the object's own space, or the world's) on top of the start rotation.
Tween RotateBy(GameObject* target, const glm::vec3& axis, float degrees, float duration, bool worldAxis = false);
Tween Scale(GameObject* target, const glm::vec3& to, float duration);
// Glides an interface element's anchored position.
Tween AnchorPos(RectTransform* target, const glm::vec2& to, float duration);
// Interpolates a value; onValue receives every step's value. The target only owns the tween's life.
Tween Float(GameObject* owner, float from, float to, float duration, std::function<void(float)> onValue);
Tween Int(GameObject* owner, int from, int to, float duration, std::function<void(int)> onValue);
// A pause with a completion callback, owned by an object.
Tween Wait(GameObject* owner, float duration);
}  // namespace tween

}  // namespace engine
