#include "sim/SimBots.h"

#include <algorithm>

#include "match/rules/BufferRules.h"
#include "match/rules/ColumnRules.h"

namespace sim {

namespace {

// The leading tiles of the column that are the side's own, face up and of the front tile's pattern.
int OwnRun(const rules::Column& column, int flagId) {
    if (column.empty() || column[0].FlagId != flagId || !column[0].TowardUp) return 0;
    int run = 1;
    while (run < static_cast<int>(column.size()) && column[static_cast<size_t>(run)].FlagId == flagId &&
           column[static_cast<size_t>(run)].TowardUp &&
           column[static_cast<size_t>(run)].TextureId == column[0].TextureId) {
        ++run;
    }
    return run;
}

// True when pushing the (face-up) tile into the column finishes it for the side.
bool PushFinishes(const rules::Column& column, const rules::TileValue& tile, int flagId) {
    if (column.empty() || tile.FlagId != flagId) return false;
    for (size_t i = 0; i + 1 < column.size(); ++i) {
        const rules::TileValue& t = column[i];
        if (t.FlagId != flagId || !t.TowardUp || t.TextureId != tile.TextureId) return false;
    }
    return true;
}

// What the opponent could make of a tile handed to it: its forced column, and whether that finishes it.
int OpponentGain(const rules::Side& opponent, const rules::TileValue& tile) {
    if (tile.FlagId != opponent.FlagId) return 0;
    const int forced = opponent.CalUniqueTilesListIndex(tile);
    if (forced < 0) return 0;
    return PushFinishes(opponent.CurrentTiles[static_cast<size_t>(forced)], tile, opponent.FlagId) ? 500 : 20;
}

int ScorePush(const TableView& view, const rules::Column& column) {
    const int flag = view.Me.FlagId;
    const rules::TileValue& tile = view.Current;
    int score = 0;
    if (PushFinishes(column, tile, flag)) score += 1000;
    if (tile.FlagId == flag) {
        // Feeding: the run the tile joins, or a fresh start on a column that shows nothing yet.
        const bool joins =
            !column.empty() && column[0].FlagId == flag && column[0].TowardUp && column[0].TextureId == tile.TextureId;
        score += 10 * (1 + (joins ? OwnRun(column, flag) : 0));
    } else {
        // A blank or an opponent's tile in front buries whatever run the column has built.
        score -= 10 * OwnRun(column, flag);
    }
    const rules::TileValue& out = column.back();
    if (out.TowardUp) {
        if (out.FlagId == flag || out.FlagId == 0) {
            score += 30;  // the turn stays on this side
        } else {
            score -= 30 + OpponentGain(view.Opponent, out);
        }
    }
    return score;
}

constexpr rules::Booster AllBoosters[] = {rules::Booster::Hint, rules::Booster::TurnOverColumn, rules::Booster::Robot,
                                          rules::Booster::FlipTiles, rules::Booster::ReplaceTheTile};
// The boosters other than the hint, in the order of their levels.
constexpr rules::Booster BigBoosters[] = {rules::Booster::TurnOverColumn, rules::Booster::FlipTiles,
                                          rules::Booster::ReplaceTheTile, rules::Booster::Robot};

size_t Index(rules::Booster type) { return static_cast<size_t>(type); }

}  // namespace

int CarefulColumn(const TableView& view, rules::RandomSource& random) {
    const int forced = view.Me.CalUniqueTilesListIndex(view.Current);
    if (forced >= 0 && view.Me.CanPush(forced, view.Current, view.Switches)) return forced;
    std::array<int, 16> best{};
    int bestCount = 0;
    int bestScore = 0;
    for (int c = 0; c < view.Me.ColumnCount(); ++c) {
        if (!view.Me.CanPush(c, view.Current, view.Switches)) continue;
        const int score = ScorePush(view, view.Me.CurrentTiles[static_cast<size_t>(c)]);
        if (bestCount == 0 || score > bestScore) {
            bestScore = score;
            bestCount = 0;
        }
        if (score == bestScore && bestCount < static_cast<int>(best.size())) best[static_cast<size_t>(bestCount++)] = c;
    }
    if (bestCount == 0) return -1;
    return best[static_cast<size_t>(random.Range(0, bestCount))];
}

std::array<int, 5> NormalBoosterStock(int level, rules::RandomSource& random) {
    std::array<int, 5> stock{};
    for (const rules::Booster type : AllBoosters) {
        if (level == rules::BufferRules::GuideLevel(type)) stock[Index(type)] = 1;
    }
    if (level > rules::BufferRules::GuideLevel(rules::Booster::Hint)) stock[Index(rules::Booster::Hint)] = 1;
    const float u = random.Value01();
    int unlocked = 0;
    for (const rules::Booster type : BigBoosters) unlocked += level > rules::BufferRules::GuideLevel(type) ? 1 : 0;
    if (unlocked > 0 && u < BigBoosterChance) {
        const int pick = static_cast<int>(u / BigBoosterChance * static_cast<float>(unlocked));
        int seen = 0;
        for (const rules::Booster type : BigBoosters) {
            if (level <= rules::BufferRules::GuideLevel(type)) continue;
            if (seen++ == std::min(pick, unlocked - 1)) stock[Index(type)] += 1;
        }
    }
    return stock;
}

void SimPlayer::Begin(Bot bot, int level, const std::array<int, 5>& stock) {
    bot_ = bot;
    level_ = level;
    stock_ = stock;
    held_ = 0;
    for (const int n : stock) held_ += n;
    used_ = 0;
    turnsSinceLastBooster_ = 0;
    MayPressBoosters = held_ > 0;
    AutomaticColumns = bot == Bot::Careless;
}

int SimPlayer::ChooseColumn(const rules::Duel& duel, int side, rules::RandomSource& random) {
    if (bot_ == Bot::Careless) return duel.ChooseColumn(side, random);
    const TableView view{duel.Sides()[static_cast<size_t>(side)], duel.Sides()[static_cast<size_t>(1 - side)],
                         duel.CurrentTile(), duel.Config().Switches};
    return CarefulColumn(view, random);
}

// Asked at the start of each of the human side's turns while the buttons are enabled. A button is
// there to press when it is shown at this level, the player holds the booster and it has something
// to act on.
std::optional<rules::Booster> SimPlayer::ChooseBooster(const rules::Duel& duel, rules::RandomSource&) {
    ++turnsSinceLastBooster_;
    // With the stock empty (most plays) nothing is pressed again this level; the loop then stops
    // asking (MayPressBoosters), and the turns it no longer counts are never read.
    if (held_ == 0) return std::nullopt;
    rules::BoosterView view;
    view.Me = &duel.Sides()[rules::HumanSide];
    view.Opponent = &duel.Sides()[rules::ComputerSide];
    view.Current = duel.CurrentTile();
    view.TurnsSinceLastBooster = turnsSinceLastBooster_;
    const int computerPushes = duel.Sides()[rules::ComputerSide].PushCount;
    for (const rules::Booster type : AllBoosters) {
        view.Available[Index(type)] =
            Holds(type) && !rules::BufferRules::Hidden(type, level_, computerPushes, duel.NeedReplaceCurrentTile()) &&
            duel.CanUse(type);
    }
    // The guide points at a booster that was never used: a player takes the free use at once.
    for (const rules::Booster type : AllBoosters) {
        if (level_ == rules::BufferRules::GuideLevel(type) && view.Available[Index(type)]) return type;
    }
    const rules::Booster choice = rules::ChooseBooster(view, duel.Config().Switches);
    if (choice == rules::Booster::None) return std::nullopt;
    return choice;
}

void SimPlayer::OnBoosterUsed(rules::Booster type) {
    int& held = stock_[Index(type)];
    if (held > 0) {
        --held;
        --held_;
    }
    MayPressBoosters = held_ > 0;
    ++used_;
    turnsSinceLastBooster_ = 0;
}

}  // namespace sim
