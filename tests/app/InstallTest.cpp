#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TileduelProcess.h"

namespace {

namespace fs = std::filesystem;

// `cmake --install` lays out the programs, the assets, the desktop entry, its icons and the manual pages under a
// prefix in the directories the build was configured with (bin and share/tileduel by default, games and
// share/games/tileduel in Debian's games layout; CI builds one folder each way), and the installed game plays a
// level with its art from that prefix, never from the folder it was built in.
TEST(InstallTest, TheInstalledGamePlaysWithItsAssetsFromItsOwnPrefix) {
    const std::string bindir = TILEDUEL_INSTALL_BINDIR, datadir = TILEDUEL_INSTALL_DATADIR;
    if (bindir.front() == '/' || datadir.front() == '/') GTEST_SKIP() << "absolute install directories";
    char pattern[] = "/tmp/tileduel-install-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern, prefix = root + "/usr";
    const std::string command = std::string("'") + TILEDUEL_CMAKE + "' --install '" + TILEDUEL_BUILD_DIR +
                                "' --prefix '" + prefix + "' > '" + root + "/install.txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << apptest::FileText(root + "/install.txt");
    std::vector<std::string> files{bindir + "/tileduel",
                                   bindir + "/tileduel-sim",
                                   datadir + "/tileduel/assets/tile_art.json",
                                   datadir + "/tileduel/assets/NameList.txt",
                                   "share/applications/tileduel.desktop",
                                   "share/metainfo/example.tileduel.TileDuel.metainfo.xml",
                                   "share/doc/tileduel/copyright"};
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        const std::string s = std::to_string(size);
        files.push_back("share/icons/hicolor/" + s + "x" + s + "/apps/tileduel.png");
    }
    for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
    EXPECT_NE(apptest::FileText(prefix + "/share/applications/tileduel.desktop").find("Icon=tileduel"),
              std::string::npos);

    // Run from another folder; then once more with the installed assets moved away: the game falls back
    // (with its lines) instead of reaching into the build tree.
    const std::string binary = prefix + "/" + bindir + "/tileduel";
    for (bool assets : {true, false}) {
        SCOPED_TRACE(assets ? "installed assets" : "assets moved away");
        if (!assets) fs::rename(prefix + "/" + datadir + "/tileduel", prefix + "/" + datadir + "/moved");
        const std::string data = root + (assets ? "/data1" : "/data2");
        const std::string run = "cd / && '" + binary + "' --headless --autoplay --levels 1 --seed 3 --data-dir '" +
                                data + "' > '" + root + "/lines.txt' 2>/dev/null";
        ASSERT_EQ(std::system(run.c_str()), 0);
        EXPECT_NE(apptest::FileText(root + "/lines.txt").find("\"result\":"), std::string::npos)
            << "a level was played";
        const std::string log = apptest::FileText(data + "/tileduel.log");
        EXPECT_EQ(log.find("tile_art.json not found") == std::string::npos, assets) << log;
        EXPECT_EQ(log.find("'NameList' not found") == std::string::npos, assets) << log;
    }
    fs::remove_all(root);
}

}  // namespace
