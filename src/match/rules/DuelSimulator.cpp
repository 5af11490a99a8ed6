/*
 * Turns a set-up into a dealt duel, plays it with PlayDuel and condenses the run into an outcome.
 * PlayLevel first lets a level policy fill in difficulty and table size, then goes through Play
 * like any other duel. Both work on the same duel member, so the getters show the table of the
 * latest duel until the next deal.
 */
#include "match/rules/DuelSimulator.h"

namespace rules {

namespace {

// Taps the forced column when there is one, else any accepting column, uniformly.
struct HumanLikePolicy final : DuelPolicy {
    int ChooseColumn(const Duel& duel, int side, RandomSource& random) override {
        const Side& s = duel.Sides()[static_cast<size_t>(side)];
        const int forced = s.CalUniqueTilesListIndex(duel.CurrentTile());
        // A forced column that cannot take the tile is passed over, and the draw among the
        // accepting columns decides instead.
        if (forced >= 0 && s.CanPush(forced, duel.CurrentTile(), duel.Config().Switches)) return forced;
        const int count = duel.CountAcceptingColumns(side);
        return NthAcceptingColumn(s.CurrentTiles, duel.CurrentTile(), random.Range(0, count), s.FlagId, s.AlwaysCanPush,
                                  duel.Config().Switches);
    }
};

// Both sides may receive the same object, so these policies must keep no per-side state; being
// thread_local, they are not shared between simulators on different threads.
DuelPolicy& PolicyFor(SidePolicy policy) {
    static thread_local DuelPolicy automatic;
    static thread_local HumanLikePolicy humanLike;
    if (policy == SidePolicy::HumanLike) return humanLike;
    return automatic;
}

}  // namespace

DuelOutcome DuelSimulator::Play(const DuelSetup& setup, RandomSource& random) {
    DuelConfig config;
    config.LevelIndex = setup.LevelIndex;
    config.Switches = setup.Switches;
    config.IsCharacter = setup.IsCharacter;
    config.OrderInsert = setup.OrderInsert;
    DealSettings settings;
    settings.TileCount = setup.TileCount;
    settings.WinControlFactor = setup.WinControlFactor;
    settings.MeFlagId = setup.MeFlagId;
    settings.NewPlayerLevel = setup.LevelIndex == 1;
    duel_.Deal(config, settings, random);

    const DuelRun run = PlayDuel(duel_, PolicyFor(setup.Policies[HumanSide]), PolicyFor(setup.Policies[ComputerSide]),
                                 random, setup.PushBudget);
    DuelOutcome outcome;
    outcome.Result = run.Result;
    outcome.Pushes = run.Pushes;
    outcome.HumanPushes = run.HumanPushes;
    outcome.Winner = run.Winner;
    const DealResult& deal = duel_.LastDeal();
    // Reports the size actually dealt, with the height taken from the first human column, or 0
    // when the deal has none.
    outcome.TileCount = {duel_.TileCountX(), deal.Human.empty() ? 0 : static_cast<int>(deal.Human[0].size())};
    outcome.Difficulty = setup.WinControlFactor;
    return outcome;
}

DuelOutcome DuelSimulator::PlayLevel(const LevelManagerInterface& policy, DuelSetup setup, int tournamentStage,
                                     RandomSource& random) {
    const bool isTournament = IsTournamentLevel(setup.LevelIndex);
    // Both calls receive the same random source, so swapping them could change what a given seed
    // produces. The set-up is a by-value copy, which leaves the caller's own untouched.
    setup.WinControlFactor = policy.GetDifficulty(setup.LevelIndex, isTournament, tournamentStage, random);
    setup.TileCount = policy.GetTileCount(setup.LevelIndex, isTournament, tournamentStage, random);
    return Play(setup, random);
}

}  // namespace rules
