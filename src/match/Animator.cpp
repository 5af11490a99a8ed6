/*
 * Runs a clip as a chain of tweens in which the completion of one step starts the next. SetTrigger
 * stops what plays, then starts step 0 under the new generation number. Each completion callback
 * carries the number it was started with, so one that arrives after a stop finds a different
 * number and ends the chain there.
 */
#include "match/Animator.h"

#include <utility>

#include "engine/GameObject.h"

Animator::Animator(const Animator& other) : engine::Cloneable<Animator>(other), clips_(other.clips_) {}

void Animator::SetClip(std::string trigger, std::vector<Step> steps, bool loop) {
    Clip& clip = clips_[std::move(trigger)];
    clip.steps = std::move(steps);
    clip.loop = loop;
}

bool Animator::HasClip(std::string_view trigger) const { return clips_.find(trigger) != clips_.end(); }

bool Animator::SetTrigger(std::string_view trigger) {
    auto it = clips_.find(trigger);
    if (it == clips_.end() || it->second.steps.empty() || !gameObject()) return false;
    Stop();
    playing_ = it->first;
    PlayStep(generation_, 0);
    return true;
}

void Animator::Stop() {
    ++generation_;
    playing_.clear();
    // Completing the step leaves the object in the pose the step ends in; the raised generation keeps
    // its completion from starting the next step.
    engine::Tween running = current_;
    // Emptied before the kill, so whatever the completion runs finds no current tween.
    current_ = {};
    running.Kill(true);
}

bool Animator::IsPlaying() const { return !playing_.empty(); }

void Animator::OnDestroy() {
    ++generation_;
    playing_.clear();
    current_.Kill(false);
    current_ = {};
}

void Animator::PlayStep(uint64_t generation, size_t index) {
    if (generation != generation_) return;
    auto it = clips_.find(playing_);
    if (it == clips_.end()) return;
    const Clip& clip = it->second;
    // Past the last step a one-shot clip goes idle, while a loop wraps: with three steps, index 3
    // becomes 0.
    if (index >= clip.steps.size()) {
        if (!clip.loop) {
            playing_.clear();
            current_ = {};
            return;
        }
        index = 0;
    }
    current_ = clip.steps[index](*gameObject());
    current_.OnComplete([this, generation, index] { PlayStep(generation, index + 1); });
}
