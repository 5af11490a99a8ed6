#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <span>

#include "TableFixtures.h"
#include "leveltables/LevelTablesFile.h"
#include "match/rules/ColumnChoice.h"
#include "match/rules/ColumnRules.h"
#include "match/rules/DuelRunner.h"
#include "match/rules/LevelManager.h"
#include "match/rules/MtRandomSource.h"

namespace rules {
namespace {

// The model keeps what its turn decisions read of the columns as its own changes happen. Checks, at
// every turn and after every push, that each answer is the one a fresh look at the tiles gives.
void ExpectAnswersMatchTheTiles(const Duel& duel, const RandomSource& random, const char* when) {
    // What the model keeps of the columns (shown patterns, finished runs, tiles per kind) is a fresh look's.
    ASSERT_TRUE(duel.IndexAgreesWithTiles()) << when;
    for (int s = 0; s < 2; ++s) {
        const Side& side = duel.Sides()[static_cast<size_t>(s)];
        const RuleSwitches& switches = duel.Config().Switches;
        int accepting = 0;
        for (int c = 0; c < side.ColumnCount(); ++c) {
            const bool fresh = CanPushColumn(side.CurrentTiles[static_cast<size_t>(c)], duel.CurrentTile(), side.FlagId,
                                             side.AlwaysCanPush, switches);
            ASSERT_EQ(duel.CanPush(s, c), fresh) << when << ", side " << s << ", column " << c;
            accepting += fresh ? 1 : 0;
        }
        ASSERT_EQ(duel.CountAcceptingColumns(s), accepting) << when << ", side " << s;
        ASSERT_EQ(duel.CanPushAnywhere(s), accepting > 0) << when << ", side " << s;
        for (const ColumnChoice choice : {ColumnChoice{duel.Config().LevelIndex, false}, ColumnChoice{1, false},
                                          ColumnChoice{duel.Config().LevelIndex, true}}) {
            // The same draws on both sides of the comparison.
            MtRandomSource a = static_cast<const MtRandomSource&>(random);
            MtRandomSource b = a;
            ASSERT_EQ(duel.ChooseColumn(s, choice, a), ChooseColumn(side, duel.CurrentTile(), choice, b, switches))
                << when << ", side " << s;
        }
    }
}

// Presses any booster at about one human turn in four, so that flips, turn-overs, replacements and
// their recyclings all change the table between the checks.
struct CheckingPlayer final : DuelPolicy, DuelObserver {
    RandomSource* Random = nullptr;
    int Checks = 0;

    int ChooseColumn(const Duel& duel, int side, RandomSource& random) override {
        ExpectAnswersMatchTheTiles(duel, random, "at a turn");
        ++Checks;
        return duel.ChooseColumn(side, random);
    }
    std::optional<Booster> ChooseBooster(const Duel& duel, RandomSource& random) override {
        ExpectAnswersMatchTheTiles(duel, random, "before a booster");
        if (random.Range(0, 4) != 0) return std::nullopt;
        return static_cast<Booster>(random.Range(0, 5));
    }
    void OnPushed(const Duel& duel, int /*side*/) override {
        ExpectAnswersMatchTheTiles(duel, *Random, "after a push");
        ++Checks;
    }
};

TEST(DuelIndexTest, EveryAnswerIsTheTilesAtEveryStepOfSeededDuels) {
    const LevelManager levels(leveltables::Shipped());
    struct Variant {
        RuleSwitches Switches;
        bool IsCharacter;
        bool OrderInsert;
        // A side that takes any picture (set by Ready, as the scene does).
        std::array<bool, 2> AlwaysCanPush{};
    };
    const Variant variants[] = {
        {{}, true, false},
        {{.ShowTopTile = true}, true, false},
        {{.JustPush = true}, true, false},
        {{.CrushAfterFinishAColumn = true}, false, true},
        {{}, true, false, {true, false}},
        {{}, true, true, {false, true}},
    };
    for (const Variant& variant : variants) {
        MtRandomSource random(77);
        CheckingPlayer human;
        human.Random = &random;
        DuelPolicy computer;
        Duel duel;
        for (int i = 0; i < 300 && !::testing::Test::HasFatalFailure(); ++i) {
            DuelConfig config;
            config.LevelIndex = 1 + i % 60;
            config.Switches = variant.Switches;
            config.IsCharacter = variant.IsCharacter;
            config.OrderInsert = variant.OrderInsert;
            test_support::DealLevel(duel, levels, config, i % 3, random);
            ASSERT_TRUE(duel.IndexAgreesWithTiles()) << "the deal of level " << config.LevelIndex;
            if (variant.AlwaysCanPush[0] || variant.AlwaysCanPush[1]) duel.Ready(config, variant.AlwaysCanPush);
            PlayDuel(duel, human, computer, random, 120, &human);
        }
        EXPECT_GT(human.Checks, 5000);
    }
}

// A face-down mixed deal is indexed from what the deal knows of its tiles; every other table by a look at them.
TEST(DuelIndexTest, TheDealtIndexIsTheTilesForEveryShapeAndConversion) {
    const int sameFlags[] = {4, 4};
    const int zeroFlag[] = {0, 6};
    struct Case {
        Vector2Int Size;
        float Factor;
        RuleSwitches Switches;
        std::span<const int> Flags;
        bool Tutorial = false;
    };
    const Case cases[] = {
        {{4, 4}, 0.1f, {}, {}},
        {{4, 4}, 0.0f, {}, {}},
        {{4, 4}, 1.0f, {}, {}},
        {{1, 1}, 0.5f, {}, {}},
        {{0, 0}, 0.5f, {}, {}},
        {{7, 3}, 0.7f, {.ShowTopTile = true}, {}},
        {{32, 2}, 0.5f, {.JustPush = true}, {}},
        {{33, 2}, 0.5f, {}, {}},
        {{3, 300}, 0.5f, {}, {}},
        {{4, 4}, 0.5f, {}, sameFlags},
        {{4, 4}, 0.5f, {}, zeroFlag},
        {{3, 3}, 0.5f, {}, {}, true},
    };
    MtRandomSource random(5);
    Duel duel;
    for (const Case& c : cases) {
        for (int deal = 0; deal < 20; ++deal) {
            DuelConfig config;
            config.Switches = c.Switches;
            DealSettings settings;
            settings.TileCount = c.Size;
            settings.WinControlFactor = c.Factor;
            settings.FlagIds = c.Flags;
            settings.NewPlayerLevel = c.Tutorial;
            duel.Deal(config, settings, random);
            ASSERT_TRUE(duel.IndexAgreesWithTiles()) << c.Size.x << " x " << c.Size.y << ", factor " << c.Factor;
        }
    }
}

}  // namespace
}  // namespace rules
