/*
 * Lists the patterns still open by looking up each id in the finished list; with 4 patterns and 1
 * finished, out becomes 0, 2, 3.
 */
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

}  // namespace rules
