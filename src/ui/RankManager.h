#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"
#include "progression/RankDrift.h"

namespace engine {
class GameObject;
class RectTransform;
class VerticalLayoutGroup;
}  // namespace engine
class RankItem;

// The rank ladder of the level-complete dialog: a list of ranked names that scrolls behind the player's
// own row from the old rank to the new one, with a tick every ten ranks or so.
class RankManager : public engine::Cloneable<RankManager> {
public:
    // Row pitch in canvas units.
    static constexpr float ItemHeight = 125.0f;
    // Rows seen at once through the list's window: two above and two below the player's.
    static constexpr int VisibleRows = 5;
    static constexpr float RollDelay = 0.5f;
    static constexpr float RowGrowSeconds = 0.5f;
    static constexpr float RowGrownScale = 1.5f;
    // Ranks the roll passes between two ticks, at the least.
    static constexpr int TickEveryRanks = 10;
    // Where a fresh install starts and the daily drift, as the rank's own rules give them.
    static constexpr int FirstRank = RankDrift::FirstRank;
    static constexpr glm::ivec2 RankRange = RankDrift::RankRange;

    // The list (a vertical layout in the list's window) and the row template, set by the scene.
    engine::RectTransform* ItemContainer = nullptr;
    engine::GameObject* ItemTemplate = nullptr;

    std::vector<RankItem*> RankItems;
    RankItem* YourRankItem = nullptr;
    int YourNumber = 0;
    int TargetNumber = 0;
    // The rank shown at the last tick.
    int LastNumber = 0;

    // Lays out the rows from two above the new rank to two below the old one, the player's row at the old
    // rank, and rolls to the new rank half a second later when they differ.
    void Show(int yourNumber, int targetNumber);
    // One step of the list's scroll.
    void MoveUIElement(glm::vec2 position);
    // One step of the player's rank while it rolls.
    void ChangeYourNumber(int number);
    bool Rolling() const { return rolling_; }
    // Roll sounds played since the last Show.
    int RollTicks() const { return rollTicks_; }

    // The daily drift (RankDrift::InitRankData): returns the rank the level starts from.
    static int InitRankData() { return RankDrift::InitRankData(); }

    void RemapReferences(const engine::CloneMap& map) override;

private:
    void StartRoll();
    void ClearRows();
    // Shows the content of the rows the list's window can see now and hides the rest, so a long roll
    // draws only a handful of rows.
    void ShowRowsInView(float containerY);

    bool rolling_ = false;
    int rollTicks_ = 0;
    int firstShown_ = 0;
    int lastShown_ = -1;
    // Whether a row's content may be shown at all (not the player's place to be, not a rank below 1).
    std::vector<bool> contentAllowed_;
};

// Builds the ladder under `parent` at `position`: a window of VisibleRows rows with opaque edges in
// `edgeColor` that hide the rows scrolling past it, the row template and the list.
RankManager* BuildRankManager(engine::GameObject* parent, glm::vec2 position, float width, glm::vec4 edgeColor);
