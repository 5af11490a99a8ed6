/*
 * Parses capture settings from JSON text and checks how the helper component imposes them on a
 * running game. The parser tests need no engine: they call the static parse function and read the
 * filled struct or the error text. The component test builds a scene on the services fixture,
 * changes the helper's settings, runs frames, and reads the outcome back from the two shared
 * singletons that hold the stored levels and the game switches.
 */
#include <gtest/gtest.h>

#include "../services/ServicesTestFixture.h"
#include "CaptureSamples.h"
#include "capture/UAHelper.h"
#include "engine/GameObject.h"
#include "engine/PreferencesStore.h"
#include "engine/Scene.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"

using DataKey = ZembrikGames::GameDataManager::DataKey;

// A member can be accepted without filling a field: _note passes here, while Speed in the table
// below is refused as unknown.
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
    // A style may be given by name or by number: Zodiac arrives as text above, and the number 1
    // comes out as Fruit.
    EXPECT_EQ(s.OpponentStyle, UAHelperSettings::TileStyle::Fruit);
    EXPECT_TRUE(s.MayFail);
    EXPECT_EQ(s.TilesA.size(), 2u);

    // TileColumnsCount 0 has the right type, so that row shows the value being checked as well as
    // the type.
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
        // Parse reports through the same string for each row, so a message left from the row
        // before could satisfy the search below.
        error.clear();
        EXPECT_FALSE(UAHelperSettings::Parse(text, s, error)) << text;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " gave: " << error;
    }
}

TEST(UAHelperSettingsTest, TheSampleCaptureFilesParse) {
    for (const char* name : {"default.json", "sortcolors.json", "coins.json"}) capturetest::SampleFile(name);
}

class UAHelperTest : public ServicesTest {};

TEST_F(UAHelperTest, ItForcesTheStoredLevelsAndTheGameSwitchesOnEveryFrame) {
    std::string error;
    context_->SetPrefs(engine::PreferencesStore::Open(dir_, &error));
    ASSERT_TRUE(error.empty()) << error;
    context_->scenes().Register("Test", [](engine::Scene&) {});
    ASSERT_TRUE(context_->scenes().LoadNow("Test"));
    engine::Scene& scene = *context_->scenes().activeScene();
    engine::GameObject* hidden = scene.CreateObject("StoreButton");
    engine::GameObject* topBar = scene.CreateObject("TopBar");
    // The two listed objects start in opposite states, so one frame shows both effects:
    // StoreButton goes inactive and TopBar goes active, although both are in ObjectsToHide.
    topBar->SetActive(false);
    auto* helper = scene.CreateObject("UAHelper")->AddComponent<UAHelper>();
    // These settings surface under other names in GameConfig: RemovingCompletedTiles as
    // CrushAfterFinishAColumn, ShowFirstRow as ShowTopTile.
    helper->Settings.RemovingCompletedTiles = true;
    helper->Settings.ShowFirstRow = true;
    helper->ObjectsToHide = {hidden, topBar};
    engine_->RunFrame();
    ZembrikGames::GameDataManager& data = ZembrikGames::GameDataManager::Instance();
    EXPECT_EQ(data.GetIntValue(DataKey::NextLevel), 4);
    EXPECT_EQ(data.GetIntValue(DataKey::NextSortColorsLevel), 4);
    EXPECT_TRUE(GameConfig::Instance().CrushAfterFinishAColumn);
    EXPECT_TRUE(GameConfig::Instance().ShowTopTile);
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(topBar->activeSelf());
    // A won level books the next one; the next frame puts it back.
    data.SetIntValue(DataKey::NextLevel, 5);
    GameConfig::Instance().ShowTopTile = false;
    engine_->RunFrame();
    EXPECT_EQ(data.GetIntValue(DataKey::NextLevel), 4);
    EXPECT_TRUE(GameConfig::Instance().ShowTopTile);
}
