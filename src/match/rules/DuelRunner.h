#pragma once
#include <array>
#include <optional>

#include "match/rules/BoosterChoice.h"
#include "match/rules/Duel.h"
#include "match/rules/RandomSource.h"

namespace rules {

// How a played duel ended.
enum class DuelResult {
    Win,      // the human side finished all its columns
    Fail,     // the computer side finished all its columns, or a limited-moves level ran out of moves
    Stalled,  // the push budget ran out
    Blocked,  // nobody could move: no column of either side takes the current tile
};

// The hook through which a bot plays a side: its column each turn and, for the human side, the
// boosters it presses. The defaults play as the game's own automatic push does and press nothing.
struct DuelPolicy {
    virtual ~DuelPolicy() = default;
    // The column the side pushes into; asked only when at least one column takes the current tile.
    // A column the side refuses ends the duel as Blocked.
    virtual int ChooseColumn(const Duel& duel, int side, RandomSource& random) {
        return duel.ChooseColumn(side, random);
    }
    // A booster the human side presses at the start of its turn, or none (nullopt or None). Asked only while boosters
    // may be pressed (Duel::BoostersEnabled); a booster that has nothing to act on (Duel::CanUse
    // false) is not pressed and not counted.
    virtual std::optional<Booster> ChooseBooster(const Duel& /*duel*/, RandomSource& /*random*/) {
        return std::nullopt;
    }
    // Told after a booster took effect (a stock to count down, say).
    virtual void OnBoosterUsed(Booster /*type*/) {}

    // False while ChooseBooster would answer none whatever the table: the loop then does not ask (a
    // bot whose stock ran out clears it rather than be asked at every turn).
    bool MayPressBoosters = true;
    // True while ChooseColumn answers what Duel::ChooseColumn(side, random) does: the loop then makes
    // that choice itself, with the draws inlined, and does not ask (a policy of the interface's own
    // type counts as one whatever this says).
    bool AutomaticColumns = false;
};

// Told of the turns and pushes of a played duel, for what follows them beside the table (the coin
// mode's pot).
struct DuelObserver {
    virtual ~DuelObserver() = default;
    // A side's turn begins; after a pass, or a booster that ends the turn, the next one begins too.
    virtual void OnTurn(const Duel& /*duel*/, int /*side*/) {}
    // A side's push was played.
    virtual void OnPushed(const Duel& /*duel*/, int /*side*/) {}
};

struct DuelRun {
    DuelResult Result = DuelResult::Stalled;
    int Pushes = 0;
    int HumanPushes = 0;
    // HumanSide, ComputerSide, or -1 when nobody won.
    int Winner = -1;
    // Turns passed because the side the tile named had no column for it.
    int Passes = 0;
    // Boosters used, indexed by the Booster's value.
    std::array<int, 5> BoostersUsed{};
};

// Plays a dealt duel to its end on the model alone: start, turns, boosters, the completed-column
// notices answered at once. Allocates nothing once the duel's buffers are warm.
DuelRun PlayDuel(Duel& duel, DuelPolicy& human, DuelPolicy& computer, RandomSource& random, int pushBudget = 5000,
                 DuelObserver* observer = nullptr);

}  // namespace rules
