#include "match/rules/PatternRecycler.h"

#include <algorithm>

namespace rules {

void PatternRecycler::CollectOpenPatterns(int tileCountX, std::span<const int> finishedTextureIds,
                                          std::vector<int>& out) {
    out.clear();
    for (int pattern = 0; pattern < tileCountX; ++pattern) {
        if (std::find(finishedTextureIds.begin(), finishedTextureIds.end(), pattern) == finishedTextureIds.end()) {
            out.push_back(pattern);
        }
    }
}

void PatternRecycler::OnCharacterFinishedAColumn(Side& human, Side& computer, TileValue& currentTile,
                                                 TileValue finishedTile, int tileCountX, RandomSource& random,
                                                 const RuleSwitches& switches) {
    CollectOpenPatterns(tileCountX, human.FinishedTextureIds, openPatterns_);
    human.ChangeCheatTiles(finishedTile, openPatterns_, computer.FlagId, random, switches);
    computer.ChangeCheatTiles(finishedTile, openPatterns_, human.FlagId, random, switches);
    RepatternCurrentTile(currentTile, finishedTile.FlagId, finishedTile.TextureId, openPatterns_, human.FlagId,
                         computer.FlagId, random);
}

}  // namespace rules
