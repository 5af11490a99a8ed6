#include "ui/RaceEventProgress.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "foundation/MessageSystemEvents.h"
#include "progression/RaceManager.h"
#include "ui/DialogStyle.h"
#include "ui/UIElementMover.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;

namespace {
struct SavedRaceProgress {
    std::map<int, float> saved;
};
constexpr float kMoveSeconds = 1.0f;
}  // namespace

std::map<int, float>& RaceEventProgress::SavedItemsProgress() {
    return engine::Context::Current().Service<SavedRaceProgress>().saved;
}

void RaceEventProgress::Awake() {
    RegisterEvent(Events::UpdateRaceEventProgress, &RaceEventProgress::UpdateProgress);
    RegisterEvent(Events::TurnPlayer, &RaceEventProgress::Hide);
}

void RaceEventProgress::Hide() {
    if (Panel) Panel->SetActive(false);
}

void RaceEventProgress::UpdateProgress() {
    if (!RaceManager::Instance().Racing()) return;
    if (Panel) Panel->SetActive(true);
    if (You) You->gameObject()->SetActive(true);
    const RaceManager& race = RaceManager::Instance();
    std::array<float, 5> values{};
    for (int n = 1; n <= 5; ++n) values[static_cast<size_t>(n - 1)] = std::clamp(race.GetPlayerRaceProgress(n), 0.0f, 1.0f);
    const float you = values[0];
    int youIndex = 0;
    for (size_t i = 1; i < values.size(); ++i) youIndex += values[i] > you ? 1 : 0;
    std::sort(values.begin(), values.end(), std::greater<float>());
    SetItemsProgress(youIndex, values);
}

void RaceEventProgress::SetItemsProgress(int youIndex, const std::array<float, 5>& values) {
    std::map<int, float>& saved = SavedItemsProgress();
    for (int i = 0; i < 5; ++i) {
        engine::RectTransform* item = Items[static_cast<size_t>(i)];
        if (!item) continue;
        const glm::vec2 target(Length * values[static_cast<size_t>(i)], item->anchoredPosition.y);
        const auto it = saved.find(i);
        item->anchoredPosition = it != saved.end() ? glm::vec2(Length * it->second, target.y) : target;
        UIElementMover::Of(item->gameObject())->StartMove(target.x, target.y, kMoveSeconds);
        if (i == youIndex && You) {
            You->gameObject()->SetParent(item->gameObject(), false);
            You->SetAnchor(glm::vec2(0.5f));
            You->anchoredPosition = {33.0f, 0.0f};
            item->gameObject()->SetAsLastSibling();
        }
        saved[i] = values[static_cast<size_t>(i)];
    }
}

RaceEventProgress* BuildRaceEventProgress(engine::GameObject* parent, glm::vec2 position) {
    using Colors = DialogStyle::Colors;
    engine::GameObject* holder = DialogStyle::Stretch(parent, "RaceEventProgressHolder")->gameObject();
    engine::GameObject* panel = DialogStyle::RoundedPanel(holder, "RaceEventProgress", {660.0f, 210.0f}, position,
                                                          {0.12f, 0.14f, 0.22f, 0.9f}, 40.0f)
                                    ->gameObject();
    panel->GetComponent<engine::Image>()->raycastTarget = false;
    DialogStyle::Label(panel, "Title", "RACE: win 20 levels", 40.0f, {600.0f, 56.0f}, {0.0f, 70.0f}, Colors::White, true);
    engine::Image* track = DialogStyle::RoundedPanel(panel, "Track", {520.0f, 16.0f}, {-20.0f, -30.0f},
                                                     {0.45f, 0.48f, 0.60f, 1.0f}, 8.0f);
    track->raycastTarget = false;
    DialogStyle::Icon(panel, "Flag", "race_flag", 60.0f, {275.0f, -20.0f});
    auto* progress = holder->AddComponent<RaceEventProgress>();
    progress->Panel = panel;
    progress->Length = 500.0f;
    constexpr glm::vec4 kRacerColors[] = {{0.30f, 0.78f, 0.35f, 1.0f}, {0.97f, 0.38f, 0.52f, 1.0f},
                                          {0.60f, 0.40f, 0.96f, 1.0f}, {1.0f, 0.78f, 0.25f, 1.0f},
                                          {0.24f, 0.60f, 0.98f, 1.0f}};
    for (int i = 4; i >= 0; --i) {
        engine::Image* marker = DialogStyle::RoundedPanel(track->gameObject(), "Item" + std::to_string(i), {54.0f, 54.0f},
                                                          glm::vec2(0.0f), kRacerColors[i], 27.0f);
        marker->raycastTarget = false;
        auto* rect = marker->gameObject()->GetComponent<engine::RectTransform>();
        rect->SetAnchor({0.0f, 0.5f});
        rect->anchoredPosition = {0.0f, 0.0f};
        DialogStyle::Label(marker->gameObject(), "Place", std::to_string(i + 1), 34.0f, {54.0f, 54.0f}, {0.0f, 0.0f},
                           Colors::White, true);
        progress->Items[static_cast<size_t>(i)] = rect;
    }
    engine::Text* you = DialogStyle::Label(panel, "YouBadge", "YOU", 30.0f, {90.0f, 44.0f}, {0.0f, 0.0f}, Colors::White, true);
    progress->You = you->gameObject()->GetComponent<engine::RectTransform>();
    progress->You->gameObject()->SetActive(false);
    panel->SetActive(false);
    return progress;
}
