#pragma once
#include <string_view>

#include "match/rules/Duel.h"
#include "match/rules/LevelManager.h"
#include "match/rules/Side.h"
#include "match/rules/TileValue.h"

namespace rules::test_support {

inline constexpr int Me = 3;   // the human side's flag in these tables
inline constexpr int Foe = 5;  // the computer side's flag

// Tile shorthand: face-up tile of a flag and pattern, or a face-down one.
inline TileValue Up(int flag, int pattern) { return {flag, pattern, true}; }
inline TileValue Down(int flag, int pattern) { return {flag, pattern, false}; }
inline TileValue Blank(bool up = true) { return {0, 0, up}; }

inline Side MakeSide(int flag, std::vector<Column> columns) {
    Side side;
    side.FlagId = flag;
    side.CurrentTiles = std::move(columns);
    return side;
}

// Deals a regular level as the game sets it up: the level policy's difficulty and table size (a
// tournament level on every tenth, at the given stage), the tutorial table on level 1.
inline void DealLevel(Duel& duel, const LevelManager& levels, const DuelConfig& config, int stage,
                      RandomSource& random) {
    const bool tournament = config.LevelIndex % 10 == 0;
    DealSettings settings;
    settings.WinControlFactor = levels.Manager->GetDifficulty(config.LevelIndex, tournament, stage, random);
    settings.TileCount = levels.Manager->GetTileCount(config.LevelIndex, tournament, stage, random);
    settings.NewPlayerLevel = config.LevelIndex == 1;
    duel.Deal(config, settings, random);
}

}  // namespace rules::test_support
