/*
 * Steps the game one frame at a time: RunFrame polls the platform, then advances the context's
 * subsystems in a fixed order, and Run repeats it until something ends the loop.
 */
#include "engine/Engine.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace engine {

bool Engine::RunFrame() {
    if (quitRequested_) return false;
    Context& ctx = context_;
    Input& input = ctx.input();
    // Must precede the poll: it clears the last frame's edge flags, and run later it would wipe
    // the presses just polled.
    input.BeginFrame();
    if (!platform_.PollEvents(input)) {
        quitRequested_ = true;
        return false;
    }
    if (beforeUpdate) beforeUpdate();

    Time& time = ctx.time();
    time.Advance(static_cast<float>(platform_.FrameDelta()), static_cast<float>(platform_.SleptSeconds()));
    ctx.clock().Tick(time.unscaledDeltaTime);

    ctx.eventSystem().Process();
    SceneManager& scenes = ctx.scenes();
    scenes.UpdateAll();
    ctx.routines().Run(time);
    ctx.tweens().Run(time);
    scenes.LateUpdateAll();
    scenes.EndOfFrame();
    platform_.Render(ctx);
    platform_.NextFrameDueIn(SecondsUntilDue());
    return true;
}

double Engine::SecondsUntilDue() const {
    Context& ctx = context_;
    if (ctx.input().AnyHeld()) return 0.0;
    const Time& time = ctx.time();
    // The earliest need wins: 5, 0.4 and infinity give 0.4.
    return std::min({time.wakeWithin(), ctx.routines().SecondsUntilDue(time), ctx.tweens().SecondsUntilDue(time)});
}

void Engine::Run(int64_t maxFrames, const std::function<bool()>& stop) {
    // Zero or less means no frame limit. stop() is asked after a frame, so one frame runs even if
    // it is true from the start.
    for (int64_t frame = 0; maxFrames <= 0 || frame < maxFrames; ++frame) {
        if (!RunFrame()) return;
        if (stop && stop()) return;
    }
}

}  // namespace engine
