/*
 * Deals one side's columns and carries out pushes into them. A tapped push runs from TryPushTile,
 * which enforces the forced column, through PushTile, which checks acceptance, to ShiftIn, which
 * moves the tiles and records a finished column. The matching questions go to the shared column
 * functions, given this side's columns and flag.
 */
#include "match/rules/Side.h"

#include <algorithm>

#include "match/rules/ColumnRules.h"
#include "match/rules/NestedBuffers.h"
#include "match/rules/RandomList.h"

namespace rules {

// Starts a new deal but leaves AlwaysCanPush as it was, so that setting carries over from one deal
// to the next.
void Side::Init(int flagId, const DealColumns& columns, bool towardUp, const RuleSwitches& switches) {
    FlagId = flagId;
    FinishedTextureIds.clear();
    PushCount = 0;
    // A table of the last deal's shape (most deals) keeps its columns as they are; each is overwritten.
    if (CurrentTiles.size() != columns.size()) ResizeNested(CurrentTiles, spareColumns_, columns.size(), 0);
    const bool frontUp = towardUp || switches.ShowTopTile;
    Column* column = CurrentTiles.data();
    for (const auto& dealt : columns) {
        const size_t rows = dealt.size();
        if (column->size() != rows) column->resize(rows);
        // Through pointers and a local count, which the stores cannot change.
        const Vector2Int* from = dealt.data();
        TileValue* to = column->data();
        for (size_t j = 0; j < rows; ++j) to[j] = TileValue{from[j].x, from[j].y, towardUp};
        // Only the entry tile can differ from the rest of its column; an empty column has none to
        // set.
        if (rows > 0) to[0].TowardUp = frontUp;
        ++column;
    }
}

bool Side::CanPush(int index, const TileValue& tile, const RuleSwitches& switches) const {
    // The range check must precede the indexing below, and it is also what refuses a tap of -1
    // when the forced-column check is skipped.
    if (index < 0 || index >= ColumnCount()) return false;
    return CanPushColumn(CurrentTiles[static_cast<size_t>(index)], tile, FlagId, AlwaysCanPush, switches);
}

int Side::CalUniqueTilesListIndex(const TileValue& tile) const {
    return rules::CalUniqueTilesListIndex(CurrentTiles, tile);
}

int Side::CalTilesListIndex(const TileValue& tile, RandomSource& random, const RuleSwitches& switches) const {
    // The draw happens only when no column is forced and at least one accepts, so a forced tile
    // uses up no random number.
    return ForcedOrPickedColumn(tile, switches, [&random](int count) { return random.Range(0, count); });
}

bool Side::IsFinishedTiles(const Column& column, const RuleSwitches& switches) const {
    return rules::IsFinishedTiles(column, FlagId, switches);
}

bool Side::IsEmptyTiles(const Column& column) { return rules::IsEmptyTiles(column); }

bool Side::CheckFinished(const RuleSwitches& switches) const {
    return rules::CheckFinished(CurrentTiles, FlagId, switches);
}

int Side::TowardUpCount() const { return rules::TowardUpCount(CurrentTiles); }

void Side::ChangeCheatTiles(const TileValue& finishedTile, std::span<const int> otherOptions, int otherFlagId,
                            RandomSource& random, const RuleSwitches& switches) {
    ChangeCheatTilesIn(CurrentTiles, FlagId, finishedTile.FlagId, finishedTile.TextureId, otherOptions, otherFlagId,
                       random, switches, [](const TileValue&) {});
}

PushOutcome Side::PushTile(int index, const TileValue& tile, const RuleSwitches& switches) {
    // ShiftIn does not test acceptance itself, so the refusal has to come before any tile moves.
    if (!CanPush(index, tile, switches)) return {};
    return ShiftIn(index, tile, switches);
}

PushOutcome Side::TryPushTile(int touchedIndex, const TileValue& tile, const RuleSwitches& switches) {
    if (!AlwaysCanPush && !switches.JustPush) {
        if (touchedIndex < 0) return {};
        const int forced = CalUniqueTilesListIndex(tile);
        // If column 2 is forced, a tap on 1 ends here and a tap on 2 goes on. A negative result
        // forces nothing, and PushTile then decides.
        if (forced >= 0 && forced != touchedIndex) return {};
    }
    return PushTile(touchedIndex, tile, switches);
}

}  // namespace rules
