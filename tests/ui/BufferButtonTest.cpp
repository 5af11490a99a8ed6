/*
 * Presses a booster button and checks which means pays for it: the free first use, then stock,
 * then coins, then a rewarded advert. Open stages a case by writing the stored counts and coins
 * before the button is shown; the tests then compare the label, the store, the toast and the
 * events heard on the bus. An advert adds to the stock and does not trigger the booster itself, so
 * using its reward takes another press. Adverts and animations advance through RunSeconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/DialogsTestFixture.h"
#include "foundation/BufferType.h"
#include "foundation/GameDataManager.h"
#include "services/GameIAPManager.h"
#include "services/IAPItems.h"
#include "ui/BoosterButtonsView.h"
#include "ui/BufferButton.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class BufferButtonTest : public DialogsTest {
protected:
    // A fresh start with the five buttons on the canvas, the stored use count, stock and coins of `type`,
    // and its button shown for a first frame.
    void Open(BufferType type, int used, int stock, int coins, bool adsReady) {
        // Build starts a fresh context and scene, so it has to come before the provider, the
        // stored values and the event handlers. The data directory outlives it, which is why the
        // counts are written each time, even when they are 0.
        Build([this](engine::GameObject* canvas) { view_ = BuildBoosterButtons(canvas); });
        ServicesSettings settings;
        settings.advertsAvailable = adsReady;
        // Short enough for the 1.2 seconds the tests run to outlast the advert.
        settings.rewardedSeconds = 1.0f;
        InitProvider(settings);
        GameDataManager& data = GameDataManager::Instance();
        data.SetIntValue(GameDataManager::ItemKey(Key::UsedBufferCountPre, type), used);
        data.SetIntValue(GameDataManager::ItemKey(Key::BufferCountPre, type), stock);
        data.SetIntValue(Key::Currency, coins);
        // One test may call Open many times, so what the previous case recorded is dropped here.
        triggered_.clear();
        currencyUpdates_ = 0;
        auto& bus = EasyMessageSystem::EventManager::Instance();
        bus.Register(Events::TriggerBuffer, EasyMessageSystem::EventHandler::FromFunction(
                                                [this](const EasyMessageSystem::EventMessage& msg) {
                                                    triggered_.push_back(msg.GetParam<BufferType>());
                                                },
                                                this, 1));
        bus.Register(Events::UpdateCurrencyCount,
                     EasyMessageSystem::EventHandler::FromFunction(
                         [this](const EasyMessageSystem::EventMessage&) { ++currencyUpdates_; }, this, 2));
        button_ = view_.components[static_cast<size_t>(type)];
        // Switched on after the stored values are in place, so that the first frame already
        // reflects them.
        button_->gameObject()->SetActive(true);
        RunSeconds(1.0 / 60.0);
    }
    // The label shown: "FREE" or the stock, "price" or "ad"; "" when none is, "several" when more than one is.
    std::string Label() const {
        std::vector<std::string> shown;
        if (button_->TextLabel->activeSelf()) shown.push_back(button_->TextInLabel->text);
        if (button_->PriceLabel->activeSelf()) shown.push_back("price");
        if (button_->AdLabel->activeSelf()) shown.push_back("ad");
        if (shown.size() > 1) return "several";
        return shown.empty() ? "" : shown[0];
    }
    // Reads the store and not the button, so it also works once the button's scene is gone.
    int Stock(BufferType type) const {
        return GameDataManager::Instance().GetIntValue(GameDataManager::ItemKey(Key::BufferCountPre, type));
    }
    int Used(BufferType type) const {
        return GameDataManager::Instance().GetIntValue(GameDataManager::ItemKey(Key::UsedBufferCountPre, type));
    }
    int Coins() const { return GameDataManager::Instance().GetIntValue(Key::Currency); }
    // Goes through the engine button as a tap would; tests that need to get past it call OnClick
    // directly.
    void Press() { button_->gameObject()->GetComponent<engine::Button>()->Click(); }

    BoosterButtonsView view_;
    // Set by Open alone. Loading the scene again rebuilds view_ but leaves this pointing at the
    // old scene's button, so it must not be used after that.
    BufferButton* button_ = nullptr;
    std::vector<BufferType> triggered_;
    int currencyUpdates_ = 0;
};

// How the advert opened by the press ends; None means the press must not open one.
enum class Advert { None, Watched, ClosedEarly };

// One starting state, one press and the state expected afterwards.
struct PaymentRow {
    const char* name;
    BufferType type;
    int used, stock, coins;
    bool adsReady;
    Advert advert;
    // Before the press, and what the press leaves.
    const char* labelBefore;
    // True when the booster is used at once. The use count rises by one in just those rows; a
    // watched advert raises the stock instead.
    bool triggered;
    int usedAfter, stockAfter, coinsAfter;
    bool toast;
    const char* labelAfter;
};

// The amounts sit on the edges of the rules: 400 coins buy a turn-over and leave 0, while 499 do
// not buy a replacement. With the last flip in stock, the press takes stock from 1 to 0, leaves
// the 800 coins alone and turns the label to the price. The label reads "ad" even when no advert
// is ready, and a press then brings up the toast.
const PaymentRow kPayments[] = {
    {"first use is free with nothing", BufferType::Hint, 0, 0, 0, false, Advert::None, "FREE", true, 1, 0, 0, false,
     "ad"},
    {"first use keeps stock and coins", BufferType::Robot, 0, 2, 900, true, Advert::None, "FREE", true, 1, 2, 900,
     false, "2"},
    {"stock before coins", BufferType::TurnOverColumn, 4, 3, 5000, true, Advert::None, "3", true, 5, 2, 5000, false,
     "2"},
    {"the last of the stock", BufferType::FlipTiles, 1, 1, 800, true, Advert::None, "1", true, 2, 0, 800, false,
     "price"},
    {"exactly the price in coins", BufferType::TurnOverColumn, 1, 0, 400, false, Advert::None, "price", true, 2, 0, 0,
     false, "ad"},
    {"too few coins and no advert", BufferType::ReplaceTheTile, 3, 0, 499, false, Advert::None, "ad", false, 3, 0, 499,
     true, "ad"},
    {"watched advert: five hints", BufferType::Hint, 1, 0, 99, true, Advert::Watched, "ad", false, 1, 5, 99, false,
     "5"},
    {"watched advert: two robots", BufferType::Robot, 1, 0, 599, true, Advert::Watched, "ad", false, 1, 2, 599, false,
     "2"},
    {"watched advert: one turn-over", BufferType::TurnOverColumn, 2, 0, 0, true, Advert::Watched, "ad", false, 2, 1, 0,
     false, "1"},
    {"watched advert: one flip", BufferType::FlipTiles, 2, 0, 0, true, Advert::Watched, "ad", false, 2, 1, 0, false,
     "1"},
    {"watched advert: one replacement", BufferType::ReplaceTheTile, 2, 0, 0, true, Advert::Watched, "ad", false, 2, 1,
     0, false, "1"},
    {"advert closed early", BufferType::Hint, 1, 0, 0, true, Advert::ClosedEarly, "ad", false, 1, 0, 0, false, "ad"},
};

TEST_F(BufferButtonTest, PaysFreeUseThenStockThenCoinsThenAdvert) {
    for (const PaymentRow& row : kPayments) {
        SCOPED_TRACE(row.name);
        Open(row.type, row.used, row.stock, row.coins, row.adsReady);
        EXPECT_EQ(Label(), row.labelBefore);
        Press();
        if (row.advert != Advert::None) {
            // A failed ASSERT leaves the whole test, so the rows after this one would not run.
            ASSERT_EQ(Provider().Advert().kind, LocalPublisherServices::AdvertKind::Rewarded);
            EXPECT_EQ(Provider().Advert().location, std::string("FreeBooster") + std::string(BufferTypeName(row.type)));
            EXPECT_TRUE(button_->WaitingForAdvert());
            if (row.advert == Advert::Watched) RunSeconds(1.2);
            if (row.advert == Advert::ClosedEarly) {
                EXPECT_TRUE(Provider().CloseEarly());
            }
            // Gives the end of the advert, watched or closed early, a few frames to reach the
            // button before the checks.
            RunSeconds(0.1);
            EXPECT_FALSE(Provider().Advert().up());
            EXPECT_FALSE(button_->WaitingForAdvert());
        } else {
            EXPECT_FALSE(Provider().Advert().up());
        }
        EXPECT_EQ(triggered_.size(), row.triggered ? 1u : 0u);
        // The size check above does not stop the test, so an empty list must be ruled out before
        // its first element is read.
        if (row.triggered && !triggered_.empty()) {
            EXPECT_EQ(triggered_[0], row.type);
        }
        EXPECT_EQ(Used(row.type), row.usedAfter);
        EXPECT_EQ(Stock(row.type), row.stockAfter);
        EXPECT_EQ(Coins(), row.coinsAfter);
        // A free use, a use of stock and an advert reward leave the coins alone and so must stay
        // silent.
        EXPECT_EQ(currencyUpdates_, row.coinsAfter != row.coins ? 1 : 0) << "coins spent are announced";
        EXPECT_EQ(ToastShown(), row.toast);
        if (row.toast) {
            EXPECT_EQ(ToastText(), "Ad is not ready!");
        }
        EXPECT_EQ(Label(), row.labelAfter);
    }
}

TEST_F(BufferButtonTest, APressWhileItsAdvertPlaysPaysNothingTwice) {
    // One earlier use rules out the free one, and with no stock or coins the advert is the sole
    // way left to pay.
    Open(BufferType::Hint, 1, 0, 0, true);
    Press();
    ASSERT_TRUE(button_->WaitingForAdvert());
    // The press reaches the button directly: the advert overlay would take a real tap.
    button_->OnClick();
    RunSeconds(1.2);
    // Two presses but one reward: 5 hints, not 10.
    EXPECT_EQ(Stock(BufferType::Hint), 5);
    EXPECT_TRUE(triggered_.empty());
    // The stock is used by the next press, not the advert.
    Press();
    EXPECT_EQ(triggered_.size(), 1u);
    EXPECT_EQ(Stock(BufferType::Hint), 4);
}

TEST_F(BufferButtonTest, AdvertRewardArrivingAfterTheSceneWentIsStillPaid) {
    Open(BufferType::Robot, 1, 0, 0, true);
    Press();
    ASSERT_TRUE(Provider().Advert().up());
    // The table scene goes (the game reloads it) while the advert plays.
    context_->scenes().LoadNow("Game");
    RunSeconds(1.2);
    // The reward goes to the store, so it does not need the button that asked for it.
    EXPECT_EQ(Stock(BufferType::Robot), 2);
}

TEST_F(BufferButtonTest, CoinsGainedElsewhereSwitchTheAdvertLabelToThePrice) {
    Open(BufferType::FlipTiles, 1, 0, 100, true);
    EXPECT_EQ(Label(), "ad");
    // This writes the store without telling the button, which keeps its label until the event
    // arrives.
    GameDataManager::Instance().SetIntValue(Key::Currency, 800);
    EXPECT_EQ(Label(), "ad") << "nothing has said the coins changed yet";
    EasyMessageSystem::EventManager::Instance().Notify(Events::UpdateCurrencyCount);
    EXPECT_EQ(Label(), "price");
    EXPECT_EQ(button_->PriceText->text, "800");
}

TEST_F(BufferButtonTest, AdvertLabelShowsItsIconWhenReadyAndTurnsItsSpinnerOtherwise) {
    Open(BufferType::Hint, 1, 0, 0, true);
    ASSERT_EQ(Label(), "ad");
    EXPECT_TRUE(button_->IconInAdLabel->activeSelf());
    EXPECT_FALSE(button_->LoadingInAdLabel->activeSelf());
    // No advert loaded: the spinner turns clockwise at half a turn a second.
    Open(BufferType::Hint, 1, 0, 0, false);
    EXPECT_FALSE(button_->IconInAdLabel->activeSelf());
    EXPECT_TRUE(button_->LoadingInAdLabel->activeSelf());
    const float before = button_->LoadingRotationZ;
    RunSeconds(0.5);
    float turned = button_->LoadingRotationZ - before;
    // Half a second at half a turn a second is 90 degrees, and clockwise counts as negative. If
    // the angle wraps on the way, say from 30 to 300, the difference is 270, and taking off 360
    // gives -90 again.
    if (turned > 0.0f) turned -= 360.0f;
    EXPECT_NEAR(turned, -90.0f, 1.0f);
}

TEST_F(BufferButtonTest, AMaskedButtonTakesNoPressAndItsCoverDimsTheLabelHangingBelowIt) {
    // With no use so far this press would be free, so if nothing happens it is the mask that
    // refused it.
    Open(BufferType::Hint, 0, 0, 0, false);
    button_->Mask->SetActive(true);
    // The button follows its mask on a frame, so one has to pass before interactable is read.
    RunSeconds(1.0 / 60.0);
    EXPECT_FALSE(button_->gameObject()->GetComponent<engine::Button>()->interactable);
    // Skips the engine button, so the handler itself must also refuse while masked.
    button_->OnClick();
    EXPECT_TRUE(triggered_.empty());
    EXPECT_EQ(Used(BufferType::Hint), 0);
    // The cover is drawn over the whole of each label, not only its part on the button.
    const engine::Rect cover = button_->Mask->GetComponent<engine::RectTransform>()->CanvasRect();
    // The bottom and both sides are compared but not the top, as the labels hang below the button.
    // Labels that are hidden at the moment are measured too.
    for (const engine::GameObject* label : {button_->TextLabel, button_->PriceLabel, button_->AdLabel}) {
        const engine::Rect rect = label->GetComponent<engine::RectTransform>()->CanvasRect();
        EXPECT_LE(cover.min.y, rect.min.y) << label->name;
        EXPECT_LE(cover.min.x, rect.min.x) << label->name;
        EXPECT_GE(cover.max.x, rect.max.x) << label->name;
    }
}

TEST_F(BufferButtonTest, TheBoosterPackFillsTheStockTheButtonsUse) {
    Open(BufferType::TurnOverColumn, 1, 0, 0, true);
    ASSERT_EQ(Label(), "ad");
    std::vector<GameIAPManager::PackageResult> results;
    GameIAPManager::Instance().BuyPackage(IAPItems::PackageB,
                                          [&](GameIAPManager::PackageResult r) { results.push_back(r); });
    ASSERT_TRUE(Provider().AcceptPurchase());
    RunSeconds(0.1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(Label(), "5") << "the pack's coin and stock announcement refreshes the button";
    // The pack stocks other boosters as well, seen here through a button that Open did not switch
    // on.
    EXPECT_EQ(view_.components[static_cast<size_t>(BufferType::FlipTiles)]->Stock(), 5);
    Press();
    EXPECT_EQ(triggered_.size(), 1u);
    EXPECT_EQ(Stock(BufferType::TurnOverColumn), 4);
    // The pack's 2500 coins would cover the price of 400, yet the press takes stock from 5 to 4
    // and leaves them whole.
    EXPECT_EQ(Coins(), 2500) << "stock is used before coins";
}

}  // namespace
