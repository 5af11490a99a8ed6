#pragma once

namespace rules {

// The game's rule switches that the table rules depend on, handed in by the caller.
struct RuleSwitches {
    // Any tile may enter any column, and no column or side is ever finished.
    bool JustPush = false;
    // Each column's entry tile keeps its dealt place and lies face up; the conversion draw also
    // reaches the computer's columns; the first current tile takes the first mover's flag.
    bool ShowTopTile = false;
    // A finished column's tiles are crushed; the win spin is skipped.
    bool CrushAfterFinishAColumn = false;
};

}  // namespace rules
