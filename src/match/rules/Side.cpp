/*
 * Keeps one side's columns, each a list whose front takes the pushed tile and whose back drops
 * out. Init fills them from the deal, TryPushTile enforces the forced column before handing over
 * to PushTile, and PushTile records finished patterns. The tests for acceptance and completion are
 * left to the shared column rules.
 */
#include "match/rules/Side.h"

#include <algorithm>

#include "match/rules/ColumnRules.h"
#include "match/rules/NestedBuffers.h"
#include "match/rules/RandomList.h"

namespace rules {

void Side::Init(int flagId, const DealColumns& columns, bool towardUp, const RuleSwitches& switches) {
    FlagId = flagId;
    FinishedTextureIds.clear();
    PushCount = 0;
    // Rows are emptied here and sized one by one below; surplus ones go to spareColumns_ for a
    // later, larger deal.
    ResizeNested(CurrentTiles, spareColumns_, columns.size(), 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& dealt = columns[i];
        Column& column = CurrentTiles[i];
        column.resize(dealt.size());
        for (size_t j = 0; j < dealt.size(); ++j) {
            column[j] = TileValue{dealt[j].x, dealt[j].y, towardUp};
        }
        if (switches.ShowTopTile && !column.empty()) column[0].TowardUp = !column[0].TowardUp;
    }
}

// Shuffles the list of places, then swaps tiles pairwise, so column lengths stay as they were.
// positions is the caller's scratch buffer and is overwritten.
void Side::ShuffleTiles(RandomSource& random, std::vector<Vector2Int>& positions) {
    positions.clear();
    for (int c = 0; c < ColumnCount(); ++c) {
        const int rows = static_cast<int>(CurrentTiles[static_cast<size_t>(c)].size());
        for (int r = 0; r < rows; ++r) positions.push_back({c, r});
    }
    RandomList::Shuffle(std::span<Vector2Int>(positions), random);
    // With 9 places there are 4 swaps and the last place keeps its tile. Adding 1 to k, not
    // subtracting it from the size, avoids unsigned wrap-around on an empty list.
    for (size_t k = 0; k + 1 < positions.size(); k += 2) {
        const Vector2Int a = positions[k];
        const Vector2Int b = positions[k + 1];
        std::swap(CurrentTiles[static_cast<size_t>(a.x)][static_cast<size_t>(a.y)],
                  CurrentTiles[static_cast<size_t>(b.x)][static_cast<size_t>(b.y)]);
    }
}

bool Side::CanPush(int index, const TileValue& tile, const RuleSwitches& switches) const {
    if (index < 0 || index >= ColumnCount()) return false;
    return CanPushColumn(CurrentTiles[static_cast<size_t>(index)], tile, FlagId, AlwaysCanPush, switches);
}

int Side::CalUniqueTilesListIndex(const TileValue& tile) const {
    return rules::CalUniqueTilesListIndex(CurrentTiles, tile);
}

int Side::CalTilesListIndex(const TileValue& tile, RandomSource& random, const RuleSwitches& switches) const {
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
    ChangeCheatTilesIn(CurrentTiles, FlagId, finishedTile.FlagId, finishedTile.TextureId, otherOptions,
                       otherFlagId, random, switches, [](const TileValue&) {});
}

PushOutcome Side::PushTile(int index, const TileValue& tile, const RuleSwitches& switches) {
    PushOutcome outcome;
    // A refused push returns the default outcome and leaves the columns and PushCount unchanged.
    if (!CanPush(index, tile, switches)) return outcome;
    ++PushCount;
    Column& column = CurrentTiles[static_cast<size_t>(index)];
    // Shift in place: the column keeps its length and its buffer.
    outcome.PushedOut = column.back();
    // Copies from the back because source and target overlap: pushing t into a, b, c drops c and
    // leaves t, a, b.
    std::copy_backward(column.begin(), column.end() - 1, column.end());
    column.front() = tile;
    outcome.Accepted = true;
    if (rules::IsFinishedTiles(column, FlagId, switches)) {
        outcome.FinishedColumn = true;
        // The finished pattern is that of the tile just pushed; PatternRecycler reads the human
        // side's list to find the open patterns.
        FinishedTextureIds.push_back(tile.TextureId);
    }
    return outcome;
}

PushOutcome Side::TryPushTile(int touchedIndex, const TileValue& tile, const RuleSwitches& switches) {
    // Under either setting the forced column is not enforced, yet PushTile still rejects an index
    // outside the columns.
    if (!AlwaysCanPush && !switches.JustPush) {
        if (touchedIndex < 0) return {};
        const int forced = CalUniqueTilesListIndex(tile);
        if (forced >= 0 && forced != touchedIndex) return {};
    }
    return PushTile(touchedIndex, tile, switches);
}

float Side::RotateForWinSeconds(const RuleSwitches& switches) const {
    if (switches.CrushAfterFinishAColumn) return 0.0f;
    // Three columns give 0.8 seconds, seven give 1.2.
    return static_cast<float>(ColumnCount()) * 0.1f + 0.5f;
}

}  // namespace rules
