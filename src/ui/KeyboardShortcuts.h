#pragma once
#include "engine/Component.h"

class GameController;
class Me;

// The keyboard as a phone's buttons and as a way to play: Escape is the back button (the top panel's own
// way out, else the free way on of a notice, from the start screen the settings panel, in play the pause);
// Space or Enter presses a panel's primary button (its free way on: never a purchase or an advert, so not
// the challenge panel's Play, which pays an entry fee) or the start screen's Play, and in play pushes into the
// highlighted column; the left and right arrows move the highlight over the human side's columns and the digits 1-9
// name one. Each key presses what a tap would reach, and a push goes through the human side's own path, so the duel
// decides it as it decides a tap.
class KeyboardShortcuts : public engine::Cloneable<KeyboardShortcuts> {
public:
    // The table's controller; none in a scene without a table.
    GameController* Game = nullptr;

protected:
    void Update() override;

private:
    // The human side when it may push now (its turn, nothing on its way), else none.
    Me* PushingSide() const;
    // Arrows, digits and the push key in play; true when the key was used.
    bool PlayKey(int step, int digit, bool push);
    // Once the keyboard has played, the highlight shows during every human turn and hides between them.
    void FollowTurn();

    bool keyboardPlays_ = false;
    int column_ = 0;
};
