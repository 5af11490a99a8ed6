#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "match/rules/BoosterChoice.h"
#include "match/rules/CoinPot.h"
#include "match/rules/ColumnChoice.h"
#include "match/rules/PatternRecycler.h"
#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/Side.h"
#include "match/rules/TileDealer.h"
#include "match/rules/TileValue.h"
#include "match/rules/TurnRules.h"

// The duel as one model on plain values: the deal, a push, who moves next, finished columns and
// sides, re-patterning, the pass, and the five boosters. The table scene, the built-in player and
// the balance simulator all run these functions; the scene animates what they decided.
//
// A duel is driven like this (DuelRunner.h has the whole loop):
//   Duel duel; duel.Deal(config, settings, random);          // or Deal(config, dealResult)
//   TurnDecision turn = duel.Start(random);                    // first side, a Turn decision
//   while (turn.Kind == TurnKind::Turn) {
//       int column = duel.ChooseColumn(turn.Side, random);   // or a bot's own choice
//       duel.Push(turn.Side, column, random);
//       if (duel.ReplacementDue()) duel.ReplaceCurrentTile();
//       turn = duel.DecideNextPlayer();                        // CompletedColumn: the notice, then NextOne()
//   }
// Every result is a reference to a buffer of the model, valid until the next call that changes it:
// after a warm-up the model allocates nothing.
namespace rules {

// How the duel stands: its values match GameStatus.
enum class DuelStatus { Playing = 0, Fail = 1, Win = 2 };

// The answer of the turn decision.
enum class TurnKind {
    Stop,             // the level has ended already: nothing follows
    GotWinner,        // Side has finished all its columns: the end of the level
    OutOfMoves,       // a limited-moves level spent its budget: the level is failed
    CompletedColumn,  // a column was finished: show the notice, then ask NextOne()
    Turn,             // Side moves
    Deadlock,         // no column of either side takes the current tile; nobody can move
};

struct TurnDecision {
    TurnKind Kind = TurnKind::Stop;
    int Side = -1;
    // The side the current tile named could not push anywhere, so the turn went to the other side.
    bool Passed = false;
    friend bool operator==(const TurnDecision&, const TurnDecision&) = default;
};

// What the scene sets up the duel with.
struct DuelConfig {
    int LevelIndex = 2;
    RuleSwitches Switches;
    // The computer side's finished columns are recycled too (the opponent as a character).
    bool IsCharacter = true;
    // The computer takes its lowest accepting column instead of a random one.
    bool OrderInsert = false;
    // A limited-moves level: CurrentMoveInSortColorsLevel counts down per push.
    bool LimitedMoves = false;
    int Moves = -1;
    // The number of patterns per side when it is not the human side's column count (a table laid
    // out by the caller for a level of another size); 0: the column count.
    int PatternCount = 0;
};

// One tile whose value a change wrote, and the value it had before.
struct TileChange {
    TilePlace Place;
    TileValue Before;
};

// What a push did.
struct DuelPush {
    bool Accepted = false;
    int Side = -1;
    int Column = -1;
    TileValue PushedIn;
    // The tile that left the back end, as it lay there; it is now the current tile, face up.
    TileValue PushedOut;
    bool FinishedColumn = false;
    bool SideFinished = false;
    // The finished pattern was recycled (the human side, or the computer as a character).
    bool Recycled = false;
};

// A displaced tile of the turned-over column and the source tile that took its value.
struct TurnOverExchange {
    int DisplacedRow = 0;
    TilePlace Source;
    // The source was a face-down tile that became blank and turned face up.
    bool SourceTurnedUp = false;
};

struct TurnOverResult {
    bool Applied = false;
    int Column = -1;
    int Pattern = -1;
    // The first blank tile of the column and the current tile exchanged values; -1 when there was none.
    int BlankRow = -1;
    std::vector<TurnOverExchange> Exchanges;
    // Rows of the column that lay face down and were turned face up.
    std::vector<int> TurnedUpRows;
    bool HumanFinished = false;
};

struct FlipResult {
    // Every computer tile, columns and rows in order (the working list).
    std::vector<TilePlace> Tiles;
    // Tiles that lay face up and were turned face down.
    std::vector<TilePlace> TurnedDown;
    // Blank computer tiles that exchanged values with the current tile, in order.
    std::vector<TilePlace> BlankSwaps;
    // The working list shuffled for the animation: each pair (2k, 2k + 1) trades places on screen.
    std::vector<TilePlace> Pairs;
};

struct ReplaceResult {
    bool Applied = false;
    // The face-down human tile that took the computer tile; the current tile took its value.
    TilePlace Target;
};

struct DuelPolicy;
struct DuelObserver;
struct DuelRun;

class Duel {
public:
    // --- how the duel stands (read only: every change goes through the orders below) ---
    const std::array<Side, 2>& Sides() const { return sides_; }
    const TileValue& CurrentTile() const { return currentTile_; }
    // The side that has, or last had, the turn; -1 before the start.
    int CurrentPlayer() const { return currentPlayer_; }
    // The side drawn to move first (the turn went to the other one when it had no column for the tile);
    // -1 before the start.
    int FirstSide() const { return firstSide_; }
    // The side that finished all its columns (or was declared the winner); -1 while there is none.
    int Winner() const { return winner_; }
    DuelStatus Status() const { return status_; }
    // Pushed-out tiles handled, the start counted as one (as the table counts them).
    int TotalPushCount() const { return totalPushCount_; }
    int PlayerPushedTileCounter() const { return playerPushedTileCounter_; }
    // Pushes the robot booster still plays for the human side.
    int RobotCounter() const { return robotCounter_; }
    // A replacement booster is armed and waits for a computer tile in the centre.
    bool NeedReplaceCurrentTile() const { return needReplaceCurrentTile_; }
    // Moves left on a limited-moves level; -1 elsewhere.
    int CurrentMoveInSortColorsLevel() const { return currentMoveInSortColorsLevel_; }
    // The tile whose push (or turn-over) finished a column, until the notice has been asked for.
    bool HasFinishedColumnTile() const { return hasFinishedColumnTile_; }
    const TileValue& CurrentTileOfPlayerFinishedColumn() const { return currentTileOfPlayerFinishedColumn_; }
    // Columns per side, which is also the number of patterns per side.
    int TileCountX() const { return tileCountX_; }
    const DuelConfig& Config() const { return config_; }

    // --- the deal ---
    // Deals the table from a dealt result and resets every counter.
    void Deal(const DuelConfig& config, const DealResult& deal);
    // The same with the current tile the caller's level lays in the centre (a sort-colors level's).
    void Deal(const DuelConfig& config, const DealResult& deal, const TileValue& current);
    // Takes a table the caller laid out (a scene's own deal, a test's position) and resets every
    // counter. lastMover is the side that has, or last had, the turn (the start counted as the first
    // push); -1 when play has not started.
    void Begin(const DuelConfig& config, const std::array<Side, 2>& sides, const TileValue& current,
               int lastMover = -1);
    // Deals a regular level with the model's own dealer.
    void Deal(const DuelConfig& config, const DealSettings& settings, RandomSource& random);
    // The sorted deal of the shuffle intro with the model's own dealer: every column holds one of its
    // side's patterns, face up (a regular deal follows it when the intro ends).
    void DealSorted(const DuelConfig& config, const DealSettings& settings, RandomSource& random);
    // A skin chosen before play: the human side plays flag `skin`, and a computer side that played it draws
    // another flag as a deal does. Each tile is judged by the flag it had, so a swap of the two flags moves
    // every tile once; the centre tile is judged too (one left with a flag no side plays would end the turn
    // loop). The scene redraws what changed.
    void ChangeSkin(int skin, RandomSource& random);
    // Play is about to start on the table as dealt: the caller's settings as they stand now are taken (the
    // opponent's character and order, a side that takes any picture) and every counter is reset; the
    // table and the centre tile stay as they are.
    void Ready(const DuelConfig& config, const std::array<bool, 2>& alwaysCanPush);
    const DealResult& LastDeal() const { return deal_; }

    // Starts play: draws the first side and, with ShowTopTile, gives the current tile that side's
    // flag and pattern 0 and blanks the first table tile of that kind (StartBlank, or a current place
    // when there was none). A Turn decision for the first side.
    TurnDecision Start(RandomSource& random);
    // Starts play with a given first side (a table whose first side was drawn elsewhere).
    TurnDecision StartWith(int firstSide);
    TilePlace StartBlank() const { return startBlank_; }

    // --- columns ---
    bool CanPush(int side, int column) const;
    int CountAcceptingColumns(int side) const;
    bool CanPushAnywhere(int side) const;
    // The column a side that plays by itself takes (the computer, the robot, the hint): the forced
    // column; else of the accepting columns the second on level 1 when there are several, the first
    // with OrderInsert (computer only), else a uniform draw. A finished forced column is passed over
    // for the accepting ones. -1 when no column takes the tile.
    int ChooseColumn(int side, RandomSource& random) const;
    // The same with a choice of the caller's (a bot's own level and order rules).
    int ChooseColumn(int side, const ColumnChoice& choice, RandomSource& random) const;
    // The column a tap on column `tapped` pushes into: the tapped column unless a forced column exists
    // elsewhere (a finished forced column refuses every tile, so then any accepting column may be
    // tapped). -1 when the tap is refused.
    int TappedColumn(int side, int tapped) const;
    // Why a tap on column `tapped` is refused, in the words a player can act on; None when it is taken.
    enum class Refusal { None, NoColumn, OtherColumnFirst, OtherPicture, Finished };
    Refusal RefusalOf(int side, int tapped) const;

    // --- a turn ---
    // Pushes the current tile into the side's column; the tile that falls out becomes the current
    // tile, face up. Then, in the table's order: the side's finish is recorded as the winner, the
    // finished column noted and recycled, the robot and move counters counted down. A refused push
    // changes nothing.
    const DuelPush& Push(int side, int column, RandomSource& random);
    // The last push asked for (its Side is -1 before the first).
    const DuelPush& LastPush() const { return push_; }
    // A computer tile reached the centre while a replacement is armed.
    bool ReplacementDue() const;
    // The decision after a pushed tile reached the centre: the level's end first, then the
    // completed-column notice, else NextOne().
    TurnDecision DecideNextPlayer();
    // The current tile's flag names the side to move (a blank tile keeps the side that pushed); a side
    // that cannot push it anywhere passes to the other side.
    TurnDecision NextOne();
    // The human side may press a booster now: its turn, no robot turns left, the level playing.
    bool BoostersEnabled() const;

    // --- boosters ---
    // The column the hint pushes into (the human side's own automatic choice).
    int Hint(RandomSource& random) const { return ChooseColumn(HumanSide, random); }
    // Finishes one human column at once with tiles taken from elsewhere on the table. The table's
    // tile counts per (flag, pattern) stay as they were. Afterwards ask DecideNextPlayer().
    const TurnOverResult& TurnOverColumn(RandomSource& random);
    // Whether a turn-over would find enough tiles to finish a column.
    bool CanTurnOverColumn() const;
    // Turns every computer tile face down and scrambles their values among themselves. Afterwards
    // ask DecideNextPlayer().
    const FlipResult& FlipTiles(RandomSource& random);
    const FlipResult& LastFlip() const { return flip_; }
    // Arms the replacement of the next computer tile that reaches the centre.
    void ArmReplacement() { needReplaceCurrentTile_ = true; }
    // Whether a replacement would find a face-down human tile now.
    bool CanReplaceCurrentTile() const { return FindReplacementTarget().Side >= 0; }
    // The current (computer) tile trades values with the first face-down human tile. With none on
    // the table the replacement stays armed for the next computer tile.
    const ReplaceResult& ReplaceCurrentTile();
    void AddRobotCounter(int n) { robotCounter_ += n; }
    // Extra moves in a limited-moves level: the level plays on; ask NextOne() next.
    void AddMoves(int n = 10);
    // Whether the booster has anything to act on now (a button of one that has not is masked).
    bool CanUse(Booster type) const;

    // --- the coin mode's pot beside the table ---
    const CoinPot& Pot() const { return pot_; }
    // A coin that fell lands in the pot.
    void AddCoinToPot() { pot_.AddToPot(); }
    // The whole pot goes to the side that pushed (none for -1); the coins it held.
    int PayPotTo(int side) { return pot_.PayTo(side); }

    // --- orders from outside the rules (a developer's key, a level ended by the caller) ---
    // The side wins (or, the computer, the level is failed) at once; ask nothing more afterwards.
    void DeclareWinner(int side);
    // The level is failed at once, with no winner.
    void DeclareFailed();

    // --- reading the table ---
    const TileValue& At(const TilePlace& place) const;
    // The recycling of the last finished column: every tile whose value it changed.
    const std::vector<TileChange>& LastRecycling() const { return recycled_; }
    // The human side's open patterns at the last recycling (0 to TileCountX - 1 not yet finished by it).
    const std::vector<int>& OpenPatterns() const { return recycler_.OpenPatterns(); }
    int HumanFlag() const { return sides_[HumanSide].FlagId; }
    int ComputerFlag() const { return sides_[ComputerSide].FlagId; }
    // Whether every value the model keeps of the columns to answer its questions fast is what a
    // fresh look at the tiles gives (true when it keeps none: a table too large for it); for the tests.
    bool IndexAgreesWithTiles() const;

private:
    // What the turn decisions read of a side, kept as the model's own changes happen instead of
    // rescanned at every question: per column whether it takes any tile, which pattern it shows,
    // whether it is finished, as bit masks over the columns.
    static constexpr int IndexedColumns = 32;
    static constexpr int IndexedPatterns = 32;
    // The kinds of tile counted over the table: the human side's flag with a pattern 0 to 31, the
    // computer side's, and every other tile (a blank, a pattern outside 0-31) as OtherKind.
    static constexpr int OtherKind = 2 * IndexedPatterns;
    int KindOf(const TileValue& tile) const;
    void CountKinds();
    struct ColumnIndex {
        uint32_t Any = 0;         // a face-down front, or a face-up blank front with nothing shown behind it
        uint32_t Shown = 0;       // a pattern shows at the front (behind a face-up blank front too)
        uint32_t Finished = 0;    // the side's own tiles, face up, one pattern (an empty column too)
        uint32_t All = 0;         // every column
        bool AnyPattern = false;  // the side's columns take any pattern (AlwaysCanPush, JustPush)
        std::array<uint32_t, IndexedPatterns> Showing{};  // per pattern, the columns that show it
        std::array<int8_t, IndexedColumns> Key{};         // per column: the pattern shown, -1 any tile, -2 empty
        // Per column: the leading tiles that are the side's own, face up and of the front tile's
        // pattern (the column is finished when they are all of it).
        std::array<uint8_t, IndexedColumns> Run{};
    };
    // The columns of the side that take the current tile (the index must be on).
    uint32_t Accepting(int side) const;
    // Re-reads every column of both sides; a table the index cannot hold (over 32 columns, or a
    // pattern id outside 0-31) leaves it off, and every question then reads the columns as they lie.
    void IndexAll();
    // The index of the model's own mixed deal laid face down, without a look at its tiles: every
    // column shows its back (takes any tile), nothing shows or is finished, no run has begun, and each
    // kind has the deal's Y tiles per pattern and flag as the conversion draws moved them. False, with
    // nothing written, for any other table (the tutorial's, one laid face up, one the index cannot
    // hold, both sides of one flag).
    bool IndexFaceDownDeal();
    void IndexColumn(int side, int column);
    // What a push into the column changed, told by the tile that entered (the column's tiles have
    // moved already); no scan. True when the column is finished now (the switches aside).
    bool IndexPush(int side, int column, const TileValue& in);
    // R is RandomSource or a generator's own type (its draws then inline).
    template <class R>
    int ChooseIndexed(int side, const ColumnChoice& choice, R& random) const;
    // The same with the side's accepting columns known.
    template <class R>
    int ChooseIndexed(int side, const ColumnChoice& choice, R& random, uint32_t accepting) const;
    // How the side picks a column when it plays by itself (ChooseColumn(side, random)).
    ColumnChoice AutomaticChoice(int side) const;
    // Without the index: the rules read the columns.
    int ChooseScanned(int side, const ColumnChoice& choice, RandomSource& random) const;
    // The push without the index, into push_ (PushedOut, FinishedColumn); false when refused.
    bool PushScanned(int side, int column);
    // Push for side 0 or 1; accepted says the caller knows the column takes the current tile (an
    // indexed choice of the model's own).
    const DuelPush& PushInto(int side, int column, RandomSource& random, bool accepted);
    // The bodies of DecideNextPlayer and NextOne, inlined into the duel loop (Duel.cpp).
    // accepting: the accepting columns of the side a Turn decision names (AcceptingMask).
    TurnDecision DecideNext(uint32_t& accepting);
    TurnDecision NameNext(uint32_t& accepting);
    // CanPushAnywhere for side 0 or 1.
    bool AcceptsAnywhere(int side) const;
    // With the index the side's accepting columns; without it, nonzero when it has any.
    uint32_t AcceptingMask(int side) const;
    friend DuelRun PlayDuel(Duel& duel, DuelPolicy& human, DuelPolicy& computer, RandomSource& random, int pushBudget,
                            DuelObserver* observer);
    // PlayDuel's loop; draws is random, possibly as its generator's own type.
    template <class R>
    static DuelRun PlayLoop(Duel& duel, DuelPolicy& human, DuelPolicy& computer, RandomSource& random, R& draws,
                            int pushBudget, DuelObserver* observer);

    TileValue& At(const TilePlace& place);
    // Deal without the index: the sides, the table size and every counter.
    void LayDeal(const DuelConfig& config, const DealResult& deal);
    void ResetCounters();
    // Everything that follows a finished column (the recycling of both sides and the current tile);
    // the column holds finishedTile's kind only.
    void RecycleFinished(const TileValue& finishedTile, int side, int column, RandomSource& random);
    TilePlace FindReplacementTarget() const;
    // The turn-over's choice of column and pattern and its sources; false when too few sources exist.
    bool PlanTurnOver(RandomSource* random, int& column, int& pattern);
    // The values the column's tiles that are not (human flag, pattern) hand away, in row order, as
    // they stand after the blank exchange; returns how many.
    int CollectDisplaced(int column, int pattern);
    // Collects the source tiles of pattern for the target column into sources_; true when they
    // are as many as the displaced tiles.
    bool CollectSources(int column, int pattern, RandomSource* random);

    std::array<Side, 2> sides_;
    TileValue currentTile_{0, 0, true};
    int currentPlayer_ = -1;
    int firstSide_ = -1;
    int winner_ = -1;
    DuelStatus status_ = DuelStatus::Playing;
    int totalPushCount_ = 0;
    int playerPushedTileCounter_ = 0;
    int robotCounter_ = 0;
    bool needReplaceCurrentTile_ = false;
    int currentMoveInSortColorsLevel_ = -1;
    bool hasFinishedColumnTile_ = false;
    TileValue currentTileOfPlayerFinishedColumn_;
    int tileCountX_ = 0;
    DuelConfig config_;
    CoinPot pot_;
    TileDealer dealer_;
    DealResult deal_;
    PatternRecycler recycler_;
    TilePlace startBlank_;
    DuelPush push_;
    TurnOverResult turnOver_;
    FlipResult flip_;
    ReplaceResult replace_;
    std::vector<TileChange> recycled_;
    std::vector<int> candidates_;
    std::vector<TilePlace> sources_;
    std::vector<TileValue> displaced_;
    // Set by every deal and Begin; kept up to date by every change the model makes to the table.
    std::array<ColumnIndex, 2> index_{};
    // With the index: the tiles of each kind (KindOf) on the table and in the centre. A push only
    // moves tiles and a recycling tells every tile it changes, so a finish that leaves no other tile
    // of its kind is known without a look at the columns.
    std::array<int, OtherKind + 1> kinds_{};
    bool indexed_ = false;
};

}  // namespace rules
