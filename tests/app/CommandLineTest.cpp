#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TileduelProcess.h"

namespace {

namespace fs = std::filesystem;
using apptest::FileText;
using apptest::RunTileduel;

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tileduel-cli-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        data_ = root_ + "/data";
        fs::create_directories(data_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    std::string root_, data_;
};

TEST_F(CommandLineTest, HeadlessScreenshotIsRefusedBeforeAnythingRuns) {
    const auto run = RunTileduel(
        {"--headless", "--autoplay", "--levels", "3", "--screenshot", root_ + "/x.png", "--data-dir", data_}, root_,
        std::chrono::seconds(10));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--screenshot"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_TRUE(fs::is_empty(data_)) << "nothing was played or stored";
}

TEST_F(CommandLineTest, BoostersNeedTheBuiltInPlayer) {
    const auto run = RunTileduel({"--headless", "--boosters", "--levels", "2", "--data-dir", data_}, root_,
                                 std::chrono::seconds(10));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("tileduel: --boosters: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    const auto help = RunTileduel({"--help"}, root_, std::chrono::seconds(10));
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--boosters            with --autoplay"), std::string::npos) << help.out;
}

// --version on both programs; a wrong combination is a bad command line (exit 2) before anything opens.
TEST_F(CommandLineTest, VersionAndWrongCombinations) {
    for (const char* program : {TILEDUEL_BINARY, TILEDUEL_SIM_BINARY}) {
        const std::string name = fs::path(program).filename().string();
        const auto version = apptest::RunProgram(program, {"--version"}, root_, std::chrono::seconds(10));
        EXPECT_EQ(version.exitCode, 0) << version.err;
        EXPECT_EQ(version.out.substr(0, version.out.find('\n') + 1), name + " " TILEDUEL_VERSION "\n");
        EXPECT_NE(version.out.find("MIT licence"), std::string::npos) << version.out;
    }
    const auto empty = RunTileduel({"--empty-window", "--headless"}, root_, std::chrono::seconds(10));
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_EQ(empty.err, "tileduel: --empty-window: cannot go with --headless\n");
}

// Without a display the game does not run unseen in a window nobody can find: one line points at --headless.
TEST_F(CommandLineTest, NoDisplayIsOneLinePointingAtHeadless) {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    const auto run = RunTileduel({"--data-dir", data_}, root_, std::chrono::seconds(20));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
}

// --help explains every option on a line of its own; stderr carries warnings and errors only unless
// --verbose, while the log file keeps every line.
TEST_F(CommandLineTest, HelpExplainsEachOptionAndStderrKeepsToWarningsUnlessVerbose) {
    const auto help = RunTileduel({"--help"}, root_, std::chrono::seconds(10));
    for (const char* option :
         {"--data-dir",         "--seed",       "--window",       "--headless", "--autoplay",  "--boosters", "--levels",
          "--frames",           "--screenshot", "--ads",          "--capture",  "--clock",     "--bench",    "--mode",
          "--check-invariants", "--soak",       "--empty-window", "--verbose",  "--developer", "--help"}) {
        const auto at = help.out.find(std::string("\n  ") + option + " ");
        ASSERT_NE(at, std::string::npos) << option << " has no line of its own:\n" << help.out;
        const auto end = help.out.find('\n', at + 1);
        EXPECT_GT(end - at, std::string(option).size() + 12) << option << " is not explained";
    }
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        fs::remove_all(data_);
        std::vector<std::string> args{"--headless", "--autoplay", "--levels", "2", "--seed", "3", "--data-dir", data_};
        if (verbose) args.push_back("--verbose");
        const auto run = RunTileduel(args, root_);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string log = apptest::FileText(data_ + "/tileduel.log");
        EXPECT_NE(log.find("haptic pulse"), std::string::npos) << "the log file keeps information lines";
        EXPECT_EQ(run.err.find("[I]") != std::string::npos, verbose) << run.err.substr(0, 400);
    }
}

// --bench prints the game's own CPU apart from the driver's, and the empty window's first frame and memory
// measured in the same run (a child in --empty-window mode), with the ratios; the child alone prints its line.
TEST_F(CommandLineTest, BenchPrintsTheGamesFiguresBesideTheEmptyWindowsFloor) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const auto empty = RunTileduel({"--empty-window", "--frames", "3", "--window", "270x480"}, root_);
    ASSERT_EQ(empty.exitCode, 0) << empty.err;
    double seconds = 0, megabytes = 0;
    ASSERT_EQ(std::sscanf(empty.out.c_str(), "empty window: first frame %lf s | peak rss %lf MB", &seconds, &megabytes),
              2)
        << empty.out;
    EXPECT_GT(seconds, 0.0);
    EXPECT_GT(megabytes, 1.0);

    const auto bench = RunTileduel({"--bench", "--frames", "30", "--window", "270x480", "--data-dir", data_}, root_);
    ASSERT_EQ(bench.exitCode, 0) << bench.err;
    for (const char* figure : {"game cpu ms median ", ", driver ms median ", "| first frame ", "| peak rss ",
                               "| empty window: first frame ", "x the empty window, peak rss "}) {
        EXPECT_NE(bench.out.find(figure), std::string::npos) << figure << " in: " << bench.out;
    }
    EXPECT_EQ(bench.out.find('\n'), bench.out.size() - 1) << "one line: " << bench.out;
}

// A FIFO in place of the log or the analytics file would block the game at open for ever; each is
// refused with a line, and the run goes on and saves its progress.
TEST_F(CommandLineTest, FifoLogAndAnalyticsFilesAreRefusedWithoutStalling) {
    ASSERT_EQ(::mkfifo((data_ + "/tileduel.log").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((data_ + "/analytics.jsonl").c_str(), 0644), 0);
    const auto run = RunTileduel({"--headless", "--autoplay", "--levels", "1", "--seed", "3", "--data-dir", data_},
                                 root_, std::chrono::seconds(60));
    ASSERT_FALSE(run.timedOut) << "the game stalled on a FIFO";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("tileduel.log (not a regular file)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("analytics.jsonl (not a regular file)"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("\"level\":1"), std::string::npos) << run.out;
}

// Lines the store writes while it opens (a damaged file set aside) reach the log file.
TEST_F(CommandLineTest, StoreMessagesReachTheLogFile) {
    std::ofstream(data_ + "/prefs.sqlite") << "not a database at all, but somebody's bytes";
    const auto run = RunTileduel({"--headless", "--frames", "5", "--data-dir", data_}, root_);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string log = FileText(data_ + "/tileduel.log");
    EXPECT_NE(log.find("is damaged"), std::string::npos) << log;
    EXPECT_NE(log.find("moved it to"), std::string::npos) << log;
}

// A long run with adverts always ready: the game asks for interstitials as it always did, and the local
// provider's frequency cap spaces what is shown to at least a minute, none in the first minute.
TEST_F(CommandLineTest, AFortyLevelRunNeverShowsInterstitialsLessThanAMinuteApart) {
    const auto run = RunTileduel(
        {"--headless", "--autoplay", "--levels", "40", "--seed", "5", "--ads", "ready", "--data-dir", data_}, root_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = FileText(data_ + "/tileduel.log");
    const std::string shown = "on screen (session ";
    std::vector<long> at;
    for (auto pos = log.find(shown); pos != std::string::npos; pos = log.find(shown, pos + 1)) {
        if (log.rfind("interstitial at ", pos) < log.rfind('\n', pos) + 1) continue;  // not an interstitial line
        at.push_back(std::stol(log.substr(pos + shown.size())));
    }
    ASSERT_GE(at.size(), 10u) << "the run should still show interstitials";
    EXPECT_GE(at.front(), 60) << "none in the session's first minute";
    for (size_t i = 1; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], 60) << "interstitials " << i - 1 << " and " << i;
    EXPECT_NE(log.find("not shown: frequency cap"), std::string::npos);
}

}  // namespace
