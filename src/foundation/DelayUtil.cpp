/*
 * Hands the delay to the engine's routine, moving the callback instead of copying it.
 */
#include "foundation/DelayUtil.h"

namespace ZembrikGames {

engine::Routine DelayUtil::Delay(float time, std::function<void()> method) {
    return engine::Routine::Delay(time, std::move(method));
}

}  // namespace ZembrikGames
