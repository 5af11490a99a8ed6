#include "ui/RaceEventProgress.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "foundation/MessageSystemEvents.h"
#include "progression/RaceManager.h"
#include "widgets/DialogStyle.h"
#include "widgets/UIElementMover.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;

namespace {
struct SavedRaceProgress {
    std::map<int, float> saved;
};
constexpr float kMoveSeconds = 1.0f;
// Kept between two markers of one lane, as between two lanes.
constexpr float kMarkerGap = RaceEventProgress::LanePitch - RaceEventProgress::MarkerSize;
// The lanes in the order a crowded marker takes them: the line, then one under the other, so a crowd
// reads first place to last from the top down.
constexpr int kLanes[] = {0, -1, -2, -3, -4};
// Where the track's line stands in its panel: under the title, the four lanes below it.
constexpr float kLineY = 80.0f;
// In the HUD's fitted panel: from its top edge to the line, as much as from the deepest lane to its bottom.
constexpr float kFittedLineFromTop = 38.0f;
// The fitted panel's top-left corner from the canvas's top-left: right of the coin counter (its right edge
// stands 330 units in, its bottom 144 down), or under it; and what it keeps clear of the table and the edges.
constexpr glm::vec2 kBesideCounter{350.0f, -20.0f};
constexpr glm::vec2 kUnderCounter{20.0f, -160.0f};
constexpr float kClear = 12.0f;
}  // namespace

std::map<int, float>& RaceEventProgress::SavedItemsProgress() {
    return engine::Context::Current().Service<SavedRaceProgress>().saved;
}

void RaceEventProgress::Awake() {
    RegisterEvent(Events::UpdateRaceEventProgress, &RaceEventProgress::UpdateProgress);
    RegisterEvent(Events::TurnPlayer, &RaceEventProgress::OnTurnPlayer);
}

void RaceEventProgress::OnTurnPlayer() {
    playing_ = true;
    Hide();
}

void RaceEventProgress::Hide() {
    if (Panel) Panel->SetActive(false);
}

void RaceEventProgress::UpdateProgress() {
    if (!RaceManager::Instance().Racing()) return;
    if (Panel) Panel->SetActive(!WaitsForPlay || playing_);
    if (You) You->gameObject()->SetActive(true);
    const RaceManager& race = RaceManager::Instance();
    std::array<float, 5> values{};
    for (int n = 1; n <= 5; ++n)
        values[static_cast<size_t>(n - 1)] = std::clamp(race.GetPlayerRaceProgress(n), 0.0f, 1.0f);
    const float you = values[0];
    int youIndex = 0;
    for (size_t i = 1; i < values.size(); ++i) youIndex += values[i] > you ? 1 : 0;
    std::sort(values.begin(), values.end(), std::greater<float>());
    SetItemsProgress(youIndex, values);
}

std::array<float, 5> RaceEventProgress::LaneOffsets(int youIndex, const std::array<float, 5>& values, float length,
                                                    const std::array<float, 5>* from) {
    struct Span {
        float from, to;
        int lane;
    };
    std::array<Span, 5> placed{};
    size_t count = 0;
    std::array<float, 5> offsets{};
    // The player's marker first, so it keeps to the line whatever crowds it.
    std::array<int, 5> order{0, 1, 2, 3, 4};
    if (youIndex > 0 && youIndex < 5)
        std::rotate(order.begin(), order.begin() + youIndex, order.begin() + youIndex + 1);
    for (const int i : order) {
        const float x = length * values[static_cast<size_t>(i)];
        const float start = from ? length * (*from)[static_cast<size_t>(i)] : x;
        // The badge stands beside the player's marker, on its right.
        const float reach = i == youIndex ? YouOffsetX + YouWidth : MarkerSize * 0.5f;
        const Span span{std::min(x, start) - MarkerSize * 0.5f, std::max(x, start) + reach, 0};
        int lane = kLanes[std::size(kLanes) - 1];
        for (const int candidate : kLanes) {
            const auto end = placed.begin() + static_cast<std::ptrdiff_t>(count);
            const bool clear = std::none_of(placed.begin(), end, [&](const Span& p) {
                return p.lane == candidate && span.from < p.to + kMarkerGap && p.from < span.to + kMarkerGap;
            });
            if (clear) {
                lane = candidate;
                break;
            }
        }
        placed[count++] = {span.from, span.to, lane};
        offsets[static_cast<size_t>(i)] = LanePitch * static_cast<float>(lane);
    }
    return offsets;
}

void RaceEventProgress::SetItemsProgress(int youIndex, const std::array<float, 5>& values) {
    std::map<int, float>& saved = SavedItemsProgress();
    std::array<float, 5> from = values;
    for (int i = 0; i < 5; ++i) {
        if (const auto it = saved.find(i); it != saved.end()) from[static_cast<size_t>(i)] = it->second;
    }
    const std::array<float, 5> lanes = LaneOffsets(youIndex, values, Length, &from);
    if (FitsLanes) {
        fittedHeight_ = kFittedLineFromTop * 2.0f - *std::min_element(lanes.begin(), lanes.end());
        PlacePanel();
    }
    for (int i = 0; i < 5; ++i) {
        engine::RectTransform* item = Items[static_cast<size_t>(i)];
        if (!item) continue;
        const glm::vec2 target(Length * values[static_cast<size_t>(i)], lanes[static_cast<size_t>(i)]);
        // A marker takes its lane at once and glides along it from where it was last drawn: its lane is
        // clear along the whole glide.
        item->anchoredPosition = {Length * from[static_cast<size_t>(i)], target.y};
        UIElementMover::Of(item->gameObject())->StartMove(target.x, target.y, kMoveSeconds);
        if (i == youIndex && You) {
            You->gameObject()->SetParent(item->gameObject(), false);
            You->SetAnchor(glm::vec2(0.5f));
            You->anchoredPosition = {YouOffsetX, 0.0f};
            item->gameObject()->SetAsLastSibling();
        }
        saved[i] = values[static_cast<size_t>(i)];
    }
}

void RaceEventProgress::KeepOff(const engine::Rect& table) {
    table_ = table;
    keepsOff_ = table.size().x > 0.0f && table.size().y > 0.0f;
    PlacePanel();
}

void RaceEventProgress::PlacePanel() {
    if (!FitsLanes || !Panel) return;
    auto* rect = Panel->GetComponent<engine::RectTransform>();
    const auto* canvas = Panel->GetComponentInParent<engine::Canvas>();
    const float height = std::max(fittedHeight_, kFittedLineFromTop * 2.0f);
    rect->sizeDelta.y = height;
    rect->anchoredPosition = kBesideCounter;
    if (!canvas) return;
    const glm::vec2 size = canvas->CanvasSize();
    std::optional<engine::Rect> over;
    if (HangsUnder && HangsUnder->gameObject()->activeInHierarchy()) over = HangsUnder->CanvasRect();
    const float top = HudPanelTop(size.y, over ? &*over : nullptr);
    rect->anchoredPosition.y = top - size.y;
    if (!keepsOff_) return;
    // The table's box is in canvas units from the centre, y up.
    const glm::vec2 half = size * 0.5f;
    if (top - half.y - height - kClear >= table_.max.y) return;
    const bool fitsUnder = -half.x + kUnderCounter.x + rect->sizeDelta.x + kClear <= table_.min.x &&
                           half.y + kUnderCounter.y - height >= -half.y + kClear;
    if (fitsUnder) rect->anchoredPosition = kUnderCounter;
}

float RaceEventProgress::HudPanelTop(float canvasHeight, const engine::Rect* over) {
    const float top = canvasHeight + kBesideCounter.y;
    return over ? std::min(top, over->min.y - kClear) : top;
}

float RaceEventProgress::TallestHudPanel() { return kFittedLineFromTop * 2.0f + LanePitch * 4.0f + kClear; }

RaceEventProgress* BuildRaceEventProgress(engine::GameObject* parent, glm::vec2 position) {
    using Colors = DialogStyle::Colors;
    // Tall enough for the five lanes a crowded race takes under the title; the track ends short of the flag
    // by the badge's width, so the leader's badge stays clear of it at the finish.
    constexpr glm::vec2 kPanelSize{700.0f, 400.0f};
    constexpr float kLength = 460.0f;
    constexpr float kTrackLeft = -300.0f;
    engine::GameObject* holder = DialogStyle::Stretch(parent, "RaceEventProgressHolder")->gameObject();
    engine::GameObject* panel =
        DialogStyle::RoundedPanel(holder, "RaceEventProgress", kPanelSize, position, {0.12f, 0.14f, 0.22f, 0.9f}, 40.0f)
            ->gameObject();
    panel->GetComponent<engine::Image>()->raycastTarget = false;
    DialogStyle::Label(panel, "Title", "RACE: win 20 levels", 40.0f, {600.0f, 56.0f}, {0.0f, 162.0f}, Colors::White,
                       true);
    engine::Image* track =
        DialogStyle::RoundedPanel(panel, "Track", {kLength + 20.0f, 16.0f},
                                  {kTrackLeft + kLength * 0.5f + 10.0f, kLineY}, {0.45f, 0.48f, 0.60f, 1.0f}, 8.0f);
    track->raycastTarget = false;
    DialogStyle::Icon(panel, "Flag", "race_flag", 60.0f, {305.0f, kLineY + 10.0f});
    auto* progress = holder->AddComponent<RaceEventProgress>();
    progress->Panel = panel;
    progress->Length = kLength;
    constexpr glm::vec4 kRacerColors[] = {{0.30f, 0.78f, 0.35f, 1.0f},
                                          {0.97f, 0.38f, 0.52f, 1.0f},
                                          {0.60f, 0.40f, 0.96f, 1.0f},
                                          {1.0f, 0.78f, 0.25f, 1.0f},
                                          {0.24f, 0.60f, 0.98f, 1.0f}};
    for (int i = 4; i >= 0; --i) {
        constexpr float kSize = RaceEventProgress::MarkerSize;
        engine::Image* marker =
            DialogStyle::RoundedPanel(track->gameObject(), "Item" + std::to_string(i), glm::vec2(kSize),
                                      glm::vec2(0.0f), kRacerColors[i], kSize * 0.5f);
        marker->raycastTarget = false;
        auto* rect = marker->gameObject()->GetComponent<engine::RectTransform>();
        rect->SetAnchor({0.0f, 0.5f});
        rect->anchoredPosition = {0.0f, 0.0f};
        DialogStyle::Label(marker->gameObject(), "Place", std::to_string(i + 1), 34.0f, glm::vec2(kSize), {0.0f, 0.0f},
                           Colors::White, true);
        progress->Items[static_cast<size_t>(i)] = rect;
    }
    engine::Text* you = DialogStyle::Label(panel, "YouBadge", "YOU", 30.0f, {RaceEventProgress::YouWidth, 44.0f},
                                           {0.0f, 0.0f}, Colors::White, true);
    progress->You = you->gameObject()->GetComponent<engine::RectTransform>();
    // Its left edge stands at its anchored position: beside the player's marker, clear of its number.
    progress->You->pivot = {0.0f, 0.5f};
    progress->You->gameObject()->SetActive(false);
    panel->SetActive(false);
    return progress;
}

RaceEventProgress* BuildHudRaceEventProgress(engine::GameObject* parent) {
    RaceEventProgress* progress = BuildRaceEventProgress(parent, kBesideCounter);
    progress->FitsLanes = true;
    auto* panel = progress->Panel->GetComponent<engine::RectTransform>();
    panel->SetAnchor({0.0f, 1.0f});
    panel->pivot = {0.0f, 1.0f};
    progress->KeepOff({});
    progress->Panel->FindDeep("Title")->SetActive(false);
    for (const char* name : {"Track", "Flag"}) {
        auto* rect = progress->Panel->FindDeep(name)->GetComponent<engine::RectTransform>();
        rect->SetAnchor({0.5f, 1.0f});
        rect->anchoredPosition.y += -kFittedLineFromTop - kLineY;
    }
    return progress;
}
