#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>

#include "GameWindowFixture.h"
#include "TileduelProcess.h"
#include "engine/PreferencesStore.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "match/GameController.h"
#include "progression/DailyRewardsCalendar.h"
#include "progression/PlayerRewards.h"
#include "services/GameAdsManager.h"
#include "ui/ChallengeDialog.h"
#include "ui/ChestDialog.h"
#include "ui/ChestItem.h"
#include "ui/DailyRewards.h"
#include "ui/GameFinishDialog.h"
#include "ui/GameUIController.h"
#include "ui/PublisherOverlays.h"

namespace apptest {
namespace {

using DataKey = ZembrikGames::GameDataManager::DataKey;

// A close request (the window's close button, SDL_QUIT) ends the game on the very next frame whatever is
// on screen: a dialog, an advert, a tween or the start screen holds nothing back.
class CloseRequestTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindow(QuickWindow()); }

    enum class Request { Quit, WindowClose };
    static void PushClose(Request request) {
        SDL_Event event{};
        if (request == Request::Quit) {
            event.type = SDL_QUIT;
        } else {
            event.type = SDL_WINDOWEVENT;
            event.window.event = SDL_WINDOWEVENT_CLOSE;
            event.window.windowID = 1;
        }
        event.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // The stored value of `key` as the next run of the game reads it.
    int32_t StoredInt(std::string_view key) {
        loop_.reset();
        context_.reset();
        std::string error;
        auto store = engine::PreferencesStore::Open(dir_, &error);
        EXPECT_TRUE(store) << error;
        int32_t value = -1;
        if (store) store->GetInt(key, &value);
        return value;
    }
    std::string StoredText(std::string_view key) {
        loop_.reset();
        context_.reset();
        std::string error;
        auto store = engine::PreferencesStore::Open(dir_, &error);
        EXPECT_TRUE(store) << error;
        std::string value;
        if (store) store->GetString(key, &value);
        return value;
    }
};

enum class State { TapToStart, SkinsPanel, MidTurn, Advert, LevelComplete, StoreSheet };

struct Row {
    State state;
    const char* name;
};

TEST_F(CloseRequestTest, EveryStateQuitsOnTheNextFrameAndKeepsWhatWasBooked) {
    const Row rows[] = {{State::TapToStart, "tap-to-start layer"},
                        {State::SkinsPanel, "skins panel"},
                        {State::MidTurn, "mid-turn"},
                        {State::Advert, "rewarded advert"},
                        {State::LevelComplete, "level-complete panel"},
                        {State::StoreSheet, "store sheet"}};
    int index = 0;
    for (const Row& row : rows) {
        for (Request request : {Request::Quit, Request::WindowClose}) {
            SCOPED_TRACE(std::string(row.name) + (request == Request::Quit ? ", SDL_QUIT" : ", window close"));
            ++index;
            ASSERT_NO_FATAL_FAILURE(Start(row.state == State::TapToStart ? 1 : 2));
            switch (row.state) {
                case State::TapToStart:
                    ASSERT_TRUE(Shown("TapToStartLayer"));
                    break;
                case State::SkinsPanel:
                    ASSERT_TRUE(Shown("SkinDialog"));
                    break;
                case State::MidTurn:
                    ASSERT_TRUE(Click("PlayButton"));
                    ASSERT_TRUE(Game()->Started());
                    Frames(3);  // the arrow that picks the first side is turning
                    break;
                case State::Advert:
                    ASSERT_TRUE(Click("PlayButton"));
                    ASSERT_NO_FATAL_FAILURE(FailThroughDeveloperMenu());
                    ASSERT_TRUE(RunUntil([this] { return Reachable("SkipButton"); },
                                         GameUIController::LevelEndDelay + 0.5, 0.05));
                    ASSERT_TRUE(Click("SkipButton"));
                    ASSERT_TRUE(Provider().Advert().up());
                    break;
                case State::LevelComplete:
                    ASSERT_TRUE(Click("PlayButton"));
                    ASSERT_NO_FATAL_FAILURE(OpenDeveloperMenu());
                    ASSERT_TRUE(Click("DebugWin"));
                    // The scene shows the full level-complete panel or, without it, the plain one.
                    ASSERT_TRUE(RunUntil([this] { return Shown("GameFinishDialog") || Shown("SimpleFinishDialog"); },
                                         GameUIController::LevelEndDelay + 3.0, 0.05));
                    break;
                case State::StoreSheet:
                    ASSERT_TRUE(Click("NoAdsButton"));
                    ASSERT_TRUE(Provider().StoreSheet().open);
                    break;
            }
            ASSERT_FALSE(loop_->quitRequested());
            ASSERT_NO_FATAL_FAILURE(PushClose(request));
            EXPECT_FALSE(loop_->RunFrame()) << "the close request did nothing";
            EXPECT_TRUE(loop_->quitRequested());
            EXPECT_FALSE(loop_->RunFrame()) << "a frame ran after the close request";
            if (row.state == State::LevelComplete) {
                EXPECT_EQ(StoredInt(DataKey::NextLevel), 3) << "the won level's booking is kept";
            }
        }
    }
    EXPECT_EQ(index, 12);
}

// What a close takes with it at the moments where the game still owed something: the chest screen with keys
// left, the daily calendar before its gift is collected, the level-end advert before the won level's panel
// paid, the multiplier advert, and a won challenge step before and after its panel paid. Each is closed, the
// store read as the next run reads it, and the next start checked.
TEST_F(CloseRequestTest, ClosingWhileTheGameOwesKeysAGiftOrCoinsLosesNone) {
    const auto closeNow = [this] {
        ASSERT_NO_FATAL_FAILURE(PushClose(Request::WindowClose));
        EXPECT_FALSE(loop_->RunFrame());
    };
    const auto toastText = [this] {
        const engine::GameObject* text = Find("ToastText");
        return text && text->activeInHierarchy() ? text->GetComponent<engine::Text>()->text : std::string();
    };
    const auto wealth = [this] {
        int total = Data().GetIntValue(DataKey::Currency);
        for (BufferType type : kBufferTypes) total += PlayerRewards::GetBufferCount(type);
        return total;
    };
    const auto winByDeveloperMenu = [this] {
        ASSERT_TRUE(Click("PlayButton"));
        for (int i = 0; i < GameUIController::DebugMenuTaps; ++i) ASSERT_TRUE(Click("LevelTitle"));
        ASSERT_TRUE(Click("DebugWin"));
    };

    {
        SCOPED_TRACE("the daily calendar, its gift not collected");
        ASSERT_NO_FATAL_FAILURE(Start(2, /*dailyGiftDue=*/true));
        ASSERT_TRUE(Shown("DailyRewards"));
        ASSERT_NO_FATAL_FAILURE(closeNow());
        EXPECT_EQ(StoredText(DataKey::LastLoginDate), "") << "today is not marked visited before its gift is collected";
        // Read through a fresh run: the calendar comes again today, and its gift is paid once collected.
        ASSERT_NO_FATAL_FAILURE(Start(2, /*dailyGiftDue=*/true));
        ASSERT_TRUE(Shown("DailyRewards")) << "today's gift was lost";
        auto* calendar = Find("DailyRewards")->GetComponent<DailyRewards>();
        const int coins = Data().GetIntValue(DataKey::Currency);
        ASSERT_TRUE(Click("CollectButton"));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency),
                  coins + DailyRewardsCalendar::Gifts[static_cast<size_t>(calendar->RewardDayIndex - 1)].Coins);
        ASSERT_NO_FATAL_FAILURE(closeNow());
        ASSERT_NO_FATAL_FAILURE(Start(2, /*dailyGiftDue=*/true));
        EXPECT_FALSE(Shown("DailyRewards")) << "a collected gift is not offered again the same day";
    }
    {
        SCOPED_TRACE("the level-end advert of a won level");
        ASSERT_NO_FATAL_FAILURE(Start(2));
        // Past the gateway's quiet half-minute after boot.
        GameAdsManager::Instance().LastShowAdTime -= 60;
        const int coins = Data().GetIntValue(DataKey::Currency);
        ASSERT_NO_FATAL_FAILURE(winByDeveloperMenu());
        ASSERT_TRUE(RunUntil([this] { return Provider().Advert().up(); }, 15.0, 0.05));
        EXPECT_EQ(Provider().Advert().location, GameUIController::LevelEndAdLocation);
        ASSERT_NO_FATAL_FAILURE(closeNow());
        const int owed = StoredInt(DataKey::UnpaidLevelCoins);
        EXPECT_GT(owed, 0);
        EXPECT_EQ(StoredInt(DataKey::NextLevel), 3);
        ASSERT_NO_FATAL_FAILURE(Start(3));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins + owed);
        EXPECT_EQ(Data().GetIntValue(DataKey::UnpaidLevelCoins), 0);
        EXPECT_EQ(toastText(), "+" + std::to_string(owed) + GameUIController::UnpaidRewardToast);
        // Paid once: the next start owes nothing.
        ASSERT_NO_FATAL_FAILURE(closeNow());
        ASSERT_NO_FATAL_FAILURE(Start(3));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins + owed);
    }
    {
        SCOPED_TRACE("the multiplier advert, closed while it plays and once it was watched to its end");
        // Within the quiet half-minute after boot: no level-end advert comes before the panel.
        const auto toTheMultiplier = [&] {
            ASSERT_NO_FATAL_FAILURE(Start(2));
            ASSERT_NO_FATAL_FAILURE(winByDeveloperMenu());
            ASSERT_TRUE(RunUntil([this] { return Reachable("MultipleCoinsButton"); },
                                 GameUIController::LevelEndDelay + 3.0, 0.05));
            ASSERT_TRUE(Click("MultipleCoinsButton"));
            ASSERT_TRUE(Provider().Advert().up());
        };
        ASSERT_NO_FATAL_FAILURE(toTheMultiplier());
        const int base = GameSceneData::Instance().LevelRewardCoins;
        int coins = Data().GetIntValue(DataKey::Currency);
        ASSERT_NO_FATAL_FAILURE(closeNow());
        EXPECT_EQ(StoredInt(DataKey::UnpaidLevelCoins), base) << "an advert not watched to its end multiplies nothing";
        ASSERT_NO_FATAL_FAILURE(Start(3));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins + base);

        // Watched: the panel's text shows the multiplied amount while the coins fly, before they are paid.
        ASSERT_NO_FATAL_FAILURE(toTheMultiplier());
        const engine::Text* amount = Find("GameFinishDialog")->GetComponent<GameFinishDialog>()->CoinTextInRewardCoins;
        ASSERT_TRUE(RunUntil([&] { return !Provider().Advert().up(); }, 5.0, 0.05));
        const int multiplied = std::stoi(amount->text);
        EXPECT_GE(multiplied, 2 * base);
        coins = Data().GetIntValue(DataKey::Currency);
        ASSERT_NO_FATAL_FAILURE(closeNow());
        EXPECT_EQ(StoredInt(DataKey::UnpaidLevelCoins), multiplied);
        ASSERT_NO_FATAL_FAILURE(Start(3));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins + multiplied);
    }
    {
        SCOPED_TRACE("a won challenge step, at its level-end advert and then on its paid panel");
        const auto winAStep = [&] {
            ASSERT_NO_FATAL_FAILURE(Start(6));
            Data().SetIntValue(DataKey::NextSortColorsLevel, 3);
            Data().SetIntValue(DataKey::ChallengeBeginLevel, 1);
            ASSERT_NO_FATAL_FAILURE(EnterMode(EasyMessageSystem::MessageSystemEvents::Game::PlaySortColorsMode));
            ASSERT_TRUE(Shown("ChallengeDialog"));
            GameAdsManager::Instance().LastShowAdTime -= 60;
            ASSERT_TRUE(Click("PlayButton"));
            ASSERT_TRUE(Game()->Started());
            Game()->ForceWin();
        };
        // Step 2 (0-based) of the challenge begun at level 1.
        const int reward = ChallengeDialog::DefaultRewardValues[2];
        ASSERT_NO_FATAL_FAILURE(winAStep());
        const int coins = Data().GetIntValue(DataKey::Currency);
        ASSERT_TRUE(RunUntil([this] { return Provider().Advert().up(); }, 15.0, 0.05));
        ASSERT_NO_FATAL_FAILURE(closeNow());
        EXPECT_EQ(StoredInt(DataKey::UnpaidLevelCoins), reward);
        EXPECT_EQ(StoredInt(DataKey::NextSortColorsLevel), 4) << "the won step's booking is kept";
        ASSERT_NO_FATAL_FAILURE(Start(6));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins + reward);
        EXPECT_EQ(toastText(), "+" + std::to_string(reward) + GameUIController::UnpaidRewardToast);
        ASSERT_NO_FATAL_FAILURE(closeNow());
        ASSERT_NO_FATAL_FAILURE(Start(6));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins + reward) << "paid once";

        // The panel pays the step at once and settles the debt: a close on it owes nothing more.
        ASSERT_NO_FATAL_FAILURE(winAStep());
        const int before = Data().GetIntValue(DataKey::Currency);
        ASSERT_TRUE(RunUntil(
            [this] {
                if (Provider().Advert().up()) Click(PublisherOverlays::ButtonNames::InterstitialClose);
                return Shown("ChallengeDialog") && Shown("NextButton");
            },
            30.0, 0.05));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), before + reward);
        ASSERT_NO_FATAL_FAILURE(closeNow());
        EXPECT_EQ(StoredInt(DataKey::UnpaidLevelCoins), 0);
        ASSERT_NO_FATAL_FAILURE(Start(6));
        EXPECT_EQ(Data().GetIntValue(DataKey::Currency), before + reward) << "paid once";
    }
    {
        SCOPED_TRACE("the chest screen, one chest of three opened");
        ASSERT_NO_FATAL_FAILURE(Start(7));
        // Two keys from earlier levels; level 7's key makes the third.
        Data().SetIntValue(DataKey::KeyCount, 2);
        GameSceneData::Instance().KeyCount = 2;
        ASSERT_NO_FATAL_FAILURE(winByDeveloperMenu());
        // Through the level-complete panel the quickest way: no multiplier, no skin, no store offer.
        ASSERT_TRUE(RunUntil(
            [this] {
                if (Shown("ChestDialog")) return true;
                for (std::string_view decline : {"NoThanksForMultipleRewardCoins", "NoThanksForNewSkin", "LoseGift"}) {
                    if (Click(decline)) return false;
                }
                if (Shown("StorePopup")) Click(Find("StorePopup")->FindDeep("CloseButton"));
                return false;
            },
            30.0));
        auto* chest = Find("ChestDialog")->GetComponent<ChestDialog>();
        EXPECT_EQ(Data().GetIntValue(DataKey::KeyCount), 3);
        const int before = wealth();
        ASSERT_TRUE(Click(chest->Items[4]->gameObject()));
        EXPECT_GT(wealth(), before) << "the chest paid";
        ASSERT_NO_FATAL_FAILURE(closeNow());
        EXPECT_EQ(StoredInt(DataKey::KeyCount), 2) << "the two keys not used are kept";
        ASSERT_NO_FATAL_FAILURE(Start(9));
        EXPECT_EQ(GameSceneData::Instance().KeyCount, 2);
    }
}

// The whole program in an off-screen window: SIGTERM (which SDL turns into SDL_QUIT, as a session's logout
// does) ends it at once with status 0 and the log's last line.
TEST(CloseRequestProcessTest, TerminationQuitsTheWindowedGameAtOnce) {
    char pattern[] = "/tmp/tileduel-close-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Outside CTest, keep the game's sprite atlas out of the user's own cache.
    if (const char* cache = getenv("XDG_CACHE_HOME"); !cache || !*cache)
        setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    std::vector<std::string> args{TILEDUEL_BINARY, "--window", "270x480", "--data-dir", root};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Wait for the start screen's scene, then ask the game to close.
    const auto started = std::chrono::steady_clock::now();
    while (FileText(root + "/tileduel.log").find("loading scene 'Game'") == std::string::npos &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGTERM);
    const auto asked = std::chrono::steady_clock::now();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() - asked < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool exited = std::chrono::steady_clock::now() - asked < std::chrono::seconds(5);
    if (!exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(exited) << "the game did not quit within 5 s of the request";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string log = FileText(root + "/tileduel.log");
    EXPECT_NE(log.find("close requested; quitting"), std::string::npos) << log;
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace apptest
