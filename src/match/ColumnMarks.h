#pragma once
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace engine {
class GameObject;
class TextMesh;
}  // namespace engine
class Player;

// Signs on the human side's columns: the keyboard's highlight (a gold arrow behind the column's back tile,
// pointing along it, with the column's number) and the red cross a refused tap puts on what was tapped.
class ColumnMarks : public engine::Cloneable<ColumnMarks> {
public:
    static constexpr float RefusalSeconds = 0.7f;

    Player* Side = nullptr;
    engine::GameObject* Highlight = nullptr;
    engine::TextMesh* HighlightNumber = nullptr;
    engine::GameObject* Refusal = nullptr;

    // Puts the highlight ahead of that column (hidden for a column the side does not have).
    void ShowHighlight(int column);
    void HideHighlight();
    // The highlighted column; -1 while the highlight is hidden.
    int HighlightedColumn() const { return highlighted_; }
    // The refusal's cross pops up over that world point and goes after RefusalSeconds.
    void ShowRefusal(glm::vec3 at);
    // The cross over the column's front tile.
    void ShowRefusalOnColumn(int column);
    bool RefusalShown() const;

private:
    int highlighted_ = -1;
    int refusals_ = 0;  // the cross's showings; an older one's timer leaves a newer cross alone
};
