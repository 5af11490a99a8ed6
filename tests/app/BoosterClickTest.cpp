#include <gtest/gtest.h>

#include <string>

#include "GameWindowFixture.h"
#include "foundation/BufferType.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"
#include "match/Me.h"
#include "match/Player.h"
#include "ui/BufferButton.h"

namespace apptest {
namespace {

using ZembrikGames::GameDataManager;
using DataKey = GameDataManager::DataKey;

// The hint booster of level 3 pressed with a real mouse, paid each way in turn.
class BoosterClickTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindow(QuickWindow()); }

    BufferButton* Hint() const { return Find("HintButton")->GetComponent<BufferButton>(); }
    int Used() { return Data().GetIntValue(GameDataManager::ItemKey(DataKey::UsedBufferCountPre, BufferType::Hint)); }
    int Stock() { return Data().GetIntValue(GameDataManager::ItemKey(DataKey::BufferCountPre, BufferType::Hint)); }
    // Stock and coins as a reward elsewhere would leave them: written, then announced.
    void SetStock(int stock) {
        Data().SetIntValue(GameDataManager::ItemKey(DataKey::BufferCountPre, BufferType::Hint), stock);
        Announce();
    }
    int Coins() { return Data().GetIntValue(DataKey::Currency); }
    void SetCoins(int coins) {
        Data().SetIntValue(DataKey::Currency, coins);
        Announce();
    }
    static void Announce() {
        EasyMessageSystem::EventManager::Instance().Notify(
            EasyMessageSystem::MessageSystemEvents::Game::UpdateCurrencyCount);
    }
    Player& Human() const { return *Game()->Scene.Players[0]; }
    // The human side's turn with the hint button uncovered under the mouse; a notice that comes up on the way
    // (a completed column) gets its answer.
    bool HumanTurnWithHint() {
        return RunUntil(
            [this] {
                if (std::optional<ui::VisibleButton> answer = ui::ChooseDialogAnswer(ui::AnswerPolicy{})) {
                    ClickAt(answer->screenRect.center());
                }
                const Me* me = Game()->Scene.MeRef;
                return me->AcceptInput && !me->FingerBusy() && WhollyReachable("HintButton");
            },
            30.0, 0.05);
    }
    // Clicks the hint and waits until the human side has pushed once more without a column being clicked.
    void ClickHintAndSeeThePush() {
        const int pushes = Human().PushCount();
        ASSERT_TRUE(Click("HintButton"));
        EXPECT_TRUE(RunUntil([&] { return Human().PushCount() > pushes; }, 3.0)) << "the hint pushed nothing";
    }
};

TEST_F(BoosterClickTest, TheHintOfLevelThreeIsFreeOnceThenTakesStockThenCoinsThenAnAdvert) {
    ASSERT_NO_FATAL_FAILURE(Start(3));
    ASSERT_TRUE(Click("PlayButton"));
    ASSERT_TRUE(HumanTurnWithHint()) << "level 3 shows no usable hint button on the human side's turn";
    EXPECT_FALSE(Shown("TurnOverColumnButton")) << "the turn-over booster comes at level 5";
    EXPECT_TRUE(Hint()->Guide->activeInHierarchy()) << "a never-used hint is taught at level 3";
    EXPECT_EQ(Hint()->TextInLabel->text, "FREE");

    const int coins = Coins();
    ASSERT_NO_FATAL_FAILURE(ClickHintAndSeeThePush());
    EXPECT_EQ(Used(), 1);
    EXPECT_EQ(Coins(), coins);

    SetStock(2);
    ASSERT_TRUE(HumanTurnWithHint());
    EXPECT_EQ(Hint()->TextInLabel->text, "2");
    EXPECT_FALSE(Hint()->Guide->activeSelf()) << "a used hint is not taught again";
    ASSERT_NO_FATAL_FAILURE(ClickHintAndSeeThePush());
    EXPECT_EQ(Stock(), 1);

    SetStock(0);
    SetCoins(150);
    ASSERT_TRUE(HumanTurnWithHint());
    ASSERT_TRUE(Hint()->PriceLabel->activeSelf());
    ASSERT_NO_FATAL_FAILURE(ClickHintAndSeeThePush());
    EXPECT_EQ(Coins(), 50);
    EXPECT_EQ(Used(), 3);

    // Short of coins: the press shows the advert, and the watched advert leaves five hints in stock.
    ASSERT_TRUE(HumanTurnWithHint());
    ASSERT_TRUE(Hint()->AdLabel->activeSelf());
    ASSERT_TRUE(Click("HintButton"));
    Frames(2);
    ASSERT_EQ(Provider().Advert().kind, LocalPublisherServices::AdvertKind::Rewarded);
    EXPECT_EQ(Provider().Advert().location, "FreeBoosterHint");
    ASSERT_TRUE(RunUntil([this] { return !Provider().Advert().up(); }, 3.0));
    EXPECT_EQ(Stock(), 5);
    EXPECT_EQ(Used(), 3) << "the advert refills the stock; it does not use the booster";
    EXPECT_EQ(Hint()->TextInLabel->text, "5");
}

}  // namespace
}  // namespace apptest
