#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "match/rules/ColumnRules.h"
#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/Side.h"
#include "match/rules/TileValue.h"

namespace rules {

// Keeps the remaining tiles playable after a column is finished: the surplus tiles of the finished
// pattern move onto the patterns the human side still has open.
class PatternRecycler {
public:
    // The pattern ids 0 to tileCountX - 1, ascending, that are not in finishedTextureIds.
    static void CollectOpenPatterns(int tileCountX, std::span<const int> finishedTextureIds, std::vector<int>& out);

    // The current tile's part of the recycling: a tile of the finished flag and pattern takes a drawn
    // open pattern; with none open, a human tile takes the computer's flag. True when it changed.
    template <class T, class R = RandomSource>
    static bool RepatternCurrentTile(T& current, int finishedFlagId, int finishedTextureId,
                                     std::span<const int> openPatterns, int humanFlagId, int computerFlagId,
                                     R& random) {
        if (current.FlagId != finishedFlagId || current.TextureId != finishedTextureId) return false;
        if (!openPatterns.empty()) {
            current.TextureId =
                openPatterns[static_cast<size_t>(random.Range(0, static_cast<int>(openPatterns.size())))];
            return true;
        }
        if (current.FlagId != humanFlagId) return false;
        current.FlagId = computerFlagId;
        return true;
    }

    // Everything that follows a finished column, whichever side finished it: open patterns from the
    // human side, the human side recycled, then the computer side, then the current tile. onChanged is
    // called with the place of every tile whose value changed (its value before was the finished tile's).
    // finished may name, per side, columns (bit c for column c) known to be finished, which are then
    // not looked at: a finished column is never recycled.
    // R is RandomSource or a generator's own type (its draws then inline).
    template <class OnChanged, class R = RandomSource>
    void OnCharacterFinishedAColumn(Side& human, Side& computer, TileValue& currentTile, TileValue finishedTile,
                                    int tileCountX, R& random, const RuleSwitches& switches, OnChanged&& onChanged,
                                    std::array<uint32_t, 2> finished = {}) {
        UpdateOpenPatterns(tileCountX, human.FinishedTextureIds);
        Side* sides[] = {&human, &computer};
        for (int s = 0; s < 2; ++s) {
            Side& side = *sides[s];
            const int otherFlagId = s == 0 ? computer.FlagId : human.FlagId;
            // One column at a time draws in the same order as the whole side at once (ChangeCheatTilesIn).
            const auto recycle = [&](int c) {
                Column& column = side.CurrentTiles[static_cast<size_t>(c)];
                if (IsFinishedTiles(column, side.FlagId, switches)) return;
                RecycleColumnTiles(column, side.FlagId, finishedTile.FlagId, finishedTile.TextureId, openPatterns_,
                                   otherFlagId, random, [&](TileValue& tile) {
                                       onChanged(TilePlace{s, c, static_cast<int>(&tile - column.data())});
                                   });
            };
            const int columns = side.ColumnCount();
            if (columns > 32) {
                for (int c = 0; c < columns; ++c) {
                    if (c >= 32 || !((finished[static_cast<size_t>(s)] >> c) & 1u)) recycle(c);
                }
                continue;
            }
            // The columns that hold a tile of the finished kind, found without a branch per column
            // (which of them do is what no predictor guesses), then visited in order.
            uint32_t holding = 0;
            for (int c = 0; c < columns; ++c) {
                holding |= uint32_t{HoldsTile(side.CurrentTiles[static_cast<size_t>(c)], finishedTile.FlagId,
                                              finishedTile.TextureId)}
                           << c;
            }
            for (uint32_t todo = holding & ~finished[static_cast<size_t>(s)]; todo != 0; todo &= todo - 1u) {
                recycle(std::countr_zero(todo));
            }
        }
        if (RepatternCurrentTile(currentTile, finishedTile.FlagId, finishedTile.TextureId, openPatterns_, human.FlagId,
                                 computer.FlagId, random)) {
            onChanged(TilePlace::Current());
        }
    }
    void OnCharacterFinishedAColumn(Side& human, Side& computer, TileValue& currentTile, TileValue finishedTile,
                                    int tileCountX, RandomSource& random, const RuleSwitches& switches) {
        OnCharacterFinishedAColumn(human, computer, currentTile, finishedTile, tileCountX, random, switches,
                                   [](const TilePlace&) {});
    }

    // The open patterns of the last recycling.
    const std::vector<int>& OpenPatterns() const { return openPatterns_; }

    // The open patterns of a recycling, the first thing it does; alone for a finish that left no
    // other tile of its kind on the table. Rebuilds them only when the finished patterns differ from
    // the last recycling's (a duel's human side finishes one more now and then; most recyclings
    // follow a computer finish).
    void UpdateOpenPatterns(int tileCountX, std::span<const int> finishedTextureIds);

private:
    std::vector<int> openPatterns_;
    // What the open patterns were collected from: the column count and the finished patterns as a
    // mask (patterns 0 to 63; a larger id is never dealt, and a list holding one is collected afresh).
    uint64_t finishedSeen_ = 0;
    int tileCountSeen_ = -1;
};

}  // namespace rules
