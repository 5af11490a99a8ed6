#pragma once
#include <vector>

#include "match/rules/RandomSource.h"
#include "match/rules/Side.h"
#include "match/rules/Vector2Int.h"

// The sort-colors puzzle on plain values: the table size of a level, its deal (plain or scrambled by
// reverse pushes), the move budget, and a player that solves it. Only the human side plays; every
// tile is a plain-colour (blank) tile, colour 0 being the loose tile the level starts and ends with.
namespace rules {

// Where a sort-colors level stands: its index, its step in the challenge and what the challenge has
// done so far.
struct SortColorsLevel {
    int LevelIndex = 1;
    // Step 0 to 4 of the five-level challenge.
    int Step = 0;
    int ChallengeBeginLevel = 1;
    int ChallengeCompletedCount = 0;
    bool LimitedMoves = false;
};

// How a sort-colors level is dealt (the scene's switches).
struct SortColorsSettings {
    SortColorsLevel Level;
    // x = columns (and colours), y = tiles per column.
    Vector2Int TileCount{3, 3};
    // Tile set of every dealt tile; the plain-colour puzzle is set 0.
    int FlagId = 0;
    bool DontShuffle = false;
    // When > 0: the number of scramble steps, and the move budget.
    int ForceDifficulty = 0;
    int ForceMoves = 0;
};

// A dealt sort-colors table.
struct SortColorsDeal {
    DealColumns Columns;
    // The move budget; -1 = no limit.
    int Moves = -1;
    // The columns of the reverse pushes that scrambled a limited-moves table, in the order they were
    // made. Pushing the loose tile into them in the opposite order solves the table.
    std::vector<int> Scramble;
};

struct SortColorsRules {
    // The challenge's five steps lengthen by one column each; level 1 is the two-by-three tutorial.
    static Vector2Int TileCount(const SortColorsLevel& level);
    // Scramble steps: X plus the completed challenges (at most 8), unless forced.
    static int ScrambleSteps(int columns, int completedChallenges, int forced);
    // The budget: the scramble's steps, one column's worth and one move more to finish, and a
    // margin of (7 - step) columns' worth that shrinks as the challenge advances; unless forced.
    static int MoveBudget(Vector2Int tileCount, const SortColorsLevel& level, int forced);

    // Deals the level: the limited-moves deal or the plain (shuffled) deal.
    static void Deal(const SortColorsSettings& settings, RandomSource& random, SortColorsDeal& out);

    // Scrambles a solved table with `steps` reverse pushes of the loose tile, and then as many more
    // into one column as bring the colour-0 tile back out as the loose tile. No reverse push leaves its
    // column finished, so each push of the replay finds its column open. `scramble` receives the
    // columns in order; the loose tile before and after is (flagId, 0).
    static void ScrambleByReversePushes(DealColumns& columns, int steps, int flagId, RandomSource& random,
                                        std::vector<int>& scramble);

    // True when the column holds one colour.
    static bool IsSorted(const std::vector<Vector2Int>& column);
    static bool IsSolved(const DealColumns& columns);
};

// The built-in sort-colors player: searches a few pushes ahead for the push that leaves the table
// closest to sorted. Keeps its buffers between calls.
class SortColorsSolver {
public:
    // The column to push the loose tile into; -1 when every column is sorted.
    int ChooseColumn(const std::vector<Column>& columns, const TileValue& loose, RandomSource& random);

private:
    int Search(int depth);
    int Score() const;

    std::vector<std::vector<int>> colours_;
    int loose_ = 0;
    std::vector<int> best_;
};

}  // namespace rules
