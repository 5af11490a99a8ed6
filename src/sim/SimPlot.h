#pragma once
#include <string>
#include <vector>

#include "sim/SimStats.h"

namespace sim {

// Draws the win-rate curve of every bot of the run (level on x, win rate on y) with its 95 %
// interval as a shaded band, into a PNG. False, with a reason in error, when it cannot.
bool WriteWinRatePlot(const std::string& path, const std::vector<LevelStats>& levels, int plays, bool boosters,
                      std::string& error);

}  // namespace sim
