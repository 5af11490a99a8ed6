/*
 * Plays the player's climb up the rank ladder: the list scrolls down behind a window while the
 * player's own row stays in place and counts to the new rank. Show clones a row for each place
 * and, when there is a climb, starts StartRoll after a delay; its tweens then drive MoveUIElement
 * and ChangeYourNumber. RankItems and contentAllowed_ share one index, counted from the top, and
 * ShowRowsInView uses both to switch on what the window can show. ItemContainer and ItemTemplate
 * must be set before Show, as BuildRankManager does.
 */
#include "ui/RankManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameDataManager.h"
#include "ui/RankItem.h"
#include "widgets/AudioManager.h"
#include "widgets/DialogStyle.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

const glm::vec4 kRowColor{0.93f, 0.88f, 0.80f, 1.0f};
const glm::vec4 kYourRowColor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kYourRowText{0.90f, 0.30f, 0.12f, 1.0f};

void SetRankText(RankItem& row, int64_t rank) {
    if (row.TextInLeft) row.TextInLeft->text = "# " + std::to_string(rank);
}

}  // namespace

// Goes through RankItems, not the list's children, because a roll moves the player's row out of
// the list. The empty range 0 to -1 left at the end keeps ShowRowsInView from hiding rows by the
// old ladder's indices.
void RankManager::ClearRows() {
    for (RankItem* row : RankItems) {
        // Out of the layout at once; the object itself goes at the end of the frame.
        row->gameObject()->SetActive(false);
        engine::Destroy(row->gameObject());
    }
    RankItems.clear();
    contentAllowed_.clear();
    YourRankItem = nullptr;
    firstShown_ = 0;
    lastShown_ = -1;
}

void RankManager::Show(int yourNumber, int targetNumber) {
    if (!ItemContainer || !ItemTemplate) {
        engine::Log::Error("RankManager: the scene gave the ladder no list or row template; nothing to show");
        return;
    }
    if (targetNumber > yourNumber) {
        engine::Log::Error("RankManager: a win cannot lower the rank (" + std::to_string(yourNumber) + " to " +
                           std::to_string(targetNumber) + "); the ladder shows the old rank");
        // Equal ranks make the climb 0, so the rows stand still and no roll starts. With a climb
        // of -3 the player's index would be -1 and no row would be theirs.
        targetNumber = yourNumber;
    }
    ClearRows();
    YourNumber = yourNumber;
    TargetNumber = targetNumber;
    LastNumber = 0;
    rollTicks_ = 0;
    const int climb = yourNumber - targetNumber;
    const int count = climb + VisibleRows;
    // Row i holds rank target + i - 2, so two rows stand above the target place. From 10 to 7 the
    // climb is 3: row 0 is rank 5, row 2 is rank 7 and the player's row 5 is rank 10.
    const int yours = climb + 2;
    engine::GameObject* list = ItemContainer->gameObject();
    // An earlier roll leaves the layout switched off; it must be on again to place the new rows.
    if (auto* layout = list->GetComponent<engine::VerticalLayoutGroup>()) layout->SetEnabled(true);
    ItemContainer->anchoredPosition = glm::vec2(0.0f);
    ItemContainer->sizeDelta.y = ItemHeight * static_cast<float>(count);
    RankItems.reserve(static_cast<size_t>(count));
    contentAllowed_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Counted in 64 bits: a rank near the 32-bit limit has rows past it below.
        const int64_t rank = int64_t{targetNumber} + i - 2;
        engine::GameObject* object = engine::Instantiate(*ItemTemplate, list, true);
        object->name = std::to_string(rank);
        object->transform().localScale = glm::vec3(1.0f);
        auto* row = object->GetComponent<RankItem>();
        RankItems.push_back(row);
        SetRankText(*row, rank);
        // Tested before the gap rule below: with no climb the player's row is row 2 itself and
        // must show.
        if (i == yours) {
            if (row->TextInRight) {
                row->TextInRight->text = "YOU";
                row->TextInRight->color = kYourRowText;
            }
            if (row->ItemBg) row->ItemBg->color = kYourRowColor;
            YourRankItem = row;
            contentAllowed_.push_back(true);
        } else {
            if (row->TextInRight) row->TextInRight->text = GameDataManager::Name::GetRandomName();
            // Row 2 is the gap the player's row ends up over. A target of 1 gives rows 0 and 1 the
            // ranks -1 and 0, which stay blank. Only Content is hidden, so such rows still keep
            // their place in the list.
            contentAllowed_.push_back(i != 2 && rank > 0);
        }
        if (row->Content) row->Content->SetActive(false);
    }
    if (auto* layout = list->GetComponent<engine::VerticalLayoutGroup>()) layout->Layout();
    ShowRowsInView(0.0f);
    if (climb > 0) {
        StartCoroutine(ZembrikGames::DelayUtil::Delay(RollDelay, [this] { StartRoll(); }));
    }
}

void RankManager::StartRoll() {
    if (!YourRankItem || !ItemContainer) return;
    // Set before the list moves: the player's index can fall outside the visible range during the
    // scroll, and ShowRowsInView would then blank the row.
    rolling_ = true;
    engine::GameObject* list = ItemContainer->gameObject();
    // With the layout on, the other rows could close up over the place the player's row leaves.
    if (auto* layout = list->GetComponent<engine::VerticalLayoutGroup>()) layout->SetEnabled(false);
    // The player's row stays where it is on screen while the list scrolls behind it.
    engine::GameObject* row = YourRankItem->gameObject();
    engine::GameObject* window = list->parent();
    auto* rowRect = row->GetComponent<engine::RectTransform>();
    const auto* windowRect = window ? window->GetComponent<engine::RectTransform>() : nullptr;
    if (windowRect && rowRect) {
        // Read before the change of parent, while the row still has its place in the list.
        const glm::vec2 centre = rowRect->CanvasRect().center();
        row->SetParent(window, false);
        rowRect->SetAnchor(glm::vec2(0.5f));
        rowRect->pivot = glm::vec2(0.5f);
        rowRect->anchoredPosition = centre - windowRect->CanvasRect().center();
    }
    AudioManager::Instance().PrepareRankItemRoll();
    engine::tween::Scale(row, glm::vec3(RowGrownScale, RowGrownScale, 1.0f), RowGrowSeconds);
    const int climb = YourNumber - TargetNumber;
    // A hundred ranks a second: a climb of 250 takes 2.5 seconds.
    const float seconds = static_cast<float>(climb) / 100.0f;
    const float from = ItemContainer->anchoredPosition.y;
    // One row height down for each rank climbed. Row 2 ends (VisibleRows - 3) heights above the
    // window's bottom, just where the player's row stood at the start.
    const float to = -static_cast<float>(climb) * ItemHeight;
    engine::tween::Float(list, from, to, seconds, [this](float y) { MoveUIElement(glm::vec2(0.0f, y)); })
        .SetDelay(RollDelay)
        .SetEase(engine::Ease::OutCubic);
    // Same time, delay and easing as the scroll, so the number keeps step with the rows passing
    // behind it.
    engine::tween::Int(list, YourNumber, TargetNumber, seconds, [this](int n) { ChangeYourNumber(n); })
        .SetDelay(RollDelay)
        .SetEase(engine::Ease::OutCubic);
    // Waits for the tweens' own delay and length, then a quarter second more. The roll counts as
    // over only when the row is back at its normal size.
    StartCoroutine(ZembrikGames::DelayUtil::Delay(seconds + RollDelay + 0.25f, [this, row] {
        engine::tween::Scale(row, glm::vec3(1.0f), RowGrowSeconds).OnComplete([this] { rolling_ = false; });
    }));
}

void RankManager::MoveUIElement(glm::vec2 position) {
    if (!ItemContainer) return;
    ItemContainer->anchoredPosition = position;
    ShowRowsInView(position.y);
}

void RankManager::ChangeYourNumber(int number) {
    // Sounds a tick only after more than TickEveryRanks ranks since the last one, however many
    // ranks a frame skips; the text follows every call. LastNumber starts at 0, so a first number
    // above that step ticks at once.
    if (std::abs(number - LastNumber) > TickEveryRanks) {
        AudioManager::Instance().OnRankItemRoll();
        ++rollTicks_;
        LastNumber = number;
    }
    if (YourRankItem) SetRankText(*YourRankItem, number);
}

void RankManager::ShowRowsInView(float containerY) {
    const int count = static_cast<int>(RankItems.size());
    // The list's bottom stands containerY above the window's bottom; row i (from the top) spans
    // [containerY + (count - i - 1) h, containerY + (count - i) h] and is seen when that meets [0, V h].
    const float shift = containerY / ItemHeight;
    // Floor plus one and ceiling minus one leave out rows that only touch the window's edge. With
    // a climb of 3, first is 3 at the start, 2 after half a row of scroll and 0 at the end, where
    // last is VisibleRows - 1.
    const int first =
        std::max(0, static_cast<int>(std::floor(static_cast<float>(count - 1 - VisibleRows) + shift)) + 1);
    const int last = std::min(count - 1, static_cast<int>(std::ceil(static_cast<float>(count) + shift)) - 1);
    const auto show = [this](int i, bool shown) {
        RankItem* row = RankItems[static_cast<size_t>(i)];
        // Once the roll has taken the player's row out of the list, it is always shown.
        if (row == YourRankItem && rolling_) return;
        if (row->Content) row->Content->SetActive(shown && contentAllowed_[static_cast<size_t>(i)]);
    };
    // Only rows of the previous range are checked for hiding, so a long ladder is not walked in
    // full on each step.
    for (int i = firstShown_; i <= lastShown_; ++i) {
        if (i < first || i > last) show(i, false);
    }
    for (int i = first; i <= last; ++i) show(i, true);
    firstShown_ = first;
    lastShown_ = last;
}

// The rows and YourRankItem are not remapped: Show makes them anew.
void RankManager::RemapReferences(const engine::CloneMap& map) {
    engine::RemapReference(ItemContainer, map);
    engine::RemapReference(ItemTemplate, map);
}

RankManager* BuildRankManager(engine::GameObject* parent, glm::vec2 position, float width, glm::vec4 edgeColor) {
    const float height = RankManager::ItemHeight * static_cast<float>(RankManager::VisibleRows);
    engine::RectTransform* panel = DialogStyle::Element(parent, "RankRef", glm::vec2(width, height), position);
    auto* ladder = panel->gameObject()->AddComponent<RankManager>();
    engine::RectTransform* window = DialogStyle::Element(panel->gameObject(), "Window", glm::vec2(width, height), {});

    // The row template: a rounded background, the rank at the left, the name at the right.
    engine::RectTransform* templ = DialogStyle::Element(panel->gameObject(), "RankItemTemplate",
                                                        glm::vec2(width - 40.0f, RankManager::ItemHeight), {});
    auto* item = templ->gameObject()->AddComponent<RankItem>();
    engine::RectTransform* content = DialogStyle::Stretch(templ->gameObject(), "Content");
    item->Content = content->gameObject();
    item->ItemBg = DialogStyle::RoundedPanel(
        item->Content, "ItemBg", glm::vec2(width - 40.0f, RankManager::ItemHeight - 12.0f), {}, kRowColor, 30.0f);
    item->ItemBg->raycastTarget = false;
    // The rank at the left third, the name at the right: their boxes never meet.
    const float inner = width - 40.0f;
    // The gap between the two boxes is 0.14 of the inner width less 60. At width 640 the inner
    // width is 600: the rank spans -270 to -54 and the name -30 to 270. The width must stay above
    // about 469 for them to keep apart.
    item->TextInLeft =
        DialogStyle::Label(item->Content, "TextInLeft", "", 46.0f, glm::vec2(inner * 0.36f, 90.0f),
                           glm::vec2(-inner * 0.5f + 30.0f + inner * 0.18f, 0.0f), DialogStyle::Colors::Ink, true);
    item->TextInLeft->alignment = engine::TextAlign::Left;
    item->TextInRight =
        DialogStyle::Label(item->Content, "TextInRight", "", 44.0f, glm::vec2(inner * 0.5f, 90.0f),
                           glm::vec2(inner * 0.5f - 30.0f - inner * 0.25f, 0.0f), DialogStyle::Colors::Ink);
    item->TextInRight->alignment = engine::TextAlign::Right;
    templ->gameObject()->SetActive(false);
    ladder->ItemTemplate = templ->gameObject();

    // The list hangs from the window's bottom edge, so the last rows, where the player starts, are seen first.
    engine::RectTransform* list = DialogStyle::Element(window->gameObject(), "ItemContainer", glm::vec2(width, height),
                                                       glm::vec2(0.0f), glm::vec2(0.5f, 0.0f));
    // With the pivot at the bottom, Show's taller list grows upwards, and its anchored y is the
    // containerY that ShowRowsInView reckons with.
    list->pivot = glm::vec2(0.5f, 0.0f);
    list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    ladder->ItemContainer = list;

    // Rows half out of the window are covered by the panel's own colour above and below it.
    for (const float sign : {1.0f, -1.0f}) {
        // Each strip's inner side lies exactly on the window's edge, and it is 10 units taller
        // than a row, enough to cover one that sticks out.
        engine::Image* edge = DialogStyle::RoundedPanel(
            panel->gameObject(), sign > 0.0f ? "EdgeTop" : "EdgeBottom",
            glm::vec2(width, RankManager::ItemHeight + 10.0f),
            glm::vec2(0.0f, sign * (height + RankManager::ItemHeight + 10.0f) * 0.5f), edgeColor, 0.0f);
        edge->raycastTarget = false;
    }
    return ladder;
}
