#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Tween.h"

namespace engine {
class GameObject;
}

// Plays short tween sequences on its object by trigger name ("Shake", "TouchDown", "TouchUp",
// "Play"). The scene builder defines the clips; a clip may loop (idle animations) until stopped.
class Animator : public engine::Cloneable<Animator> {
public:
    // One step of a clip: starts a tween on the animated object. The next step begins when that
    // tween completes.
    using Step = std::function<engine::Tween(engine::GameObject&)>;

    struct Clip {
        std::vector<Step> steps;
        bool loop = false;
    };

    Animator() = default;
    // Copies the clips only; a clone starts idle.
    Animator(const Animator& other);

    void SetClip(std::string trigger, std::vector<Step> steps, bool loop = false);
    bool HasClip(std::string_view trigger) const;

    // Plays the clip of that trigger from its first step, ending the clip that plays now (its tween
    // jumps to its end, so a re-trigger never drifts from the rest pose). False when no clip has
    // that name.
    bool SetTrigger(std::string_view trigger);
    // Ends the playing clip at the end of its current step.
    void Stop();
    bool IsPlaying() const;
    // Trigger of the clip that plays now, empty when idle.
    const std::string& PlayingClip() const { return playing_; }

protected:
    void OnDestroy() override;

private:
    void PlayStep(uint64_t generation, size_t index);

    std::map<std::string, Clip, std::less<>> clips_;
    std::string playing_;
    engine::Tween current_;
    // Raised on every start and stop, so a completion of an ended clip starts nothing.
    uint64_t generation_ = 0;
};
