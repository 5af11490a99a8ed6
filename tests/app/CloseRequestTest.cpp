/*
 * Checks that the game stops promptly when asked to close, from inside and from outside. The
 * fixture test brings a newly started game into each of six screens, queues an SDL close event and
 * runs two frames by hand, expecting both to report that the loop is over. The process test starts
 * the real binary with its own data directory, waits for a log line about the scene, sends SIGTERM
 * and judges the exit status and the log. Setup steps use fatal assertions, since the close checks
 * mean nothing if the wanted screen never came up.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <string_view>

#include "GameWindowFixture.h"
#include "TileduelProcess.h"
#include "engine/PreferencesStore.h"
#include "foundation/GameDataManager.h"
#include "ui/GameUIController.h"

namespace apptest {
namespace {

using DataKey = ZembrikGames::GameDataManager::DataKey;

// A close request (the window's close button, SDL_QUIT) ends the game on the very next frame whatever is
// on screen: a dialog, an advert, a tween or the start screen holds nothing back.
class CloseRequestTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindow(QuickWindow()); }

    enum class Request { Quit, WindowClose };
    // Returns void because the fatal assertion inside needs it, so the caller wraps it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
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
        // The loop and context go first, so the value is read back through a newly opened store
        // and not from the running game. Neither can be used afterwards, which makes this the last
        // step of a pass. If the store does not open, -1 comes back.
        loop_.reset();
        context_.reset();
        std::string error;
        auto store = engine::PreferencesStore::Open(dir_, &error);
        EXPECT_TRUE(store) << error;
        int32_t value = -1;
        if (store) store->GetInt(key, &value);
        return value;
    }
};

enum class State { TapToStart, SkinsPanel, MidTurn, Advert, LevelComplete, StoreSheet };

struct Row {
    State state;
    const char* name;
};

TEST_F(CloseRequestTest, EveryStateQuitsOnTheNextFrameAndKeepsWhatWasBooked) {
    const Row rows[] = {{State::TapToStart, "tap-to-start layer"}, {State::SkinsPanel, "skins panel"},
                        {State::MidTurn, "mid-turn"},              {State::Advert, "rewarded advert"},
                        {State::LevelComplete, "level-complete panel"}, {State::StoreSheet, "store sheet"}};
    int index = 0;
    for (const Row& row : rows) {
        for (Request request : {Request::Quit, Request::WindowClose}) {
            SCOPED_TRACE(std::string(row.name) + (request == Request::Quit ? ", SDL_QUIT" : ", window close"));
            ++index;
            // Each pass starts anew, as the one before it ended in a quit. Level 1 opens with the
            // tap-to-start layer; the other five states are reached from level 2.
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
                    for (int i = 0; i < GameUIController::DebugMenuTaps; ++i) ASSERT_TRUE(Click("LevelTitle"));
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
            // Shows that reaching the state did not itself request a quit, so the one seen below
            // comes from the pushed event.
            ASSERT_FALSE(loop_->quitRequested());
            ASSERT_NO_FATAL_FAILURE(PushClose(request));
            EXPECT_FALSE(loop_->RunFrame()) << "the close request did nothing";
            EXPECT_TRUE(loop_->quitRequested());
            EXPECT_FALSE(loop_->RunFrame()) << "a frame ran after the close request";
            // Level 2 was won, so the stored next level must be 3. The check comes last because
            // StoredInt() destroys the loop used above.
            if (row.state == State::LevelComplete) {
                EXPECT_EQ(StoredInt(DataKey::NextLevel), 3) << "the won level's booking is kept";
            }
        }
    }
    EXPECT_EQ(index, 12);
}

// The whole program in an off-screen window: SIGTERM (which SDL turns into SDL_QUIT, as a session's logout
// does) ends it at once with status 0 and the log's last line.
TEST(CloseRequestProcessTest, TerminationQuitsTheWindowedGameAtOnce) {
    // mkdtemp() rewrites the X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/tileduel-close-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Outside CTest, keep the game's sprite atlas out of the user's own cache.
    if (const char* cache = getenv("XDG_CACHE_HOME"); !cache || !*cache) setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    std::vector<std::string> args{TILEDUEL_BINARY, "--window", "270x480", "--data-dir", root};
    // These pointers lead into the strings of args, so args must not change before the spawn; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawn() returns 0 or an error number. Passing environ hands the SDL and cache settings
    // made above to the child.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Wait for the start screen's scene, then ask the game to close.
    const auto started = std::chrono::steady_clock::now();
    while (FileText(root + "/tileduel.log").find("loading scene 'Game'") == std::string::npos &&
           std::chrono::steady_clock::now() - started < std::chrono::seconds(30)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The log line tells that the scene is loading, not that it has finished, so a short pause
    // lets the game get further before the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, SIGTERM);
    const auto asked = std::chrono::steady_clock::now();
    int status = 0;
    // WNOHANG makes waitpid() return 0 while the child still runs, so this polls every 5 ms and
    // ends once the child is reaped or 5 s have passed.
    while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() - asked < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const bool exited = std::chrono::steady_clock::now() - asked < std::chrono::seconds(5);
    if (!exited) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(exited) << "the game did not quit within 5 s of the request";
    // A process killed by an unhandled SIGTERM would also end quickly, but WIFEXITED is false for
    // it, so this demands an orderly exit.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string log = FileText(root + "/tileduel.log");
    EXPECT_NE(log.find("close requested; quitting"), std::string::npos) << log;
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace apptest
