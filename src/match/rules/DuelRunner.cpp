/*
 * Drives a duel from its start to a result by acting on one turn decision after another. A
 * decision either ends the duel, asks for the next one, or names a side to move; that side gets a
 * column from a booster, the automatic choice or its policy, and the push leads to the next
 * decision. The tallies build up in one DuelRun, which is returned at whichever exit is reached.
 */
#include "match/rules/DuelRunner.h"

namespace rules {

namespace {

// Presses the booster the human policy asks for; true when it ended the human side's turn (the
// turn decision then follows), false when the human side still pushes, column set when the
// booster chose it.
bool PressBooster(Duel& duel, DuelPolicy& human, RandomSource& random, DuelRun& run, int& column) {
    const std::optional<Booster> asked = human.ChooseBooster(duel, random);
    if (!asked || *asked == Booster::None || !duel.CanUse(*asked)) return false;
    const Booster type = *asked;
    run.BoostersUsed[static_cast<size_t>(type)] += 1;
    human.OnBoosterUsed(type);
    switch (type) {
        case Booster::Hint:
            column = duel.Hint(random);
            return false;
        case Booster::TurnOverColumn:
            duel.TurnOverColumn(random);
            return true;
        case Booster::Robot:
            // This turn's column is picked here; on later human turns PlayDuel picks it
            // automatically for as long as the counter stays above zero.
            duel.AddRobotCounter(5);
            column = duel.ChooseColumn(HumanSide, random);
            return false;
        case Booster::FlipTiles:
            duel.FlipTiles(random);
            return true;
        case Booster::ReplaceTheTile:
            // Arming leaves the column unset, so the human side still chooses one as usual, and
            // PlayDuel swaps the tile after a push once ReplacementDue says so.
            duel.ArmReplacement();
            return false;
        case Booster::None:
            break;
    }
    return false;
}

}  // namespace

DuelRun PlayDuel(Duel& duel, DuelPolicy& human, DuelPolicy& computer, RandomSource& random, int pushBudget,
                 DuelObserver* observer) {
    DuelRun run;
    TurnDecision turn = duel.Start(random);
    while (true) {
        switch (turn.Kind) {
            case TurnKind::GotWinner:
                run.Winner = turn.Side;
                run.Result = turn.Side == HumanSide ? DuelResult::Win : DuelResult::Fail;
                return run;
            case TurnKind::OutOfMoves:
                run.Result = DuelResult::Fail;
                return run;
            case TurnKind::Stop:
            case TurnKind::Deadlock:
                run.Result = DuelResult::Blocked;
                return run;
            case TurnKind::CompletedColumn:
                turn = duel.NextOne();
                continue;
            case TurnKind::Turn:
                break;
        }
        run.Passes += turn.Passed ? 1 : 0;
        // Tested only after the decision is read, so a win on the last allowed push still counts:
        // with a budget of 1, that push can return Win, and only a further turn gives Stalled.
        if (run.Pushes >= pushBudget) {
            run.Result = DuelResult::Stalled;
            return run;
        }
        const int side = turn.Side;
        if (observer) observer->OnTurn(duel, side);
        // Stays -1 unless a booster picks the column.
        int column = -1;
        if (side == HumanSide && duel.BoostersEnabled() && PressBooster(duel, human, random, run, column)) {
            turn = duel.DecideNextPlayer();
            continue;
        }
        if (column < 0) {
            if (side == HumanSide && duel.RobotCounter() > 0) {
                column = duel.ChooseColumn(HumanSide, random);
            } else {
                // A call site per side: each then always calls the same function.
                column = side == HumanSide ? human.ChooseColumn(duel, side, random)
                                           : computer.ChooseColumn(duel, side, random);
            }
        }
        if (!duel.Push(side, column, random).Accepted) {
            run.Result = DuelResult::Blocked;
            return run;
        }
        ++run.Pushes;
        if (side == HumanSide) ++run.HumanPushes;
        if (observer) observer->OnPushed(duel, side);
        // Done before the next decision, so that it is made with the replaced tile in place.
        if (duel.ReplacementDue()) duel.ReplaceCurrentTile();
        turn = duel.DecideNextPlayer();
    }
}

}  // namespace rules
