#pragma once
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "match/rules/ColumnRules.h"
#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/TileValue.h"
#include "match/rules/Vector2Int.h"

namespace rules {

// A side's deal: columns of (flag id, pattern id) pairs, front end first.
using DealColumns = std::vector<std::vector<Vector2Int>>;

// What a push did: whether it happened, the tile that left the back end (as it lay there) and
// whether the push finished the column.
struct PushOutcome {
    bool Accepted = false;
    TileValue PushedOut;
    bool FinishedColumn = false;
};

// One side of the table as pure data: its flag, its columns left to right and what it finished.
struct Side {
    int FlagId = 0;
    // Lifts the matching rules for this side: any unfinished column accepts any tile, no forced column.
    bool AlwaysCanPush = false;
    std::vector<Column> CurrentTiles;
    // Pattern of every column this side finished, in the order finished.
    std::vector<int> FinishedTextureIds;
    int PushCount = 0;

    // Deals the side; reuses the column buffers. With ShowTopTile the front row lies face up (a
    // face-down deal shows its entry tiles).
    void Init(int flagId, const DealColumns& columns, bool towardUp, const RuleSwitches& switches);

    int ColumnCount() const { return static_cast<int>(CurrentTiles.size()); }

    bool CanPush(int index, const TileValue& tile, const RuleSwitches& switches) const;
    int CalUniqueTilesListIndex(const TileValue& tile) const;
    // The forced column if there is one, else a uniformly drawn accepting column; -1 when none accepts.
    int CalTilesListIndex(const TileValue& tile, RandomSource& random, const RuleSwitches& switches) const;
    // The forced column when there is one; otherwise the pick(k)-th (0-based) of the k columns
    // that accept the tile, in index order; -1 when none accepts.
    template <class Pick>
    int ForcedOrPickedColumn(const TileValue& tile, const RuleSwitches& switches, Pick&& pick) const;
    bool IsFinishedTiles(const Column& column, const RuleSwitches& switches) const;
    static bool IsEmptyTiles(const Column& column);
    bool CheckFinished(const RuleSwitches& switches) const;
    int TowardUpCount() const;
    void ChangeCheatTiles(const TileValue& finishedTile, std::span<const int> otherOptions, int otherFlagId,
                          RandomSource& random, const RuleSwitches& switches);

    // Pushes the tile in at the front of column index; the back tile leaves. Refused (nothing
    // changes) when the column does not accept it. A finished column's pattern is recorded in
    // FinishedTextureIds.
    PushOutcome PushTile(int index, const TileValue& tile, const RuleSwitches& switches);
    // The push itself, for a caller that knows the column (in range) accepts the tile.
    PushOutcome ShiftIn(int index, const TileValue& tile, const RuleSwitches& switches);
    // The tiles' move alone: the tile enters at the front of column index (in range, not empty), the
    // back tile leaves and is returned; whether the column is finished is the caller's to find out
    // and record.
    TileValue Shift(int index, const TileValue& tile);
    // The push for a tapped column (-1 = the tap named none of this side's columns): unless
    // AlwaysCanPush or JustPush is on, a tap beside the forced column is refused.
    PushOutcome TryPushTile(int touchedIndex, const TileValue& tile, const RuleSwitches& switches);

private:
    std::vector<Column> spareColumns_;
};

inline TileValue Side::Shift(int index, const TileValue& tile) {
    ++PushCount;
    Column& column = CurrentTiles[static_cast<size_t>(index)];
    // Shift in place: the column keeps its length and its buffer. Columns are a few tiles long, so
    // the moves are written out rather than handed to memmove (on pointers: no division by the
    // tile's size for the column's length).
    TileValue* const first = column.data();
    TileValue* const last = std::to_address(column.end()) - 1;
    const TileValue out = *last;
    for (TileValue* p = last; p != first; --p) *p = p[-1];
    *first = tile;
    return out;
}

inline PushOutcome Side::ShiftIn(int index, const TileValue& tile, const RuleSwitches& switches) {
    PushOutcome outcome;
    outcome.PushedOut = Shift(index, tile);
    outcome.Accepted = true;
    const Column& column = CurrentTiles[static_cast<size_t>(index)];
    if (rules::IsFinishedTiles(column, FlagId, switches)) {
        outcome.FinishedColumn = true;
        FinishedTextureIds.push_back(tile.TextureId);
    }
    return outcome;
}

template <class Pick>
int Side::ForcedOrPickedColumn(const TileValue& tile, const RuleSwitches& switches, Pick&& pick) const {
    std::array<int, 16> accepting;  // only the entries written are read; no need to clear them
    int count = 0;
    const int forced = ForcedOrAcceptingColumns(CurrentTiles, tile, FlagId, AlwaysCanPush, switches, accepting, count);
    if (forced >= 0) return forced;
    if (count == 0) return -1;
    const int n = pick(count);
    if (static_cast<size_t>(n) < accepting.size()) return accepting[static_cast<size_t>(n)];
    return NthAcceptingColumn(CurrentTiles, tile, n, FlagId, AlwaysCanPush, switches);
}

}  // namespace rules
