#pragma once
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
}
class SkinItem;

// The skins panel of the pre-level screen: six SkinItem cells a page, paged with the previous and next
// buttons.
class SkinsDialog : public engine::Component {
public:
    static constexpr int ItemsCountPerPage = 6;

    engine::GameObject* SkinItemsContainer = nullptr;
    // The cell the six cells are copied from (inactive, outside the container).
    engine::GameObject* SkinItemTemplate = nullptr;
    engine::GameObject* PreButton = nullptr;
    engine::GameObject* NextButton = nullptr;
    std::vector<SkinItem*> SkinItems;
    int CurrentPage = 0;

    // Moves n pages on (back for a negative n).
    void Page(int n);
    // The Play button: reports the chosen tile set.
    void OnTapPlay();
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
};

// Fills the pre-level skins panel `panel` with the cells' container, their template and the paging
// buttons; the panel's own Play button stays the scene's.
SkinsDialog* BuildSkinsDialog(engine::GameObject* panel);
