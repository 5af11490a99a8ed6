/*
 * Runs an endless loop in which each finished sweep starts a pause and each finished pause starts
 * a sweep. waiting_ marks the pause, so enabling can tell whether the loop needs restarting.
 */
#include "ui/ShineMask.h"

#include <glm/common.hpp>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/DelayUtil.h"

void ShineMask::Start() {
    started_ = true;
    if (!Lighting) {
        engine::Log::Error("ShineMask: no Lighting rectangle on " + gameObject()->name + "; nothing to sweep");
        return;
    }
    ShiningAnimation();
}

void ShineMask::OnEnable() {
    // Before Start has run this does nothing, leaving the first sweep to Start.
    if (started_ && waiting_) ShiningAnimation();
}

void ShineMask::ShiningAnimation() {
    if (!Lighting) return;
    waiting_ = false;
    // Drops any pending pause and running sweep, so a call from outside can't leave two loops
    // moving the same streak.
    StopCoroutine(pause_);
    sweep_.Kill();
    MoveUIElement(PositionA);
    const glm::vec2 from = PositionA;
    const glm::vec2 to = PositionB;
    sweep_ = engine::Context::Current()
                 .tweens()
                 .Create(gameObject(), AnimationTime,
                         [this, from, to](float p, bool) { MoveUIElement(glm::mix(from, to, p)); })
                 .SetEase(engine::Ease::OutExpo)
                 .OnComplete([this] { OnShiningAnimationFinish(); });
}

void ShineMask::MoveUIElement(glm::vec2 position) {
    if (Lighting) Lighting->anchoredPosition = position;
}

void ShineMask::OnShiningAnimationFinish() {
    waiting_ = true;
    pause_ = StartCoroutine(ZembrikGames::DelayUtil::Delay(Delay, [this] { ShiningAnimation(); }));
}
