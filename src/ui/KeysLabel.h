#pragma once
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

// The three-slot key counter: one icon per key held.
class KeysLabel : public engine::Component {
public:
    std::vector<engine::GameObject*> Keys;

    // Icon i is lit exactly when i < count; the unlit ones stay as dim slots.
    void SetHighlightCount(int count);
};

// The counter with its three key icons, anchored at `anchor` of the parent.
KeysLabel* BuildKeysLabel(engine::GameObject* parent, const char* name, float iconSize);
