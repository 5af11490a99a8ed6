#pragma once
#include <string>

#include "engine/Context.h"

// What the settings panel says about how this device keeps the saved progress, set by a platform that knows
// (a browser answers whether it keeps the page's storage when space runs low); empty: nothing is said.
struct StorageNote {
    static StorageNote& Instance() { return engine::Context::Current().Service<StorageNote>(); }

    std::string text;
};
