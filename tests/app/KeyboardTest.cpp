#include <gtest/gtest.h>

#include "GameWindowFixture.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/TimeUtil.h"
#include "match/ColumnMarks.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "progression/ChallengeTimer.h"
#include "progression/DailyRewardsCalendar.h"
#include "ui/ChallengeDialog.h"
#include "ui/DailyRewards.h"
#include "ui/PauseDialog.h"
#include "ui/PublisherOverlays.h"
#include "widgets/AudioManager.h"

namespace apptest {
namespace {

// The keyboard as a phone's buttons, through real SDL key events: Escape is the back button, Space or
// Enter starts the level from its start screen.
class KeyboardTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindowForShots(); }

    Me& Human() { return *Game()->Scene.MeRef; }
    ColumnMarks& Marks() { return *Human().Marks; }
    bool HumanMayPush() { return Human().AcceptInput && !Human().FingerBusy(); }
    std::string Guide() {
        const engine::GameObject* guide = Find("GuideText");
        return guide && guide->activeInHierarchy() ? guide->GetComponent<engine::Text>()->text : std::string();
    }
    // The human side's columns the duel takes the current tile into, and those it refuses.
    std::vector<int> Columns(bool taken) {
        std::vector<int> out;
        const int n = static_cast<int>(Game()->Human()->CurrentTiles.size());
        for (int c = 0; c < n; ++c) {
            if ((Game()->Model().TappedColumn(rules::HumanSide, c) >= 0) == taken) out.push_back(c);
        }
        return out;
    }
    // Moves the highlight onto the column with the arrow keys.
    void ArrowTo(int column) {
        if (Marks().HighlightedColumn() < 0) {
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_RIGHT));
        }
        for (int i = 0; i < 12 && Marks().HighlightedColumn() != column; ++i) {
            ASSERT_NO_FATAL_FAILURE(Press(Marks().HighlightedColumn() < column ? SDLK_RIGHT : SDLK_LEFT));
        }
        ASSERT_EQ(Marks().HighlightedColumn(), column);
    }
};

TEST_F(KeyboardTest, SpaceOrEnterStartsTheLevelFromItsStartScreen) {
    struct Row {
        int level;
        SDL_Keycode key;
    };
    for (const Row row : {Row{1, SDLK_SPACE}, Row{2, SDLK_RETURN}, Row{2, SDLK_KP_ENTER}}) {
        SCOPED_TRACE(row.level);
        ASSERT_NO_FATAL_FAILURE(Start(row.level));
        ASSERT_FALSE(Game()->Started());
        ASSERT_NO_FATAL_FAILURE(Press(row.key));
        EXPECT_TRUE(Game()->Started());
    }
}

TEST_F(KeyboardTest, EscapeClosesTheTopPanelAndFromTheTableOpensTheSettings) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_TRUE(Shown("SettingsDialog")) << "back from the table opens the settings";
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_FALSE(Shown("SettingsDialog")) << "back closes the open panel";

    // The store popup, then the store sheet over it: each Escape takes one away, top first.
    ASSERT_TRUE(Click("StoreButton"));
    ASSERT_TRUE(Shown("StorePopup"));
    ASSERT_TRUE(Click(Find("PackageBOffer")->FindDeep("BuyButton")));
    ASSERT_TRUE(Provider().StoreSheet().open);
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_FALSE(Provider().StoreSheet().open);
    EXPECT_TRUE(Shown("StorePopup"));
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_FALSE(Shown("StorePopup"));
    EXPECT_FALSE(Game()->Started()) << "no key pressed Play on the way";
}

// The developer keys act only in a developer's run: anyone else's stray A (coins), F (win) or N (next level)
// changes nothing stored, at the start screen or in play.
TEST_F(KeyboardTest, DeveloperKeysActOnlyInADevelopersRun) {
    using DataKey = ZembrikGames::GameDataManager::DataKey;
    for (const bool developerRun : {false, true}) {
        SCOPED_TRACE(developerRun ? "--developer" : "a player's run");
        developer = developerRun;
        ASSERT_NO_FATAL_FAILURE(Start(3));
        const int coins = Data().GetIntValue(DataKey::Currency);
        ASSERT_NO_FATAL_FAILURE(Press(SDLK_a));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), developerRun ? coins + 1000 : coins);
        if (!developerRun) {
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_n));
            Frames(3);
            EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 3);
            EXPECT_FALSE(Shown("DebugMenu"));
            for (int i = 0; i < GameUIController::DebugMenuTaps; ++i) Click("LevelTitle");
            EXPECT_FALSE(Shown("DebugMenu")) << "no developer menu";
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_SPACE));
            ASSERT_TRUE(Game()->Started());
            Seconds(3.5);
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_f));
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_a));
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_n));
            Seconds(1.0);
            EXPECT_EQ(Game()->Winner(), nullptr) << "F won the level";
            EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 3);
            EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins);
        }
    }
}

// Level 1 from its start screen to the next level's by keys alone: Space starts, the arrows and the digits
// move the highlight, Enter pushes; a refused push shows its cross and its reason with the sound off; Enter
// answers the level's end panels.
TEST_F(KeyboardTest, AWholeLevelIsPlayedAndAnsweredWithTheKeyboardAlone) {
    using DataKey = ZembrikGames::GameDataManager::DataKey;
    ASSERT_NO_FATAL_FAILURE(Start(1));
    Data().SetIntValue(DataKey::EnableVolume, 0);
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_SPACE));
    ASSERT_TRUE(Game()->Started());
    bool refused = false;
    int pushes = 0;
    for (int turn = 0; turn < 400 && !Game()->Winner(); ++turn) {
        if (!RunUntil([&] { return HumanMayPush() || Game()->Winner(); }, 20.0)) break;
        if (Game()->Winner()) break;
        const std::vector<int> taken = Columns(true);
        const std::vector<int> refusing = Columns(false);
        ASSERT_FALSE(taken.empty());
        if (!refused && !refusing.empty() && refusing[0] < 9) {
            // A digit names the refusing column, Enter pushes: the column refuses with a sign, and says why.
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_1 + refusing[0]));
            ASSERT_EQ(Marks().HighlightedColumn(), refusing[0]);
            SaveShot("keyboard-highlight.png");
            const int before = Game()->TotalPushCount();
            ASSERT_NO_FATAL_FAILURE(Press(SDLK_RETURN));
            EXPECT_TRUE(Marks().RefusalShown()) << "a refused push shows its cross";
            EXPECT_FALSE(Guide().empty()) << "the guide says why";
            SaveShot("keyboard-refused.png");
            EXPECT_EQ(Game()->TotalPushCount(), before);
            EXPECT_TRUE(HumanMayPush()) << "the turn goes on";
            refused = true;
        }
        ASSERT_NO_FATAL_FAILURE(ArrowTo(taken.back()));
        ASSERT_NO_FATAL_FAILURE(Press(SDLK_RETURN));
        ++pushes;
        ASSERT_FALSE(HumanMayPush()) << "Enter pushed";
    }
    ASSERT_NE(Game()->Winner(), nullptr) << "the level did not end after " << pushes << " pushes";
    EXPECT_TRUE(refused) << "no refusable column met on the way";
    // The end panels, each answered by Enter, until the next level's start screen.
    ASSERT_TRUE(RunUntil([&] { return Shown("GameFinishDialog") || Shown("GameFailDialog"); }, 30.0));
    const bool won = Shown("GameFinishDialog");
    for (int i = 0; i < 40 && !(Game() && StartScreenUp()); ++i) {
        ASSERT_NO_FATAL_FAILURE(Press(SDLK_RETURN));
        Seconds(0.5);
    }
    ASSERT_TRUE(Game() && StartScreenUp()) << "Enter did not answer the end panels";
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), won ? 2 : 1);
}

// The challenge panel's Play pays the step's entry fee: Space and Enter never press it (nor anything else
// there), so coins are spent only by a tap or a click on it. After the won step Enter goes on for free.
TEST_F(KeyboardTest, NoKeySpendsTheChallengeEntryFee) {
    using DataKey = ZembrikGames::GameDataManager::DataKey;
    ASSERT_NO_FATAL_FAILURE(Start(6));
    Data().SetIntValue(DataKey::Currency, 500);
    Data().SetIntValue(DataKey::NextSortColorsLevel, 3);
    Data().SetIntValue(DataKey::ChallengeBeginLevel, 1);
    ASSERT_NO_FATAL_FAILURE(EnterMode(EasyMessageSystem::MessageSystemEvents::Game::PlaySortColorsMode));
    ASSERT_TRUE(Reachable("PlayButton"));
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_RETURN, SDLK_KP_ENTER}) {
        ASSERT_NO_FATAL_FAILURE(Press(key));
        Seconds(0.2);
    }
    EXPECT_EQ(Data().GetIntValue(DataKey::Currency), 500);
    EXPECT_FALSE(Game()->Started());
    EXPECT_FALSE(ChallengeTimer::Instance().EnableCounter) << "no countdown without a paid entry";
    EXPECT_EQ(GameSceneData::Instance().CurrentLevelType, LevelType::SortColors) << "nor did a key leave the mode";

    ASSERT_TRUE(Click("PlayButton"));
    const int fee = ChallengeDialog::DefaultRewardValues[2] / 2;
    EXPECT_EQ(Data().GetIntValue(DataKey::Currency), 500 - fee);
    ASSERT_TRUE(Game()->Started());
    Game()->ForceWin();
    ASSERT_TRUE(RunUntil(
        [this] {
            if (Provider().Advert().up()) Click(PublisherOverlays::ButtonNames::InterstitialClose);
            return Reachable("NextButton");
        },
        30.0, 0.05));
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_RETURN));
    ASSERT_TRUE(RunUntil(
        [this] { return Game() && Reachable("PlayButton") && Data().GetIntValue(DataKey::NextSortColorsLevel) == 4; },
        10.0, 0.05))
        << "Enter did not go on to the next step";
    const int coins = Data().GetIntValue(DataKey::Currency);
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_RETURN));
    EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins) << "the next step's fee was paid by a key";
    EXPECT_FALSE(Game()->Started());
}

// The daily gift has no way out but collecting it: Escape, as the back button, and Enter both collect it,
// once however often they are pressed, and today is then visited.
TEST_F(KeyboardTest, EscapeOrEnterCollectsTheDailyGiftOnce) {
    using DataKey = ZembrikGames::GameDataManager::DataKey;
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        ASSERT_NO_FATAL_FAILURE(Start(2, /*dailyGiftDue=*/true));
        ASSERT_TRUE(Shown("DailyRewards"));
        const auto* calendar = Find("DailyRewards")->GetComponent<DailyRewards>();
        const DailyRewardsCalendar::DailyGift& gift =
            DailyRewardsCalendar::Gifts[static_cast<size_t>(calendar->RewardDayIndex - 1)];
        const int coins = Data().GetIntValue(DataKey::Currency);
        ASSERT_NO_FATAL_FAILURE(Press(key));
        ASSERT_NO_FATAL_FAILURE(Press(key));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins + gift.Coins);
        EXPECT_EQ(Data().GetStringValue(DataKey::LastLoginDate), ZembrikGames::TimeUtil::GetDate());
        EXPECT_TRUE(RunUntil([this] { return !Shown("DailyRewards") && StartScreenUp(); }, 5.0, 0.05));
        EXPECT_FALSE(Game()->Started()) << "a key meant for the calendar started the level";
        // The next row's start finds a gift due again.
        Data().SetStringValue(DataKey::LastLoginDate, "");
    }
}

// A tap on level 1 that the duel refuses, with the sound off: the tapped column shows a red cross and the
// guide says why; the turn goes on. (Pushes on the way are the keyboard's.)
TEST_F(KeyboardTest, ARefusedTapOnLevelOneShowsACrossAndItsReasonWithTheSoundOff) {
    ASSERT_NO_FATAL_FAILURE(Start(1));
    Data().SetIntValue(ZembrikGames::GameDataManager::DataKey::EnableVolume, 0);
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_SPACE));
    for (int turn = 0; turn < 100 && !Game()->Winner(); ++turn) {
        if (!RunUntil([&] { return HumanMayPush() || Game()->Winner(); }, 20.0) || Game()->Winner()) break;
        const std::vector<int> refusing = Columns(false);
        if (!refusing.empty()) {
            const Tile* front = Game()->Human()->CurrentTiles[static_cast<size_t>(refusing[0])][0];
            ClickAt(glm::vec2(engine::Camera::main()->WorldToScreenPoint(front->transform().position())));
            EXPECT_TRUE(Marks().RefusalShown()) << "the refused tap shows its cross";
            EXPECT_FALSE(Guide().empty()) << "the guide says why";
            EXPECT_TRUE(HumanMayPush()) << "the turn goes on";
            return;
        }
        ASSERT_NO_FATAL_FAILURE(ArrowTo(Columns(true).back()));
        ASSERT_NO_FATAL_FAILURE(Press(SDLK_RETURN));
    }
    FAIL() << "no refusable column met on level 1";
}

// F11 is the window's: full screen and back, whatever the game shows.
TEST_F(KeyboardTest, F11TogglesFullScreen) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    const bool before = window_->fullscreen();
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_F11));
    EXPECT_NE(window_->fullscreen(), before);
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_F11));
    EXPECT_EQ(window_->fullscreen(), before);
    EXPECT_FALSE(Game()->Started()) << "F11 is no game key";
}

// In the voxel-art scene Escape is the back button too: it takes the player back to the table.
TEST_F(KeyboardTest, EscapeLeavesTheVoxelArtScene) {
    ASSERT_NO_FATAL_FAILURE(Start(3));
    ASSERT_TRUE(Click("VoxelArtButton"));
    ASSERT_TRUE(RunUntil([&] { return Shown("VoxelArtScene") && Reachable("BackButton"); }, 5.0));
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_TRUE(RunUntil([&] { return Game() != nullptr && StartScreenUp(); }, 10.0)) << "Escape did not go back";
}

// Escape opens the pause in play; the game's clock stands while it is up; its settings open over it;
// Home leaves the level for its start screen, booked as a loss (the retry), never as a skip. The music fades
// away under the pause and comes back after it, the sound switch of its settings permitting.
TEST_F(KeyboardTest, EscapeOpensThePauseInPlayAndHomeLeavesTheLevelAsLost) {
    using DataKey = ZembrikGames::GameDataManager::DataKey;
    ASSERT_NO_FATAL_FAILURE(Start(3));
    ASSERT_FALSE(Shown("PauseButton")) << "no pause on the start screen";
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_SPACE));
    ASSERT_TRUE(Game()->Started());
    ASSERT_TRUE(RunUntil([&] { return HumanMayPush(); }, 60.0));
    ASSERT_TRUE(Reachable("PauseButton"));
    const engine::AudioPlayer& music = *AudioManager::Instance().MusicPlayer;
    ASSERT_TRUE(music.IsPlaying()) << "the level's music plays";
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    ASSERT_TRUE(Shown("PauseDialog"));
    EXPECT_EQ(context_->time().timeScale, 0.0f);
    SaveShot("pause.png");
    EXPECT_TRUE(RunUntil([&] { return !music.IsPlaying(); }, 2.0)) << "the music goes on under the pause";
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_FALSE(Shown("PauseDialog"));
    EXPECT_EQ(context_->time().timeScale, 1.0f);
    EXPECT_TRUE(music.IsPlaying()) << "the music comes back with the table";

    // The pause's settings: the sound switch off keeps the music away after the pause, on brings it back.
    ASSERT_TRUE(Click("PauseButton"));
    ASSERT_TRUE(Click("PauseSettingsButton"));
    EXPECT_TRUE(Shown("SettingsDialog"));
    ASSERT_TRUE(Click(Find("SoundRow")->FindDeep("Switch")));
    ASSERT_FALSE(Data().GetBoolValue(DataKey::EnableVolume));
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_FALSE(Shown("PauseDialog"));
    Frames(5);
    EXPECT_FALSE(music.IsPlaying()) << "the sound is off";
    ASSERT_TRUE(Click("PauseButton"));
    ASSERT_TRUE(Click("PauseSettingsButton"));
    ASSERT_TRUE(Click(Find("SoundRow")->FindDeep("Switch")));
    ASSERT_TRUE(Data().GetBoolValue(DataKey::EnableVolume));
    EXPECT_FALSE(music.IsPlaying()) << "still paused";
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_FALSE(Shown("SettingsDialog"));
    EXPECT_TRUE(Shown("PauseDialog")) << "the settings close back to the pause";
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_TRUE(music.IsPlaying()) << "the sound back on, the music comes back after the pause";
    ASSERT_TRUE(Click("PauseButton"));
    ASSERT_TRUE(Click("HomeButton"));
    ASSERT_TRUE(RunUntil([&] { return Game() && StartScreenUp(); }, 10.0));
    EXPECT_FALSE(Game()->Started());
    EXPECT_EQ(context_->time().timeScale, 1.0f);
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 3) << "leaving is no skip";
    EXPECT_TRUE(GameSceneData::Instance().RetryLevel) << "leaving is booked as a loss";
}

}  // namespace
}  // namespace apptest
