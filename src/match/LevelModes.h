#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "match/rules/CoinPot.h"
#include "match/rules/SortColorsRules.h"
#include "match/rules/TileDealer.h"

namespace rules {
class Duel;
}
class CoinStack;
class GameController;

// The two other level types of the table, as parts of its GameController: the sort-colors puzzle (set-up,
// deal, move budget, start and win bookkeeping) and the coin mode (set-up, the pot's refill at the start
// of a turn and its payout to the side that pushed, the win's reward). The rules come from
// rules::SortColorsRules and rules::CoinPot, and the pot is the duel model's; this part lays them on the
// table.
class LevelModes {
public:
    LevelModes(GameController& owner, rules::Duel& duel) : owner_(owner), duel_(duel) {}
    LevelModes(const LevelModes&) = delete;
    LevelModes& operator=(const LevelModes&) = delete;

    // --- scene-set configuration: sort colors ---
    // When > 0, the scramble's steps and the move budget; otherwise computed.
    int ForceSortingColorsDifficulty = 0;
    int ForceSortingColorsMoves = 0;
    // Tile set of the puzzle's tiles; the plain-colour puzzle is 0.
    int ForceFlagIdInSortingColors = 0;
    bool HideTilesInSortingColors = false;
    bool DontShuffleInSortingColors = false;

    // --- scene-set configuration: coins ---
    // Mirrors the piles left to right.
    bool RevertCoinStackPositionX = false;
    // The pot, the human's stack and the opponent's stack.
    CoinStack* CoinStackRef = nullptr;
    CoinStack* MyCoinStack = nullptr;
    CoinStack* OpponentCoinStack = nullptr;

    // --- sort colors ---
    void InitSortColorsLevel();
    void TapToStartInSortColorsLevel();
    void OnSortColorsLevelWin();
    // The budget changed (a push, or extra moves).
    void RefreshMoves();
    const rules::SortColorsDeal& LastSortColorsDeal() const { return deal_; }
    // The moves the sort-colors deal allows (the model counts them down once play starts).
    int DealtMoves() const { return deal_.Moves; }
    rules::SortColorsLevel SortColorsLevelNow() const;

    // --- coins ---
    void InitDoubleMoneyLevel();
    // At the start of a turn: an empty pot is refilled 0.5 s later.
    void RefillCoinStack();
    // At the end of a push: the pot goes to the side that pushed.
    void PayCoinStack();
    void OnDoubleMoneyLevelWin();
    // The coins of the pot and of both stacks by the rules; the piles show them.
    // The coin mode's pot, the duel model's.
    const rules::CoinPot& Pot() const;

private:
    void PlaceCoinStacks();

    GameController& owner_;
    rules::Duel& duel_;
    rules::SortColorsDeal deal_;
    // The puzzle's table as the model deals it.
    rules::DealResult table_;
    // A refill is under way (a pass announces two turns in a row).
    bool refillPending_ = false;
};
