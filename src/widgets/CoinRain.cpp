/*
 * Clones an icon into a shower of coins, scatters them, and later sends the same coins to a label.
 * Burst and BurstOver share Spawn and differ in the parent and in how a clone is placed; the
 * vector they return is what the caller hands to FlyInto or FlyOver. Nothing is stored between the
 * two stages, so the coin objects must still exist when the second one starts.
 */
#include "widgets/CoinRain.h"

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "widgets/UIElementMover.h"

namespace CoinRain {

namespace {
// Puts an element, anchored and pivoted at its centre, at a canvas point under its parent.
void PlaceAtCanvasPoint(engine::RectTransform& rect, glm::vec2 canvasPoint) {
    rect.SetAnchor(glm::vec2(0.5f));
    rect.pivot = glm::vec2(0.5f);
    const engine::GameObject* parent = rect.gameObject()->parent();
    const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    // With the anchor and pivot at the centre, the anchored position is an offset from the
    // parent's centre: canvas point (700, 1000) under a parent centred at (540, 960) gives (160,
    // 40).
    rect.anchoredPosition = parentRect ? canvasPoint - parentRect->CanvasRect().center() : canvasPoint;
}

// Clones count coins of icon under parent, each placed by `place` and sent to a random point of the spread
// around where it was placed.
template <typename Place>
std::vector<engine::GameObject*> Spawn(engine::GameObject& icon, engine::GameObject* parent, int count, float spreadMin,
                                       float spreadMax, float seconds, Place place) {
    engine::Random& random = engine::Context::Current().random();
    std::vector<engine::GameObject*> coins;
    // A negative count is taken as 0, since cast to size_t it would ask for a huge reserve; the
    // loop then makes no coins.
    coins.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* coin = engine::Instantiate(icon, parent, true);
        coin->name = "FlyingCoin";
        auto* rect = coin->GetComponent<engine::RectTransform>();
        place(*rect);
        const glm::vec2 at = rect->anchoredPosition;
        // Named locals fix the order of the draws, which function arguments would not. The
        // distance scales both axes: draws of 0.5, -1 and 200 send the coin 100 right and 200
        // down.
        const float rx = random.Range(-1.0f, 1.0f);
        const float ry = random.Range(-1.0f, 1.0f);
        const float r = random.Range(spreadMin, spreadMax);
        UIElementMover::Of(coin)->StartMove(at.x + rx * r, at.y + ry * r, seconds);
        coins.push_back(coin);
    }
    return coins;
}
}  // namespace

std::vector<engine::GameObject*> Burst(engine::GameObject& icon, glm::vec2 at, int count, float spreadMin,
                                       float spreadMax, float seconds) {
    return Spawn(icon, icon.parent(), count, spreadMin, spreadMax, seconds,
                 [at](engine::RectTransform& rect) { rect.anchoredPosition = at; });
}

std::vector<engine::GameObject*> BurstOver(engine::GameObject& layer, engine::GameObject& icon, int count,
                                           float spreadMin, float spreadMax, float seconds) {
    const auto* iconRect = icon.GetComponent<engine::RectTransform>();
    const glm::vec2 from = iconRect ? iconRect->CanvasRect().center() : glm::vec2(0.0f);
    return Spawn(icon, &layer, count, spreadMin, spreadMax, seconds,
                 [from](engine::RectTransform& rect) { PlaceAtCanvasPoint(rect, from); });
}

void FlyInto(const std::vector<engine::GameObject*>& coins, const engine::RectTransform& label, float seconds) {
    engine::GameObject* labelParent = label.gameObject()->parent();
    const glm::vec2 target = label.anchoredPosition;
    for (engine::GameObject* coin : coins) {
        auto* rect = coin->GetComponent<engine::RectTransform>();
        // Read before the coin changes parent, because the new parent gives the same anchored
        // position another place on the canvas.
        const glm::vec2 from = rect->CanvasRect().center();
        coin->SetParent(labelParent, false);
        PlaceAtCanvasPoint(*rect, from);
        // The label's anchored position is used as it is, so it names the coin's target only for a
        // label anchored at its parent's centre, as the coin now is.
        UIElementMover::Of(coin)->StartMove(target.x, target.y, seconds);
    }
}

void FlyOver(const std::vector<engine::GameObject*>& coins, const engine::RectTransform& label, float seconds) {
    const glm::vec2 target = label.CanvasRect().center();
    for (engine::GameObject* coin : coins) {
        const engine::GameObject* parent = coin->parent();
        const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
        // Counts on coins anchored at their parent's centre, as BurstOver leaves them.
        const glm::vec2 to = parentRect ? target - parentRect->CanvasRect().center() : target;
        UIElementMover::Of(coin)->StartMove(to.x, to.y, seconds);
    }
}

}  // namespace CoinRain
