/*
 * Builds the parts of dialogs as child objects with a rectangle and the components they need.
 * Element and Stretch make the bare rectangles; panels, labels and icons add one graphic to them,
 * and buttons and the modal frame are put together from those. No state is kept here: the created
 * objects hang under the parent passed in, and the returned pointers serve for further set-up.
 * SetPanelHeight later finds the ribbon and the close button again by their object names.
 */
#include "widgets/DialogStyle.h"

#include <utility>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Render.h"

namespace {

// Distance from a button's left edge to the centre of its icon, not to the icon's edge.
constexpr float kIconInset = 90.0f;
constexpr float kIconSize = 96.0f;
constexpr float kRibbonHeight = 170.0f;
constexpr float kCloseSize = 140.0f;
constexpr glm::vec4 kLabelOutline{0.0f, 0.0f, 0.0f, 0.25f};

// Where a panel of that size has its title ribbon's centre and its close button's, from the panel's centre.
float RibbonY(glm::vec2 panelSize) { return panelSize.y * 0.5f - 10.0f; }
// Used both when the button is made and when the panel changes height, so the two agree. A 900 x
// 1200 panel has its close button at (430, 580) and its ribbon at y 590.
glm::vec2 CloseButtonAt(glm::vec2 panelSize) { return panelSize * 0.5f - glm::vec2(20.0f, 20.0f); }

}  // namespace

engine::RectTransform* DialogStyle::Element(engine::GameObject* parent, std::string name, glm::vec2 size,
                                            glm::vec2 position, glm::vec2 anchor) {
    engine::GameObject* object = parent->CreateChild(std::move(name));
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetAnchor(anchor);
    rect->sizeDelta = size;
    rect->anchoredPosition = position;
    return rect;
}

engine::RectTransform* DialogStyle::Stretch(engine::GameObject* parent, std::string name) {
    engine::GameObject* object = parent->CreateChild(std::move(name));
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetStretch();
    return rect;
}

engine::Image* DialogStyle::RoundedPanel(engine::GameObject* parent, std::string name, glm::vec2 size,
                                         glm::vec2 position, glm::vec4 color, float radius) {
    engine::GameObject* object = Element(parent, std::move(name), size, position)->gameObject();
    auto* image = object->AddComponent<engine::Image>();
    image->type = engine::ImageType::Rounded;
    image->cornerRadius = radius;
    image->color = color;
    return image;
}

engine::Text* DialogStyle::Label(engine::GameObject* parent, std::string name, std::string text, float fontSize,
                                 glm::vec2 size, glm::vec2 position, glm::vec4 color, bool bold) {
    engine::GameObject* object = Element(parent, std::move(name), size, position)->gameObject();
    auto* label = object->AddComponent<engine::Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    label->bold = bold;
    return label;
}

engine::Image* DialogStyle::Icon(engine::GameObject* parent, std::string name, std::string_view role, float size,
                                 glm::vec2 position) {
    engine::GameObject* object = Element(parent, std::move(name), glm::vec2(size), position)->gameObject();
    auto* image = object->AddComponent<engine::Image>();
    // The role is copied into a string first because a string_view cannot be joined to a literal
    // with +.
    image->sprite = engine::GetSprite("icons/" + std::string(role));
    image->preserveAspect = true;
    // The picture takes no touches itself, so on a button they are left to the button's face.
    image->raycastTarget = false;
    return image;
}

engine::Button* DialogStyle::BigButton(engine::GameObject* parent, std::string name, std::string label,
                                       glm::vec2 position, glm::vec4 color, std::string_view iconRole, glm::vec2 size) {
    // A radius of half the height makes the ends full half circles: 80 for the default height of
    // 160. A square size therefore gives a round button, which CloseButton relies on.
    engine::Image* face = RoundedPanel(parent, std::move(name), size, position, color, size.y * 0.5f);
    engine::GameObject* object = face->gameObject();
    auto* button = object->AddComponent<engine::Button>();
    glm::vec2 labelOffset(0.0f);
    if (!iconRole.empty()) {
        Icon(object, "Icon", iconRole, kIconSize, glm::vec2(-size.x * 0.5f + kIconInset, 0.0f));
        // Moves the label right by half the icon's size, 48, to make up for the icon. On a button
        // 640 wide the icon's centre is at -320 + 90 = -230.
        labelOffset.x = kIconSize * 0.5f;
    }
    // Without a label no text object is made at all; the button is the bare face, with its icon if
    // it has one.
    if (label.empty()) return button;
    engine::Text* text = Label(object, "Label", std::move(label), ButtonTextSize, size - glm::vec2(40.0f, 20.0f),
                               labelOffset, Colors::White, true);
    text->outlineColor = kLabelOutline;
    return button;
}

engine::Button* DialogStyle::TextButton(engine::GameObject* parent, std::string name, std::string label,
                                        glm::vec2 position, glm::vec4 color) {
    engine::Text* text = Label(parent, std::move(name), std::move(label), BodyTextSize,
                               glm::vec2(ButtonWidth * 0.75f, ButtonHeight), position, color, true);
    // The text is the only graphic on this object, so it has to take the touches itself. Its
    // rectangle, 480 x 160 with the present sizes, is the touch area, however short the text is.
    text->raycastTarget = true;
    return text->gameObject()->AddComponent<engine::Button>();
}

engine::GameObject* DialogStyle::ModalFrame(engine::GameObject* canvasParent, std::string name, std::string title,
                                            glm::vec2 panelSize, engine::GameObject** panel) {
    engine::GameObject* root = Stretch(canvasParent, std::move(name))->gameObject();
    // Switched off before anything is put in it, so the frame stays hidden while the caller fills
    // it; the caller activates the root to show the dialog.
    root->SetActive(false);
    auto* backdrop = Stretch(root, "Backdrop")->gameObject()->AddComponent<engine::Image>();
    backdrop->color = Colors::Backdrop;

    engine::GameObject* body = RoundedPanel(root, "Panel", panelSize, glm::vec2(0.0f), Colors::Panel)->gameObject();
    // The name is what SetPanelHeight looks for, so the two must change together. Centred 10 under
    // the panel's top edge and 170 high, the ribbon stands 75 above the panel.
    engine::Image* ribbon = RoundedPanel(body, "TitleRibbon", glm::vec2(panelSize.x * 0.82f, kRibbonHeight),
                                         glm::vec2(0.0f, RibbonY(panelSize)), Colors::Ribbon, kRibbonHeight * 0.5f);
    ribbon->raycastTarget = false;
    engine::Text* heading =
        Label(ribbon->gameObject(), "Title", std::move(title), TitleSize,
              glm::vec2(panelSize.x * 0.78f, kRibbonHeight - 20.0f), glm::vec2(0.0f), Colors::White, true);
    heading->outlineColor = Colors::RibbonEdge;
    // A caller that does not need the panel's object may pass null.
    if (panel) *panel = body;
    return root;
}

engine::Button* DialogStyle::CloseButton(engine::GameObject* panel) {
    // The panel must have a rectangle. Its sizeDelta is its real size only while it is anchored at
    // a single point, as RoundedPanel makes it; on a stretched panel it would be a difference from
    // the parent's size.
    const glm::vec2 size = panel->GetComponent<engine::RectTransform>()->sizeDelta;
    engine::Button* button =
        BigButton(panel, "CloseButton", "", CloseButtonAt(size), Colors::Pink, {}, glm::vec2(kCloseSize));
    // Added here rather than through BigButton's icon role, which would set it near the left edge
    // at the full icon size; here it is centred and 70 wide.
    Icon(button->gameObject(), "Icon", "close", kCloseSize * 0.5f, glm::vec2(0.0f));
    return button;
}

// Changes the height about the panel's centre and puts the ribbon and close button back on the new
// top edge. From 1200 to 1400 the ribbon goes from y 590 to 690 and the button from 580 to 680.
// Other children keep their offsets, so the caller must move those that belong to an edge. A null
// panel, or one without a rectangle, is left alone.
void DialogStyle::SetPanelHeight(engine::GameObject* panel, float height) {
    auto* panelRect = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
    if (!panelRect) return;
    panelRect->sizeDelta.y = height;
    const glm::vec2 size = panelRect->sizeDelta;
    // The panel's own ribbon and close button, not those of a panel inside it.
    for (size_t i = 0; i < panel->childCount(); ++i) {
        engine::GameObject* child = panel->GetChild(i);
        auto* rect = child->GetComponent<engine::RectTransform>();
        if (!rect) continue;
        if (child->name == "TitleRibbon") rect->anchoredPosition.y = RibbonY(size);
        if (child->name == "CloseButton") rect->anchoredPosition = CloseButtonAt(size);
    }
}
