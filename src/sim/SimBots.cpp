#include "sim/SimBots.h"

#include <array>

#include "match/rules/ColumnChoice.h"
#include "match/rules/ColumnRules.h"

namespace sim {

namespace {

// The leading tiles of the column that are the side's own, face up and of the front tile's pattern.
int OwnRun(const rules::Column& column, int flagId) {
    if (column.empty() || column[0].FlagId != flagId || !column[0].TowardUp) return 0;
    int run = 1;
    while (run < static_cast<int>(column.size()) && column[static_cast<size_t>(run)].FlagId == flagId &&
           column[static_cast<size_t>(run)].TowardUp &&
           column[static_cast<size_t>(run)].TextureId == column[0].TextureId) {
        ++run;
    }
    return run;
}

// True when pushing the (face-up) tile into the column finishes it for the side.
bool PushFinishes(const rules::Column& column, const rules::TileValue& tile, int flagId) {
    if (column.empty() || tile.FlagId != flagId) return false;
    for (size_t i = 0; i + 1 < column.size(); ++i) {
        const rules::TileValue& t = column[i];
        if (t.FlagId != flagId || !t.TowardUp || t.TextureId != tile.TextureId) return false;
    }
    return true;
}

// What the opponent could make of a tile handed to it: its forced column, and whether that finishes it.
int OpponentGain(const rules::Side& opponent, const rules::TileValue& tile) {
    if (tile.FlagId != opponent.FlagId) return 0;
    const int forced = opponent.CalUniqueTilesListIndex(tile);
    if (forced < 0) return 0;
    return PushFinishes(opponent.CurrentTiles[static_cast<size_t>(forced)], tile, opponent.FlagId) ? 500 : 20;
}

int ScorePush(const TableView& view, const rules::Column& column) {
    const int flag = view.Me.FlagId;
    const rules::TileValue& tile = view.Current;
    int score = 0;
    if (PushFinishes(column, tile, flag)) score += 1000;
    if (tile.FlagId == flag) {
        // Feeding: the run the tile joins, or a fresh start on a column that shows nothing yet.
        const bool joins = !column.empty() && column[0].FlagId == flag && column[0].TowardUp &&
                           column[0].TextureId == tile.TextureId;
        score += 10 * (1 + (joins ? OwnRun(column, flag) : 0));
    } else {
        // A blank or an opponent's tile in front buries whatever run the column has built.
        score -= 10 * OwnRun(column, flag);
    }
    const rules::TileValue& out = column.back();
    if (out.TowardUp) {
        if (out.FlagId == flag || out.FlagId == 0) {
            score += 30;  // the turn stays on this side
        } else {
            score -= 30 + OpponentGain(view.Opponent, out);
        }
    }
    return score;
}

}  // namespace

int CarelessColumn(const TableView& view, rules::RandomSource& random) {
    return rules::ChooseColumn(view.Me, view.Current, rules::ColumnChoice{view.LevelIndex, false}, random,
                               view.Switches);
}

int CarefulColumn(const TableView& view, rules::RandomSource& random) {
    const int forced = view.Me.CalUniqueTilesListIndex(view.Current);
    if (forced >= 0 && view.Me.CanPush(forced, view.Current, view.Switches)) return forced;
    std::array<int, 16> best{};
    int bestCount = 0;
    int bestScore = 0;
    for (int c = 0; c < view.Me.ColumnCount(); ++c) {
        if (!view.Me.CanPush(c, view.Current, view.Switches)) continue;
        const int score = ScorePush(view, view.Me.CurrentTiles[static_cast<size_t>(c)]);
        if (bestCount == 0 || score > bestScore) {
            bestScore = score;
            bestCount = 0;
        }
        if (score == bestScore && bestCount < static_cast<int>(best.size())) best[static_cast<size_t>(bestCount++)] = c;
    }
    if (bestCount == 0) return -1;
    return best[static_cast<size_t>(random.Range(0, bestCount))];
}

}  // namespace sim
