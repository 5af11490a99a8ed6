/*
 * Shows the skins six to a page, reusing one set of cells for all pages. BuildSkinsDialog makes a
 * hidden template cell, the container and the arrow buttons; Awake copies the template and binds
 * each copy's button to its own SkinItem. Paging changes CurrentPage and calls Refresh, which
 * hands each cell a skin id and switches it on, and SkinItem draws itself from there. The template
 * and container have to be set before the panel wakes, since Awake makes the cells only then.
 */
#include "ui/SkinsDialog.h"

#include <algorithm>
#include <string>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "foundation/GameSceneData.h"
#include "match/Animator.h"
#include "match/TileResourceManager.h"
#include "progression/GameSkinManager.h"
#include "services/GameAnalysis.h"
#include "ui/SkinItem.h"
#include "widgets/DialogStyle.h"

namespace {

constexpr glm::vec2 kCellSize{120.0f, 140.0f};
// With cells 120 wide this leaves 12 between neighbours.
constexpr float kCellStep = 132.0f;

}  // namespace

void SkinsDialog::Awake() {
    if (!SkinItemTemplate || !SkinItemsContainer) return;
    for (int i = 0; i < ItemsCountPerPage; ++i) {
        engine::GameObject* cell = engine::Instantiate(*SkinItemTemplate, SkinItemsContainer, false);
        if (!cell) continue;
        cell->transform().localScale = glm::vec3(1.0f);
        if (auto* rect = cell->GetComponent<engine::RectTransform>()) {
            // Centres the row on the container: cell 0 is at (0 - 2.5) * 132 = -330 and cell 5 at
            // 330.
            rect->anchoredPosition = {(static_cast<float>(i) - (ItemsCountPerPage - 1) * 0.5f) * kCellStep, 0.0f};
        }
        SkinItem* item = cell->GetComponent<SkinItem>();
        if (!item) continue;
        // The listener is bound to the copy because the template's button has none; button and
        // item sit on the same cell.
        if (auto* button = cell->GetComponent<engine::Button>()) button->AddListener([item] { item->OnClick(); });
        SkinItems.push_back(item);
    }
}

void SkinsDialog::OnEnable() {
    CurrentPage = 0;
    Refresh();
}

void SkinsDialog::Page(int n) {
    const int count = static_cast<int>(GameSkinManager::Instance().SkinIds.size());
    // Rounds up: 13 skins give 18 / 6 = 3 pages. An empty list still counts as one page, which
    // keeps the clamp's upper bound from falling below 0.
    const int pages = std::max(1, (count + ItemsCountPerPage - 1) / ItemsCountPerPage);
    CurrentPage = std::clamp(CurrentPage + n, 0, pages - 1);
    Refresh();
}

void SkinsDialog::Refresh() {
    const std::vector<std::string>& ids = GameSkinManager::Instance().SkinIds;
    const int count = static_cast<int>(ids.size());
    // Cells are switched off before their ids change, so switching them on again runs OnEnable,
    // which redraws the cell for the new skin. A cell left on would keep the old look.
    for (SkinItem* item : SkinItems) item->gameObject()->SetActive(false);
    const int first = CurrentPage * ItemsCountPerPage;
    // last is the index of the page's final skin: with 13 skins page 2 has first 12 and last 12,
    // one cell. With no skins it is -1 and the loop does not run.
    const int last = std::min(first + ItemsCountPerPage - 1, count - 1);
    // first is a multiple of six, so this hides the button on page 0 and shows it from page 1,
    // where first is 6.
    if (PreButton) PreButton->SetActive(first > 4);
    if (NextButton) NextButton->SetActive(last + 1 < count);
    for (int i = 0; i <= last - first && i < static_cast<int>(SkinItems.size()); ++i) {
        SkinItem* item = SkinItems[static_cast<size_t>(i)];
        item->SkinId = ids[static_cast<size_t>(first + i)];
        item->gameObject()->SetActive(true);
    }
}

void SkinsDialog::OnTapPlay() {
    // Only reports the choice; the tile set's number stands in for its name when there is no
    // catalog.
    const int skin = GameSkinManager::Instance().GetCurrentSkinFlag();
    const TileResourceManager* catalog = TileResourceManager::Instance();
    const std::string name = catalog ? catalog->GetTitleName(skin) : std::to_string(skin);
    GameAnalysis::Instance().TileChosen(name, GameSceneData::Instance().CurrentLevelIndex);
}

SkinsDialog* BuildSkinsDialog(engine::GameObject* panel) {
    using Colors = DialogStyle::Colors;
    auto* dialog = panel->AddComponent<SkinsDialog>();
    engine::GameObject* container =
        DialogStyle::Element(panel, "SkinItemsContainer", glm::vec2(kCellStep * 6.0f, kCellSize.y), {0.0f, 70.0f})
            ->gameObject();
    dialog->SkinItemsContainer = container;

    // The cell template: hidden, outside the container, copied six times when the panel wakes.
    engine::GameObject* cell =
        DialogStyle::RoundedPanel(panel, "SkinItem", kCellSize, glm::vec2(0.0f), {0.98f, 0.95f, 0.88f, 1.0f}, 24.0f)
            ->gameObject();
    cell->SetActive(false);
    auto* item = cell->AddComponent<SkinItem>();
    // Children added later draw over earlier ones, so the shine goes in first and lies behind the
    // icon, the lock and the badges.
    engine::Image* shine = DialogStyle::Icon(cell, "ShiningBg", "star", kCellSize.x * 1.3f, glm::vec2(0.0f));
    shine->color = {1.0f, 0.9f, 0.4f, 0.8f};
    item->ShiningBg = shine->gameObject();
    // The selection mark: the cell turns green under the skin's icon, with a tick in its corner.
    engine::Image* selected =
        DialogStyle::RoundedPanel(cell, "Selected", kCellSize, glm::vec2(0.0f), Colors::Green, 24.0f);
    // The overlays let taps through to the cell, whose button has to receive them wherever the
    // player hits.
    selected->raycastTarget = false;
    item->Selected = selected->gameObject();
    item->ContentImgRef = DialogStyle::Icon(cell, "Content", "gift", kCellSize.x * 0.82f, {0.0f, 8.0f});
    DialogStyle::Icon(item->Selected, "Check", "check", 48.0f, {kCellSize.x * 0.36f, -kCellSize.y * 0.38f});

    engine::Image* lock =
        DialogStyle::RoundedPanel(cell, "LockLayer", kCellSize, glm::vec2(0.0f), {0.10f, 0.10f, 0.18f, 0.78f}, 24.0f);
    lock->raycastTarget = false;
    item->LockLayer = lock->gameObject();
    item->IconInLock = DialogStyle::Icon(item->LockLayer, "IconInLock", "lock", 64.0f, {0.0f, 18.0f})->gameObject();
    item->TextInLock = DialogStyle::Label(item->LockLayer, "TextInLock", "", 30.0f, {kCellSize.x, 40.0f},
                                          {0.0f, -48.0f}, Colors::White, true);

    engine::Image* price = DialogStyle::RoundedPanel(cell, "Price", {kCellSize.x, 44.0f}, {0.0f, -kCellSize.y * 0.5f},
                                                     Colors::Green, 22.0f);
    price->raycastTarget = false;
    DialogStyle::Icon(price->gameObject(), "Coin", "coin", 34.0f, {-36.0f, 0.0f});
    item->TextInPrice = DialogStyle::Label(price->gameObject(), "TextInPrice", "", 28.0f, {80.0f, 40.0f}, {16.0f, 0.0f},
                                           Colors::White, true);
    item->Price = price->gameObject();
    // It takes the same place as the price, since RefreshItem shows one or the other by the way
    // the skin is unlocked.
    engine::Image* ad =
        DialogStyle::RoundedPanel(cell, "Ad", {kCellSize.x, 44.0f}, {0.0f, -kCellSize.y * 0.5f}, Colors::Purple, 22.0f);
    ad->raycastTarget = false;
    DialogStyle::Icon(ad->gameObject(), "Icon", "advert", 38.0f, glm::vec2(0.0f));
    item->Ad = ad->gameObject();
    engine::Image* fresh = DialogStyle::RoundedPanel(
        cell, "NewLabel", {78.0f, 36.0f}, {-kCellSize.x * 0.5f + 41.0f, kCellSize.y * 0.5f}, Colors::Pink, 18.0f);
    fresh->raycastTarget = false;
    DialogStyle::Label(fresh->gameObject(), "Text", "NEW", 24.0f, {78.0f, 34.0f}, glm::vec2(0.0f), Colors::White, true);
    item->NewLabel = fresh->gameObject();

    engine::GameObject* confetti =
        DialogStyle::Icon(cell, "ConfettiUI", "confetti", kCellSize.x, {0.0f, 30.0f})->gameObject();
    confetti->transform().localScale = glm::vec3(0.0f);
    auto* animator = confetti->AddComponent<Animator>();
    animator->SetClip(
        "Play",
        {
            [](engine::GameObject& o) {
                // Starting from zero here makes a repeated burst begin the same way wherever an
                // earlier one stopped.
                o.transform().localScale = glm::vec3(0.0f);
                return engine::tween::Scale(&o, glm::vec3(1.4f), 0.4f).SetEase(engine::Ease::OutBack);
            },
            [](engine::GameObject& o) {
                return engine::tween::Scale(&o, glm::vec3(0.0f), 0.5f).SetEase(engine::Ease::InBack).SetDelay(0.4f);
            },
        });
    item->ConfettiUI = confetti;
    cell->AddComponent<engine::Button>();
    dialog->SkinItemTemplate = cell;

    // The page buttons' object names differ from the dialogs' "NextButton", which a built-in player
    // presses to go on.
    constexpr glm::vec2 kArrowSize{64.0f, 110.0f};
    // Beside the outer cells with a small gap, never over them.
    const float arrowX = kCellStep * 2.5f + kCellSize.x * 0.5f + 8.0f + kArrowSize.x * 0.5f;
    // arrowX is 330 + 60 + 8 + 32 = 430: the arrow's inner edge is at 398, 8 past the outer cell's
    // edge at 390.
    engine::Button* pre =
        DialogStyle::BigButton(panel, "PrePageButton", "<", {-arrowX, 70.0f}, Colors::Blue, {}, kArrowSize);
    pre->AddListener([dialog] { dialog->Page(-1); });
    engine::Button* next =
        DialogStyle::BigButton(panel, "NextPageButton", ">", {arrowX, 70.0f}, Colors::Blue, {}, kArrowSize);
    next->AddListener([dialog] { dialog->Page(1); });
    dialog->PreButton = pre->gameObject();
    dialog->NextButton = next->gameObject();
    return dialog;
}
