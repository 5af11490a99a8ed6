#pragma once
#include <glm/vec2.hpp>

// The player's rank between levels: where a fresh install starts and the daily drift. The ladder that shows
// a rank moving is the interface's RankManager.
struct RankDrift {
    // A fresh install starts here.
    static constexpr int FirstRank = 15000;
    // The daily drift: a whole number of ranks in [min, max).
    static constexpr glm::ivec2 RankRange{500, 1000};

    // The daily drift, on a regular level laid out on a new calendar day: the rank falls back by a
    // random amount in RankRange, once however many days went by. The first day only stores the date.
    // Returns the rank the level starts from.
    static int InitRankData();
};
