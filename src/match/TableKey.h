#pragma once
#include <vector>

namespace engine {
class GameObject;
}
class GameController;
class Tile;

// The key some regular levels lay behind the back tile of one of the human side's columns: the push
// that reaches it collects it, and it flies to the key counter, which then counts it.
class TableKey {
public:
    // The key lies this far behind the back tile of its column (world units along -z), a disc this wide.
    static constexpr float BehindBackTile = 1.1f;
    static constexpr float Radius = 0.35f;

    explicit TableKey(GameController& game) : game_(game) {}
    TableKey(const TableKey&) = delete;
    TableKey& operator=(const TableKey&) = delete;

    // Lays the level's key behind the back tile of a random human column.
    void Lay();
    // The key is the player's: it flies to the key counter and counts in the run record.
    void Collect();
    // A push reached the back of column: the key behind it is collected.
    void OnPushCollision(const std::vector<Tile*>& column);

    engine::GameObject* Key() const { return key_; }
    int ColumnIndex() const { return columnIndex_; }
    bool Collected() const { return collected_; }

private:
    // The collected key's flight to the key counter, which then counts it and goes away.
    void Fly();

    GameController& game_;
    engine::GameObject* key_ = nullptr;
    bool collected_ = false;
    int columnIndex_ = -1;
};
