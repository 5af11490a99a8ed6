/*
 * Runs the built programs as separate processes on an edited copy of the shipped level tables and
 * judges them by exit code, printed text and stored files. Each test gets a fresh temporary
 * folder, which holds the edited copy and the game's data folder. One test breaks a value and
 * expects a refusal; the other changes a valid value and looks for it in the game's output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TileduelProcess.h"
#include "leveltables/LevelTablesFile.h"

namespace {

namespace fs = std::filesystem;

class LevelTablesProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/tileduel-tables-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The data folder must exist beforehand, since fs::is_empty throws on a missing path.
        fs::create_directories(root_ + "/data");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A copy of the shipped file with one text replaced.
    std::string Copy(const std::string& from, const std::string& to) {
        std::string text = apptest::FileText(leveltables::ShippedPath());
        const size_t at = text.find(from);
        // A non-fatal check, because ASSERT cannot be used in a function that returns a value;
        // without a match the copy stays unedited.
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        const std::string path = root_ + "/mine.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a program opens it.
        std::ofstream(path) << text;
        return path;
    }
    std::string root_;
};

// A damaged copy stops either program before anything is played or stored: one line naming the entry, exit 2.
TEST_F(LevelTablesProgramTest, BothProgramsRefuseADamagedCopyNamingTheEntry) {
    const std::string mine = Copy("\"4\": 0, \"5\": 0.2", "\"4\": 1.5, \"5\": 0.2");
    const std::string entry = mine + ": variants.A.difficulty.4: the factor 1.5 is outside 0-1\n";
    const auto sim =
        apptest::RunProgram(TILEDUEL_SIM_BINARY, {"--level-tables", mine, "--levels", "4", "--plays", "10"}, root_,
                            std::chrono::seconds(20));
    EXPECT_EQ(sim.exitCode, 2);
    EXPECT_EQ(sim.err, "tileduel-sim: --level-tables: " + entry);
    EXPECT_EQ(sim.out, "");
    const auto game = apptest::RunTileduel(
        {"--headless", "--autoplay", "--levels", "1", "--level-tables=" + mine, "--data-dir", root_ + "/data"}, root_,
        std::chrono::seconds(20));
    EXPECT_EQ(game.exitCode, 2);
    EXPECT_EQ(game.err, "tileduel: --level-tables: " + entry);
    EXPECT_TRUE(fs::is_empty(root_ + "/data")) << "nothing was played or stored";
}

// A good copy is played by: the game lays level 4 out at the copy's table size.
TEST_F(LevelTablesProgramTest, TheGamePlaysByTheCopy) {
    const std::string mine = Copy("\"4\": [6, 4]", "\"4\": [5, 3]");
    const auto game = apptest::RunTileduel({"--headless", "--autoplay", "--levels", "4", "--seed", "3",
                                            "--level-tables", mine, "--data-dir", root_ + "/data"},
                                           root_);
    ASSERT_EQ(game.exitCode, 0) << game.err;
    // The table size is searched from level 4's entry onwards, so an earlier 5x3 cannot satisfy
    // the check.
    const size_t level4 = game.out.find("\"level\":4,");
    ASSERT_NE(level4, std::string::npos) << game.out;
    EXPECT_NE(game.out.find("\"table\":\"5x3\"", level4), std::string::npos) << game.out.substr(level4, 200);
}

}  // namespace
