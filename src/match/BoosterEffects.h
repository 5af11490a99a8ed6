#pragma once
#include <functional>

#include "foundation/BufferType.h"

namespace rules {
class Duel;
}
class GameController;

// The five boosters on the table: a press is checked against the duel model, the model applies the
// effect, and this shows it (the turned-over column, the flipped and scrambled tiles, the replaced centre
// tile, the robot's face) before the turn goes on. It also shows, hides, covers and teaches the buttons.
class BoosterEffects {
public:
    BoosterEffects(GameController& game, rules::Duel& duel) : game_(game), duel_(duel) {}
    BoosterEffects(const BoosterEffects&) = delete;
    BoosterEffects& operator=(const BoosterEffects&) = delete;

    // A booster button was pressed; a press while the booster cannot act changes nothing (logged).
    void Press(BufferType type);
    // Finishes one human column at once with tiles from elsewhere on the table.
    void TurnOverColumn();
    // Turns every computer tile face down and scrambles them.
    void FlipTiles();
    // The replacement of an armed replacement booster, now that a computer tile is in the centre;
    // afterReplace continues the turn (at once when no face-down human tile can take it).
    void ReplaceCurrentTile(std::function<void()> afterReplace);
    // Shows the buttons the level has (hidden on sort-colors levels), or hides them all.
    void ShowButtons(bool shown);
    // Whether the level shows that booster's button now (by level and the opponent's pushes), and any.
    bool Shown(BufferType type) const;
    bool AnyShown() const;
    // Uncovers the buttons that can act now, or covers them all; the teaching pointers of the level.
    void EnableButtons(bool enable);

private:
    GameController& game_;
    rules::Duel& duel_;
};
