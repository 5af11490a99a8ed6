/*
 * Reuses or attaches an element's mover, whose tween callback blends the anchored position between
 * two points fixed when the glide starts.
 */
#include "widgets/UIElementMover.h"

#include <glm/common.hpp>
#include <memory>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

UIElementMover* UIElementMover::Of(engine::GameObject* element) {
    if (!element) return nullptr;
    if (auto* mover = element->GetComponent<UIElementMover>()) return mover;
    return element->AddComponent<UIElementMover>();
}

void UIElementMover::StartMove(float targetPosition_x, float targetPosition_y, float time) {
    // Looked up on the first move and then kept; a failed lookup is tried again on the next call.
    if (!rect_) rect_ = gameObject() ? gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect_) {
        engine::Log::Error("UIElementMover: the element has no canvas rectangle to move");
        return;
    }
    glide_.Kill();
    // Read after the old glide is stopped, so a replacement carries on from mid-way without a
    // jump.
    const glm::vec2 from = rect_->anchoredPosition;
    const glm::vec2 to(targetPosition_x, targetPosition_y);
    // With x going from 100 to 300, a `p` of 0.25 puts the element at 150.
    glide_ = engine::Context::Current()
                 .tweens()
                 .Create(gameObject(), time, [this, from, to](float p, bool) { MoveUIElement(glm::mix(from, to, p)); })
                 .SetEase(engine::Ease::OutExpo);
}

// Does nothing until StartMove has found the rectangle.
void UIElementMover::MoveUIElement(glm::vec2 position) {
    if (rect_) rect_->anchoredPosition = position;
}
