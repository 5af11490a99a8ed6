#pragma once
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The tournament bracket: the eight quarter-finalists, the four semi-finalists and the two finalists,
// "?" where a place is not decided yet. The player is always place 0, in red.
class MatchBoard : public engine::Cloneable<MatchBoard> {
public:
    // Place 0 the player, place i the opponent of slot i.
    std::vector<engine::Text*> Texts8;
    // The player and the opponents of slots 3, 5 and 7.
    std::vector<engine::Text*> Texts4;
    // The player and the opponent of slot 7.
    std::vector<engine::Text*> Texts2;
    // Beside each quarter-final place its player's picture: an opponent's model, and at place 0 the picture
    // of the tile set the player plays.
    std::vector<engine::Image*> Models8;
    // The player's side icon on the table (set from the tile set the player plays); place 0 shows its picture.
    const engine::Image* PlayerSideIcon = nullptr;

    // Fills the places from the stored bracket.
    void Refresh();

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void Start() override { Refresh(); }
};

// The bracket's dialog (inactive) under the scene's canvas: the board, the stage to play next and the
// level it is played at, and a close button. Refreshed each time it opens.
// Returns the dialog's root; the board is the MatchBoard component under it.
engine::GameObject* BuildMatchBoardDialog(engine::GameObject* canvasParent);
