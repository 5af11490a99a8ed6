#pragma once
#include "engine/Context.h"

// Which one-line lessons this run of the game has given already: a rule is explained the first time it
// matters, a refused tap's reason the first few times. Process-wide, never persisted.
struct RunGuides {
    static RunGuides& Instance() { return engine::Context::Current().Service<RunGuides>(); }
    // Refused taps explained so far; the reason is given for the first RefusalsExplained of them.
    static constexpr int RefusalsExplained = 3;
    int refusals = 0;
    bool turnBack = false;
    bool key = false;
    bool greyedBooster = false;
    bool greyedWand = false;
    bool wand = false;

    // True the first time it is asked for that lesson (and marks it given).
    static bool First(bool& given) {
        if (given) return false;
        given = true;
        return true;
    }
};
