#pragma once

#include "match/rules/BoosterChoice.h"

namespace rules {

// When the booster buttons exist and when they teach themselves, from the persisted next regular
// level n (the buttons appear as a player progresses, whatever level is replayed).
struct BufferRules {
    // Whether the button stays hidden while the buttons are shown: hint until level 3, turn-over
    // until 5, flip until 7 (at 7 until the computer side has pushed four times), replacement until
    // 8 and while one is armed, robot until 10.
    static constexpr bool Hidden(Booster type, int n, int computerPushCount, bool replacementArmed) {
        switch (type) {
            case Booster::Hint:
                return n <= 2;
            case Booster::TurnOverColumn:
                return n < 5;
            case Booster::Robot:
                return n < 10;
            case Booster::FlipTiles:
                return n < 7 || (n == 7 && computerPushCount <= 3);
            case Booster::ReplaceTheTile:
                return n < 8 || replacementArmed;
            case Booster::None:
                break;
        }
        return true;
    }

    // The level index at which the button's teaching pointer shows while the booster was never used.
    static constexpr int GuideLevel(Booster type) {
        switch (type) {
            case Booster::Hint:
                return 3;
            case Booster::TurnOverColumn:
                return 5;
            case Booster::FlipTiles:
                return 7;
            case Booster::ReplaceTheTile:
                return 8;
            case Booster::Robot:
                return 10;
            case Booster::None:
                break;
        }
        return -1;
    }
};

}  // namespace rules
