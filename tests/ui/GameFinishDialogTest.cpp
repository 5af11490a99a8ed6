/*
 * Checks the panel that follows a won level, first its static rules for the multiplier, the
 * pointer and the route, then the whole panel with a chest dialog beside it. Open writes the run
 * record and the stored values, notes the coins held and only then activates the panel. From there
 * a test collects the reward, presses controls or calls NextLevel, and compares coins, rank, keys,
 * skin state and published events. The payout and the skin offer come after delays, so the lengths
 * given to RunSeconds are part of what is tested. Skin progress carries over from one Open to the
 * next within a test.
 */
#include "ui/GameFinishDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/Canvas.h"
#include "engine/Time.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "progression/GameSkinManager.h"
#include "progression/MatchManager.h"
#include "ui/ChestDialog.h"
#include "ui/RankManager.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;
using Route = GameFinishDialog::Route;

TEST(GameFinishDialogRules, TheMultiplierIsFiveAtTheCentreThreeFromATenthOutAndTwoFromThreeTenths) {
    struct Row {
        float e;
        int multiplier;
    };
    // The offset is the distance from the centre, and a limit belongs to the outer band: 0.0999
    // still gives 5, while 0.1 gives 3 and 0.3 gives 2.
    const Row rows[] = {{0.0f, 5}, {0.0999f, 5}, {0.1f, 3}, {0.2999f, 3}, {0.3f, 2}, {0.5f, 2}};
    for (const Row& row : rows) EXPECT_EQ(GameFinishDialog::MultiplierForOffset(row.e), row.multiplier) << row.e;
    // MultiplierAt takes the position on the bar from 0 to 1. Position 0.5 is offset 0 and gives
    // 5; both ends are offset 0.5 and give 2.
    EXPECT_EQ(GameFinishDialog::MultiplierAt(0.5f), 5);
    EXPECT_EQ(GameFinishDialog::MultiplierAt(0.0f), 2);
    EXPECT_EQ(GameFinishDialog::MultiplierAt(1.0f), 2);
}

TEST(GameFinishDialogRules, ThePointerIsThreeTimesAsFastAtTheCentreAndTurnsAtTheEnds) {
    float d = 1.0f;
    // A step of 0.1 s moves the pointer by 0.198 at the centre, to 0.698, but by 0.066 at the end.
    EXPECT_FLOAT_EQ(GameFinishDialog::PointerStep(0.5f, 0.1f, d), 0.5f + 0.1f * 0.66f * 3.0f);
    EXPECT_FLOAT_EQ(GameFinishDialog::PointerStep(0.0f, 0.1f, d), 0.1f * 0.66f);
    EXPECT_EQ(d, 1.0f);
    // The step would pass 1, so the position is clamped there and d is turned to -1 through the
    // reference. The next call uses that d to run below 0, is clamped and turns it back to 1, so
    // the order of these calls matters.
    EXPECT_EQ(GameFinishDialog::PointerStep(0.99f, 0.1f, d), 1.0f);
    EXPECT_EQ(d, -1.0f);
    EXPECT_EQ(GameFinishDialog::PointerStep(0.01f, 0.1f, d), 0.0f);
    EXPECT_EQ(d, 1.0f);
}

TEST(GameFinishDialogRules, AWonLevelLeadsToAnIntroductionTheChestTheVoxelArtOrTheNextLevel) {
    engine::Context context;
    GameConfig config;
    // The introduction follows the win one level before the unlock: with 6 and 12 set here, that
    // is after levels 5 and 11.
    config.SortColorsModeUnlockLevel = 6;
    config.CoinModeUnlockLevel = 12;
    struct Row {
        int level, keys, nextVoxelArt;
        Route first, then;
    };
    // FirstRoute puts an introduction before the chest, the chest at three or more keys before the
    // rest, and otherwise agrees with ContinueRoute. ContinueRoute knows neither keys nor config,
    // as it is the way on once the introduction or chest is done. Level 5 with 3 keys goes to the
    // introduction first and to the voxel art after it. Index 16 still leads to the voxel art, 17
    // no longer does.
    const Row rows[] = {
        {5, 3, 1, Route::SortColorsIntro, Route::VoxelArt},  // the introduction comes before a chest
        {11, 0, 1, Route::CoinModeIntro, Route::VoxelArt},
        {1, 0, 1, Route::NextLevel, Route::NextLevel},  // never the voxel art after level 1
        {2, 0, 1, Route::VoxelArt, Route::VoxelArt},
        {2, 0, 16, Route::VoxelArt, Route::VoxelArt},
        {2, 0, 17, Route::NextLevel, Route::NextLevel},
        {3, 2, 17, Route::NextLevel, Route::NextLevel},
        {3, 3, 1, Route::Chest, Route::VoxelArt},
        {7, 5, 17, Route::Chest, Route::NextLevel},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        EXPECT_EQ(GameFinishDialog::FirstRoute(row.level, row.keys, row.nextVoxelArt, config), row.first);
        EXPECT_EQ(GameFinishDialog::ContinueRoute(row.level, row.nextVoxelArt), row.then);
    }
}

class GameFinishDialogTest : public DialogsTest {
protected:
    // The defaults describe a plain win of level 3 with no keys, no tournament and no adverts.
    // Tests name just the fields they change, and designated initializers must follow the order of
    // declaration.
    struct Won {
        int level = 3;
        int coins = 90;
        int originRank = 15000;
        int newRank = 14800;
        int keys = 0;
        bool tournament = false;
        int stage = 0;
        bool adsReady = false;
    };
    // A fresh start of the game and the panel opening after a won regular level.
    void Open(const Won& won) {
        Build([this](engine::GameObject* canvas) {
            objects_ = BuildGameFinishDialog(canvas);
            chest_ = BuildChestDialog(canvas);
            // The chest is linked before the panel opens, because NextLevel hands over to it when
            // there are enough keys.
            objects_.dialog->ChestDialogRef = chest_;
        });
        ServicesSettings settings;
        settings.advertsAvailable = won.adsReady;
        InitProvider(settings);
        GameSceneData& run = GameSceneData::Instance();
        run.CurrentLevelType = LevelType::Default;
        run.CurrentLevelIndex = won.level;
        run.LevelRewardCoins = won.coins;
        run.OriginRank = won.originRank;
        run.NewRank = won.newRank;
        run.KeyCount = won.keys;
        run.TournamentMode = won.tournament;
        Data().SetIntValue(Key::PlayerMatchStatus, won.stage);
        // By the route table above, 17 leads past the voxel art, so a plain win ends in
        // ReloadGameScene and tests can expect that single event.
        Data().SetIntValue(Key::NextVoxelArtIndex, 17);
        // Read before the panel opens, so CoinsWon counts anything paid from the opening on.
        coinsBefore_ = Data().GetIntValue(Key::Currency);
        Panel()->SetActive(true);
        RunSeconds(1.0 / 60.0);
    }
    GameDataManager& Data() { return GameDataManager::Instance(); }
    GameFinishDialog& Dialog() { return *objects_.dialog; }
    engine::GameObject* Panel() const { return objects_.root; }
    void Click(std::string_view control) {
        if (engine::Button* button = Control(Panel(), control)) button->Click();
    }
    double Now() const { return context_->time().time; }
    int CoinsWon() { return Data().GetIntValue(Key::Currency) - coinsBefore_; }

    GameFinishDialogObjects objects_;
    ChestDialog* chest_ = nullptr;
    int coinsBefore_ = 0;
};

TEST_F(GameFinishDialogTest, ARegularWinStoresTheNewRankRollsTheLadderAndPaysTheBaseReward) {
    Open({});
    EXPECT_EQ(Data().GetIntValue(Key::Rank), 14800);
    EXPECT_TRUE(Shown(Panel(), "RankRef"));
    EXPECT_FALSE(Shown(Panel(), "Tournament"));
    EXPECT_EQ(Dialog().RewardCoins(), 90);
    // The stored rank is already the new one when the panel opens; the ladder still starts from
    // the old rank and rolls towards it.
    EXPECT_EQ(Dialog().RankRef->YourNumber, 15000);
    EXPECT_EQ(Dialog().RankRef->TargetNumber, 14800);
    // The pointer swings, and the no-thanks control waits two seconds.
    RunSeconds(1.9);
    EXPECT_NE(Dialog().PointAniProgress(), 0.5f);
    // Checked at about 1.92 s and again at about 2.12 s, on either side of the two-second wait.
    EXPECT_FALSE(Shown(Panel(), "NoThanksForMultipleRewardCoins"));
    RunSeconds(0.2);
    ASSERT_TRUE(Shown(Panel(), "NoThanksForMultipleRewardCoins"));
    Click("NoThanksForMultipleRewardCoins");
    EXPECT_FALSE(Dialog().EnablePointAni());
    // What the booking left owed stays owed until the coins count.
    Data().SetIntValue(Key::UnpaidLevelCoins, 90);
    // The payout falls between 1.1 and 1.3 s after the press. The coins are added and the owed
    // amount cleared within that same span, so the 90 coins are seen either as still owed or as
    // paid.
    RunSeconds(1.1);
    EXPECT_EQ(CoinsWon(), 0) << "the coins land before they count";
    EXPECT_EQ(Data().GetIntValue(Key::UnpaidLevelCoins), 90);
    RunSeconds(0.2);
    EXPECT_EQ(CoinsWon(), 90);
    EXPECT_EQ(Data().GetIntValue(Key::UnpaidLevelCoins), 0);
    // A second collect pays nothing more.
    Click("MultipleCoinsButton");
    // Both ways of collecting are tried again. The wait of 1.5 s is longer than a payout takes, so
    // a second one would show in the total.
    Dialog().GetCoins();
    RunSeconds(1.5);
    EXPECT_EQ(CoinsWon(), 90);
}

TEST_F(GameFinishDialogTest, AWatchedAdvertPaysTheOfferThePointerStoodAt) {
    Open({.adsReady = true});
    RunSeconds(0.3);
    Click("MultipleCoinsButton");
    ASSERT_TRUE(Provider().Advert().up());
    EXPECT_EQ(Provider().Advert().location, "MultipleRewardCoins");
    // The offer is the base reward of 90 times 2, 3 or 5, which makes 180, 270 or 450. The test
    // accepts any of them, since it depends on where the pointer stood, and then holds the payout
    // to the very amount offered.
    const int offer = Dialog().MultipleRewardCoins();
    EXPECT_TRUE(offer == 180 || offer == 270 || offer == 450) << offer;
    // 3.5 s for the advert to run to its end and 1.3 s for the coins to count.
    RunSeconds(3.5 + 1.3);
    EXPECT_EQ(Dialog().RewardCoins(), offer);
    EXPECT_EQ(CoinsWon(), offer);
}

TEST_F(GameFinishDialogTest, AnAdvertNotWatchedLetsThePointerSwingOnAndNoAdvertOnlyToasts) {
    Open({.adsReady = true});
    Click("MultipleCoinsButton");
    ASSERT_TRUE(Provider().Advert().up());
    RunSeconds(0.5);
    ASSERT_TRUE(Provider().CloseEarly());
    RunSeconds(0.2);
    // A swinging pointer and an uncollected reward mean that the player can still try the offer
    // again or decline it.
    EXPECT_TRUE(Dialog().EnablePointAni());
    EXPECT_FALSE(Dialog().GotRewardCoins());
    EXPECT_EQ(CoinsWon(), 0);

    // Opened again without adverts: the same press now brings the toast, and the pointer is not
    // stopped.
    Open({.adsReady = false});
    Click("MultipleCoinsButton");
    EXPECT_FALSE(Provider().Advert().up());
    EXPECT_EQ(ToastText(), "Ad is not ready!");
    EXPECT_TRUE(Dialog().EnablePointAni());
}

TEST_F(GameFinishDialogTest, TheTournamentShowsItsStageOrTheChampionAndLeavesTheRankAlone) {
    Open({.coins = 210, .tournament = true, .stage = MatchManager::StatusSemiFinal});
    EXPECT_TRUE(Shown(Panel(), "Tournament"));
    EXPECT_FALSE(Shown(Panel(), "RankRef"));
    EXPECT_FALSE(Shown(Panel(), "ChampionLabel"));
    EXPECT_EQ(Dialog().RewardCoins(), 210);
    // Open put 14800 into the run record here too, but a tournament win does not store it.
    EXPECT_EQ(Data().GetIntValue(Key::Rank), RankManager::FirstRank);
    // The arrow starts at the first stage and has slid to the second 0.8 s later. The slide is
    // compared with a tolerance of half a unit, as it need not land exactly.
    EXPECT_EQ(Dialog().Arrow->anchoredPosition.y, Dialog().TournamentProgressItems[0]->anchoredPosition.y);
    RunSeconds(0.5 + 0.3);
    EXPECT_NEAR(Dialog().Arrow->anchoredPosition.y, Dialog().TournamentProgressItems[1]->anchoredPosition.y, 0.5f);

    Open({.coins = 210, .tournament = true, .stage = MatchManager::StatusChampion});
    // The champion's reward is a fixed amount that replaces the 210 coins of the run record.
    EXPECT_EQ(Dialog().RewardCoins(), GameFinishDialog::ChampionRewardCoins);
    EXPECT_TRUE(Shown(Panel(), "ChampionLabel"));
    EXPECT_FALSE(Shown(Panel(), "Tournament"));
    EXPECT_FALSE(Shown(Panel(), "RankRef"));
}

TEST_F(GameFinishDialogTest, EachWinMovesTheSkinOnAQuarterAndTheFourthUnlocksItBeforeTheOffer) {
    // Read once before the loop, because all four wins have to work on the same skin. The rows
    // depend on their order: each starts from the progress the one before it left.
    const std::string skin = GameSkinManager::Instance().GetUnlockingSkinId();
    ASSERT_FALSE(skin.empty());
    struct Row {
        int from, to;
        const char* claim;
        const char* decline;
    };
    const Row rows[] = {{0, 25, "GetNowButton", "NoThanksForNewSkin"},
                        {25, 50, "GetNowButton", "NoThanksForNewSkin"},
                        {50, 75, "GetNowButton", "NoThanksForNewSkin"},
                        {75, 100, "GetViaRADButton", "LoseGift"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.to);
        Open({});
        const double opened = Now();
        // Collects the base reward directly, with no advert and no wait for the no-thanks control.
        Dialog().GetCoins();
        // The offer takes the stage as the coin rain ends.
        for (int frame = 0; frame < 150 && !Shown(Panel(), "UnlockSkinLayer"); ++frame) RunSeconds(1.0 / 60.0);
        // The loop gives up after 150 frames, or 2.5 s, and this stops the test if the layer did
        // not come by then.
        ASSERT_TRUE(Shown(Panel(), "UnlockSkinLayer"));
        EXPECT_NEAR(Now() - opened, 2.2, 0.05);
        EXPECT_EQ(Dialog().UnlockingSkinId(), skin);
        EXPECT_FALSE(Shown(Panel(), "RewardCoinsItem"));
        // The count may already have moved by one on the first visible frame, hence the extra 1.
        // std::stoi stops at the percent sign, so \"26%\" reads as 26.
        EXPECT_LE(std::stoi(Dialog().TextInUnlockingSkinProgress->text), row.from + 1);
        RunSeconds(0.5);
        EXPECT_EQ(Dialog().TextInUnlockingSkinProgress->text, std::to_string(row.to) + "%");
        EXPECT_TRUE(Shown(Panel(), row.claim));
        // The claim comes with the finished progress, but the way to decline is held back: hidden
        // after 0.5 s and there after 1.6 s.
        EXPECT_FALSE(Shown(Panel(), row.decline));
        RunSeconds(1.1);
        ASSERT_TRUE(Shown(Panel(), row.decline));
        Click(row.decline);
        EXPECT_EQ(published_, std::vector<std::string>{std::string(Events::ReloadGameScene)});
    }
    // Declined at 100 %: unlocked, but neither usable nor selected.
    GameSkinManager& skins = GameSkinManager::Instance();
    EXPECT_TRUE(skins.IsSkinUnlock(skin));
    // Unlocked and valid are separate states. The fourth win sets the first; the second comes with
    // the claim, as the next test shows.
    EXPECT_FALSE(skins.IsSkinValid(skin));
    EXPECT_NE(Data().GetStringValue(Key::CurrentSkin), skin);
    // Once a skin is unlocked the manager works towards another, so its id has to be kept from
    // before.
    EXPECT_NE(skins.GetUnlockingSkinId(), skin);
}

TEST_F(GameFinishDialogTest, AnEarlyClaimByAdvertUnlocksEnablesAndSelectsTheSkinThenRoutes) {
    Open({.adsReady = true});
    // Taken before the claim, since the manager moves on to another skin after an unlock.
    const std::string skin = GameSkinManager::Instance().GetUnlockingSkinId();
    Dialog().GetCoins();
    // The offer comes about 2.2 s after the opening, and the further half second lets the progress
    // settle. The claim is thus made at 25% and takes the text straight to 100%.
    RunSeconds(2.3 + 0.5);
    Click("GetNowButton");
    ASSERT_TRUE(Provider().Advert().up());
    EXPECT_EQ(Provider().Advert().location, "PreClaimNewSkin");
    RunSeconds(3.5);
    EXPECT_TRUE(Dialog().GotUnlockedSkin());
    EXPECT_TRUE(GameSkinManager::Instance().IsSkinValid(skin));
    EXPECT_EQ(Data().GetStringValue(Key::CurrentSkin), skin);
    EXPECT_EQ(Dialog().TextInUnlockingSkinProgress->text, "100%");
    EXPECT_FALSE(Shown(Panel(), "NoThanksForNewSkin"));
    // The claimed skin stays on show for a while. The panel then goes on by itself within 2.1 s,
    // with no further press.
    EXPECT_TRUE(published_.empty());
    RunSeconds(2.1);
    EXPECT_EQ(published_, std::vector<std::string>{std::string(Events::ReloadGameScene)});
}

TEST_F(GameFinishDialogTest, ThePanelClosesForTheStoreOfferAndGoesOnOnlyWhenTheOfferIsDone) {
    Open({});
    std::function<void()> held;
    // Returning true means that the hook keeps the continuation and runs it later; false means
    // that the panel must go on by itself.
    Dialog().BeforeLeaving = [&held](std::function<void()> then) {
        held = std::move(then);
        return true;
    };
    Dialog().NextLevel();
    EXPECT_FALSE(Panel()->activeSelf()) << "the offer stands alone over the table";
    EXPECT_TRUE(published_.empty());
    ASSERT_TRUE(held);
    held();
    // The route is taken when the continuation runs, not when the panel closes.
    EXPECT_EQ(published_, std::vector<std::string>{std::string(Events::ReloadGameScene)});

    // No offer due: the panel stays until the next level loads, as before.
    Open({});
    Dialog().BeforeLeaving = [](std::function<void()>) { return false; };
    Dialog().NextLevel();
    EXPECT_TRUE(Panel()->activeSelf());
    EXPECT_EQ(published_, std::vector<std::string>{std::string(Events::ReloadGameScene)});
}

TEST_F(GameFinishDialogTest, ThreeKeysOpenTheChestWithTheKeysStillStoredAndTheChestLeadsOn) {
    // The stored count differs from the run's 3 keys, so the check below shows that NextLevel
    // stores the run's count before it opens the chest.
    Data().SetIntValue(Key::KeyCount, 2);
    Open({.keys = 3});
    Dialog().NextLevel();
    // The chests take them one by one as they pay.
    EXPECT_EQ(Data().GetIntValue(Key::KeyCount), 3);
    EXPECT_TRUE(chest_->gameObject()->activeSelf());
    EXPECT_TRUE(published_.empty());
    ASSERT_TRUE(chest_->NextAction);
    // The test runs the continuation itself instead of playing the chests. Level 3 with index 17
    // then leads to the next level.
    chest_->NextAction();
    EXPECT_EQ(published_, std::vector<std::string>{std::string(Events::ReloadGameScene)});

    // Fewer keys are stored as the run record holds them and the next level loads at once.
    Open({.keys = 2});
    Dialog().NextLevel();
    EXPECT_EQ(Data().GetIntValue(Key::KeyCount), 2);
    EXPECT_FALSE(chest_->gameObject()->activeSelf());
    EXPECT_EQ(published_, std::vector<std::string>{std::string(Events::ReloadGameScene)});

    // Level 5 goes to the sort-colors introduction: its key is kept for the next level all the same.
    Data().SetIntValue(Key::KeyCount, 1);
    Open({.level = 5, .keys = 2});
    Dialog().NextLevel();
    // The stored 1 has become the run's 2, so keys are stored on the introduction's route as well.
    EXPECT_EQ(Data().GetIntValue(Key::KeyCount), 2);
    EXPECT_FALSE(chest_->gameObject()->activeSelf());
}

}  // namespace
