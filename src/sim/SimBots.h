#pragma once
#include <array>
#include <optional>

#include "match/rules/BoosterChoice.h"
#include "match/rules/Duel.h"
#include "match/rules/DuelRunner.h"
#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/Side.h"
#include "match/rules/TileValue.h"
#include "sim/SimOptions.h"

namespace sim {

// What a player sees when it picks a column: its side, the other side and the current tile.
struct TableView {
    const rules::Side& Me;
    const rules::Side& Opponent;
    const rules::TileValue& Current;
    const rules::RuleSwitches& Switches;
};

// A player who looks one push ahead: the forced column when there is one; otherwise the accepting
// column that finishes a column, lengthens its own run of one pattern, keeps the turn (a face-up
// own or blank tile falls out) or at least hands the opponent nothing it can use, ties drawn at
// random. Face-down tiles are not peeked at. -1 when no column accepts.
int CarefulColumn(const TableView& view, rules::RandomSource& random);

// The boosters a player with a normal stock holds when a level starts:
// - at a booster's guide level, that booster once (the free first use the guide points at);
// - from the level after the hint's guide on, one hint (a won level pays 10 coins per tile of the
//   table, about 160 a level with the daily coins, and a hint costs 100);
// - with chance BigBoosterChance, one of the other unlocked boosters, drawn uniformly: the daily gifts
//   bring 9 a week (0.13 a level at ten levels a day), the chests about 0.07 a level, and the coins
//   left after the hint about 0.1 a level at their prices of 400 to 800.
inline constexpr float BigBoosterChance = 0.3f;
std::array<int, 5> NormalBoosterStock(int level, rules::RandomSource& random);

// The human side of a simulated duel: the careless or careful column choice and, with boosters,
// a normal stock pressed when the built-in player of the game would press (rules::ChooseBooster),
// except that a booster's free first use is pressed as soon as its guide points at it.
class SimPlayer final : public rules::DuelPolicy {
public:
    void Begin(Bot bot, int level, const std::array<int, 5>& stock);

    int ChooseColumn(const rules::Duel& duel, int side, rules::RandomSource& random) override;
    std::optional<rules::Booster> ChooseBooster(const rules::Duel& duel, rules::RandomSource& random) override;
    void OnBoosterUsed(rules::Booster type) override;

    int BoostersUsed() const { return used_; }

private:
    bool Holds(rules::Booster type) const { return stock_[static_cast<size_t>(type)] > 0; }

    Bot bot_ = Bot::Careless;
    int level_ = 0;
    std::array<int, 5> stock_{};
    int held_ = 0;  // boosters left in stock_
    int used_ = 0;
    int turnsSinceLastBooster_ = 0;
};

}  // namespace sim
