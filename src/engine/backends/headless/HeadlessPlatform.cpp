/*
 * Refuses screenshots when there is no window: logs an error naming the path and returns false.
 */
#include "engine/backends/headless/HeadlessPlatform.h"

#include "engine/Log.h"

namespace engine {

bool HeadlessPlatform::SaveScreenshot(const std::string& path) {
    Log::Error("HeadlessPlatform: nothing is drawn without a window, so no screenshot was written to " + path);
    return false;
}

}  // namespace engine
