/*
 * Pins down the difficulty and the table size that the level policies give, with the shipped level
 * tables as input. Difficulty checks feed a scripted random source, so one expected value follows
 * from the queued floats. Size checks use a seeded generator: where a level has a fixed size the
 * draws must not matter, and where the size is drawn the results are gathered into sets and
 * compared as ranges. Most checks go through the Manager pointer, and the last test calls the
 * other policies directly.
 */
#include <gtest/gtest.h>

#include <set>

#include "ScriptedRandom.h"
#include "leveltables/LevelTablesFile.h"
#include "match/rules/LevelManager.h"
#include "match/rules/MtRandomSource.h"

namespace rules::test_support {
namespace {

// The base draw (0.5 ≤ 0.7, then 0.5 → 0.3) feeds every difficulty in these tables.
float Difficulty(const LevelManagerInterface& policy, int level, bool tournament = false, int stage = 0) {
    ScriptedRandom random;
    // The base draw takes at most two values; the spare ones serve a policy that draws again after
    // it.
    random.Floats = {0.5f, 0.5f, 0.5f, 0.5f};
    const float d = policy.GetDifficulty(level, tournament, stage, random);
    // EXPECT is used because gtest's ASSERT macros need a function returning void; a failure is
    // recorded and the value still goes back to the caller. The count is a lower bound, since the
    // number of draws depends on the outcome.
    EXPECT_GE(random.ValueCalls, 1) << "the base draw is made on every call";
    return d;
}

struct LevelValue {
    int level;
    float difficulty;
};

TEST(LevelManagerTest, PolicyInForceIsA) {
    const LevelManager levels(leveltables::Shipped());
    // Compares addresses, not behaviour: Manager has to point at the A member of this same object.
    EXPECT_EQ(levels.Manager, &levels.A);
}

TEST(LevelManagerTest, DifficultyOfThePolicyInForce) {
    const LevelManager levels(leveltables::Shipped());
    // The scripted base draw yields 0.3, so a row with another value shows a level whose own
    // setting replaces the draw.
    const LevelValue table[] = {{1, 0.3f},  {2, 0.5f},  {3, 0.4f},  {4, 0.0f},  {5, 0.2f},  {6, 0.1f},
                                {7, 0.1f},  {8, 0.1f},  {9, 0.0f},  {11, 0.3f}, {12, 0.3f}, {13, 0.0f},
                                {14, 0.3f}, {16, 0.0f}, {19, 0.0f}, {25, 0.0f}, {26, 0.3f}};
    for (const LevelValue& row : table) {
        EXPECT_FLOAT_EQ(Difficulty(*levels.Manager, row.level), row.difficulty) << row.level;
    }
    // The tournament stage overrides everything: 0.2, 0.1, then 0 from the final on.
    const float stages[] = {0.2f, 0.1f, 0.0f, 0.0f};
    // Level 4 gives 0 outside a tournament, so getting 0.2 and 0.1 for it here proves that the
    // stage wins over the level.
    for (int stage = 0; stage < 4; ++stage) {
        EXPECT_FLOAT_EQ(Difficulty(*levels.Manager, 20, true, stage), stages[stage]) << stage;
        EXPECT_FLOAT_EQ(Difficulty(*levels.Manager, 4, true, stage), stages[stage]) << stage;
    }
}

TEST(LevelManagerTest, BaseDrawThreshold) {
    const LevelManager levels(leveltables::Shipped());
    struct Case {
        float u;
        float v;
        float d;
    };
    // Up to and including u = 0.7 the second value v is spread over 0.1 to 0.5: v = 0 gives 0.1
    // and v = 1 gives 0.5. 0.70000005f is the next float above 0.7f, so it tests the closed bound
    // as tightly as the type allows.
    const Case cases[] = {{0.0f, 0.0f, 0.1f}, {0.7f, 1.0f, 0.5f}, {0.70000005f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        ScriptedRandom random;
        random.Floats = {c.u, c.v};
        EXPECT_FLOAT_EQ(levels.A.GetDifficulty(11, false, 0, random), c.d) << c.u;
        // A zero difficulty is settled by u alone, so v must not be drawn; an extra draw would
        // shift the sequence for later users of the same source.
        EXPECT_EQ(random.ValueCalls, c.d > 0.0f ? 2 : 1) << c.u;
    }
}

TEST(LevelManagerTest, TableSizeOfThePolicyInForce) {
    const LevelManager levels(leveltables::Shipped());
    struct Case {
        int level;
        bool tournament;
        Vector2Int size;
    };
    // Level 3 appears twice: 4 x 4 in normal play and 7 x 3 in a tournament, so the tournament
    // flag overrides the level's own size.
    const Case cases[] = {{1, false, {2, 2}}, {2, false, {3, 3}}, {3, false, {4, 4}},
                          {4, false, {6, 4}}, {7, false, {4, 4}}, {10, false, {3, 3}},
                          {10, true, {7, 3}}, {20, true, {7, 3}}, {3, true, {7, 3}}};
    for (const Case& c : cases) {
        MtRandomSource random(static_cast<uint32_t>(c.level));
        EXPECT_EQ(levels.Manager->GetTileCount(c.level, c.tournament, 0, random), c.size) << c.level;
    }
}

TEST(LevelManagerTest, DrawnTableSizesFollowTheDifficulty) {
    const LevelManager levels(leveltables::Shipped());
    MtRandomSource random(99);
    struct Case {
        int level;
        int maxColumns;
    };
    // Level 5 is hard (0.2): 3 to 7 columns; level 9 is fair: 3 to 5.
    for (const Case c : {Case{5, 7}, Case{9, 5}}) {
        std::set<int> columns;
        std::set<int> rows;
        // The seed is fixed, so the 400 draws repeat exactly from run to run; they are there to
        // make every allowed size turn up.
        for (int i = 0; i < 400; ++i) {
            const Vector2Int size = levels.Manager->GetTileCount(c.level, false, 0, random);
            columns.insert(size.x);
            rows.insert(size.y);
        }
        EXPECT_EQ(*columns.begin(), 3) << c.level;
        EXPECT_EQ(*columns.rbegin(), c.maxColumns) << c.level;
        // With the smallest and largest already checked, the count shows there are no gaps: for a
        // maximum of 7 the sizes 3, 4, 5, 6 and 7 make 7 - 2 = 5.
        EXPECT_EQ(static_cast<int>(columns.size()), c.maxColumns - 2) << c.level;
        EXPECT_EQ(rows, (std::set<int>{3, 4})) << c.level;
    }
}

TEST(LevelManagerTest, OtherVariants) {
    const LevelManager levels(leveltables::Shipped());
    // Levels 4 and 9 set Default apart from the policy in force: 0.3 here against 0 there.
    const LevelValue defaults[] = {{2, 0.5f}, {3, 0.4f}, {4, 0.3f},  {5, 0.2f},  {6, 0.1f},
                                   {8, 0.1f}, {9, 0.3f}, {10, 0.0f}, {11, 0.3f}, {15, 0.0f}};
    for (const LevelValue& row : defaults) {
        EXPECT_FLOAT_EQ(Difficulty(levels.Default, row.level), row.difficulty) << "Default " << row.level;
    }
    const LevelValue gentle[] = {{2, 0.8f}, {5, 0.5f}, {9, 0.1f}, {10, 0.0f}, {11, 0.3f}, {20, 0.0f}};
    for (const LevelValue& row : gentle) {
        EXPECT_FLOAT_EQ(Difficulty(levels.C, row.level), row.difficulty) << "C " << row.level;
    }
    // B from level 10: a hard level when v ≤ p − 2(1 − p), p falling from 0.9 to 0.75.
    struct BCase {
        int level;
        float v;
        bool hard;
    };
    // The bound equals 3p - 2, so p = 0.75 gives 0.25, which 0.24 and 0.26 bracket at level 41.
    // Level 15 stays at 0 even with v = 0, so the bound does not decide that level.
    const BCase bCases[] = {
        {11, 0.66f, true}, {11, 0.68f, false}, {41, 0.24f, true}, {41, 0.26f, false}, {15, 0.0f, false}};
    for (const BCase& c : bCases) {
        ScriptedRandom random;
        random.Floats = {1.0f, c.v, 0.5f};  // base draw 0, then v, then the hard difficulty 0.3
        EXPECT_FLOAT_EQ(levels.B.GetDifficulty(c.level, false, 0, random), c.hard ? 0.3f : 0.0f) << c.level;
    }
    EXPECT_FLOAT_EQ(Difficulty(levels.B, 3), 0.4f);
    EXPECT_FLOAT_EQ(Difficulty(levels.B, 20, true, 1), 0.1f);

    const Vector2Int sizes[] = {{2, 2}, {3, 2}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {4, 4}, {7, 3}, {7, 4}, {3, 3}};
    MtRandomSource random(1);
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(levels.C.GetTileCount(level, false, 0, random), sizes[level - 1]) << level;
    }
    EXPECT_EQ(levels.C.GetTileCount(10, true, 0, random), (Vector2Int{7, 3}));
    // The casts give both list elements one pointer type; without a common type the braced list
    // could not be deduced for the loop.
    for (const LevelManagerInterface* policy : {static_cast<const LevelManagerInterface*>(&levels.Default),
                                                static_cast<const LevelManagerInterface*>(&levels.B)}) {
        EXPECT_EQ(policy->GetTileCount(4, false, 0, random), (Vector2Int{6, 4}));
        EXPECT_EQ(policy->GetTileCount(30, true, 2, random), (Vector2Int{7, 3}));
    }
}

}  // namespace
}  // namespace rules::test_support
