/*
 * Checks the skin shop page by page: which cells are shown, the state each one is in, and what a
 * press does to the coins, the current skin and the selection event. Each test calls Open itself
 * with the coins and adverts it needs, then finds cells by skin id among those shown. Presses go
 * through the cell's own button, and results are read back from the data store, the toast and the
 * cell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "foundation/GameDataManager.h"
#include "progression/GameSkinManager.h"
#include "ui/SkinItem.h"
#include "ui/SkinsDialog.h"
#include "widgets/DialogStyle.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class SkinsDialogTest : public DialogsTest {
protected:
    void Open(bool adsReady = false, int coins = 250) {
        Build([this](engine::GameObject* canvas) {
            engine::GameObject* panel =
                DialogStyle::Element(canvas, "SkinDialog", {940.0f, 300.0f}, glm::vec2(0.0f))->gameObject();
            // Kept inactive while it is built, so the dialog is first shown below, once the
            // provider, the coins and the event handler are in place.
            panel->SetActive(false);
            dialog_ = BuildSkinsDialog(panel);
        });
        ServicesSettings settings;
        settings.advertsAvailable = adsReady;
        InitProvider(settings);
        GameDataManager::Instance().SetIntValue(Key::Currency, coins);
        EasyMessageSystem::EventManager::Instance().Register(
            Events::OnSelectSkin, EasyMessageSystem::EventHandler::FromFunction(
                                      [this](const EasyMessageSystem::EventMessage&) { ++selections_; }, this, 1));
        dialog_->gameObject()->SetActive(true);
        RunSeconds(1.0 / 60.0);
    }
    // Follows the order of SkinItems and leaves out hidden cells, so the comparisons check the
    // order on the page as well as its content.
    std::vector<std::string> ShownIds() const {
        std::vector<std::string> ids;
        for (const SkinItem* item : dialog_->SkinItems) {
            if (item->gameObject()->activeSelf()) ids.push_back(item->SkinId);
        }
        return ids;
    }
    // Looks the cell up afresh on each call, so it holds after a page turn. For an id not on the
    // page it records a failure and returns the first cell, which lets callers use the result
    // without a null check; SkinItems must not be empty.
    SkinItem* Cell(std::string_view id) const {
        for (SkinItem* item : dialog_->SkinItems) {
            if (item->gameObject()->activeSelf() && item->SkinId == id) return item;
        }
        ADD_FAILURE() << "skin " << id << " is not on the page";
        return dialog_->SkinItems.front();
    }
    void Press(std::string_view id) { Cell(id)->gameObject()->GetComponent<engine::Button>()->Click(); }
    static std::string CurrentSkin() { return GameDataManager::Instance().GetStringValue(Key::CurrentSkin); }
    static int Coins() { return GameDataManager::Instance().GetIntValue(Key::Currency); }

    SkinsDialog* dialog_ = nullptr;
    // Counts OnSelectSkin events, so a refused press can be told from one that selected.
    int selections_ = 0;
};

TEST_F(SkinsDialogTest, AFreshInstallShowsEachCellInItsState) {
    Open();
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    EXPECT_FALSE(dialog_->PreButton->activeSelf());
    EXPECT_TRUE(dialog_->NextButton->activeSelf());
    struct Row {
        const char* id;
        bool selected, lock, price, ad, fresh;
    };
    // Each skin shows exactly one mark: 1 is selected, 2 is new, 3 and 4 have a price, 5 asks for
    // an advert and 6 is locked. The 250 coins cover neither price, and the prices show all the
    // same.
    const Row rows[] = {
        {"1", true, false, false, false, false}, {"2", false, false, false, false, true},
        {"3", false, false, true, false, false}, {"4", false, false, true, false, false},
        {"5", false, false, false, true, false}, {"6", false, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        const SkinItem* cell = Cell(row.id);
        EXPECT_EQ(cell->Selected->activeSelf(), row.selected);
        EXPECT_EQ(cell->LockLayer->activeSelf(), row.lock);
        EXPECT_EQ(cell->Price->activeSelf(), row.price);
        EXPECT_EQ(cell->Ad->activeSelf(), row.ad);
        EXPECT_EQ(cell->NewLabel->activeSelf(), row.fresh);
    }
    EXPECT_EQ(Cell("3")->TextInPrice->text, "500");
    EXPECT_EQ(Cell("4")->TextInPrice->text, "1000");
    EXPECT_EQ(Cell("6")->TextInLock->text, "Lv.4");
    // Skin 2's "new" presentation runs once: it is stored as seen.
    EXPECT_TRUE(GameSkinManager::Instance().IsSkinHighlighted("2"));
    // Closing and reopening makes the cells take up their state again, now with skin 2 stored as
    // seen.
    dialog_->gameObject()->SetActive(false);
    dialog_->gameObject()->SetActive(true);
    EXPECT_FALSE(Cell("2")->NewLabel->activeSelf());
}

TEST_F(SkinsDialogTest, FourPagesOfSix) {
    Open();
    dialog_->Page(1);
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"7", "8", "9", "10", "11", "12"}));
    EXPECT_TRUE(dialog_->PreButton->activeSelf());
    EXPECT_EQ(Cell("7")->TextInLock->text, "Lv.8");
    // The argument is a step, not a page number: one step and then two lead from the first page to
    // the fourth, which starts at 3 * 6 + 1 = 19. As a page number it would have given 13 to 18.
    dialog_->Page(2);
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"19", "20", "21", "22", "23", "24"}));
    EXPECT_FALSE(dialog_->NextButton->activeSelf());
    // Reopening starts on the first page.
    dialog_->gameObject()->SetActive(false);
    dialog_->gameObject()->SetActive(true);
    EXPECT_EQ(ShownIds().front(), "1");
}

TEST_F(SkinsDialogTest, PressesBuySelectOrRefuse) {
    // One coin short of skin 3's price of 500, so the refusal is tested right at its edge.
    Open(/*adsReady=*/false, /*coins=*/499);
    Press("6");
    EXPECT_EQ(ToastText(), "Play More Levels To Unlock!");
    Press("3");
    EXPECT_EQ(ToastText(), "Not Enough Coins!");
    Press("5");
    EXPECT_EQ(ToastText(), "Ad is not ready!");
    // Three refusals, by level, coins and advert, have left the coins, the current skin and the
    // event count as they were.
    EXPECT_EQ(Coins(), 499);
    EXPECT_EQ(CurrentSkin(), "1");
    EXPECT_EQ(selections_, 0);
    // The skin already selected: nothing.
    Press("1");
    EXPECT_EQ(selections_, 0);
    Press("2");
    EXPECT_EQ(CurrentSkin(), "2");
    EXPECT_EQ(selections_, 1);
    EXPECT_TRUE(Cell("2")->Selected->activeSelf());
    EXPECT_FALSE(Cell("1")->Selected->activeSelf());

    // Exactly the two prices together: 1500 - 500 = 1000, then 1000 - 1000 = 0. The second
    // purchase also shows that a balance equal to the price is enough.
    GameDataManager::Instance().SetIntValue(Key::Currency, 1500);
    Press("3");
    EXPECT_EQ(Coins(), 1000);
    Press("4");
    EXPECT_EQ(Coins(), 0);
    // Buying selects the skin too, with no second press; skin 3 stays owned after skin 4 has taken
    // its place.
    EXPECT_EQ(CurrentSkin(), "4");
    EXPECT_TRUE(GameSkinManager::Instance().IsSkinValid("3"));
    EXPECT_TRUE(Cell("4")->Selected->activeSelf());
    EXPECT_FALSE(Cell("4")->Price->activeSelf());
}

TEST_F(SkinsDialogTest, AWatchedAdvertClaimsTheSkin) {
    Open(/*adsReady=*/true);
    Press("5");
    EXPECT_EQ(Provider().Advert().location, "ClaimNewSkinInStore");
    // Long enough for the provider's advert to run to its end; the skin is claimed and selected by
    // then, with a single event.
    RunSeconds(3.5);
    EXPECT_TRUE(GameSkinManager::Instance().IsSkinValid("5"));
    EXPECT_EQ(CurrentSkin(), "5");
    EXPECT_TRUE(Cell("5")->Selected->activeSelf());
    EXPECT_EQ(selections_, 1);
}

}  // namespace
