/*
 * Puts up the panel for a lost level and checks what it offers and what each control leads to.
 * Lose rebuilds the canvas, the services and the run record and then opens the panel, so the loops
 * over the tables call it once for each row. A test then presses controls by name and moves time
 * on with RunSeconds, because the replay text and the adverts need time to pass. Results are read
 * from the published events, the stored values, the run record and the analytics log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "ui/GameFailDialog.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class GameFailDialogTest : public DialogsTest {
protected:
    // A fresh start of the game, a lost level of `type` at index 7, and the panel opening for it.
    void Lose(LevelType type, bool adsReady = true, std::string finisher = {}) {
        Build([this, finisher](engine::GameObject* canvas) {
            dialog_ = BuildGameFailDialog(canvas);
            // The callback is kept by the dialog and can run after Lose has returned, so it holds
            // its own copy of the text. With an empty finisher it stays unset, which is the case
            // of a scene that names no one.
            if (!finisher.empty()) dialog_->Finisher = [finisher] { return finisher; };
        });
        ServicesSettings settings;
        settings.advertsAvailable = adsReady;
        InitProvider(settings);
        GameSceneData& run = GameSceneData::Instance();
        run.CurrentLevelType = type;
        run.CurrentLevelIndex = 7;
        run.RetryLevel = true;
        // The stored next level equals the level being lost, so 8 later means the level was passed
        // and 7 means it was not.
        GameDataManager::Instance().SetIntValue(Key::NextLevel, 7);
        // The panel opens last, when the services, the run record and the stored level are in
        // place for whatever it reads on opening. The frame after it lets the opening take effect.
        Panel()->SetActive(true);
        RunSeconds(1.0 / 60.0);
    }
    engine::GameObject* Panel() const { return dialog_->gameObject(); }
    void Click(std::string_view control) {
        // A control that is not found makes the click do nothing, so the expectations after a
        // click have to show that it took effect.
        if (engine::Button* button = Control(Panel(), control)) button->Click();
    }
    // Counts the log lines that hold the quoted event name, one for each line. The quotes keep
    // longer names that merely start the same way out of the count. A log that does not exist
    // gives 0, as the first getline fails.
    int MissionsCompleted() const {
        std::ifstream in(dir_ + "/analytics.jsonl");
        int count = 0;
        for (std::string line; std::getline(in, line);) count += line.find("\"missionComplete\"") != std::string::npos;
        return count;
    }

    GameFailDialog* dialog_ = nullptr;
};

struct LevelTypeRow {
    LevelType type;
    bool skip, addMoves, replayButton, giveUp;
    // Whether the replay text comes up a second after the panel opens (else it never shows).
    bool replayTextAfterOneSecond;
};

// The coin mode has its replay button from the start and therefore no delayed replay text; the
// other two types have the text and one rewarded offer each.
const LevelTypeRow kLevelTypes[] = {
    {LevelType::Default, true, false, false, false, true},
    {LevelType::SortColors, false, true, false, false, true},
    {LevelType::DoubleMoney, false, false, true, true, false},
};

TEST_F(GameFailDialogTest, EachLevelTypeShowsItsOwnControls) {
    for (const LevelTypeRow& row : kLevelTypes) {
        SCOPED_TRACE(static_cast<int>(row.type));
        Lose(row.type);
        EXPECT_EQ(Shown(Panel(), "SkipButton"), row.skip);
        EXPECT_EQ(Shown(Panel(), "AddMovesButton"), row.addMoves);
        EXPECT_EQ(Shown(Panel(), "ReplayButton"), row.replayButton);
        EXPECT_EQ(Shown(Panel(), "GiveUpText"), row.giveUp);
        EXPECT_FALSE(Shown(Panel(), "ReplayText"));
        // One frame has passed already, so this looks at about 0.92 s and the next check at about
        // 1.12 s. The two lie on either side of the one-second delay without hanging on the exact
        // frame.
        RunSeconds(0.9);
        EXPECT_FALSE(Shown(Panel(), "ReplayText"));
        RunSeconds(0.2);
        EXPECT_EQ(Shown(Panel(), "ReplayText"), row.replayTextAfterOneSecond);
    }
}

// The panel names the side that finished the level when the scene tells it, and cheers the player on.
TEST_F(GameFailDialogTest, TheMessageNamesTheSideThatFinished) {
    Lose(LevelType::Default, true, "Bafel finished first!");
    EXPECT_EQ(dialog_->Message->text, "Bafel finished first!\nDon't give up now.");
    // Building again gives a new dialog whose Finisher is unset, so the text of the first loss
    // cannot carry over.
    Lose(LevelType::Default);
    EXPECT_EQ(dialog_->Message->text, "So close!\nDon't give up now.") << "no finisher named";
}

struct OfferRow {
    LevelType type;
    const char* control;
    const char* location;
};

const OfferRow kOffers[] = {
    {LevelType::Default, "SkipButton", "Skip"},
    {LevelType::SortColors, "AddMovesButton", "AddMoves"},
};

TEST_F(GameFailDialogTest, WithoutARewardedAdvertAnOfferOnlyToastsAdIsNotReady) {
    for (const OfferRow& row : kOffers) {
        SCOPED_TRACE(row.control);
        Lose(row.type, /*adsReady=*/false);
        Click(row.control);
        EXPECT_TRUE(ToastShown());
        EXPECT_EQ(ToastText(), "Ad is not ready!");
        // A refused offer leaves everything as it was: no advert, the panel still open, no event
        // and the same next level.
        EXPECT_FALSE(Provider().Advert().up());
        EXPECT_TRUE(Panel()->activeSelf());
        EXPECT_TRUE(published_.empty());
        EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::NextLevel), 7);
    }
}

TEST_F(GameFailDialogTest, AnAdvertClosedEarlyChangesNothingAndTheOfferCanBeTriedAgain) {
    for (const OfferRow& row : kOffers) {
        SCOPED_TRACE(row.control);
        Lose(row.type);
        Click(row.control);
        ASSERT_TRUE(Provider().Advert().up());
        EXPECT_EQ(Provider().Advert().location, row.location);
        // A second press while the advert is up asks for nothing more.
        Click(row.control);
        // One second is shorter than the advert, which the tests of a watched advert give 3.5 s,
        // so there is still one to close.
        RunSeconds(1);
        ASSERT_TRUE(Provider().CloseEarly());
        RunSeconds(0.1);
        EXPECT_TRUE(Panel()->activeSelf());
        EXPECT_TRUE(published_.empty());
        EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::NextLevel), 7);
        // Lose set this flag. It has to survive a failed advert, while a watched skip clears it.
        EXPECT_TRUE(GameSceneData::Instance().RetryLevel);

        Click(row.control);
        EXPECT_TRUE(Provider().Advert().up()) << "the offer works again after a failed advert";
        ASSERT_TRUE(Provider().CloseEarly());
    }
}

TEST_F(GameFailDialogTest, AWatchedSkipPassesTheLevelWithoutPayingAndLoadsTheNext) {
    Lose(LevelType::Default);
    // Coins and rank are read before the press, so the comparison holds whatever amounts a fresh
    // game starts with.
    const int coins = GameDataManager::Instance().GetIntValue(Key::Currency);
    const int rank = GameDataManager::Instance().GetIntValue(Key::Rank);
    Click("SkipButton");
    EXPECT_EQ(Provider().Advert().location, "Skip");
    RunSeconds(3.5);

    EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::NextLevel), 8);
    EXPECT_FALSE(GameSceneData::Instance().RetryLevel);
    // Comparing the whole list also catches a second reload or an unexpected extra event.
    EXPECT_EQ(published_, std::vector<std::string>{std::string(Events::ReloadGameScene)});
    // A skipped level is logged as a completed mission although it pays nothing; added moves log
    // none.
    EXPECT_EQ(MissionsCompleted(), 1);
    EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::Currency), coins);
    EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::Rank), rank);
}

TEST_F(GameFailDialogTest, WatchedMovesCloseThePanelAndAReopenedPanelDelaysItsReplayTextAgain) {
    Lose(LevelType::SortColors);
    RunSeconds(1.2);
    // The text has to be up before the panel closes, or its absence after reopening would prove
    // nothing.
    ASSERT_TRUE(Shown(Panel(), "ReplayText"));
    Click("AddMovesButton");
    EXPECT_EQ(Provider().Advert().location, "AddMoves");
    RunSeconds(3.5);

    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_EQ(published_, std::vector<std::string>{std::string(Events::AddMoves)});
    EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::NextLevel), 7);
    EXPECT_EQ(MissionsCompleted(), 0);

    Panel()->SetActive(true);
    // The delay counts from the reopening: hidden at 0.5 s and shown at 1.1 s. A timer left over
    // from the first opening, already past one second, would show the text here.
    RunSeconds(0.5);
    EXPECT_FALSE(Shown(Panel(), "ReplayText"));
    EXPECT_TRUE(Shown(Panel(), "AddMovesButton"));
    RunSeconds(0.6);
    EXPECT_TRUE(Shown(Panel(), "ReplayText"));
}

TEST_F(GameFailDialogTest, ReplayReloadsTheSameLevelAndGiveUpLeavesTheCoinMode) {
    struct Row {
        LevelType type;
        const char* control;
        std::string_view event;
    };
    const Row rows[] = {
        {LevelType::Default, "ReplayText", Events::ReloadGameScene},
        {LevelType::SortColors, "ReplayText", Events::ReloadGameScene},
        {LevelType::DoubleMoney, "ReplayButton", Events::ReloadGameScene},
        {LevelType::DoubleMoney, "GiveUpText", Events::BackToDefaultMode},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        Lose(row.type);
        // Drops whatever was published while the panel opened, so the list below holds the click's
        // event alone.
        published_.clear();
        // The ReplayText rows click one frame after opening, before the text shows. The test thus
        // relies on Control finding a hidden control and on its button answering.
        Click(row.control);
        EXPECT_EQ(published_, std::vector<std::string>{std::string(row.event)});
        EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::NextLevel), 7);
        EXPECT_FALSE(Provider().Advert().up());
    }
}

}  // namespace
