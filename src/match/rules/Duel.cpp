#include "match/rules/Duel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <typeinfo>
#include <utility>

#include "match/rules/ColumnRules.h"
#include "match/rules/DuelRunner.h"
#include "match/rules/RandomList.h"
#include "match/rules/XoshiroRandom.h"

namespace rules {

namespace {

// Set bits of a column mask (the portable form: the baseline x86-64 has no popcount instruction).
int CountColumns(uint32_t columns) {
    columns = columns - ((columns >> 1) & 0x55555555u);
    columns = (columns & 0x33333333u) + ((columns >> 2) & 0x33333333u);
    return static_cast<int>((((columns + (columns >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

TurnDecision Decision(TurnKind kind, int side, bool passed) { return TurnDecision{kind, side, passed}; }

// Trades flag and pattern but leaves TowardUp alone, because facing belongs to the place on the
// table and not to the value lying there.
void SwapValues(TileValue& a, TileValue& b) {
    std::swap(a.FlagId, b.FlagId);
    std::swap(a.TextureId, b.TextureId);
}

// Compares flag and pattern only; callers that care about facing test TowardUp themselves.
bool Is(const TileValue& tile, int flagId, int textureId) {
    return tile.FlagId == flagId && tile.TextureId == textureId;
}

}  // namespace

// --- the deal ---

void Duel::ResetCounters() {
    currentTile_ = TileValue{0, 0, true};
    currentPlayer_ = -1;
    firstSide_ = -1;
    winner_ = -1;
    status_ = DuelStatus::Playing;
    totalPushCount_ = 0;
    playerPushedTileCounter_ = 0;
    robotCounter_ = 0;
    needReplaceCurrentTile_ = false;
    currentMoveInSortColorsLevel_ = config_.LimitedMoves ? config_.Moves : -1;
    hasFinishedColumnTile_ = false;
    currentTileOfPlayerFinishedColumn_ = {};
    startBlank_ = TilePlace::Current();
    recycled_.clear();
    push_ = DuelPush{};
    pot_ = CoinPot{};
}

void Duel::LayDeal(const DuelConfig& config, const DealResult& deal) {
    config_ = config;
    if (&deal != &deal_) deal_ = deal;
    sides_[HumanSide].Init(deal.FlagIds[0], deal.Human, deal.TowardUp, config.Switches);
    sides_[ComputerSide].Init(deal.FlagIds[1], deal.Computer, deal.TowardUp, config.Switches);
    // The tutorial table replaces whatever size was asked for.
    tileCountX_ = static_cast<int>(deal.Human.size());
    ResetCounters();
}

void Duel::Deal(const DuelConfig& config, const DealResult& deal) {
    LayDeal(config, deal);
    IndexAll();
}

void Duel::Deal(const DuelConfig& config, const DealResult& deal, const TileValue& current) {
    Deal(config, deal);
    currentTile_ = current;
    if (indexed_) CountKinds();
}

void Duel::Begin(const DuelConfig& config, const std::array<Side, 2>& sides, const TileValue& current, int lastMover) {
    config_ = config;
    sides_ = sides;
    tileCountX_ = config.PatternCount > 0 ? config.PatternCount : sides_[HumanSide].ColumnCount();
    ResetCounters();
    currentTile_ = current;
    if (lastMover >= 0) {
        currentPlayer_ = lastMover;
        totalPushCount_ = 1;
    }
    IndexAll();
}

void Duel::Deal(const DuelConfig& config, const DealSettings& settings, RandomSource& random) {
    dealer_.InitTilesForRegularGameplay(settings, config.Switches, random, deal_);
    LayDeal(config, deal_);
    if (!IndexFaceDownDeal()) IndexAll();
}

void Duel::DealSorted(const DuelConfig& config, const DealSettings& settings, RandomSource& random) {
    dealer_.GenerateSortedTiles(settings, config.Switches, random, deal_);
    Deal(config, deal_);
}

void Duel::ChangeSkin(int skin, RandomSource& random) {
    const int oldHuman = sides_[HumanSide].FlagId;
    const int oldComputer = sides_[ComputerSide].FlagId;
    const int newComputer = oldComputer == skin ? TileDealer::ChooseFlagIds(skin, random)[1] : oldComputer;
    const auto reflag = [&](TileValue& tile) {
        if (tile.FlagId == 0) return;
        tile.FlagId = tile.FlagId == oldHuman ? skin : tile.FlagId == oldComputer ? newComputer : tile.FlagId;
    };
    for (Side& side : sides_) {
        for (Column& column : side.CurrentTiles) {
            for (TileValue& tile : column) reflag(tile);
        }
    }
    reflag(currentTile_);
    sides_[HumanSide].FlagId = skin;
    sides_[ComputerSide].FlagId = newComputer;
    IndexAll();
}

void Duel::Ready(const DuelConfig& config, const std::array<bool, 2>& alwaysCanPush) {
    config_ = config;
    for (size_t s = 0; s < sides_.size(); ++s) sides_[s].AlwaysCanPush = alwaysCanPush[s];
    tileCountX_ = config.PatternCount > 0 ? config.PatternCount : sides_[HumanSide].ColumnCount();
    const TileValue current = currentTile_;
    ResetCounters();
    currentTile_ = current;
    IndexAll();
}

TurnDecision Duel::Start(RandomSource& random) { return StartWith(TurnRules::FirstSide(config_.LevelIndex, random)); }

TurnDecision Duel::StartWith(int firstSide) {
    currentPlayer_ = firstSide;
    firstSide_ = firstSide;
    // The start hands the first current tile round as if it had been pushed out.
    totalPushCount_ = 1;
    startBlank_ = TilePlace::Current();
    if (config_.Switches.ShowTopTile) {
        startBlank_ = TurnRules::ShowTopTileStart(sides_[HumanSide], sides_[ComputerSide], currentTile_, firstSide);
        if (indexed_ && !startBlank_.IsCurrent()) IndexColumn(startBlank_.Side, startBlank_.Column);
        if (indexed_) CountKinds();  // the centre tile took a kind, and a table tile turned blank
    }
    if (CanPushAnywhere(firstSide)) return Decision(TurnKind::Turn, firstSide, false);
    const int other = 1 - firstSide;
    if (CanPushAnywhere(other)) {
        currentPlayer_ = other;
        return Decision(TurnKind::Turn, other, true);
    }
    return Decision(TurnKind::Deadlock, firstSide, false);
}

// --- the column index ---

void Duel::IndexAll() {
    indexed_ = true;
    for (int s = 0; s < 2; ++s) {
        ColumnIndex& index = index_[static_cast<size_t>(s)];
        // The masks start empty; a column's own entries are all written when it is indexed.
        index.Any = 0;
        index.Shown = 0;
        index.Finished = 0;
        index.Showing.fill(0);
        index.Key.fill(-2);
        const int columns = sides_[static_cast<size_t>(s)].ColumnCount();
        if (columns > IndexedColumns) {
            indexed_ = false;
            return;
        }
        index.All = columns == IndexedColumns ? ~0u : (1u << columns) - 1u;
        index.AnyPattern = sides_[static_cast<size_t>(s)].AlwaysCanPush || config_.Switches.JustPush;
        for (int c = 0; c < columns && indexed_; ++c) IndexColumn(s, c);
        if (!indexed_) return;
    }
    CountKinds();
}

bool Duel::IndexFaceDownDeal() {
    const std::span<const int> converted = dealer_.ConvertedPerPattern();
    const int columns = sides_[HumanSide].ColumnCount();
    if (deal_.TowardUp || config_.Switches.ShowTopTile || deal_.FlagIds[0] == deal_.FlagIds[1] || columns == 0 ||
        columns > IndexedColumns || sides_[ComputerSide].ColumnCount() != columns ||
        converted.size() != static_cast<size_t>(columns))
        return false;
    const int rows = static_cast<int>(deal_.Human[0].size());
    if (rows == 0 || rows > 255) return false;
    indexed_ = true;
    const uint32_t all = columns == IndexedColumns ? ~0u : (1u << columns) - 1u;
    for (size_t s = 0; s < 2; ++s) {
        ColumnIndex& index = index_[s];
        index.Any = all;
        index.Shown = 0;
        index.Finished = 0;
        index.All = all;
        index.AnyPattern = sides_[s].AlwaysCanPush || config_.Switches.JustPush;
        index.Showing.fill(0);
        index.Key.fill(-2);
        std::fill_n(index.Key.begin(), columns, int8_t{-1});
        index.Run.fill(0);
    }
    kinds_.fill(0);
    for (int p = 0; p < columns; ++p) {
        const int turned = converted[static_cast<size_t>(p)];
        kinds_[static_cast<size_t>(p)] = rows + turned;
        kinds_[static_cast<size_t>(IndexedPatterns + p)] = rows - turned;
    }
    ++kinds_[static_cast<size_t>(KindOf(currentTile_))];
    return true;
}

int Duel::KindOf(const TileValue& tile) const {
    // Without a branch: which flag a tile has is what no predictor guesses.
    const bool human = tile.FlagId == sides_[HumanSide].FlagId;
    const bool computer = tile.FlagId == sides_[ComputerSide].FlagId;
    const bool counted = (human | computer) & (static_cast<unsigned>(tile.TextureId) < IndexedPatterns);
    return counted ? (human ? 0 : IndexedPatterns) + tile.TextureId : OtherKind;
}

void Duel::CountKinds() {
    kinds_.fill(0);
    for (const Side& side : sides_) {
        for (const Column& column : side.CurrentTiles) {
            for (const TileValue& tile : column) ++kinds_[static_cast<size_t>(KindOf(tile))];
        }
    }
    ++kinds_[static_cast<size_t>(KindOf(currentTile_))];
}

namespace {

// The pattern a column shows as CanPushColumn and ShowsPattern read it (the front tile, or behind a
// face-up blank front tile the second one) as an index key: the pattern, -1 when the column takes
// any tile, -2 when it is empty; OutsidePattern for a pattern the index cannot hold.
constexpr int OutsidePattern = -3;
int ShownKey(const Column& tiles, int patterns) {
    if (tiles.empty()) return -2;
    const TileValue& front = tiles[0];
    const TileValue* shown = nullptr;
    if (front.TowardUp) {
        if (front.FlagId != 0) {
            shown = &front;
        } else if (tiles.size() >= 2 && tiles[1].TowardUp) {
            shown = &tiles[1];
        }
    }
    if (!shown) return -1;
    return shown->TextureId >= 0 && shown->TextureId < patterns ? shown->TextureId : OutsidePattern;
}

}  // namespace

void Duel::IndexColumn(int side, int column) {
    ColumnIndex& index = index_[static_cast<size_t>(side)];
    const Side& s = sides_[static_cast<size_t>(side)];
    const Column& tiles = s.CurrentTiles[static_cast<size_t>(column)];
    const uint32_t bit = 1u << column;
    const int8_t old = index.Key[static_cast<size_t>(column)];
    if (old >= 0) index.Showing[static_cast<size_t>(old)] &= ~bit;
    index.Any &= ~bit;
    index.Shown &= ~bit;
    index.Finished &= ~bit;
    const int key = ShownKey(tiles, IndexedPatterns);
    // The run is a byte.
    if (key == OutsidePattern || tiles.size() > 255) {
        indexed_ = false;
        return;
    }
    index.Key[static_cast<size_t>(column)] = static_cast<int8_t>(key);
    if (key >= 0) {
        index.Shown |= bit;
        index.Showing[static_cast<size_t>(key)] |= bit;
    } else if (key == -1) {
        index.Any |= bit;
    }
    size_t run = 0;
    if (!tiles.empty()) {
        const int pattern = tiles[0].TextureId;
        while (run < tiles.size() && tiles[run].FlagId == s.FlagId && tiles[run].TowardUp &&
               tiles[run].TextureId == pattern)
            ++run;
    }
    index.Run[static_cast<size_t>(column)] = static_cast<uint8_t>(run);
    // As IsFinishedTiles reads a column without the switches (an empty column counts as finished).
    if (run == tiles.size()) index.Finished |= bit;
}

[[gnu::always_inline]] inline bool Duel::IndexPush(int side, int column, const TileValue& in) {
    ColumnIndex& index = index_[static_cast<size_t>(side)];
    const Column& tiles = sides_[static_cast<size_t>(side)].CurrentTiles[static_cast<size_t>(column)];
    const size_t rows = tiles.size();
    const uint32_t bit = 1u << column;
    // The old front lies second now.
    const TileValue* second = rows > 1 ? &tiles[1] : nullptr;
    // The run: the entering tile, if it is the side's own and face up, joins the old run when that
    // run was of its pattern; the back tile has left.
    uint8_t& run = index.Run[static_cast<size_t>(column)];
    size_t length = 0;
    if (in.FlagId == sides_[static_cast<size_t>(side)].FlagId && in.TowardUp) {
        length = 1;
        if (second && second->TextureId == in.TextureId) length += std::min<size_t>(run, rows - 1);
    }
    run = static_cast<uint8_t>(length);
    const bool finished = length == rows;
    // The pattern shown, as ShownKey reads it: the entering tile, or behind it, a face-up blank, the old front.
    int key = -1;
    if (in.TowardUp) {
        if (in.FlagId != 0) {
            key = in.TextureId;
        } else if (second && second->TowardUp) {
            key = second->TextureId;
        }
    }
    const int8_t old = index.Key[static_cast<size_t>(column)];
    if (old >= 0) index.Showing[static_cast<size_t>(old)] &= ~bit;
    if (key < -1 || key >= IndexedPatterns) {
        indexed_ = false;
        return finished;
    }
    index.Key[static_cast<size_t>(column)] = static_cast<int8_t>(key);
    const uint32_t shown = key >= 0 ? bit : 0u;
    index.Any = (index.Any & ~bit) | (bit ^ shown);
    index.Shown = (index.Shown & ~bit) | shown;
    index.Finished = (index.Finished & ~bit) | (finished ? bit : 0u);
    index.Showing[static_cast<size_t>(key & (IndexedPatterns - 1))] |= shown;
    return finished;
}

bool Duel::IndexAgreesWithTiles() const {
    if (!indexed_) return true;
    Duel fresh = *this;
    fresh.IndexAll();
    if (!fresh.indexed_) return false;
    if (kinds_ != fresh.kinds_) return false;
    for (size_t s = 0; s < 2; ++s) {
        const ColumnIndex& kept = index_[s];
        const ColumnIndex& seen = fresh.index_[s];
        if (kept.Any != seen.Any || kept.Shown != seen.Shown || kept.Finished != seen.Finished ||
            kept.All != seen.All || kept.Showing != seen.Showing)
            return false;
        for (size_t c = 0; c < sides_[s].CurrentTiles.size(); ++c) {
            if (kept.Key[c] != seen.Key[c] || kept.Run[c] != seen.Run[c]) return false;
        }
    }
    return true;
}

uint32_t Duel::Accepting(int side) const {
    // Without a branch: which tile is current is what no predictor guesses.
    const ColumnIndex& index = index_[static_cast<size_t>(side)];
    const auto pattern = static_cast<unsigned>(currentTile_.TextureId);
    const uint32_t showing = pattern < IndexedPatterns ? index.Showing[pattern] : 0u;
    const uint32_t matching = index.AnyPattern || currentTile_.FlagId == 0 ? index.Shown : showing;
    // A finished column refuses every tile, unless every push is taken (JustPush).
    const uint32_t refusing = config_.Switches.JustPush ? 0u : index.Finished;
    return (index.Any | matching) & ~refusing;
}

template <class R>
int Duel::ChooseIndexed(int side, const ColumnChoice& choice, R& random) const {
    return ChooseIndexed(side, choice, random, Accepting(side));
}

template <class R>
int Duel::ChooseIndexed(int side, const ColumnChoice& choice, R& random, uint32_t accepting) const {
    const int texture = currentTile_.TextureId;
    if (currentTile_.FlagId != 0 && texture >= 0 && texture < IndexedPatterns) {
        const uint32_t showing = index_[static_cast<size_t>(side)].Showing[static_cast<size_t>(texture)];
        // The forced column; a finished one refuses the tile, and the choice falls back to the accepting ones.
        if (showing != 0) {
            const int forced = std::countr_zero(showing);
            if ((accepting >> forced) & 1u) return forced;
        }
    }
    const int count = CountColumns(accepting);
    if (count == 0) return -1;
    int n = PickAccepting(count, choice, random);
    uint32_t columns = accepting;
    for (; n > 0; --n) columns &= columns - 1u;
    return std::countr_zero(columns);
}

// --- columns ---

bool Duel::CanPush(int side, int column) const {
    if (side < 0 || side > 1) return false;
    if (indexed_) {
        return column >= 0 && column < sides_[static_cast<size_t>(side)].ColumnCount() &&
               ((Accepting(side) >> column) & 1u);
    }
    return sides_[static_cast<size_t>(side)].CanPush(column, currentTile_, config_.Switches);
}

int Duel::CountAcceptingColumns(int side) const {
    if (side < 0 || side > 1) return 0;
    if (indexed_) return CountColumns(Accepting(side));
    const Side& s = sides_[static_cast<size_t>(side)];
    return rules::CountAcceptingColumns(s.CurrentTiles, currentTile_, s.FlagId, s.AlwaysCanPush, config_.Switches);
}

inline bool Duel::AcceptsAnywhere(int side) const {
    if (indexed_) return Accepting(side) != 0;
    const Side& s = sides_[static_cast<size_t>(side)];
    return AnyAcceptingColumn(s.CurrentTiles, currentTile_, s.FlagId, s.AlwaysCanPush, config_.Switches);
}

bool Duel::CanPushAnywhere(int side) const {
    if (side < 0 || side > 1) return false;
    return AcceptsAnywhere(side);
}

ColumnChoice Duel::AutomaticChoice(int side) const {
    return {config_.LevelIndex, side == ComputerSide && config_.OrderInsert};
}

int Duel::ChooseColumn(int side, RandomSource& random) const {
    if (side < 0 || side > 1) return -1;
    return ChooseColumn(side, AutomaticChoice(side), random);
}

int Duel::ChooseColumn(int side, const ColumnChoice& choice, RandomSource& random) const {
    if (side < 0 || side > 1) return -1;
    if (indexed_) return ChooseIndexed(side, choice, random);
    return ChooseScanned(side, choice, random);
}

// Kept out of the indexed choice: its list of columns lives on the stack, which would cost that a guard.
[[gnu::noinline]] int Duel::ChooseScanned(int side, const ColumnChoice& choice, RandomSource& random) const {
    return rules::ChooseColumn(sides_[static_cast<size_t>(side)], currentTile_, choice, random, config_.Switches);
}

int Duel::TappedColumn(int side, int tapped) const {
    if (side < 0 || side > 1) return -1;
    const Side& s = sides_[static_cast<size_t>(side)];
    if (!s.AlwaysCanPush && !config_.Switches.JustPush) {
        if (tapped < 0) return -1;
        const int forced = s.CalUniqueTilesListIndex(currentTile_);
        if (forced >= 0 && forced != tapped && s.CanPush(forced, currentTile_, config_.Switches)) return -1;
    }
    return s.CanPush(tapped, currentTile_, config_.Switches) ? tapped : -1;
}

Duel::Refusal Duel::RefusalOf(int side, int tapped) const {
    if (side < 0 || side > 1) return Refusal::NoColumn;
    if (TappedColumn(side, tapped) >= 0) return Refusal::None;
    const Side& s = sides_[static_cast<size_t>(side)];
    if (tapped < 0 || tapped >= static_cast<int>(s.CurrentTiles.size())) return Refusal::NoColumn;
    if (s.IsFinishedTiles(s.CurrentTiles[static_cast<size_t>(tapped)], config_.Switches)) return Refusal::Finished;
    // The tapped column would take the tile, but a column showing its picture comes first.
    if (s.CanPush(tapped, currentTile_, config_.Switches)) return Refusal::OtherColumnFirst;
    return Refusal::OtherPicture;
}

// --- a turn ---

const DuelPush& Duel::Push(int side, int column, RandomSource& random) {
    if (side < 0 || side > 1) {
        push_ = DuelPush{};
        push_.Side = side;
        push_.Column = column;
        push_.PushedIn = currentTile_;
        return push_;
    }
    return PushInto(side, column, random, false);
}

[[gnu::always_inline]] inline const DuelPush& Duel::PushInto(int side, int column, RandomSource& random,
                                                             bool accepted) {
    DuelPush& push = push_;
    push.Side = side;
    push.Column = column;
    push.PushedIn = currentTile_;
    push.SideFinished = false;
    push.Recycled = false;
    Side& s = sides_[static_cast<size_t>(side)];
    if (indexed_) {
        if (!accepted && !CanPush(side, column)) {
            push.Accepted = false;
            push.PushedOut = {};
            push.FinishedColumn = false;
            return push;
        }
        // The index knows whether the column is finished now: no scan of its tiles.
        push.PushedOut = s.Shift(column, currentTile_);
        push.FinishedColumn = IndexPush(side, column, currentTile_) && !config_.Switches.JustPush;
        if (push.FinishedColumn) s.FinishedTextureIds.push_back(currentTile_.TextureId);
    } else if (!PushScanned(side, column)) {
        push.Accepted = false;
        push.PushedOut = {};
        push.FinishedColumn = false;
        return push;
    }
    push.Accepted = true;
    currentTile_ = push.PushedOut;
    currentTile_.TowardUp = true;  // it turns face up on its way to the centre
    ++totalPushCount_;
    if (side == HumanSide) {
        ++playerPushedTileCounter_;
        if (robotCounter_ > 0) --robotCounter_;
    }
    if (config_.LimitedMoves && currentMoveInSortColorsLevel_ > 0 && totalPushCount_ > 1)
        --currentMoveInSortColorsLevel_;
    recycled_.clear();
    if (push.FinishedColumn) {
        // Only the pushed column changed, so the side can only now be finished if that column is.
        push.SideFinished = indexed_
                                ? index_[static_cast<size_t>(side)].Finished == index_[static_cast<size_t>(side)].All
                                : s.CheckFinished(config_.Switches);
        if (push.SideFinished) winner_ = side;
        hasFinishedColumnTile_ = true;
        currentTileOfPlayerFinishedColumn_ = push.PushedIn;
        if (side == HumanSide || config_.IsCharacter) {
            push.Recycled = true;
            RecycleFinished(push.PushedIn, side, column, random);
        }
    }
    return push;
}

// Kept out of the push: its outcome lives on the stack, which would cost the indexed push a guard.
[[gnu::noinline]] bool Duel::PushScanned(int side, int column) {
    const PushOutcome outcome = sides_[static_cast<size_t>(side)].PushTile(column, currentTile_, config_.Switches);
    push_.PushedOut = outcome.PushedOut;
    push_.FinishedColumn = outcome.FinishedColumn;
    return outcome.Accepted;
}

void Duel::RecycleFinished(const TileValue& finishedTile, int side, int column, RandomSource& random) {
    recycled_.clear();
    const int kind = KindOf(finishedTile);
    if (indexed_ && kind != OtherKind &&
        kinds_[static_cast<size_t>(kind)] ==
            static_cast<int>(sides_[static_cast<size_t>(side)].CurrentTiles[static_cast<size_t>(column)].size())) {
        // Every tile of the kind lies in the finished column: nothing else changes, nothing is drawn.
        recycler_.UpdateOpenPatterns(tileCountX_, sides_[HumanSide].FinishedTextureIds);
        return;
    }
    std::array<uint32_t, 2> changed{};
    std::array<uint32_t, 2> finished{};
    if (indexed_ && !config_.Switches.JustPush) finished = {index_[0].Finished, index_[1].Finished};
    const auto onChanged = [&](const TilePlace& place) {
        const TileValue& now = At(place);
        recycled_.push_back({place, {finishedTile.FlagId, finishedTile.TextureId, now.TowardUp}});
        if (!place.IsCurrent()) changed[static_cast<size_t>(place.Side)] |= 1u << (place.Column & 31);
        --kinds_[static_cast<size_t>(kind)];
        ++kinds_[static_cast<size_t>(KindOf(now))];
    };
    WithConcreteRandom(random, [&](auto& r) {
        recycler_.OnCharacterFinishedAColumn(sides_[HumanSide], sides_[ComputerSide], currentTile_, finishedTile,
                                             tileCountX_, r, config_.Switches, onChanged, finished);
    });
    if (!indexed_) return;
    for (int s = 0; s < 2; ++s) {
        for (uint32_t columns = changed[static_cast<size_t>(s)]; columns != 0 && indexed_; columns &= columns - 1u) {
            IndexColumn(s, std::countr_zero(columns));
        }
    }
}

bool Duel::ReplacementDue() const {
    return needReplaceCurrentTile_ && currentTile_.FlagId != HumanFlag() && currentTile_.FlagId != 0;
}

// The turn decisions are written inline here and called by the duel loop below: a decision returned
// from a call is stored to memory and loaded back at once, a load that waits for the stores to retire
// (a stall at every turn); inlined, it stays in registers.
[[gnu::always_inline]] inline uint32_t Duel::AcceptingMask(int side) const {
    if (indexed_) return Accepting(side);
    return AcceptsAnywhere(side) ? ~0u : 0u;
}

[[gnu::always_inline]] inline TurnDecision Duel::NameNext(uint32_t& accepting) {
    const int named = TurnRules::NextOne(currentTile_.FlagId, currentPlayer_, HumanFlag(), ComputerFlag());
    if (named < 0) return Decision(TurnKind::Deadlock, -1, false);
    accepting = AcceptingMask(named);
    if (accepting != 0) {
        currentPlayer_ = named;
        return Decision(TurnKind::Turn, named, false);
    }
    // The side the tile names has no column for it: rather than wait for ever, the other side moves.
    const int other = 1 - named;
    accepting = AcceptingMask(other);
    if (accepting != 0) {
        currentPlayer_ = other;
        return Decision(TurnKind::Turn, other, true);
    }
    currentPlayer_ = named;
    return Decision(TurnKind::Deadlock, named, false);
}

[[gnu::always_inline]] inline TurnDecision Duel::DecideNext(uint32_t& accepting) {
    if (status_ != DuelStatus::Playing) return Decision(TurnKind::Stop, -1, false);
    if (winner_ >= 0) {
        status_ = winner_ == HumanSide ? DuelStatus::Win : DuelStatus::Fail;
        return Decision(TurnKind::GotWinner, winner_, false);
    }
    if (config_.LimitedMoves && totalPushCount_ > 1 && currentMoveInSortColorsLevel_ == 0) {
        status_ = DuelStatus::Fail;
        return Decision(TurnKind::OutOfMoves, -1, false);
    }
    if (config_.LevelIndex == 1 || !hasFinishedColumnTile_) return NameNext(accepting);
    hasFinishedColumnTile_ = false;
    return Decision(TurnKind::CompletedColumn, currentPlayer_, false);
}

TurnDecision Duel::DecideNextPlayer() {
    uint32_t accepting = 0;
    return DecideNext(accepting);
}

TurnDecision Duel::NextOne() {
    uint32_t accepting = 0;
    return NameNext(accepting);
}

bool Duel::BoostersEnabled() const {
    return status_ == DuelStatus::Playing && currentPlayer_ == HumanSide && robotCounter_ <= 0;
}

void Duel::AddMoves(int n) {
    status_ = DuelStatus::Playing;
    currentMoveInSortColorsLevel_ += n;
}

void Duel::DeclareWinner(int side) {
    if (side < 0 || side > 1) return;
    winner_ = side;
    status_ = side == HumanSide ? DuelStatus::Win : DuelStatus::Fail;
}

void Duel::DeclareFailed() { status_ = DuelStatus::Fail; }

bool Duel::CanUse(Booster type) const {
    switch (type) {
        case Booster::Hint:
            return CanPushAnywhere(HumanSide);
        case Booster::TurnOverColumn:
            return CanTurnOverColumn();
        case Booster::Robot:
            return CanPushAnywhere(HumanSide);
        case Booster::FlipTiles:
            return TowardUpCount(sides_[ComputerSide].CurrentTiles) > 0;
        case Booster::ReplaceTheTile:
            return !needReplaceCurrentTile_ && CanReplaceCurrentTile();
        case Booster::None:
            break;
    }
    return false;
}

// --- reading the table ---

const TileValue& Duel::At(const TilePlace& place) const {
    if (place.IsCurrent()) return currentTile_;
    return sides_[static_cast<size_t>(place.Side)]
        .CurrentTiles[static_cast<size_t>(place.Column)][static_cast<size_t>(place.Row)];
}

TileValue& Duel::At(const TilePlace& place) {
    // Reuses the const lookup. Dropping const is valid because this overload runs only on a
    // non-const Duel.
    return const_cast<TileValue&>(static_cast<const Duel&>(*this).At(place));
}

// --- replace the current tile ---

TilePlace Duel::FindReplacementTarget() const {
    const int flagId = HumanFlag();
    for (int s = 0; s < 2; ++s) {
        const Side& side = sides_[static_cast<size_t>(s)];
        for (int c = 0; c < side.ColumnCount(); ++c) {
            const Column& column = side.CurrentTiles[static_cast<size_t>(c)];
            for (int r = 0; r < static_cast<int>(column.size()); ++r) {
                const TileValue& tile = column[static_cast<size_t>(r)];
                if (tile.FlagId == flagId && !tile.TowardUp) return {s, c, r};
            }
        }
    }
    return TilePlace::Current();
}

const ReplaceResult& Duel::ReplaceCurrentTile() {
    replace_ = ReplaceResult{};
    const TilePlace target = FindReplacementTarget();
    // With no face-down human tile the replacement waits, armed, for the next computer tile.
    if (target.IsCurrent()) return replace_;
    needReplaceCurrentTile_ = false;
    SwapValues(currentTile_, At(target));
    if (indexed_) IndexColumn(target.Side, target.Column);
    replace_.Applied = true;
    replace_.Target = target;
    return replace_;
}

// --- flip and scramble the computer's tiles ---

const FlipResult& Duel::FlipTiles(RandomSource& random) {
    flip_.Tiles.clear();
    flip_.TurnedDown.clear();
    flip_.BlankSwaps.clear();
    Side& computer = sides_[ComputerSide];
    for (int c = 0; c < computer.ColumnCount(); ++c) {
        Column& column = computer.CurrentTiles[static_cast<size_t>(c)];
        for (int r = 0; r < static_cast<int>(column.size()); ++r) {
            TileValue& tile = column[static_cast<size_t>(r)];
            const TilePlace place{ComputerSide, c, r};
            if (tile.IsBlank()) {
                SwapValues(tile, currentTile_);
                flip_.BlankSwaps.push_back(place);
            }
            flip_.Tiles.push_back(place);
            if (tile.TowardUp) {
                tile.TowardUp = false;
                flip_.TurnedDown.push_back(place);
            }
        }
    }
    computer.FinishedTextureIds.clear();
    const int n = static_cast<int>(flip_.Tiles.size());
    for (int i = 0; i < n; ++i) {
        const int j = random.Range(0, n);
        SwapValues(At(flip_.Tiles[static_cast<size_t>(i)]), At(flip_.Tiles[static_cast<size_t>(j)]));
    }
    if (indexed_) IndexAll();
    flip_.Pairs.assign(flip_.Tiles.begin(), flip_.Tiles.end());
    RandomList::Shuffle(std::span<TilePlace>(flip_.Pairs), random);
    return flip_;
}

// --- turn over a column ---

int Duel::CollectDisplaced(int column, int pattern) {
    const Side& human = sides_[HumanSide];
    const Column& tiles = human.CurrentTiles[static_cast<size_t>(column)];
    displaced_.clear();
    bool blankSeen = false;
    for (const TileValue& tile : tiles) {
        TileValue value = tile;
        // The first blank tile takes the current tile's value before anything moves.
        if (!blankSeen && tile.IsBlank()) {
            blankSeen = true;
            value.FlagId = currentTile_.FlagId;
            value.TextureId = currentTile_.TextureId;
        }
        if (!Is(value, human.FlagId, pattern)) displaced_.push_back(value);
    }
    return static_cast<int>(displaced_.size());
}

bool Duel::CollectSources(int column, int pattern, RandomSource* random) {
    const int flagId = HumanFlag();
    const int needed = CollectDisplaced(column, pattern);
    sources_.clear();
    // First the face-down tiles of the kind outside the column, shuffled.
    for (int s = 0; s < 2; ++s) {
        const Side& side = sides_[static_cast<size_t>(s)];
        for (int c = 0; c < side.ColumnCount(); ++c) {
            if (s == HumanSide && c == column) continue;
            const Column& tiles = side.CurrentTiles[static_cast<size_t>(c)];
            for (int r = 0; r < static_cast<int>(tiles.size()); ++r) {
                const TileValue& tile = tiles[static_cast<size_t>(r)];
                if (Is(tile, flagId, pattern) && !tile.TowardUp) sources_.push_back({s, c, r});
            }
        }
    }
    if (random) RandomList::Shuffle(std::span<TilePlace>(sources_), *random);
    // The current tile of the kind goes first (after a blank exchange it is blank and no source).
    bool blank = false;
    for (const TileValue& tile : sides_[HumanSide].CurrentTiles[static_cast<size_t>(column)]) blank |= tile.IsBlank();
    if (!blank && Is(currentTile_, flagId, pattern)) sources_.insert(sources_.begin(), TilePlace::Current());
    // Too few: face-up tiles of the kind in unfinished columns, one per column, where taking the
    // displaced value would not finish that column behind the players' backs.
    for (int s = 0; s < 2 && static_cast<int>(sources_.size()) < needed; ++s) {
        const Side& side = sides_[static_cast<size_t>(s)];
        for (int c = 0; c < side.ColumnCount() && static_cast<int>(sources_.size()) < needed; ++c) {
            if (s == HumanSide && c == column) continue;
            const Column& tiles = side.CurrentTiles[static_cast<size_t>(c)];
            if (rules::IsFinishedTiles(tiles, side.FlagId, config_.Switches)) continue;
            const TileValue& incoming = displaced_[sources_.size()];
            for (int r = 0; r < static_cast<int>(tiles.size()); ++r) {
                const TileValue& tile = tiles[static_cast<size_t>(r)];
                if (!Is(tile, flagId, pattern) || !tile.TowardUp) continue;
                // A tile a column shows at its front stays: the column waits for its pattern.
                if (r == 0 || (r == 1 && tiles[0].IsBlank() && tiles[0].TowardUp)) continue;
                bool finishes = incoming.FlagId == side.FlagId;
                for (int k = 0; finishes && k < static_cast<int>(tiles.size()); ++k) {
                    const TileValue& other = tiles[static_cast<size_t>(k)];
                    finishes = k == r ||
                               (other.FlagId == side.FlagId && other.TowardUp && other.TextureId == incoming.TextureId);
                }
                if (finishes) continue;
                sources_.push_back({s, c, r});
                break;  // one per column keeps the checks independent of each other
            }
        }
    }
    return static_cast<int>(sources_.size()) >= needed;
}

bool Duel::PlanTurnOver(RandomSource* random, int& column, int& pattern) {
    const Side& human = sides_[HumanSide];
    const int x = tileCountX_;
    candidates_.clear();
    for (int p = 0; p < x; ++p) candidates_.push_back(p);
    column = -1;
    int best = -1;
    for (int c = 0; c < human.ColumnCount(); ++c) {
        const Column& tiles = human.CurrentTiles[static_cast<size_t>(c)];
        int count = 0;
        for (int r = static_cast<int>(tiles.size()) - 1; r >= 0 && !tiles[static_cast<size_t>(r)].TowardUp; --r)
            ++count;
        // A pattern a column shows at its front is spoken for, also when it shows behind a face-up
        // blank front tile: finishing it elsewhere would re-pattern that tile and leave two columns
        // waiting for one pattern and none for another, and a tile nobody can take.
        for (int p = 0; p < x; ++p) {
            if (!ShowsPattern(tiles, p)) continue;
            candidates_.erase(std::remove(candidates_.begin(), candidates_.end(), p), candidates_.end());
            break;
        }
        // A finished column is done already: turning it over again would count it twice.
        if (rules::IsFinishedTiles(tiles, human.FlagId, config_.Switches)) continue;
        if (count >= best) {
            best = count;
            column = c;
        }
    }
    if (column < 0) return false;
    const Column& target = human.CurrentTiles[static_cast<size_t>(column)];
    const auto feasible = [&](int p) { return CollectSources(column, p, nullptr); };
    // The pattern the column shows is the one it was collecting (behind a blank front tile too).
    for (int p = 0; p < x; ++p) {
        if (!ShowsPattern(target, p)) continue;
        pattern = p;
        if (feasible(pattern)) return true;
        break;
    }
    if (random) RandomList::Shuffle(std::span<int>(candidates_), *random);
    for (const int p : candidates_) {
        if (feasible(p)) {
            pattern = p;
            return true;
        }
    }
    return false;
}

bool Duel::CanTurnOverColumn() const {
    if (status_ != DuelStatus::Playing) return false;
    // The plan reads the table only; its scratch lists are the model's own.
    Duel& self = const_cast<Duel&>(*this);
    int column = -1;
    int pattern = -1;
    return self.PlanTurnOver(nullptr, column, pattern);
}

const TurnOverResult& Duel::TurnOverColumn(RandomSource& random) {
    turnOver_.Applied = false;
    turnOver_.Column = -1;
    turnOver_.Pattern = -1;
    turnOver_.BlankRow = -1;
    turnOver_.Exchanges.clear();
    turnOver_.TurnedUpRows.clear();
    turnOver_.HumanFinished = false;
    recycled_.clear();
    if (status_ != DuelStatus::Playing) return turnOver_;
    int column = -1;
    int pattern = -1;
    if (!PlanTurnOver(&random, column, pattern)) return turnOver_;
    Side& human = sides_[HumanSide];
    const int flagId = human.FlagId;
    CollectSources(column, pattern, &random);
    Column& tiles = human.CurrentTiles[static_cast<size_t>(column)];

    turnOver_.Applied = true;
    turnOver_.Column = column;
    turnOver_.Pattern = pattern;
    for (int r = 0; r < static_cast<int>(tiles.size()); ++r) {
        if (!tiles[static_cast<size_t>(r)].IsBlank()) continue;
        TileValue& blank = tiles[static_cast<size_t>(r)];
        blank.FlagId = currentTile_.FlagId;
        blank.TextureId = currentTile_.TextureId;
        currentTile_.FlagId = 0;
        currentTile_.TextureId = 0;
        turnOver_.BlankRow = r;
        break;
    }
    size_t next = 0;
    for (int r = 0; r < static_cast<int>(tiles.size()); ++r) {
        const TileValue displaced = tiles[static_cast<size_t>(r)];
        if (Is(displaced, flagId, pattern)) continue;
        if (next >= sources_.size()) break;  // the plan counted enough; kept as a guard
        const TilePlace source = sources_[next++];
        TileValue& taker = At(source);
        taker.FlagId = displaced.FlagId;
        taker.TextureId = displaced.TextureId;
        TurnOverExchange exchange{r, source, false};
        if (!source.IsCurrent() && taker.IsBlank() && !taker.TowardUp) {
            taker.TowardUp = true;
            exchange.SourceTurnedUp = true;
        }
        turnOver_.Exchanges.push_back(exchange);
    }
    for (int r = 0; r < static_cast<int>(tiles.size()); ++r) {
        TileValue& tile = tiles[static_cast<size_t>(r)];
        tile.FlagId = flagId;
        tile.TextureId = pattern;
        if (!tile.TowardUp) {
            tile.TowardUp = true;
            turnOver_.TurnedUpRows.push_back(r);
        }
    }
    if (human.CheckFinished(config_.Switches)) {
        winner_ = HumanSide;
        turnOver_.HumanFinished = true;
    }
    human.FinishedTextureIds.push_back(pattern);
    const TileValue entry = tiles.front();
    if (indexed_) IndexAll();
    hasFinishedColumnTile_ = true;
    currentTileOfPlayerFinishedColumn_ = entry;
    RecycleFinished(entry, HumanSide, column, random);
    return turnOver_;
}

// --- the duel loop (DuelRunner.h), here so that the compiler inlines the model's steps into it ---
namespace {

// Presses the booster the human policy asks for; true when it ended the human side's turn (the
// turn decision then follows), false when the human side still pushes, column set when the
// booster chose it.
bool PressBooster(Duel& duel, DuelPolicy& human, RandomSource& random, DuelRun& run, int& column) {
    const std::optional<Booster> asked = human.ChooseBooster(duel, random);
    if (!asked || *asked == Booster::None || !duel.CanUse(*asked)) return false;
    const Booster type = *asked;
    run.BoostersUsed[static_cast<size_t>(type)] += 1;
    human.OnBoosterUsed(type);
    switch (type) {
        case Booster::Hint:
            column = duel.Hint(random);
            return false;
        case Booster::TurnOverColumn:
            duel.TurnOverColumn(random);
            return true;
        case Booster::Robot:
            duel.AddRobotCounter(5);
            column = duel.ChooseColumn(HumanSide, random);
            return false;
        case Booster::FlipTiles:
            duel.FlipTiles(random);
            return true;
        case Booster::ReplaceTheTile:
            duel.ArmReplacement();
            return false;
        case Booster::None:
            break;
    }
    return false;
}

}  // namespace

// draws is random itself, as its own type when that is the xoshiro generator: the automatic column
// choices (most turns of a simulated duel) then draw inline; everything else draws through random.
template <class R>
DuelRun Duel::PlayLoop(Duel& duel, DuelPolicy& human, DuelPolicy& computer, RandomSource& random, R& draws,
                       int pushBudget, DuelObserver* observer) {
    // The plain policy's choice is the model's own (its type is the interface's: nothing overrides it).
    const bool computerAutomatic = computer.AutomaticColumns || typeid(computer) == typeid(DuelPolicy);
    // Looked up only when the flag does not already say so: telling two different types apart compares
    // their names. A plain policy that is not taken for one still chooses the same columns, through
    // its ChooseColumn.
    const bool humanPlainPolicy = !human.AutomaticColumns && typeid(human) == typeid(DuelPolicy);
    DuelRun run;
    // The accepting columns of the side a turn decision named, as it found them (indexed or not,
    // nonzero when it named one); unknown after the start.
    uint32_t accepting = 0;
    bool acceptingKnown = false;
    TurnDecision turn = duel.Start(random);
    while (true) {
        switch (turn.Kind) {
            case TurnKind::GotWinner:
                run.Winner = turn.Side;
                run.Result = turn.Side == HumanSide ? DuelResult::Win : DuelResult::Fail;
                return run;
            case TurnKind::OutOfMoves:
                run.Result = DuelResult::Fail;
                return run;
            case TurnKind::Stop:
            case TurnKind::Deadlock:
                run.Result = DuelResult::Blocked;
                return run;
            case TurnKind::CompletedColumn:
                turn = duel.NameNext(accepting);
                acceptingKnown = true;
                continue;
            case TurnKind::Turn:
                break;
        }
        run.Passes += turn.Passed ? 1 : 0;
        if (run.Pushes >= pushBudget) {
            run.Result = DuelResult::Stalled;
            return run;
        }
        const int side = turn.Side;
        if (observer) observer->OnTurn(duel, side);
        int column = -1;
        const bool askedBooster = side == HumanSide && human.MayPressBoosters && duel.BoostersEnabled();
        if (askedBooster && PressBooster(duel, human, random, run, column)) {
            turn = duel.DecideNext(accepting);
            acceptingKnown = true;
            continue;
        }
        // The model's own indexed choice takes the tile: the push needs no second look.
        bool chosen = false;
        if (column < 0) {
            // The robot's pushes and an automatic policy's are the model's own choice.
            const bool automatic = side == HumanSide
                                       ? duel.robotCounter_ > 0 || human.AutomaticColumns || humanPlainPolicy
                                       : computerAutomatic;
            if (automatic && duel.indexed_) {
                // The decision's columns still stand unless a booster was asked for (it may have
                // acted without ending the turn).
                const uint32_t columns = acceptingKnown && !askedBooster ? accepting : duel.Accepting(side);
                column = duel.ChooseIndexed(side, duel.AutomaticChoice(side), draws, columns);
                chosen = column >= 0;
            } else if (automatic) {
                column = duel.ChooseColumn(side, random);
            } else {
                // A call site per side: each then always calls the same function.
                column = side == HumanSide ? human.ChooseColumn(duel, side, random)
                                           : computer.ChooseColumn(duel, side, random);
            }
        }
        if (!(chosen ? duel.PushInto(side, column, random, true) : duel.Push(side, column, random)).Accepted) {
            run.Result = DuelResult::Blocked;
            return run;
        }
        ++run.Pushes;
        if (side == HumanSide) ++run.HumanPushes;
        if (observer) observer->OnPushed(duel, side);
        if (duel.ReplacementDue()) duel.ReplaceCurrentTile();
        turn = duel.DecideNext(accepting);
        acceptingKnown = true;
    }
}

DuelRun PlayDuel(Duel& duel, DuelPolicy& human, DuelPolicy& computer, RandomSource& random, int pushBudget,
                 DuelObserver* observer) {
    return WithConcreteRandom(random, [&](auto& draws) {
        return Duel::PlayLoop(duel, human, computer, random, draws, pushBudget, observer);
    });
}

}  // namespace rules
