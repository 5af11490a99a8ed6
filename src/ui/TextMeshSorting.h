#pragma once
#include <string>

#include "engine/Component.h"

// Puts the 3D text of the same element into a 2D sorting layer and order, every frame, so that it draws
// among the flat sprites of that layer.
class TextMeshSorting : public engine::Cloneable<TextMeshSorting> {
public:
    std::string SortingLayerName = "Default";
    int SortingOrder = 0;

    // Whether the engine's 3D text carries a sorting layer and order that this component can set.
    static bool TextMeshHasSorting();

protected:
    void LateUpdate() override;

private:
    bool missingLogged_ = false;
};
