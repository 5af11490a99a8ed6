#pragma once
#include <functional>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "match/rules/Side.h"
#include "match/rules/TileValue.h"

namespace rules {
class Duel;
}

namespace engine {
class GameObject;
}
class Tile;

// One side of the table as drawn: its flag and its row of tile columns. Index 0 of a column is its front
// end, nearest the table centre, where tiles enter; the tile that leaves the back end goes to the caller.
// Every rule question (does a column take a tile, which column a tap pushes into, is a column or the
// side finished) is asked of the duel model the side shows (ShowModel); without one every push is refused.
// The columns lie in TilesContainer's local space, whose +z points toward the table centre; the side's
// facing direction is this object's rotation.
class Player : public engine::Component {
public:
    using Column = std::vector<Tile*>;
    using TileCallback = std::function<void(Tile*)>;

    // Gap between neighbouring tiles, in world units.
    static constexpr float TilesMargin = 0.02f;
    // Speed of a pushed tile's approach to its column, in world units per second.
    static constexpr float InsertSpeed = 10.0f;
    // Speed of the slide that moves a column one place back, in world units per second.
    static constexpr float SlideSpeed = 20.0f / 3.0f;
    // Distance between neighbouring columns (x) and rows (z).
    static constexpr float PitchX = 0.6f + TilesMargin;
    static constexpr float PitchZ = 0.8f + TilesMargin;

    engine::GameObject* TileTemplate = nullptr;
    engine::GameObject* TilesContainer = nullptr;
    engine::GameObject* PushTipTemplate = nullptr;
    // The side colour, given to every tile the side creates.
    engine::MaterialRef TileColorMaterial;
    // Lifts the matching rules: any unfinished column accepts any tile, no forced column.
    bool AlwaysCanPush = false;
    // When non-empty, every dealt tile gets a fixed picture from this list.
    std::vector<engine::Sprite> ForceTileSprites;
    // The columns, left to right.
    std::vector<Column> CurrentTiles;
    // Called with the tile whose push finished one of this side's columns.
    TileCallback OnPlayerFinishColumn;
    int BePushedTilesIndex = -1;
    Tile* TheTileBePushed = nullptr;
    // Receives the tile that left the back end of the column.
    TileCallback OnPushFinishAction;
    // One marker per column, same index as CurrentTiles.
    std::vector<engine::GameObject*> PushTips;
    bool ShowedPushTips = false;

    // The tiles-collide sound played when a pushed tile reaches its column; set by the audio
    // manager, empty until then (kept per engine context).
    static std::function<void()>& OnTilesCollideSound();

    // Draws the side as the model dealt it: a tile for each of its tiles (flag, pattern, face), columns front
    // end first, and a push tip per column.
    void Init(const rules::Side& dealt);
    // The duel model this side draws, and which of its sides it is.
    void ShowModel(const rules::Duel* duel, int side);
    const rules::Duel* Model() const { return model_; }
    int SideIndex() const { return side_; }
    // The model's side this side draws; an empty side before a model is shown.
    const rules::Side& ModelSide() const;
    // The side's flag: its tile set, as the model has it (0 before a model is shown).
    int FlagId() const { return ModelSide().FlagId; }
    // Pushes the model has counted for this side.
    int PushCount() const { return ModelSide().PushCount; }
    // Pattern of every column this side finished, in the order finished (the model's record).
    const std::vector<int>& FinishedTextureIds() const { return ModelSide().FinishedTextureIds; }
    // Starts a push of tile into column index; false (and nothing changes) when the column refuses.
    bool PushTile(int index, Tile* tile, TileCallback onPushFinish);
    // The push for a tapped tile: into the column the model names for a tap on the column holding
    // touchedTile (it refuses a tap beside the forced column).
    bool TryPushTile(Tile* touchedTile, Tile* tile, TileCallback onPushFinish);
    // The same for a tap naming column `tapped` (-1: none of this side's), as the keyboard names one.
    bool TryPushColumn(int tapped, Tile* tile, TileCallback onPushFinish);
    // Column holding touchedTile, -1 when none does.
    int GetTouchTilesIndex(const Tile* touchedTile) const;
    // The model's answers for this side's columns, asked for the model's current tile (drawn as tile, the
    // loose tile this side pushes); without a tile or a model every column refuses.
    // Whether column index takes the current tile.
    bool CanPush(int index, const Tile* tile) const;
    // The forced column for the current tile, -1 when there is none.
    int CalUniqueTilesListIndex(const Tile* tile) const;
    // The model's choice for this side's move with the current tile (drawn as tile): the forced column if it
    // takes the tile, else a uniformly drawn accepting column; -1 when none accepts.
    int CalTilesListIndex(const Tile* tile) const;
    bool IsFinishedTiles(int index) const;
    bool CheckFinished() const;
    int TowardUpCount() const;
    // Shows a tip on each column a tap would push the model's current tile (drawn as tile) into.
    void ShowPushTips(const Tile* tile);
    void HidePushTips();
    // Starts the win spin of the side; returns its length in seconds.
    float RotateForWin();
    // Waves the tiles one after another, 0.1 s apart.
    void WaveTiles(std::span<Tile* const> tiles);

    // The shake of a column that refused a tap: its length and reach (the current tile's own shake's). It
    // runs along the column, in and out of its place as a blocked push would, so it never reaches into a
    // neighbouring column: sideways only the 0.02 gap lies between two columns.
    static constexpr float ColumnShakeSeconds = 0.25f;
    static constexpr float ColumnShakeReach = 0.06f;
    // Shakes the tiles of column index along the column for a moment. They end exactly where they lay, also
    // when another shake or a push cuts this one short.
    void ShakeColumn(int index);
    bool IsShakingColumn() const;

    // Local position, in TilesContainer, of the tile at (column, row) of a side of columnCount columns.
    static glm::vec3 LayoutPosition(int column, int row, int columnCount);
    bool IsPushing() const { return TheTileBePushed != nullptr; }

protected:
    void OnDestroy() override;

private:
    glm::quat Facing() const;
    glm::vec3 Forward() const;
    void Align();
    void Approach();
    void Impact();
    void FinishPush();
    void CrushColumn(const Column& column);
    // Ends a running column shake with every tile back in its place.
    void FinishColumnShake();
    // Runs action(0) now and action(k) k x 0.1 s later, for k below count.
    void Staggered(int count, std::function<void(int)> action);

    // One tween per tile of the column shaking now.
    std::vector<engine::Tween> columnShake_;
    const rules::Duel* model_ = nullptr;
    int side_ = -1;
};
