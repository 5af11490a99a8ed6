/*
 * Follows the capture settings from JSON text to their effect in a running scene. The settings
 * tests call Parse and ReadFile directly and need no engine; the last test puts a UAHelper
 * component into a small scene and steps single frames to see what it forces. Refusals are checked
 * through the error text, mostly by a fragment, so the wording of those messages is part of what
 * is tested.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "../services/ServicesTestFixture.h"
#include "CaptureSamples.h"
#include "capture/UAHelper.h"
#include "engine/GameObject.h"
#include "engine/PreferencesStore.h"
#include "engine/Scene.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"

using DataKey = ZembrikGames::GameDataManager::DataKey;

// One text sets a number, an enum, a flag and a list. The "_note" member is accepted although it
// sets nothing checked here, while the unknown "Speed" below is refused.
TEST(UAHelperSettingsTest, ReadsEveryFieldByNameAndRefusesWhatItDoesNotKnow) {
    UAHelperSettings s;
    std::string error;
    ASSERT_TRUE(UAHelperSettings::Parse(R"({"TileColumnsCount":6,"TileRowsCount":3,"GameLevelType":"DoubleMoney",
        "MyTileStyle":"Zodiac","OpponentStyle":1,"MayFail":true,"TilesA":["tiles/1/0","tiles/1/1"],"_note":"x"})",
                                        s, error))
        << error;
    EXPECT_EQ(s.TileColumnsCount, 6);
    EXPECT_EQ(s.GameLevelType, LevelType::DoubleMoney);
    EXPECT_EQ(s.MyTileStyle, UAHelperSettings::TileStyle::Zodiac);
    // A style may be given by name or by number: 1 reads as Fruit. The level type has no such
    // freedom, as the row with 3 below shows.
    EXPECT_EQ(s.OpponentStyle, UAHelperSettings::TileStyle::Fruit);
    EXPECT_TRUE(s.MayFail);
    EXPECT_EQ(s.TilesA.size(), 2u);

    // Each row pairs a text with a fragment its error must contain. A column count of 0 is refused
    // outright, unlike a money count that is too large, which is cut down.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"Speed": 2})", "unknown member \"Speed\""},
        {R"({"TileRowsCount": "4"})", "member \"TileRowsCount\" must be a whole number"},
        {R"({"MayFail": 1})", "member \"MayFail\" must be true or false"},
        {R"({"AutoPlay": "on"})", "member \"AutoPlay\" must be true or false"},
        {R"({"PuzzleMode": null})", "member \"PuzzleMode\" must be true or false"},
        {R"({"MyTileStyle": "Robot"})", "member \"MyTileStyle\""},
        {R"({"GameLevelType": 3})", "member \"GameLevelType\""},
        {R"({"TilesB": ["a", 2]})", "member \"TilesB\" must be a list of names"},
        {R"({"TileColumnsCount": 0})", "\"TileColumnsCount\""},
        {R"([1, 2])", "not a JSON object"},
    };
    for (auto [text, expected] : bad) {
        // Cleared so that the message of the row before cannot satisfy this one. The settings
        // object is reused, and its contents after a refusal are not checked.
        error.clear();
        EXPECT_FALSE(UAHelperSettings::Parse(text, s, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " gave: " << error;
    }
}

// Hostile capture files: nothing but a regular file of at most 1 MB is read (a device or a FIFO is refused
// at once, without waiting on it), nesting is bounded, counts are clamped to the table and names in errors
// reach the terminal with their control characters escaped.
TEST(UAHelperSettingsTest, HostileCaptureFilesAreRefusedAtOnceWithALine) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/tileduel-capture-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string fifo = dir + "/fifo", big = dir + "/big.json", deep = dir + "/deep.json";
    // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever and hang
    // the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The filler alone is exactly MaxFileBytes long; the 13 characters around it push the file
    // just past the limit.
    std::ofstream(big) << "{\"_note\": \"" << std::string(UAHelperSettings::MaxFileBytes, 'x') << "\"}";
    // The brackets balance, so depth is the fault. At about 200 KB the file stays below the size
    // limit and is not refused for that instead.
    std::ofstream(deep) << "{\"_note\": " << std::string(100000, '[') << std::string(100000, ']') << "}";
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "is not a regular file"},    {fifo, "is not a regular file"}, {dir, "is not a regular file"},
        {dir + "/missing.json", "cannot be read"}, {big, "is larger than 1024 KB"}, {deep, "nests deeper than"},
    };
    for (const auto& [path, expected] : cases) {
        UAHelperSettings s;
        std::string error;
        EXPECT_FALSE(UAHelperSettings::ReadFile(path, s, error)) << path;
        EXPECT_NE(error.find(expected), std::string::npos) << path << " gave: " << error;
    }
    // Can go already, since the checks below parse text and touch no file.
    std::filesystem::remove_all(dir);

    UAHelperSettings s;
    std::string error;
    EXPECT_FALSE(UAHelperSettings::Parse("{\"Bad\\n\\u001b[2JName\": 1}", s, error));
    // Compared whole: the JSON escapes decode to a newline and an escape byte, which the message
    // must show as \x0a and \x1b.
    EXPECT_EQ(error, "unknown member \"Bad\\x0a\\x1b[2JName\"");
    EXPECT_FALSE(UAHelperSettings::Parse("{\"TilesA\": [\"" + std::string(300, 'n') + "\"]}", s, error));
    EXPECT_NE(error.find("longer than 200 bytes"), std::string::npos) << error;
    ASSERT_TRUE(UAHelperSettings::Parse(R"({"TileColumnsCount":5,"TileRowsCount":4,"MoneyCountMin":1000000,
                                            "MoneyCountMax":1000000})",
                                        s, error))
        << error;
    // A table of 5 columns by 4 rows gives 5 x 4 = 20, so a million is cut to 20 and the parse
    // still succeeds.
    EXPECT_EQ(s.MoneyCountMin, 20);
    EXPECT_EQ(s.MoneyCountMax, 20);
}

// The check sits inside SampleFile, which fails the test on a parse error, so the returned
// settings can be dropped.
TEST(UAHelperSettingsTest, TheSampleCaptureFilesParse) {
    for (const char* name : {"default.json", "sortcolors.json", "coins.json"}) capturetest::SampleFile(name);
}

class UAHelperTest : public ServicesTest {};

TEST_F(UAHelperTest, ItForcesTheStoredLevelsAndTheGameSwitchesOnEveryFrame) {
    std::string error;
    // Opens the store in the fixture's directory before the first frame, so the levels the helper
    // forces are kept there.
    context_->SetPrefs(engine::PreferencesStore::Open(dir_, &error));
    ASSERT_TRUE(error.empty()) << error;
    context_->scenes().Register("Test", [](engine::Scene&) {});
    ASSERT_TRUE(context_->scenes().LoadNow("Test"));
    engine::Scene& scene = *context_->scenes().activeScene();
    engine::GameObject* hidden = scene.CreateObject("StoreButton");
    engine::GameObject* topBar = scene.CreateObject("TopBar");
    // Starts inactive on purpose: finding it active later proves that the helper switches it on,
    // even though it is listed among the objects to hide.
    topBar->SetActive(false);
    auto* helper = scene.CreateObject("UAHelper")->AddComponent<UAHelper>();
    helper->Settings.RemovingCompletedTiles = true;
    helper->Settings.ShowFirstRow = true;
    helper->ObjectsToHide = {hidden, topBar};
    engine_->RunFrame();
    ZembrikGames::GameDataManager& data = ZembrikGames::GameDataManager::Instance();
    EXPECT_EQ(data.GetIntValue(DataKey::NextLevel), 4);
    EXPECT_EQ(data.GetIntValue(DataKey::NextSortColorsLevel), 4);
    // Follows from RemovingCompletedTiles, as ShowTopTile on the next line follows from
    // ShowFirstRow.
    EXPECT_TRUE(GameConfig::Instance().CrushAfterFinishAColumn);
    EXPECT_TRUE(GameConfig::Instance().ShowTopTile);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(topBar->activeSelf());
    // A won level books the next one; the next frame puts it back.
    data.SetIntValue(DataKey::NextLevel, 5);
    // Undone by hand between two frames. A helper that applied its settings just once at the start
    // would fail the checks below.
    GameConfig::Instance().ShowTopTile = false;
    engine_->RunFrame();
    EXPECT_EQ(data.GetIntValue(DataKey::NextLevel), 4);
    EXPECT_TRUE(GameConfig::Instance().ShowTopTile);
}
