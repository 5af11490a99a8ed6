/*
 * Runs ChooseBooster on small hand-built tables and checks which booster it picks, or that it
 * picks none. Each row names a situation: both sides, the tile in play, the turns since the last
 * booster and a mask of the boosters on offer. One loop copies a row into a BoosterView and asks
 * for a choice under default rule switches, so the rows share no state and their order doesn't
 * matter.
 */
#include <gtest/gtest.h>

#include "TableFixtures.h"
#include "match/rules/BoosterChoice.h"

namespace rules::test_support {
namespace {

// Two human columns, nothing close to done; the opponent's tiles all face down.
Side QuietMe() {
    return MakeSide(Me, {{Down(Me, 0), Down(Foe, 1), Down(Me, 1)}, {Down(Me, 1), Down(Me, 0), Down(Foe, 0)}});
}
Side QuietFoe() { return MakeSide(Foe, {{Down(Foe, 0), Down(Foe, 1)}, {Down(Me, 1), Down(Foe, 0)}}); }

struct ChoiceRow {
    const char* name;
    Side me, foe;
    TileValue current;
    int turns;
    // An empty initialiser, as in the last row, sets all five entries to false.
    std::array<bool, 5> available;  // Hint, TurnOverColumn, Robot, FlipTiles, ReplaceTheTile
    Booster expected;
};

constexpr std::array<bool, 5> kAll{true, true, true, true, true};

TEST(BoosterChoiceTest, APlayerPressesWhatTheTableCallsFor) {
    const Side nearlyDone =
        MakeSide(Me, {{Up(Me, 2), Up(Me, 2), Down(Foe, 1)}, {Down(Me, 1), Down(Me, 0), Down(Foe, 0)}});
    const Side foeHalfUp = MakeSide(Foe, {{Up(Foe, 0), Up(Me, 1)}, {Down(Me, 1), Down(Foe, 0)}});
    // One finished column out of three stays below half, which leads to the replacement;
    // foeHalfDone below has one out of two and leads to the turn-over.
    const Side foeOneDone =
        MakeSide(Foe, {{Up(Foe, 0), Up(Foe, 0)}, {Down(Me, 1), Down(Foe, 0)}, {Down(Foe, 1), Down(Foe, 0)}});
    const Side foeHalfDone = MakeSide(Foe, {{Up(Foe, 0), Up(Foe, 0)}, {Down(Me, 1), Down(Foe, 0)}});
    const Side showsOne =
        MakeSide(Me, {{Up(Me, 1), Down(Foe, 1), Down(Me, 0)}, {Down(Me, 0), Down(Foe, 0), Down(Me, 2)}});
    // Several rows differ in one value to pin a limit: nearlyDone gives a turn-over at 3 turns but
    // nothing at 2, and the own tile that fits nowhere gives a hint at 5 but nothing at 4.
    const ChoiceRow rows[] = {
        {"nothing called for", QuietMe(), QuietFoe(), Up(Foe, 1), 4, kAll, Booster::None},
        {"a column one tile from done", nearlyDone, QuietFoe(), Up(Foe, 1), 3, kAll, Booster::TurnOverColumn},
        {"the opponent has half its columns", QuietMe(), foeHalfDone, Up(Foe, 1), 3, kAll, Booster::TurnOverColumn},
        {"too soon after the last booster", nearlyDone, QuietFoe(), Up(Foe, 1), 2, kAll, Booster::None},
        {"turn-over not payable: flip the half-up opponent",
         nearlyDone,
         foeHalfUp,
         Up(Foe, 1),
         3,
         {true, false, true, true, true},
         Booster::FlipTiles},
        {"an opponent's finished column: replacement", QuietMe(), foeOneDone, Up(Foe, 1), 3, kAll,
         Booster::ReplaceTheTile},
        {"an own tile that fits nowhere: hint", QuietMe(), QuietFoe(), Up(Me, 1), 5, kAll, Booster::Hint},
        {"a hint is not needed every few turns", QuietMe(), QuietFoe(), Up(Me, 1), 4, kAll, Booster::None},
        {"an own tile with a column showing it: no hint", showsOne, QuietFoe(), Up(Me, 1), 6, kAll, Booster::None},
        {"a blank tile needs no hint", QuietMe(), QuietFoe(), Blank(), 6, kAll, Booster::None},
        {"a long stretch: the robot plays", QuietMe(), QuietFoe(), Up(Foe, 1), 8, kAll, Booster::Robot},
        {"nothing payable", nearlyDone, foeHalfUp, Up(Me, 1), 9, {}, Booster::None},
    };
    for (const ChoiceRow& row : rows) {
        SCOPED_TRACE(row.name);
        BoosterView view;
        // The view holds pointers to the row's sides, so the row has to outlive it.
        view.Me = &row.me;
        view.Opponent = &row.foe;
        view.Current = row.current;
        view.TurnsSinceLastBooster = row.turns;
        view.Available = row.available;
        EXPECT_EQ(ChooseBooster(view, RuleSwitches{}), row.expected);
    }
}

}  // namespace
}  // namespace rules::test_support
