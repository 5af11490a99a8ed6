#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TileduelProcess.h"

namespace {

namespace fs = std::filesystem;

// `cmake --install` lays out the binary, the assets, the desktop entry and its icon under a prefix, and the
// installed game reads its assets from that prefix, never from the folder it was built in.
TEST(InstallTest, TheInstalledGameFindsItsAssetsUnderItsOwnPrefix) {
    char pattern[] = "/tmp/tileduel-install-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern, prefix = root + "/usr";
    const std::string command = std::string("'") + TILEDUEL_CMAKE + "' --install '" + TILEDUEL_BUILD_DIR +
                                "' --prefix '" + prefix + "' > '" + root + "/install.txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << apptest::FileText(root + "/install.txt");
    for (const char* file : {"bin/tileduel", "share/tileduel/assets/tile_art.json", "share/tileduel/assets/NameList.txt",
                             "share/applications/tileduel.desktop", "share/icons/hicolor/128x128/apps/tileduel.png"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
    }
    EXPECT_NE(apptest::FileText(prefix + "/share/applications/tileduel.desktop").find("Icon=tileduel"), std::string::npos);

    // Run from another folder; then once more with the installed assets moved away: the game falls back
    // (with its lines) instead of reaching into the build tree.
    const std::string binary = prefix + "/bin/tileduel";
    for (bool assets : {true, false}) {
        SCOPED_TRACE(assets ? "installed assets" : "assets moved away");
        if (!assets) fs::rename(prefix + "/share/tileduel", prefix + "/share/moved");
        const std::string data = root + (assets ? "/data1" : "/data2");
        const std::string run = "cd / && '" + binary + "' --headless --frames 300 --data-dir '" + data + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(run.c_str()), 0);
        const std::string log = apptest::FileText(data + "/tileduel.log");
        EXPECT_EQ(log.find("tile_art.json not found") == std::string::npos, assets) << log;
        EXPECT_EQ(log.find("'NameList' not found") == std::string::npos, assets) << log;
    }
    fs::remove_all(root);
}

}  // namespace
