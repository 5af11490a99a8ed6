#pragma once
#include <functional>

#include "engine/Routine.h"

namespace ZembrikGames {

class DelayUtil {
public:
    // A routine that calls `method` once after `time` seconds of game time. Start it on a component
    // (Component::StartCoroutine): it waits while the game is paused and dies, uncalled, with its owner.
    static engine::Routine Delay(float time, std::function<void()> method);
};

}  // namespace ZembrikGames
