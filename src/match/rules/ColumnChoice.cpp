#include "match/rules/ColumnChoice.h"

namespace rules {

int ChooseColumn(const Side& side, const TileValue& tile, const ColumnChoice& choice, RandomSource& random,
                 const RuleSwitches& switches) {
    return side.ForcedOrPickedColumn(tile, switches, [&](int count) {
        if (choice.LevelIndex == 1 && count > 1) return 1;
        if (choice.OrderInsert) return 0;
        return random.Range(0, count);
    });
}

}  // namespace rules
