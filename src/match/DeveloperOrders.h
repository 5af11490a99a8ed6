#pragma once
#include <string_view>

class GameController;

// The developer's orders on the table scene and the keys that give them. The keys are read in ReadKeys
// alone, so one switch can keep them from a player's game.
class DeveloperOrders {
public:
    explicit DeveloperOrders(GameController& game) : game_(game) {}
    DeveloperOrders(const DeveloperOrders&) = delete;
    DeveloperOrders& operator=(const DeveloperOrders&) = delete;

    // "PreviousLevel", "NextLevel", "AddCoins", "ClearCoins", "AddBlocks", "Win", "Fail", "6x3", "7x4",
    // "8x5"; any other order does nothing.
    void Order(std::string_view order);
    // B and N: the previous and the next level; R: the level again; A: coins; F: a win; H and M: the game's
    // clock an hour or a minute on; T: a coin level.
    void ReadKeys();

private:
    GameController& game_;
};
