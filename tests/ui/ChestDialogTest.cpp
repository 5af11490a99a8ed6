#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "progression/PlayerRewards.h"
#include "ui/ChestDialog.h"
#include "ui/ChestItem.h"
#include "ui/KeysLabel.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class ChestDialogTest : public DialogsTest {
protected:
    // The chest screen opening with `keys` keys in the run record and the store, as the level-complete
    // panel leaves them.
    void Open(bool adsReady, int keys = 3) {
        Build([this](engine::GameObject* canvas) { dialog_ = BuildChestDialog(canvas); });
        ServicesSettings settings;
        settings.advertsAvailable = adsReady;
        InitProvider(settings);
        GameSceneData::Instance().KeyCount = keys;
        GameDataManager::Instance().SetIntValue(Key::KeyCount, keys);
        dialog_->NextAction = [this] { ++nextActions_; };
        dialog_->gameObject()->SetActive(true);
        RunSeconds(1.0 / 60.0);
    }
    void OpenChest(size_t i) { dialog_->Items[i]->gameObject()->GetComponent<engine::Button>()->Click(); }
    static int StoredKeys() { return GameDataManager::Instance().GetIntValue(Key::KeyCount); }
    int LitKeys() const {
        int lit = 0;
        for (engine::GameObject* key : dialog_->KeysLabelRef->Keys) lit += key->activeSelf();
        return lit;
    }
    // Coins plus every booster, each booster counted as one.
    static int Wealth() {
        int total = GameDataManager::Instance().GetIntValue(Key::Currency);
        for (BufferType type : kBufferTypes) total += PlayerRewards::GetBufferCount(type);
        return total;
    }

    ChestDialog* dialog_ = nullptr;
    int nextActions_ = 0;
};

TEST_F(ChestDialogTest, ThreeKeysOpenThreeChestsThenTheOfferAndTheDecline) {
    Open(/*adsReady=*/false);
    ASSERT_GE(dialog_->Items.size(), 6u);
    EXPECT_EQ(LitKeys(), 3);
    const int before = Wealth();
    int shown = 0;
    for (size_t i = 0; i < 3; ++i) {
        OpenChest(i);
        shown += std::stoi(dialog_->Items[i]->RewardText->text);
        EXPECT_TRUE(dialog_->Items[i]->Opened);
        EXPECT_TRUE(dialog_->Items[i]->RewardContent->activeSelf());
        // A key leaves the store only with its chest paid: a game closed now keeps the others.
        EXPECT_EQ(StoredKeys(), 2 - static_cast<int>(i));
    }
    // What the chests show is what was paid.
    EXPECT_EQ(Wealth() - before, shown);
    EXPECT_EQ(GameSceneData::Instance().KeyCount, 0);
    EXPECT_EQ(LitKeys(), 0);
    // An opened chest takes no press; a closed one without a key stays shut, wobbles and says why.
    OpenChest(0);
    EXPECT_FALSE(ToastShown());
    EXPECT_FALSE(dialog_->Items[0]->gameObject()->GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(dialog_->Items[5]->gameObject()->GetComponent<engine::Button>()->interactable)
        << "a closed chest takes the press that asks why it stays shut";
    OpenChest(5);
    EXPECT_EQ(dialog_->OpenCount, 3);
    EXPECT_FALSE(dialog_->Items[5]->Opened);
    EXPECT_TRUE(ToastShown());
    EXPECT_EQ(ToastText(), "No Keys Left!");
    RunSeconds(ChestDialog::WobbleTime * 0.3);
    EXPECT_NE(dialog_->Items[5]->ChestIcon->transform().localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    RunSeconds(ChestDialog::WobbleTime);
    EXPECT_EQ(dialog_->Items[5]->ChestIcon->transform().localRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        << "the chest comes to rest upright";
    RunSeconds(1.0);

    EXPECT_TRUE(Shown(dialog_->gameObject(), "MoreKeysButton"));
    EXPECT_FALSE(Shown(dialog_->gameObject(), "ThanksButton"));
    Control(dialog_->gameObject(), "MoreKeysButton")->Click();
    EXPECT_TRUE(ToastShown());
    EXPECT_EQ(ToastText(), "Ad is not ready!");
    RunSeconds(2.1);
    ASSERT_TRUE(Shown(dialog_->gameObject(), "ThanksButton"));
    EXPECT_EQ(nextActions_, 0);
    Control(dialog_->gameObject(), "ThanksButton")->Click();
    Control(dialog_->gameObject(), "ThanksButton")->Click();
    EXPECT_EQ(nextActions_, 1);
    EXPECT_EQ(StoredKeys(), 0);
}

TEST_F(ChestDialogTest, AShowingResumedWithTheKeysLeftOffersMoreKeysWhenTheyAreUsed) {
    // The game closed after one chest of three: the two keys left open two chests, then the offer comes.
    Open(/*adsReady=*/false, 2);
    OpenChest(0);
    EXPECT_FALSE(Shown(dialog_->gameObject(), "MoreKeysButton"));
    OpenChest(1);
    EXPECT_EQ(StoredKeys(), 0);
    EXPECT_TRUE(Shown(dialog_->gameObject(), "MoreKeysButton"));
    RunSeconds(2.1);
    EXPECT_TRUE(Shown(dialog_->gameObject(), "ThanksButton"));
}

TEST_F(ChestDialogTest, AWatchedAdvertGivesThreeMoreKeysAndTheSixthOpeningMovesOn) {
    Open(/*adsReady=*/true);
    for (size_t i = 0; i < 3; ++i) OpenChest(i);
    Control(dialog_->gameObject(), "MoreKeysButton")->Click();
    EXPECT_EQ(Provider().Advert().location, "MoreKeys");
    RunSeconds(3.5);
    EXPECT_TRUE(dialog_->GotMoreKeys);
    EXPECT_EQ(GameSceneData::Instance().KeyCount, 3);
    EXPECT_EQ(StoredKeys(), 3) << "keys paid for by an advert are kept until used";
    EXPECT_EQ(LitKeys(), 3);
    EXPECT_FALSE(Shown(dialog_->gameObject(), "MoreKeysButton"));
    EXPECT_FALSE(Shown(dialog_->gameObject(), "ThanksButton"));
    for (size_t i = 3; i < 6; ++i) OpenChest(i);
    EXPECT_EQ(dialog_->OpenCount, 6);
    RunSeconds(1.9);
    EXPECT_EQ(nextActions_, 0);
    RunSeconds(0.2);
    EXPECT_EQ(nextActions_, 1);
    // The decline offer never came back after the keys were bought.
    EXPECT_FALSE(Shown(dialog_->gameObject(), "ThanksButton"));
}

TEST_F(ChestDialogTest, WithoutANextStepTheNextLevelLoads) {
    Open(/*adsReady=*/false);
    dialog_->NextAction = nullptr;
    dialog_->NextLevel();
    EXPECT_EQ(published_, std::vector<std::string>{std::string(Events::ReloadGameScene)});
}

}  // namespace
