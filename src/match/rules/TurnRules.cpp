/*
 * Chooses a duel's opening side and sets up its first centre tile, trading it against a matching
 * table tile so the deal gains no extra one.
 */
#include "match/rules/TurnRules.h"

namespace rules {

int TurnRules::FirstSide(int levelIndex, RandomSource& random) {
    // Returns before the draw, so level 1 leaves the random sequence untouched.
    if (levelIndex == 1) return HumanSide;
    return random.Range(0, 2) == 0 ? HumanSide : ComputerSide;
}

TilePlace TurnRules::ShowTopTileStart(Side& human, Side& computer, TileValue& currentTile, int firstSide) {
    const int flagId = firstSide == HumanSide ? human.FlagId : computer.FlagId;
    currentTile.FlagId = flagId;
    currentTile.TextureId = 0;
    Side* sides[] = {&human, &computer};
    for (int s = 0; s < 2; ++s) {
        auto& columns = sides[s]->CurrentTiles;
        for (size_t c = 0; c < columns.size(); ++c) {
            for (size_t r = 0; r < columns[c].size(); ++r) {
                TileValue& tile = columns[c][r];
                if (tile.FlagId == flagId && tile.TextureId == 0) {
                    // Pattern and facing stay; only the flag marks a blank.
                    tile.FlagId = 0;
                    return {s, static_cast<int>(c), static_cast<int>(r)};
                }
            }
        }
    }
    // Without a match, the current tile still keeps its new flag and pattern.
    return TilePlace::Current();
}

}  // namespace rules
