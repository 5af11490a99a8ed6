#include "match/rules/ColumnChoice.h"

#include <array>

namespace rules {

int ChooseColumn(const Side& side, const TileValue& tile, const ColumnChoice& choice, RandomSource& random,
                 const RuleSwitches& switches) {
    std::array<int, 16> accepting;  // only the entries written are read
    int count = 0;
    const int forced =
        ForcedOrAcceptingColumns(side.CurrentTiles, tile, side.FlagId, side.AlwaysCanPush, switches, accepting, count);
    if (forced >= 0) {
        if (side.CanPush(forced, tile, switches)) return forced;
        // A finished forced column refuses every tile: the choice falls back to the accepting columns.
        count = ListAcceptingColumns(side.CurrentTiles, tile, side.FlagId, side.AlwaysCanPush, switches, accepting);
    }
    if (count == 0) return -1;
    const int n = PickAccepting(count, choice, random);
    if (static_cast<size_t>(n) < accepting.size()) return accepting[static_cast<size_t>(n)];
    return NthAcceptingColumn(side.CurrentTiles, tile, n, side.FlagId, side.AlwaysCanPush, switches);
}

}  // namespace rules
