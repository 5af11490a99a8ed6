#include "match/rules/TurnRules.h"

namespace rules {

int TurnRules::FirstSide(int levelIndex, RandomSource& random) {
    if (levelIndex == 1) return HumanSide;
    return random.Range(0, 2) == 0 ? HumanSide : ComputerSide;
}

int TurnRules::NextOne(int currentTileFlagId, int currentSide, int humanFlagId, int computerFlagId) {
    if (currentTileFlagId == 0) return currentSide;
    if (currentTileFlagId == computerFlagId) return ComputerSide;
    if (currentTileFlagId == humanFlagId) return HumanSide;
    return -1;
}

void TurnRules::ShowTopTileStart(Side& human, Side& computer, TileValue& currentTile, int firstSide) {
    const int flagId = firstSide == HumanSide ? human.FlagId : computer.FlagId;
    currentTile.FlagId = flagId;
    currentTile.TextureId = 0;
    for (Side* side : {&human, &computer}) {
        for (Column& column : side->CurrentTiles) {
            for (TileValue& tile : column) {
                if (tile.FlagId == flagId && tile.TextureId == 0) {
                    tile.FlagId = 0;
                    return;
                }
            }
        }
    }
}

}  // namespace rules
