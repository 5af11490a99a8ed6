#include <gtest/gtest.h>

#include "ScriptedRandom.h"
#include "TableFixtures.h"
#include "match/rules/PatternRecycler.h"

namespace rules::test_support {
namespace {

const RuleSwitches Plain{};

TEST(PatternRecyclerTest, OpenPatternsComeFromTheHumanSide) {
    std::vector<int> open;
    PatternRecycler::CollectOpenPatterns(4, std::vector<int>{2, 0}, open);
    EXPECT_EQ(open, (std::vector<int>{1, 3}));
    PatternRecycler::CollectOpenPatterns(2, std::vector<int>{1, 0}, open);
    EXPECT_TRUE(open.empty());
}

// The recycler keeps its open patterns between recyclings and rebuilds them from a mask: in turn over
// changing column counts and finished lists (ids past the mask's 64, negative, repeated), they are
// always the ones collected afresh.
TEST(PatternRecyclerTest, KeptOpenPatternsAreTheCollectedOnes) {
    struct Case {
        int TileCountX;
        std::vector<int> Finished;
    };
    const Case cases[] = {
        {4, {}},    {4, {2, 0}}, {4, {2, 0}}, {4, {0, 2}},  {2, {1, 0}}, {0, {}},  {1, {0}}, {64, {63, 0}},
        {63, {62}}, {65, {64}},  {65, {1}},   {7, {-1, 3}}, {7, {3, 3}}, {70, {}}, {3, {5}}, {4, {}},
    };
    PatternRecycler recycler;
    for (const Case& c : cases) {
        std::vector<int> collected;
        PatternRecycler::CollectOpenPatterns(c.TileCountX, c.Finished, collected);
        recycler.UpdateOpenPatterns(c.TileCountX, c.Finished);
        EXPECT_EQ(recycler.OpenPatterns(), collected)
            << c.TileCountX << " columns, " << c.Finished.size() << " finished";
    }
}

TEST(PatternRecyclerTest, ComputerColumnRecyclesByTheHumanOpenPatterns) {
    Side human = MakeSide(Me, {{Up(Me, 1), Up(Me, 1)}, {Down(Foe, 0), Down(Me, 0)}, {Down(Me, 2), Down(Me, 2)}});
    human.FinishedTextureIds = {1};
    Side computer = MakeSide(Foe, {{Up(Foe, 0), Up(Foe, 0)}, {Down(Foe, 0), Down(Me, 1)}, {Down(Me, 0), Down(Foe, 2)}});
    computer.FinishedTextureIds = {0};
    TileValue current = Up(Foe, 0);
    ScriptedRandom random;
    random.Ints = {1, 0, 1};  // human side's Foe 0, computer side's Foe 0, then the current tile
    PatternRecycler recycler;
    recycler.OnCharacterFinishedAColumn(human, computer, current, Up(Foe, 0), 3, random, Plain);
    EXPECT_EQ(recycler.OpenPatterns(), (std::vector<int>{0, 2}));
    EXPECT_EQ(human.CurrentTiles[1], (Column{Down(Foe, 2), Down(Me, 0)}));
    EXPECT_EQ(computer.CurrentTiles[0], (Column{Up(Foe, 0), Up(Foe, 0)}));  // the finished column stays
    EXPECT_EQ(computer.CurrentTiles[1], (Column{Down(Foe, 0), Down(Me, 1)}));
    EXPECT_EQ(current, Up(Foe, 2));
    EXPECT_EQ(random.RangeCalls, 3);
}

TEST(PatternRecyclerTest, WithEveryHumanPatternFinishedTheFlagChanges) {
    Side human = MakeSide(Me, {{Up(Me, 0), Up(Me, 0)}, {Up(Me, 1), Up(Me, 1)}});
    human.FinishedTextureIds = {0, 1};
    Side computer = MakeSide(Foe, {{Down(Me, 1), Down(Foe, 1)}, {Down(Foe, 0), Down(Foe, 0)}});
    TileValue current = Up(Me, 1);
    ScriptedRandom random;
    PatternRecycler recycler;
    recycler.OnCharacterFinishedAColumn(human, computer, current, Up(Me, 1), 2, random, Plain);
    // On the computer side a tile of the pattern the human side finished takes the computer's flag.
    EXPECT_EQ(computer.CurrentTiles[0], (Column{Down(Foe, 1), Down(Foe, 1)}));
    EXPECT_EQ(current, Up(Foe, 1));
    EXPECT_EQ(random.RangeCalls, 0);

    // A computer tile as the current tile keeps its flag when nothing is open.
    TileValue foeTile = Up(Foe, 0);
    EXPECT_FALSE(PatternRecycler::RepatternCurrentTile(foeTile, Foe, 0, {}, Me, Foe, random));
    EXPECT_EQ(foeTile, Up(Foe, 0));
}

}  // namespace
}  // namespace rules::test_support
