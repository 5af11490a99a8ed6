#include "match/rules/DuelSimulator.h"

namespace rules {

int DuelSimulator::ChooseFor(int sideIndex, const DuelSetup& setup, RandomSource& random) const {
    const Side& side = sides_[static_cast<size_t>(sideIndex)];
    if (setup.Policies[static_cast<size_t>(sideIndex)] == SidePolicy::HumanLike) {
        return side.CalTilesListIndex(currentTile_, random, setup.Switches);
    }
    const ColumnChoice choice{setup.LevelIndex, sideIndex == ComputerSide && setup.OrderInsert};
    return ChooseColumn(side, currentTile_, choice, random, setup.Switches);
}

DuelOutcome DuelSimulator::Play(const DuelSetup& setup, RandomSource& random) {
    DuelOutcome outcome;
    outcome.Difficulty = setup.WinControlFactor;
    const RuleSwitches& switches = setup.Switches;

    DealSettings settings;
    settings.TileCount = setup.TileCount;
    settings.WinControlFactor = setup.WinControlFactor;
    settings.MeFlagId = setup.MeFlagId;
    settings.NewPlayerLevel = setup.LevelIndex == 1;
    dealer_.InitTilesForRegularGameplay(settings, switches, random, deal_);
    Side& human = sides_[HumanSide];
    Side& computer = sides_[ComputerSide];
    human.Init(deal_.FlagIds[0], deal_.Human, deal_.TowardUp, switches);
    computer.Init(deal_.FlagIds[1], deal_.Computer, deal_.TowardUp, switches);

    // The tutorial table replaces whatever size was asked for.
    const int tileCountX = static_cast<int>(deal_.Human.size());
    outcome.TileCount = {tileCountX, deal_.Human.empty() ? 0 : static_cast<int>(deal_.Human[0].size())};

    currentTile_ = TileValue{0, 0, true};
    int current = TurnRules::FirstSide(setup.LevelIndex, random);
    if (switches.ShowTopTile) TurnRules::ShowTopTileStart(human, computer, currentTile_, current);

    while (true) {
        if (outcome.Pushes >= setup.PushBudget) {
            outcome.Result = DuelResult::Stalled;
            return outcome;
        }
        Side& side = sides_[static_cast<size_t>(current)];
        const int column = ChooseFor(current, setup, random);
        const PushOutcome push = side.PushTile(column, currentTile_, switches);
        if (!push.Accepted) {
            outcome.Result = DuelResult::Blocked;
            return outcome;
        }
        ++outcome.Pushes;
        if (current == HumanSide) ++outcome.HumanPushes;

        const TileValue pushedIn = currentTile_;
        // Only the pushed column changed, so the side can only now be finished if that column is.
        const bool sideFinished = push.FinishedColumn && side.CheckFinished(switches);
        currentTile_ = push.PushedOut;
        currentTile_.TowardUp = true;  // it turns face up on its way to the centre
        if (push.FinishedColumn && (current == HumanSide || setup.IsCharacter)) {
            recycler_.OnCharacterFinishedAColumn(human, computer, currentTile_, pushedIn, tileCountX, random,
                                                 switches);
        }
        if (sideFinished) {
            outcome.Winner = current;
            outcome.Result = current == HumanSide ? DuelResult::Win : DuelResult::Fail;
            return outcome;
        }
        current = TurnRules::NextOne(currentTile_.FlagId, current, human.FlagId, computer.FlagId);
        if (current < 0) {
            outcome.Result = DuelResult::Blocked;
            return outcome;
        }
    }
}

DuelOutcome DuelSimulator::PlayLevel(const LevelManagerInterface& policy, DuelSetup setup, int tournamentStage,
                                     RandomSource& random) {
    const bool isTournament = setup.LevelIndex % 10 == 0;
    setup.WinControlFactor = policy.GetDifficulty(setup.LevelIndex, isTournament, tournamentStage, random);
    setup.TileCount = policy.GetTileCount(setup.LevelIndex, isTournament, tournamentStage, random);
    return Play(setup, random);
}

}  // namespace rules
