/*
 * Decides which booster, if any, a player presses before a push. The helpers reduce the two sides
 * to a few facts, such as finished columns or the share of face-up tiles, and ChooseBooster tests
 * them in a fixed order where the first match wins. Nothing is stored between calls: the caller
 * supplies the turn count and the available boosters.
 */
#include "match/rules/BoosterChoice.h"

#include <cstddef>

namespace rules {

namespace {

// Own face-up tiles of the column's most common own pattern.
int LargestOwnRun(const Column& column, int flagId) {
    int best = 0;
    for (const TileValue& tile : column) {
        if (tile.FlagId != flagId || !tile.TowardUp) continue;
        int same = 0;
        for (const TileValue& other : column) {
            same += other.FlagId == flagId && other.TowardUp && other.TextureId == tile.TextureId ? 1 : 0;
        }
        if (same > best) best = same;
    }
    return best;
}

bool OneTileFromDone(const Side& side) {
    for (const Column& column : side.CurrentTiles) {
        // Four tiles need three alike. A full match is not one short, and the size test keeps out
        // a single tile, where a run of 0 would equal 1 - 1.
        if (column.size() >= 2 && LargestOwnRun(column, side.FlagId) == static_cast<int>(column.size()) - 1)
            return true;
    }
    return false;
}

int FinishedColumns(const Side& side, const RuleSwitches& switches) {
    int finished = 0;
    for (const Column& column : side.CurrentTiles) finished += IsFinishedTiles(column, side.FlagId, switches) ? 1 : 0;
    return finished;
}

// Face-up tiles against all tiles of the side.
bool HalfFaceUp(const Side& side) {
    int up = 0, all = 0;
    for (const Column& column : side.CurrentTiles) {
        for (const TileValue& tile : column) {
            up += tile.TowardUp ? 1 : 0;
            ++all;
        }
    }
    // Six of twelve is enough, five is not. The first test stops a side without tiles from passing
    // as 0 >= 0.
    return up > 0 && up * 2 >= all;
}

bool FitsNowhereByPattern(const Side& side, const TileValue& tile) {
    // A blank tile has no pattern to look for, so it never calls for a hint.
    if (tile.IsBlank()) return false;
    for (const Column& column : side.CurrentTiles) {
        if (ShowsPattern(column, tile.TextureId)) return false;
    }
    return true;
}

}  // namespace

Booster ChooseBooster(const BoosterView& view, const RuleSwitches& switches) {
    if (!view.Me || !view.Opponent || view.TurnsSinceLastBooster < kTurnsBetweenBoosters) return Booster::None;
    // Enumerator values 0 to 4 index Available directly; None is -1 and must not be passed.
    const auto can = [&view](Booster booster) { return view.Available[static_cast<std::size_t>(booster)]; };
    const Side& me = *view.Me;
    const Side& opponent = *view.Opponent;
    const int opponentFinished = FinishedColumns(opponent, switches);
    // Own progress or the opponent's is enough. With four opponent columns, two finished ones pass
    // (4 >= 4) and one does not (2 >= 4).
    if (can(Booster::TurnOverColumn) &&
        (OneTileFromDone(me) || (opponentFinished > 0 && opponentFinished * 2 >= opponent.ColumnCount()))) {
        return Booster::TurnOverColumn;
    }
    if (can(Booster::FlipTiles) && HalfFaceUp(opponent)) return Booster::FlipTiles;
    if (can(Booster::ReplaceTheTile) && opponentFinished > 0) return Booster::ReplaceTheTile;
    // Tested before the hint, so from turn 8 on an available robot wins over it.
    if (can(Booster::Robot) && view.TurnsSinceLastBooster >= kTurnsBeforeRobot) return Booster::Robot;
    // The hint waits for 2 * 3 - 1 = 5 turns, longer than the general gap of 3, and needs a
    // current tile of the player's own set.
    if (can(Booster::Hint) && view.Current.FlagId == me.FlagId && FitsNowhereByPattern(me, view.Current) &&
        view.TurnsSinceLastBooster >= 2 * kTurnsBetweenBoosters - 1) {
        return Booster::Hint;
    }
    return Booster::None;
}

}  // namespace rules
