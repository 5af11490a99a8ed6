#pragma once
#include <memory>
#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class Tile;

// The notice that interrupts a match when a column is completed. Dismissing it (its button calls
// NextPlayer) closes it and pays the player's reward, then goes through the "CompletedColumn" interstitial
// and hands the turn on with "Game.NextPlayer".
class CompletedColumnDialog : public engine::Component {
public:
    // Coins paid when the player's own column was completed.
    static constexpr int RewardCoins = 10;
    static constexpr const char* AdLocation = "CompletedColumn";

    engine::Text* Des = nullptr;
    // The column's tile picture.
    engine::Image* TileIcon = nullptr;
    // Tinted with the plain colour of a blank tile instead of a picture.
    engine::Image* EmptyTile = nullptr;
    // The coin reward badge; shown exactly when a reward is due.
    engine::GameObject* RewardItem = nullptr;

    // Fills and shows the notice for a column completed by `name` ("YOU" or the opponent's name).
    void Show(const std::string& name, const Tile* tile, bool needReward);
    // Closes the notice and pays a due reward; after the interstitial the match goes on.
    void NextPlayer();

protected:
    void OnDestroy() override { *alive_ = false; }

private:
    // Cleared when the dialog goes; an interstitial that closes after a scene reload finds nothing to do.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // A dismissal waiting for its interstitial: a second press must not pay or hand the turn on twice.
    bool closing_ = false;
};
