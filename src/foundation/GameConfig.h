#pragma once
#include "engine/Context.h"

// The game's rule switches: process-wide, never persisted.
class GameConfig {
public:
    static GameConfig& Instance() { return engine::Context::Current().Service<GameConfig>(); }

    // A finished column's tiles are crushed and removed.
    bool CrushAfterFinishAColumn = false;
    // Each column's entry tile keeps its dealt place face up, the dealing's conversion draw reaches the
    // computer's columns too, and the first current tile takes the first mover's flag.
    bool ShowTopTile = false;
    // Any tile may be pushed into any column and no side is ever finished.
    bool JustPush = false;
    int SortColorsModeUnlockLevel = 6;
    // 9999 keeps the coin-mode button hidden in practice.
    int CoinModeUnlockLevel = 9999;
    // Sort-colors levels are played with a move budget.
    bool EnableLimitedMoves = false;
    // The developer keys and the developer menu act (--developer, or ?developer in the page's address).
    // Off, a stray key press can never win a level or grant coins.
    bool DeveloperMode = false;
};
