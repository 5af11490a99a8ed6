/*
 * Drives the game scene through its two special modes, sorting colours and collecting coins, by
 * storing progress values, sending the HUD's events and then stepping simulated time. Tests share
 * singletons for stored data, run data, the challenge timer and the config, so values are written
 * before the mode is entered, because the reload picks them up. Entering a mode replaces the
 * running controller, which is why the current one is fetched again afterwards. Levels are played
 * by tapping columns chosen from the rules model, and the scene's texts, dialogs and stored values
 * are then compared with that model.
 */
#include "GameSceneFixture.h"

#include <map>
#include <set>

#include "engine/Canvas.h"
#include "foundation/GameConfig.h"
#include "match/CoinStack.h"
#include "match/EngineRandomSource.h"
#include "match/rules/SortColorsRules.h"
#include "progression/ChallengeTimer.h"
#include "ui/ChallengeDialog.h"
#include "ui/CompletedColumnDialog.h"

namespace gametest {
namespace {

using DataKey = ZembrikGames::GameDataManager::DataKey;
using Events = EasyMessageSystem::MessageSystemEvents::Game;

// Shared steps for the sort-colours tests: entering the mode at a chosen level, reaching its panel
// and playing the puzzle out. The step within a challenge is the level minus the begin level, so
// level 5 with begin level 1 is step 4, and level 4 with begin level 4 is step 0.
class LevelModesSceneTest : public GameSceneTest {
protected:
    // Enters the mode the way the HUD's button does and lets the reload happen.
    GameController& EnterSortColors(int sortColorsLevel, int beginLevel = 1) {
        // Both keys are stored before the scene loads and before the event is sent, so that the
        // level and its step are worked out from these values rather than from what an earlier
        // state held.
        Data().SetIntValue(DataKey::NextSortColorsLevel, sortColorsLevel);
        Data().SetIntValue(DataKey::ChallengeBeginLevel, beginLevel);
        Load(6);
        EasyMessageSystem::EventManager::Instance().Notify(Events::PlaySortColorsMode,
                                                           EasyMessageSystem::EventMessage(std::string("Button")));
        // The reload needs a few frames to finish; a controller fetched before them would be the
        // one being replaced.
        Frames(3);
        return Current();
    }
    // Looked up anew on each call instead of being kept, since the panel belongs to whichever
    // controller is current.
    ChallengeDialog& Panel() { return *Ui(Current()).ChallengeDialog->GetComponent<ChallengeDialog>(); }
    // Plays the puzzle with the built-in solver until the level ends.
    bool Solve(double seconds = 240.0) {
        // Solver and random source live outside the polling lambda, so they persist from one move
        // to the next.
        rules::SortColorsSolver solver;
        EngineRandomSource random;
        return RunUntil(
            [&] {
                GameController& game = Current();
                // Any end of play stops the loop, a loss as much as a win, so a true result alone
                // doesn't mean the puzzle was solved. A test that needs a win checks the status as
                // well.
                if (game.CurrentGameStatus() != GameStatus::Playing) return true;
                // A finished column's notice is closed at once (and its advert with it).
                CompletedColumnDialog* notice = Ui(game).CompletedColumnDialogRef;
                if (notice && notice->gameObject()->activeSelf()) {
                    notice->NextPlayer();
                    services_->CloseInterstitials();
                }
                const Me* me = game.Scene.MeRef;
                // A tap is made only when input is accepted, no finger action is under way and
                // there is a tile to push; otherwise this poll does nothing and the next one tries
                // again.
                if (me && me->AcceptInput && !me->FingerBusy() && me->CurrentTile()) {
                    const rules::Duel& model = game.Model();
                    // The choice is made from the rules model's tiles, not from the scene's
                    // objects, so tiles still moving on screen don't affect it.
                    const int column =
                        solver.ChooseColumn(model.Sides()[rules::HumanSide].CurrentTiles, model.CurrentTile(), random);
                    // A negative column means there is no move to make now, so nothing is tapped.
                    if (column >= 0) TapColumn(column);
                }
                return false;
            },
            seconds);
    }
};

// Follows one step from entry to payout. The fee is half the step's reward, and winning pays the
// reward in full, so a won step leaves the player ahead by half of it.
TEST_F(LevelModesSceneTest, SortColorsFromTheButtonPaysTheFeeSolvesAndBooksTheNextLevel) {
    Data().SetIntValue(DataKey::Currency, 100);
    GameController& game = EnterSortColors(2);
    // The run data is a singleton, so it can be read here after the reload to see what the entry
    // event recorded.
    const GameSceneData& run = GameSceneData::Instance();
    ASSERT_EQ(run.CurrentLevelType, LevelType::SortColors);
    EXPECT_EQ(run.SortColorsEntrance, "Button");
    EXPECT_EQ(run.CurrentLevelIndex, 2);
    EXPECT_EQ(run.CurrentChallengeProgressIndex, 1);
    // Step 1 of a first challenge, no limit: four columns of three, the colour-0 tile loose and shown.
    EXPECT_EQ(game.Setup.TileCount, glm::ivec2(4, 3));
    ASSERT_NE(game.CurrentTile(), nullptr);
    EXPECT_EQ(game.CurrentTile()->TextureId, 0);
    EXPECT_TRUE(game.CurrentTile()->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Computer()->gameObject()->activeSelf());
    EXPECT_TRUE(Ui(game).ChallengeDialog->activeInHierarchy());
    EXPECT_EQ(Panel().Price, ChallengeDialog::DefaultRewardValues[1] / 2);

    TapObject(Ui(game).ChallengeDialog->FindDeep("PlayButton"));
    Frames(3);
    EXPECT_EQ(Data().GetIntValue(DataKey::Currency), 100 - ChallengeDialog::DefaultRewardValues[1] / 2);
    EXPECT_TRUE(game.Started());
    EXPECT_TRUE(ChallengeTimer::Instance().EnableCounter);
    EXPECT_GT(Data().GetIntValue(DataKey::ChallengeTimer), 0);
    EXPECT_TRUE(Ui(game).BackToDefaultModeButton->activeInHierarchy());

    ASSERT_TRUE(Solve());
    EXPECT_EQ(game.CurrentGameStatus(), GameStatus::Win);
    EXPECT_EQ(Data().GetIntValue(DataKey::NextSortColorsLevel), 3);
    EXPECT_EQ(Current().CurrentTile()->TextureId, 0) << "the colour-0 tile is loose at the end";
    // The panel comes back after the level-end pause and pays the step's reward.
    const int before = Data().GetIntValue(DataKey::Currency);
    Seconds(4.0);
    services_->CloseInterstitials();
    Seconds(2.0);
    EXPECT_TRUE(Ui(game).ChallengeDialog->activeInHierarchy());
    EXPECT_EQ(Data().GetIntValue(DataKey::Currency), before + ChallengeDialog::DefaultRewardValues[1]);
    EXPECT_TRUE(Panel().NextButton->activeSelf());
    EXPECT_FALSE(Panel().PlayButton->activeSelf());
}

// The colour-blind aid: off by default; on, every plain colour shows a symbol of its own, the loose
// colour-0 tile none.
TEST_F(LevelModesSceneTest, ColourSymbolsFollowTheStoredSwitch) {
    EXPECT_FALSE(Data().GetBoolValue(DataKey::ColorBlindAid));
    GameController& game = EnterSortColors(4);
    const auto shown = [&](const Tile* tile) { return tile->TextureRenderer && tile->TextureRenderer->enabled(); };
    EXPECT_FALSE(shown(Human()->CurrentTiles[0][0]));
    Data().SetBoolValue(DataKey::ColorBlindAid, true);
    // The tiles were dealt while the switch was off, so they are refreshed by hand before their
    // symbols are read.
    Tile::RefreshAll(game.gameObject()->scene()->root());
    std::map<int, int> symbolOf;
    for (const auto& column : Human()->CurrentTiles) {
        for (const Tile* tile : column) {
            ASSERT_TRUE(shown(tile)) << "colour " << tile->TextureId;
            // emplace keeps the first symbol seen for a colour and returns that entry. If colour 2
            // was first seen with sprite 7 and a later tile shows 9, the map still holds 7 and the
            // comparison fails.
            EXPECT_EQ(symbolOf.emplace(tile->TextureId, tile->TextureRenderer->sprite.id).first->second,
                      tile->TextureRenderer->sprite.id);
        }
    }
    std::set<int> symbols;
    for (const auto& entry : symbolOf) symbols.insert(entry.second);
    // Two colours sharing a symbol would collapse into one set entry, for example three colours
    // but two symbols, so equal sizes prove that the symbols differ.
    EXPECT_EQ(symbols.size(), symbolOf.size());
    EXPECT_FALSE(shown(game.CurrentTile()));
}

// With 5 coins the fee can't be paid, so tapping play must leave the currency, the game and the
// timer as they were. A stored timer of -1 stands for no countdown running, and the label then
// shows the full time.
TEST_F(LevelModesSceneTest, ShortOfTheFeeNothingStartsAndTheTimerShowsFourHours) {
    Data().SetIntValue(DataKey::Currency, 5);
    GameController& game = EnterSortColors(3);
    Frames(2);
    EXPECT_EQ(Panel().Timer->text, "Remaining time   04:00:00");
    TapObject(Ui(game).ChallengeDialog->FindDeep("PlayButton"));
    Frames(3);
    EXPECT_FALSE(game.Started());
    EXPECT_EQ(Data().GetIntValue(DataKey::Currency), 5);
    EXPECT_FALSE(ChallengeTimer::Instance().EnableCounter);
    EXPECT_EQ(Data().GetIntValue(DataKey::ChallengeTimer), -1);
}

// The countdown is stored as its start time, so it runs on while the game is closed.
TEST_F(LevelModesSceneTest, TimerReadsItsStoredStartAtStartUp) {
    const int64_t now = ZembrikGames::TimeUtil::GetTimestampSeconds();
    // One hour of the four has passed: 14400 - 3600 leaves 10800 seconds, shown as 03:00:00. The
    // start is stored before this test asks for the timer, and the tolerance of one second allows
    // for the clock moving on in between.
    Data().SetTimeValue(DataKey::ChallengeTimer, now - 3600);
    EXPECT_NEAR(ChallengeTimer::Instance().CurrentTime, 3.0 * 3600.0, 1.0);
    EXPECT_TRUE(ChallengeTimer::Instance().EnableCounter);
    EXPECT_EQ(ChallengeTimer::Instance().GetStringTime(), "03:00:00");
}

TEST_F(LevelModesSceneTest, TimerThatRanOutWhileClosedBeginsANewChallengeSilently) {
    const int64_t now = ZembrikGames::TimeUtil::GetTimestampSeconds();
    // Puts the start five seconds further back than the full length of the countdown, so it is
    // already over when the timer is asked for.
    Data().SetTimeValue(DataKey::ChallengeTimer, now - ChallengeTimer::LastTime - 5);
    Data().SetIntValue(DataKey::NextSortColorsLevel, 8);
    // Recording starts before the timer is fetched; otherwise a time-up message sent while it sets
    // itself up would be missed and the empty list would prove nothing.
    Record(Events::ChallengeTimeUp);
    ChallengeTimer& timer = ChallengeTimer::Instance();
    EXPECT_FALSE(timer.EnableCounter);
    EXPECT_EQ(timer.GetStringTime(), "04:00:00");
    EXPECT_EQ(Data().GetIntValue(DataKey::ChallengeTimer), -1);
    // The new challenge begins at the next level to play, 8, instead of at the old begin level.
    EXPECT_EQ(Data().GetIntValue(DataKey::ChallengeBeginLevel), 8);
    EXPECT_TRUE(events.empty());
}

TEST_F(LevelModesSceneTest, TimeUpWhileThePanelWaitsRestartsAsANewChallenge) {
    Data().SetIntValue(DataKey::Currency, 1000);
    EnterSortColors(4);
    ChallengeTimer& timer = ChallengeTimer::Instance();
    // Started directly instead of through the play button, so the countdown runs while the panel
    // is still waiting and no fee is paid.
    timer.StartCounter();
    // Half a second is left and a full second is then played, so the time runs out within that
    // wait.
    timer.CurrentTime = 0.5;
    Seconds(1.0);
    Frames(3);
    // Entered as level 4 with begin level 1, which is step 3; once the begin level moves to 4, the
    // same level becomes step 0.
    EXPECT_EQ(Data().GetIntValue(DataKey::ChallengeBeginLevel), 4);
    EXPECT_EQ(GameSceneData::Instance().CurrentChallengeProgressIndex, 0) << "reloaded as step 0";
    EXPECT_FALSE(timer.EnableCounter);
}

// Running out of time during play must not take the level away: the step is finished first, and
// its win still completes the challenge.
TEST_F(LevelModesSceneTest, WinningTheFifthStepCompletesTheChallengeEvenAfterTheTimeRanOut) {
    Data().SetIntValue(DataKey::Currency, 1000);
    GameController& game = EnterSortColors(5);
    // Steps count from 0, so index 4 is the fifth.
    ASSERT_EQ(GameSceneData::Instance().CurrentChallengeProgressIndex, 4);
    TapObject(Ui(game).ChallengeDialog->FindDeep("PlayButton"));
    Frames(3);
    ChallengeTimer::Instance().CurrentTime = 0.1;
    Seconds(0.5);
    // Compares addresses: a reload would have put another controller in place.
    EXPECT_EQ(&Current(), &game) << "no reload during play";
    ASSERT_TRUE(Solve());
    Seconds(3.0);
    EXPECT_EQ(Data().GetIntValue(DataKey::ChallengeCompletedCount), 1);
    // Completing level 5 moves the begin level to 6, so the next level opens a new challenge at
    // step 0.
    EXPECT_EQ(Data().GetIntValue(DataKey::ChallengeBeginLevel), 6);
    EXPECT_TRUE(Panel().BackButton->activeSelf());
    EXPECT_TRUE(Panel().Trophy->activeSelf());
    EXPECT_FALSE(Panel().NextButton->activeSelf());
}

TEST_F(LevelModesSceneTest, LimitedMovesShowTheBudgetAndAPushOverItFails) {
    // Set before the mode is entered, because the move budget comes with the deal made there.
    GameConfig::Instance().EnableLimitedMoves = true;
    Data().SetIntValue(DataKey::Currency, 1000);
    GameController& game = EnterSortColors(3);
    const int budget = game.Modes.LastSortColorsDeal().Moves;
    ASSERT_GT(budget, 0);
    EXPECT_EQ(Ui(game).MovesLabel->text, std::to_string(budget));
    EXPECT_TRUE(Ui(game).MovesLabel->gameObject()->activeInHierarchy());
    TapObject(Ui(game).ChallengeDialog->FindDeep("PlayButton"));
    Seconds(1.0);
    // Pushing into the same column again and again never sorts the table.
    ASSERT_TRUE(RunUntil(
        [&] {
            if (game.CurrentGameStatus() != GameStatus::Playing) return true;
            const Me* me = game.Scene.MeRef;
            if (me && me->AcceptInput && !me->FingerBusy() && me->CurrentTile()) TapColumn(0);
            return false;
        },
        400.0));
    EXPECT_EQ(game.CurrentGameStatus(), GameStatus::Fail);
    // The counter holds the moves left, not the moves made, so it starts at the budget and stands
    // at 0 on failure.
    EXPECT_EQ(game.CurrentMoveInSortColorsLevel(), 0);
    EXPECT_EQ(Ui(game).MovesLabel->text, "0");
    // A failed level isn't booked, so the stored next level is still 3.
    EXPECT_EQ(Data().GetIntValue(DataKey::NextSortColorsLevel), 3);
    // Extra moves from the failed panel (which closes as its advert pays): the level plays on with ten more.
    Seconds(3.0);
    services_->CloseInterstitials();
    Frames(2);
    engine::GameObject* failed = game.gameObject()->scene()->root().FindDeep("GameFailDialog");
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->activeInHierarchy());
    // The dialog is closed by hand and the event sent directly, standing in for the advert's
    // payout.
    failed->SetActive(false);
    EasyMessageSystem::EventManager::Instance().Notify(Events::AddMoves);
    Frames(2);
    EXPECT_EQ(game.CurrentGameStatus(), GameStatus::Playing);
    // The ten moves are added to the 0 left, and play resumes on the same table.
    EXPECT_EQ(game.CurrentMoveInSortColorsLevel(), 10);
    EXPECT_EQ(Ui(game).MovesLabel->text, "10");
    ASSERT_TRUE(Solve());
    EXPECT_GE(game.CurrentMoveInSortColorsLevel(), 0);
    // The config is a shared singleton, so the flag is switched back for the tests that follow.
    GameConfig::Instance().EnableLimitedMoves = false;
}

TEST_F(LevelModesSceneTest, CoinLevelRefillsThePotPaysThePusherAndRewardsTheHumanStack) {
    Load(12);
    EasyMessageSystem::EventManager::Instance().Notify(Events::PlayCoinMode);
    Frames(3);
    GameController& game = Current();
    ASSERT_EQ(GameSceneData::Instance().CurrentLevelType, LevelType::DoubleMoney);
    EXPECT_EQ(game.Setup.TileCount, glm::ivec2(4, 3));
    CoinStack* pot = game.Modes.CoinStackRef;
    CoinStack* mine = game.Modes.MyCoinStack;
    ASSERT_TRUE(pot && mine && game.Modes.OpponentCoinStack);
    EXPECT_TRUE(pot->gameObject()->activeInHierarchy());
    // The stacks are placed from the size of the table. For four columns the pot's x is -(0.6 * 4
    // / 2 + 0.85) = -2.05, and for three rows the human stack's z is -(0.8 * 3 / 2 + 0.75) =
    // -1.95.
    EXPECT_NEAR(pot->transform().position().x, -(0.6f * 4 * 0.5f + 0.85f), 1e-4f);
    EXPECT_NEAR(mine->transform().position().z, -(0.8f * 3 * 0.5f + 0.75f), 1e-4f);
    EXPECT_TRUE(Ui(game).DoubleMoneyBackButton->activeInHierarchy());
    EXPECT_FALSE(Ui(game).SortColorsModeButton->activeInHierarchy());

    game.TapToStart();
    // The human side taps what the model allows; the computer plays itself.
    EngineRandomSource random;
    ASSERT_TRUE(RunUntil(
        [&] {
            const Me* me = game.Scene.MeRef;
            if (me && me->AcceptInput && !me->FingerBusy() && me->CurrentTile()) {
                const int column = game.Model().ChooseColumn(rules::HumanSide, rules::ColumnChoice{}, random);
                if (column >= 0) TapColumn(column);
            }
            CompletedColumnDialog* notice = Ui(game).CompletedColumnDialogRef;
            if (notice && notice->gameObject()->activeSelf()) {
                notice->NextPlayer();
                services_->CloseInterstitials();
            }
            // Seven pushes are enough to have seen payouts; the level ending sooner also stops the
            // loop.
            return game.TotalPushCount() > 6 || game.CurrentGameStatus() != GameStatus::Playing;
        },
        120.0));
    Seconds(1.5);
    // Every refill is 3 to 6 coins, and each push took the whole pot to the side that made it.
    const int paid = mine->CoinCount() + game.Modes.OpponentCoinStack->CoinCount();
    EXPECT_GE(paid, 3);
    EXPECT_LE(pot->CoinCount(), 6);
    // The number climbs gradually, so the wait allows a frame for each unit of both piles
    // together, plus 60 spare frames. The human pile is at most that total, so its count has time
    // to finish.
    Frames(static_cast<int>(CoinStack::CountToCoins(paid)) + 60);
    EXPECT_EQ(mine->NumberInCoinText, CoinStack::CountToCoins(mine->CoinCount())) << "the number counts up to the pile";

    game.Debug("Win");
    // The reward is in the displayed units, not in the number of coins lying in the pile.
    EXPECT_EQ(GameSceneData::Instance().LevelRewardCoins, CoinStack::CountToCoins(mine->CoinCount()));
}

// What a stack's count shows for a number of coins.
std::string Dollars(int coins) {
    // Six coins are worth 30 units, so Dollars(6) gives "$30".
    std::string text = "$";
    text += std::to_string(CoinStack::CountToCoins(coins));
    return text;
}

TEST_F(LevelModesSceneTest, CoinTextsFollowThePotsPayoutsAndShowOnlyInTheCoinMode) {
    GameController& regular = Load(12);
    ASSERT_TRUE(Ui(regular).MyCoinText && Ui(regular).OpponentCoinText);
    EXPECT_FALSE(Ui(regular).MyCoinText->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Ui(regular).OpponentCoinText->gameObject()->activeInHierarchy());

    EasyMessageSystem::EventManager::Instance().Notify(Events::PlayCoinMode);
    Frames(3);
    // The mode switch reloads the scene, so the controller and its texts are taken afresh; the
    // earlier reference belongs to the regular level.
    GameController& game = Current();
    const engine::Text* mine = Ui(game).MyCoinText;
    const engine::Text* theirs = Ui(game).OpponentCoinText;
    // The start screen's coin-mode title stands where the opponent's count goes: the counts come with play.
    EXPECT_FALSE(mine->gameObject()->activeInHierarchy());
    game.TapToStart();
    ASSERT_TRUE(mine->gameObject()->activeInHierarchy());
    ASSERT_TRUE(theirs->gameObject()->activeInHierarchy());
    EXPECT_EQ(mine->text, "$0");
    // In front of the human side's back row, and behind the computer side's.
    const engine::Rect myRect = mine->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Rect theirRect = theirs->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
    const glm::vec2 humanBack(
        engine::Camera::main()->WorldToScreenPoint(Human()->CurrentTiles[0].back()->transform().position()));
    const glm::vec2 computerBack(
        engine::Camera::main()->WorldToScreenPoint(Computer()->CurrentTiles[0].back()->transform().position()));
    // The rectangle's edge nearest the tiles is compared, so the whole text has to clear the row,
    // not just its centre.
    EXPECT_LT(myRect.max.y, humanBack.y);
    EXPECT_GT(theirRect.min.y, computerBack.y);

    // The human side pushes once the pot has filled, so its own stack takes coins; after every push the
    // piles settle and both texts show the rules' stacks.
    EngineRandomSource random;
    // Held by reference, so each poll reads the rules' present amounts.
    const rules::CoinPot& pot = game.Modes.Pot();
    int checked = 0;
    int lastPushes = game.TotalPushCount();
    ASSERT_TRUE(RunUntil(
        [&] {
            if (game.CurrentGameStatus() != GameStatus::Playing) return true;
            CompletedColumnDialog* notice = Ui(game).CompletedColumnDialogRef;
            if (notice && notice->gameObject()->activeSelf()) {
                notice->NextPlayer();
                services_->CloseInterstitials();
            }
            if (game.TotalPushCount() != lastPushes) {
                // Updated before the wait below, so a push that begins during that wait is noticed
                // on the next poll.
                lastPushes = game.TotalPushCount();
                // The model counts the push as it begins; the pot pays as it ends. Then 6 coins fly 0.1 s
                // apart and count 30 units at one a frame.
                RunUntil([&] { return !Human()->IsPushing() && !Computer()->IsPushing(); }, 5.0);
                // At 60 frames a second the flight takes 6 * 0.1 = 0.6 s and the count 30 / 60 =
                // 0.5 s, 1.1 s in all, which leaves some margin.
                Seconds(1.5);
                EXPECT_EQ(mine->text, Dollars(pot.Stacks[rules::HumanSide]));
                EXPECT_EQ(theirs->text, Dollars(pot.Stacks[rules::ComputerSide]));
                EXPECT_EQ(game.Modes.MyCoinStack->CoinCount(), pot.Stacks[rules::HumanSide]);
                EXPECT_EQ(game.Modes.OpponentCoinStack->CoinCount(), pot.Stacks[rules::ComputerSide]);
                ++checked;
            }
            const Me* me = game.Scene.MeRef;
            // Besides the usual input conditions, the human side waits for coins in the pot, since
            // a push on an empty pot would add nothing to its stack.
            if (pot.Pot > 0 && me && me->AcceptInput && !me->FingerBusy() && me->CurrentTile()) {
                const int column = game.Model().ChooseColumn(rules::HumanSide, rules::ColumnChoice{}, random);
                if (column >= 0) TapColumn(column);
            }
            return checked >= 8;
        },
        240.0));
    // The loop also ends when play ends, so this tells a full run of eight checks from a level
    // that finished early.
    EXPECT_GE(checked, 8) << game.TotalPushCount() << " pushes";
    EXPECT_GT(pot.Stacks[rules::HumanSide], 0);
    EXPECT_GT(pot.Stacks[rules::ComputerSide], 0);
    game.Debug("Win");
    EXPECT_EQ(GameSceneData::Instance().LevelRewardCoins, CoinStack::CountToCoins(pot.Stacks[rules::HumanSide]));

    EasyMessageSystem::EventManager::Instance().Notify(Events::BackToDefaultMode);
    Frames(3);
    EXPECT_FALSE(Ui(Current()).MyCoinText->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace gametest
