#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

namespace engine {
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// The shared look of the table scene's dialogs at the 1080 x 1920 reference: a dimmed backdrop, a rounded
// cream panel under an orange title ribbon, big rounded buttons with white bold labels.
struct DialogStyle {
    struct Colors {
        static constexpr glm::vec4 Backdrop{0.05f, 0.06f, 0.16f, 0.68f};
        static constexpr glm::vec4 Panel{1.0f, 0.97f, 0.90f, 1.0f};
        static constexpr glm::vec4 Ribbon{1.0f, 0.55f, 0.24f, 1.0f};
        static constexpr glm::vec4 RibbonEdge{0.72f, 0.30f, 0.08f, 1.0f};
        static constexpr glm::vec4 Ink{0.29f, 0.22f, 0.40f, 1.0f};
        static constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
        static constexpr glm::vec4 Green{0.30f, 0.78f, 0.35f, 1.0f};
        static constexpr glm::vec4 Blue{0.24f, 0.60f, 0.98f, 1.0f};
        static constexpr glm::vec4 Purple{0.60f, 0.40f, 0.96f, 1.0f};
        static constexpr glm::vec4 Pink{0.97f, 0.38f, 0.52f, 1.0f};
        static constexpr glm::vec4 Grey{0.72f, 0.72f, 0.78f, 1.0f};
        static constexpr glm::vec4 Glow{1.0f, 0.92f, 0.45f, 0.35f};
        static constexpr glm::vec4 Toast{0.12f, 0.10f, 0.22f, 0.88f};
    };
    static constexpr float ButtonHeight = 160.0f;
    static constexpr float ButtonWidth = 640.0f;
    static constexpr float CornerRadius = 56.0f;
    static constexpr float TitleSize = 80.0f;
    static constexpr float ButtonTextSize = 60.0f;
    static constexpr float BodyTextSize = 52.0f;

    // A child with a rectangle anchored at `anchor` (0..1 of the parent), of `size`, at `position`.
    static engine::RectTransform* Element(engine::GameObject* parent, std::string name, glm::vec2 size,
                                          glm::vec2 position, glm::vec2 anchor = glm::vec2(0.5f));
    // A child stretched over the whole parent.
    static engine::RectTransform* Stretch(engine::GameObject* parent, std::string name);
    // A rounded plain panel (raycast target, so it stops touches from reaching the table under it).
    static engine::Image* RoundedPanel(engine::GameObject* parent, std::string name, glm::vec2 size, glm::vec2 position,
                                       glm::vec4 color, float radius = CornerRadius);
    static engine::Text* Label(engine::GameObject* parent, std::string name, std::string text, float fontSize,
                               glm::vec2 size, glm::vec2 position, glm::vec4 color = Colors::Ink, bool bold = false);
    // A picture from the icon atlas ("icons/<role>").
    static engine::Image* Icon(engine::GameObject* parent, std::string name, std::string_view role, float size,
                               glm::vec2 position);
    // A big rounded button with a white bold label and, when `iconRole` is given, an icon at its left.
    static engine::Button* BigButton(engine::GameObject* parent, std::string name, std::string label,
                                     glm::vec2 position, glm::vec4 color, std::string_view iconRole = {},
                                     glm::vec2 size = glm::vec2(ButtonWidth, ButtonHeight));
    // A text that works as a button; its touch area is as big as a button's.
    static engine::Button* TextButton(engine::GameObject* parent, std::string name, std::string label,
                                      glm::vec2 position, glm::vec4 color = Colors::Ink);

    // The common frame of a modal dialog, made inactive: a full-screen object holding a dimmed backdrop
    // and a centred panel with a title ribbon. Returns the root; `panel` receives the panel's object.
    static engine::GameObject* ModalFrame(engine::GameObject* canvasParent, std::string name, std::string title,
                                          glm::vec2 panelSize, engine::GameObject** panel);
    // A round close button at the panel's top right corner.
    static engine::Button* CloseButton(engine::GameObject* panel);
    // Gives a modal frame's panel another height: its title ribbon stays on its top edge and its close button
    // at its top right corner.
    static void SetPanelHeight(engine::GameObject* panel, float height);
};
