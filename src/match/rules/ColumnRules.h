#pragma once
#include <cstddef>
#include <span>

#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"

// The acceptance, forced-column and finish rules of a side's columns, on tile values (the members
// FlagId, TextureId and TowardUp, as rules::TileValue holds them): the duel model's and the simulator's
// columns. The table scene asks the model and never runs them on its drawn tiles.
namespace rules {

namespace detail {
// How every rule below reads a tile of a column (one place, should the columns' element change).
template <class E>
constexpr E& TileOf(E& element) noexcept {
    return element;
}
}  // namespace detail

// True when the column holds only the side's own tiles, face up, of one pattern (an empty column
// counts as finished). Never true while JustPush is on.
template <class Col>
bool IsFinishedTiles(const Col& column, int sideFlagId, const RuleSwitches& switches) {
    if (switches.JustPush) return false;
    if (column.empty()) return true;
    // Every tile is looked at, without a branch per tile: columns are a few tiles long, and where a
    // look would stop early depends on the tiles, which no branch predictor can guess.
    const int textureId = detail::TileOf(column[0]).TextureId;
    bool finished = true;
    for (const auto& element : column) {
        const auto& tile = detail::TileOf(element);
        finished &= (tile.FlagId == sideFlagId) & static_cast<bool>(tile.TowardUp) & (tile.TextureId == textureId);
    }
    return finished;
}

// True when the column holds a tile of the flag and pattern; every tile is looked at, without a branch.
template <class Col>
bool HoldsTile(const Col& column, int flagId, int textureId) {
    bool any = false;
    for (const auto& element : column) {
        const auto& tile = detail::TileOf(element);
        any |= (tile.FlagId == flagId) & (tile.TextureId == textureId);
    }
    return any;
}

// True when the column's front tile lies face down.
template <class Col>
bool IsEmptyTiles(const Col& column) {
    return !column.empty() && !detail::TileOf(column[0]).TowardUp;
}

// Whether the column accepts the tile. An empty column accepts nothing: a push must push a tile out.
template <class Col, class T>
bool CanPushColumn(const Col& column, const T& tile, int sideFlagId, bool alwaysCanPush, const RuleSwitches& switches) {
    if (column.empty()) return false;
    if (switches.JustPush) return true;
    const auto& pushed = detail::TileOf(tile);
    const auto& front = detail::TileOf(column[0]);
    // A face-down front tile accepts anything and also means the column is not finished.
    if (!front.TowardUp) return true;
    bool accepted = alwaysCanPush || pushed.FlagId == 0;
    if (!accepted) {
        if (front.FlagId != 0) {
            accepted = front.TextureId == pushed.TextureId;
        } else {
            // A blank front tile defers to the tile behind it; with none behind it, it fits anything.
            accepted = column.size() < 2 || !detail::TileOf(column[1]).TowardUp ||
                       detail::TileOf(column[1]).TextureId == pushed.TextureId;
        }
    }
    // A finished column refuses every tile; testing it last keeps the common refusals cheap.
    return accepted && !IsFinishedTiles(column, sideFlagId, switches);
}

// True when the column's face-up front tile shows the pattern; behind a face-up blank front tile
// the face-up second tile counts. This is what makes a column the forced one.
template <class Col>
bool ShowsPattern(const Col& column, int textureId) {
    if (column.empty()) return false;
    const auto& front = detail::TileOf(column[0]);
    if (!front.TowardUp) return false;
    if (front.FlagId != 0) return front.TextureId == textureId;
    if (column.size() < 2) return false;
    const auto& second = detail::TileOf(column[1]);
    return second.TowardUp && second.TextureId == textureId;
}

// The forced column for the tile: the lowest column that shows its pattern. -1 for a blank tile
// or when there is none. Finished columns are not skipped.
template <class Cols, class T>
int CalUniqueTilesListIndex(const Cols& columns, const T& tile) {
    const auto& pushed = detail::TileOf(tile);
    if (pushed.FlagId == 0) return -1;
    int index = 0;
    for (const auto& column : columns) {
        if (ShowsPattern(column, pushed.TextureId)) return index;
        ++index;
    }
    return -1;
}

// True when every column of the side is finished. Never true while JustPush is on.
template <class Cols>
bool CheckFinished(const Cols& columns, int sideFlagId, const RuleSwitches& switches) {
    if (switches.JustPush) return false;
    for (const auto& column : columns) {
        if (!IsFinishedTiles(column, sideFlagId, switches)) return false;
    }
    return true;
}

// Number of face-up tiles over all columns.
template <class Cols>
int TowardUpCount(const Cols& columns) {
    int count = 0;
    for (const auto& column : columns) {
        for (const auto& element : column) count += detail::TileOf(element).TowardUp ? 1 : 0;
    }
    return count;
}

// Number of columns that accept the tile.
template <class Cols, class T>
int CountAcceptingColumns(const Cols& columns, const T& tile, int sideFlagId, bool alwaysCanPush,
                          const RuleSwitches& switches) {
    int count = 0;
    for (const auto& column : columns) {
        count += CanPushColumn(column, tile, sideFlagId, alwaysCanPush, switches) ? 1 : 0;
    }
    return count;
}

// True when at least one column accepts the tile; stops at the first.
template <class Cols, class T>
bool AnyAcceptingColumn(const Cols& columns, const T& tile, int sideFlagId, bool alwaysCanPush,
                        const RuleSwitches& switches) {
    for (const auto& column : columns) {
        if (CanPushColumn(column, tile, sideFlagId, alwaysCanPush, switches)) return true;
    }
    return false;
}

// Index of the n-th (0-based, in index order) column that accepts the tile; -1 when there are fewer.
template <class Cols, class T>
int NthAcceptingColumn(const Cols& columns, const T& tile, int n, int sideFlagId, bool alwaysCanPush,
                       const RuleSwitches& switches) {
    int index = 0;
    for (const auto& column : columns) {
        if (CanPushColumn(column, tile, sideFlagId, alwaysCanPush, switches)) {
            if (n == 0) return index;
            --n;
        }
        ++index;
    }
    return -1;
}

// Writes the indexes of the accepting columns, in index order, into out as far as it reaches;
// returns how many columns accept the tile (possibly more than out holds).
template <class Cols, class T>
int ListAcceptingColumns(const Cols& columns, const T& tile, int sideFlagId, bool alwaysCanPush,
                         const RuleSwitches& switches, std::span<int> out) {
    int count = 0;
    int index = 0;
    for (const auto& column : columns) {
        if (CanPushColumn(column, tile, sideFlagId, alwaysCanPush, switches)) {
            if (static_cast<size_t>(count) < out.size()) out[static_cast<size_t>(count)] = index;
            ++count;
        }
        ++index;
    }
    return count;
}

// One pass for a side that plays by itself: returns the forced column when there is one;
// otherwise -1, with the accepting columns listed as by ListAcceptingColumns and counted in count.
template <class Cols, class T>
int ForcedOrAcceptingColumns(const Cols& columns, const T& tile, int sideFlagId, bool alwaysCanPush,
                             const RuleSwitches& switches, std::span<int> out, int& count) {
    const auto& pushed = detail::TileOf(tile);
    const bool blank = pushed.FlagId == 0;
    count = 0;
    int index = 0;
    for (const auto& column : columns) {
        // The columns before the forced one do not show the pattern, so the first that does is it.
        if (!blank && ShowsPattern(column, pushed.TextureId)) return index;
        if (CanPushColumn(column, tile, sideFlagId, alwaysCanPush, switches)) {
            if (static_cast<size_t>(count) < out.size()) out[static_cast<size_t>(count)] = index;
            ++count;
        }
        ++index;
    }
    return -1;
}

// The recycling of one column (unfinished, as the caller knows): every tile of the finished flag and
// pattern, in order, takes a pattern drawn from otherOptions or, with none, changes flag (to
// otherFlagId when the finished tile is the side's own, else to the side's flag).
template <class Col, class OnChanged, class R = RandomSource>
void RecycleColumnTiles(Col& column, int sideFlagId, int finishedFlagId, int finishedTextureId,
                        std::span<const int> otherOptions, int otherFlagId, R& random, OnChanged&& onChanged) {
    const int newFlagId = finishedFlagId == sideFlagId ? otherFlagId : sideFlagId;
    const int optionCount = static_cast<int>(otherOptions.size());
    for (auto& element : column) {
        auto& tile = detail::TileOf(element);
        if (tile.FlagId != finishedFlagId || tile.TextureId != finishedTextureId) continue;
        if (optionCount > 0) {
            tile.TextureId = otherOptions[static_cast<size_t>(random.Range(0, optionCount))];
        } else {
            tile.FlagId = newFlagId;
        }
        onChanged(element);
    }
}

// Recycles the tiles of a just-finished pattern on one side: every tile in the side's unfinished
// columns with the finished tile's flag and pattern takes a pattern drawn from otherOptions (one
// draw per tile, columns and positions in order); with no options it changes flag instead (to
// otherFlagId when the finished tile is the side's own, else to the side's flag). onChanged is
// called with each changed element so that the caller can redraw it.
template <class Cols, class OnChanged, class R = RandomSource>
void ChangeCheatTilesIn(Cols& columns, int sideFlagId, int finishedFlagId, int finishedTextureId,
                        std::span<const int> otherOptions, int otherFlagId, R& random, const RuleSwitches& switches,
                        OnChanged&& onChanged) {
    for (auto& column : columns) {
        // Most columns hold no such tile: a branch-free look first keeps the scan cheap.
        if (!HoldsTile(column, finishedFlagId, finishedTextureId) || IsFinishedTiles(column, sideFlagId, switches)) {
            continue;
        }
        RecycleColumnTiles(column, sideFlagId, finishedFlagId, finishedTextureId, otherOptions, otherFlagId, random,
                           onChanged);
    }
}

}  // namespace rules
