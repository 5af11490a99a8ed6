#include "match/rules/PatternRecycler.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace rules {

void PatternRecycler::CollectOpenPatterns(int tileCountX, std::span<const int> finishedTextureIds,
                                          std::vector<int>& out) {
    out.clear();
    // Patterns 0 to 63 are marked in one word; a larger id (never dealt) is looked up.
    uint64_t finished = 0;
    for (const int pattern : finishedTextureIds) {
        if (pattern >= 0 && pattern < 64) finished |= uint64_t{1} << pattern;
    }
    // Every pattern is written and the count advanced past the open ones: no branch per pattern.
    out.resize(static_cast<size_t>(std::max(0, tileCountX)));
    size_t open = 0;
    for (int pattern = 0; pattern < tileCountX; ++pattern) {
        const bool done = pattern < 64 ? ((finished >> pattern) & 1u) != 0
                                       : std::find(finishedTextureIds.begin(), finishedTextureIds.end(), pattern) !=
                                             finishedTextureIds.end();
        out[open] = pattern;
        open += done ? 0 : 1;
    }
    out.resize(open);
}

void PatternRecycler::UpdateOpenPatterns(int tileCountX, std::span<const int> finishedTextureIds) {
    // The open patterns depend only on the column count and the set of finished patterns.
    uint64_t finished = 0;
    bool masked = true;
    for (const int pattern : finishedTextureIds) {
        masked &= pattern >= 0 && pattern < 64;
        finished |= uint64_t{1} << (pattern & 63);
    }
    if (masked && tileCountX == tileCountSeen_ && finished == finishedSeen_) return;
    tileCountSeen_ = masked ? tileCountX : -1;
    finishedSeen_ = finished;
    if (!masked || tileCountX > 64) {
        CollectOpenPatterns(tileCountX, finishedTextureIds, openPatterns_);
        return;
    }
    // The open patterns are the bits of the mask's complement, ascending: no list written and cut.
    const uint64_t all = tileCountX <= 0 ? 0 : tileCountX == 64 ? ~uint64_t{0} : (uint64_t{1} << tileCountX) - 1;
    openPatterns_.clear();
    for (uint64_t open = all & ~finished; open != 0; open &= open - 1) openPatterns_.push_back(std::countr_zero(open));
}

}  // namespace rules
