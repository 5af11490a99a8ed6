#include "match/rules/SortColorsRules.h"

#include <algorithm>
#include <array>
#include <climits>

namespace rules {

namespace {

constexpr int kStepsPerChallenge = 5;
constexpr int kMaxCompletedBonus = 8;

// Table sizes by challenge step: limited moves (later challenges, the first), no limit (the first, later).
constexpr std::array<Vector2Int, kStepsPerChallenge> kLimitedLater{{{3, 3}, {4, 3}, {5, 3}, {6, 3}, {8, 3}}};
constexpr std::array<Vector2Int, kStepsPerChallenge> kLimitedFirst{{{3, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}};
constexpr std::array<Vector2Int, kStepsPerChallenge> kFreeFirst{{{3, 3}, {4, 3}, {5, 3}, {6, 4}, {8, 4}}};
constexpr std::array<Vector2Int, kStepsPerChallenge> kFreeLater{{{4, 4}, {5, 4}, {6, 4}, {7, 5}, {8, 5}}};

// The tutorial table: front to back 1, 1, 2 and 2, 2, 1.
constexpr std::array<int, 6> kFirstLevelColours{1, 1, 2, 2, 2, 1};

// A reverse push into the column: its front tile comes out as the new loose tile, the others move one
// row forward and the old loose tile takes the back row.
Vector2Int ReversePush(std::vector<Vector2Int>& column, Vector2Int loose) {
    const Vector2Int front = column.front();
    std::rotate(column.begin(), column.begin() + 1, column.end());
    column.back() = loose;
    return front;
}

int ClampStep(int step) { return std::clamp(step, 0, kStepsPerChallenge - 1); }

}  // namespace

Vector2Int SortColorsRules::TileCount(const SortColorsLevel& level) {
    if (level.LevelIndex == 1) return {2, 3};
    const bool firstChallenge = level.ChallengeBeginLevel == 1;
    const auto& table = level.LimitedMoves ? (firstChallenge ? kLimitedFirst : kLimitedLater)
                                           : (firstChallenge ? kFreeFirst : kFreeLater);
    return table[static_cast<size_t>(ClampStep(level.Step))];
}

int SortColorsRules::ScrambleSteps(int columns, int completedChallenges, int forced) {
    if (forced > 0) return forced;
    return columns + std::clamp(completedChallenges, 0, kMaxCompletedBonus);
}

int SortColorsRules::MoveBudget(Vector2Int tileCount, const SortColorsLevel& level, int forced) {
    if (forced > 0) return forced;
    const int margin = (7 - ClampStep(level.Step)) * tileCount.y;
    return ScrambleSteps(tileCount.x, level.ChallengeCompletedCount, 0) + tileCount.y + margin + 1;
}

bool SortColorsRules::IsSorted(const std::vector<Vector2Int>& column) {
    return std::all_of(column.begin(), column.end(), [&](const Vector2Int& t) { return t.y == column.front().y; });
}

bool SortColorsRules::IsSolved(const DealColumns& columns) {
    return std::all_of(columns.begin(), columns.end(), [](const auto& c) { return IsSorted(c); });
}

void SortColorsRules::ScrambleByReversePushes(DealColumns& columns, int steps, int flagId, RandomSource& random,
                                              std::vector<int>& scramble) {
    scramble.clear();
    const int x = static_cast<int>(columns.size());
    if (x == 0 || steps <= 0) return;
    // The columns not yet drawn: every column is scrambled once before any is drawn twice.
    std::vector<int> pool(static_cast<size_t>(x));
    for (int c = 0; c < x; ++c) pool[static_cast<size_t>(c)] = c;
    Vector2Int loose{flagId, 0};
    int previous = -1;
    // A reverse push that left its column sorted would be a push the replay could not make (a
    // finished column refuses every tile); such a column is passed over. At most one column can be in
    // that state at a time, since no colour has tiles for two.
    const auto wouldFinish = [&](int c) {
        const auto& column = columns[static_cast<size_t>(c)];
        for (size_t r = 1; r < column.size(); ++r) {
            if (column[r].y != loose.y) return false;
        }
        return true;
    };
    const auto push = [&](int c) {
        loose = ReversePush(columns[static_cast<size_t>(c)], loose);
        scramble.push_back(c);
        previous = c;
    };
    for (int i = 0; i < steps; ++i) {
        int t = -1;
        if (!pool.empty()) {
            const int k = random.Range(0, static_cast<int>(pool.size()));
            t = pool[static_cast<size_t>(k)];
            pool.erase(pool.begin() + k);
        } else if (x > 1) {
            t = random.Range(0, x - 1);
            if (t >= previous) ++t;
        } else {
            t = 0;
        }
        if (wouldFinish(t)) {
            // Any other column will do; on a one-column table the step is skipped.
            int other = -1;
            for (int c = 0; c < x && other < 0; ++c) {
                if (c != t && !wouldFinish(c)) other = c;
            }
            if (other < 0) continue;
            t = other;
        }
        push(t);
    }
    // The colour-0 tile lies in some column now: reverse pushes into that column bring it forward row
    // by row until it comes out as the loose tile again. While it is in a column that column cannot read
    // as sorted (no other tile has colour 0); only the push that takes it out can sort its column, and
    // then a push into another column comes first, which changes the tile that would take the back row.
    for (int guard = 0; loose.y != 0 && guard < 64 * (x + 1); ++guard) {
        int column = -1;
        int row = 0;
        for (int c = 0; c < x && column < 0; ++c) {
            const auto& tiles = columns[static_cast<size_t>(c)];
            for (size_t r = 0; r < tiles.size() && column < 0; ++r) {
                if (tiles[r].y == 0) {
                    column = c;
                    row = static_cast<int>(r);
                }
            }
        }
        if (column < 0) return;  // no colour-0 tile on the table: nothing to bring back
        if (row == 0 && wouldFinish(column)) {
            if (x < 2) return;
            int other = random.Range(0, x - 1);
            if (other >= column) ++other;
            push(other);
            continue;
        }
        push(column);
    }
}

void SortColorsRules::Deal(const SortColorsSettings& settings, RandomSource& random, SortColorsDeal& out) {
    const int x = std::max(1, settings.TileCount.x);
    const int y = std::max(1, settings.TileCount.y);
    const int flag = settings.FlagId;
    const SortColorsLevel& level = settings.Level;
    out.Scramble.clear();
    out.Moves = -1;
    out.Columns.assign(static_cast<size_t>(x), std::vector<Vector2Int>(static_cast<size_t>(y)));
    if (level.LimitedMoves) {
        if (level.LevelIndex == 1) {
            out.Columns = {{{0, 1}, {0, 1}, {0, 2}}, {{0, 2}, {0, 2}, {0, 1}}};
            return;
        }
        for (int c = 0; c < x; ++c) {
            for (auto& tile : out.Columns[static_cast<size_t>(c)]) tile = {flag, c + 1};
        }
        if (settings.DontShuffle) return;
        const int steps = ScrambleSteps(x, level.ChallengeCompletedCount, settings.ForceDifficulty);
        ScrambleByReversePushes(out.Columns, steps, flag, random, out.Scramble);
        out.Moves = level.LevelIndex <= 2 ? -1 : MoveBudget({x, y}, level, settings.ForceMoves);
        return;
    }
    std::vector<int> colours;
    colours.reserve(static_cast<size_t>(x * y));
    for (int c = 1; c <= x; ++c) colours.insert(colours.end(), static_cast<size_t>(y), c);
    const auto fill = [&] {
        size_t next = 0;
        for (auto& column : out.Columns) {
            for (auto& tile : column) tile = {flag, next < colours.size() ? colours[next++] : 0};
        }
    };
    if (level.LevelIndex == 1 && x * y == static_cast<int>(kFirstLevelColours.size())) {
        colours.assign(kFirstLevelColours.begin(), kFirstLevelColours.end());
        fill();
        return;
    }
    // A shuffle that happened to sort every column would leave a table no push can change (a
    // finished column refuses every tile), so such a draw is made again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        if (!settings.DontShuffle) {
            for (int i = static_cast<int>(colours.size()) - 1; i > 0; --i) {
                std::swap(colours[static_cast<size_t>(i)], colours[static_cast<size_t>(random.Range(0, i + 1))]);
            }
        }
        fill();
        if (settings.DontShuffle || !IsSolved(out.Columns)) return;
    }
}

// --- The built-in player ---

namespace {

// A push of the loose colour into the column; returns the colour that falls out.
int Push(std::vector<int>& column, int loose) {
    const int out = column.back();
    std::rotate(column.rbegin(), column.rbegin() + 1, column.rend());
    column.front() = loose;
    return out;
}

// Takes a push back: the column gets its old back colour again; returns the loose colour it had.
int TakeBack(std::vector<int>& column, int out) {
    const int loose = column.front();
    std::rotate(column.begin(), column.begin() + 1, column.end());
    column.back() = out;
    return loose;
}

bool IsSortedColours(const std::vector<int>& column) {
    return column.empty() || std::all_of(column.begin(), column.end(), [&](int v) { return v == column[0]; });
}

}  // namespace

int SortColorsSolver::ChooseColumn(const std::vector<Column>& columns, const TileValue& loose, RandomSource& random) {
    colours_.resize(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        colours_[c].resize(columns[c].size());
        for (size_t r = 0; r < columns[c].size(); ++r) colours_[c][r] = columns[c][r].TextureId;
    }
    loose_ = loose.TextureId;
    const int x = static_cast<int>(columns.size());
    // Deep enough to see a column through on small tables, shallow enough to stay quick on wide ones.
    int depth = 1;
    for (int leaves = x; leaves * x <= 4096 && depth < 5; leaves *= x) ++depth;
    best_.clear();
    int bestScore = INT_MAX;
    for (int c = 0; c < x; ++c) {
        auto& column = colours_[static_cast<size_t>(c)];
        if (IsSortedColours(column)) continue;
        // Push, look ahead, take the push back.
        const int out = Push(column, loose_);
        loose_ = out;
        const int score = Search(depth - 1);
        loose_ = TakeBack(column, out);
        if (score < bestScore) {
            bestScore = score;
            best_.clear();
        }
        if (score == bestScore) best_.push_back(c);
    }
    if (best_.empty()) return -1;
    return best_[static_cast<size_t>(random.Range(0, static_cast<int>(best_.size())))];
}

int SortColorsSolver::Search(int depth) {
    const int now = Score();
    if (depth <= 0 || now == 0) return now;
    int best = now;
    for (size_t c = 0; c < colours_.size(); ++c) {
        auto& column = colours_[c];
        if (IsSortedColours(column)) continue;
        const int out = Push(column, loose_);
        loose_ = out;
        // A later find is worth a little less than the same find now, so the player heads for it.
        best = std::min(best, Search(depth - 1) + 1);
        loose_ = TakeBack(column, out);
    }
    return best;
}

// Lower is closer to sorted: per column, the tiles that differ from its most common colour, weighted
// so that one more sorted column always counts more than the steps a search may take.
int SortColorsSolver::Score() const {
    int score = 0;
    std::array<int, 32> counts{};
    for (const auto& column : colours_) {
        counts.fill(0);
        int most = 0;
        for (int v : column) {
            const size_t k = static_cast<size_t>(std::clamp(v, 0, 31));
            most = std::max(most, ++counts[k]);
        }
        score += (static_cast<int>(column.size()) - most) * 8;
    }
    return score;
}

}  // namespace rules
