/*
 * Builds a pill-shaped row of three key icons over dim slots and lights the first few to show a
 * count. The builder stores the bright icons in the label, and later counts only switch those on
 * or off.
 */
#include "ui/KeysLabel.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "widgets/DialogStyle.h"

// A count of 2 lights the first two; zero or less lights none, and a count past the list lights
// all.
void KeysLabel::SetHighlightCount(int count) {
    for (size_t i = 0; i < Keys.size(); ++i) {
        if (Keys[i]) Keys[i]->SetActive(static_cast<int>(i) < count);
    }
}

KeysLabel* BuildKeysLabel(engine::GameObject* parent, const char* name, float iconSize) {
    constexpr int kSlots = 3;
    const float step = iconSize * 1.1f;
    engine::GameObject* root =
        DialogStyle::Element(parent, name, glm::vec2(step * kSlots + 40.0f, iconSize + 30.0f), glm::vec2(0.0f))
            ->gameObject();
    engine::Image* back = root->AddComponent<engine::Image>();
    back->type = engine::ImageType::Rounded;
    back->cornerRadius = (iconSize + 30.0f) * 0.5f;
    back->color = {0.12f, 0.14f, 0.22f, 0.85f};
    back->raycastTarget = false;
    auto* label = root->AddComponent<KeysLabel>();
    for (int i = 0; i < kSlots; ++i) {
        // The offsets are -step, 0 and +step, which centres the row: at iconSize 100 they are
        // -110, 0 and 110.
        const glm::vec2 at{(static_cast<float>(i) - 1.0f) * step, 0.0f};
        // A dim slot under each key, so an empty counter still shows three places.
        engine::Image* slot = DialogStyle::Icon(root, "Slot", "key", iconSize, at);
        slot->color = {0.0f, 0.0f, 0.0f, 0.45f};
        label->Keys.push_back(DialogStyle::Icon(root, "Key", "key", iconSize, at)->gameObject());
    }
    label->SetHighlightCount(0);
    return label;
}
