#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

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
    const auto run = RunTileduel({"--headless", "--autoplay", "--levels", "3", "--screenshot", root_ + "/x.png",
                                  "--data-dir", data_},
                                 root_, std::chrono::seconds(10));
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
    EXPECT_NE(help.out.find("--autoplay [--boosters]"), std::string::npos) << help.out;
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

}  // namespace
