#include "GameWindowFixture.h"

#include <fstream>
#include <sstream>

#include "capture/UAHelper.h"
#include "foundation/EventManager.h"
#include "foundation/MessageSystemEvents.h"
#include "progression/RaceManager.h"
#include "scenes/CaptureScene.h"
#include "scenes/GameScene.h"

namespace apptest {
namespace {

using DataKey = ZembrikGames::GameDataManager::DataKey;

std::string ShotsDir() {
    const char* dir = getenv("TILEDUEL_UI_SHOTS");
    return dir ? dir : "";
}

// The race's track and a level restyled by a capture file, in the real game's window.
class RaceAndCaptureShotsTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindow(ShotsDir().empty() ? QuickWindow() : engine::SdlPlatformOptions{}); }
    void Shot(const std::string& name) {
        const std::string dir = ShotsDir();
        if (dir.empty()) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->SaveScreenshot(dir + "/" + name)) << name;
    }
};

TEST_F(RaceAndCaptureShotsTest, TheTrackShowsTheFiveRacersWithThePlayerAhead) {
    ASSERT_NO_FATAL_FAILURE(Start(20));
    // The store's offer may stand over the start screen first.
    if (std::optional<ui::VisibleButton> close = ui::ChooseDialogAnswer(ui::AnswerPolicy{})) ClickAt(close->screenRect.center());
    // A race accepted at level 12: eight levels won of twenty.
    RaceManager::Instance().NewRace(12);
    EasyMessageSystem::EventManager::Instance().Notify(EasyMessageSystem::MessageSystemEvents::Game::UpdateRaceEventProgress);
    Seconds(1.3);
    ASSERT_TRUE(Shown("RaceEventProgress"));
    const engine::GameObject* you = Find("YouBadge");
    ASSERT_NE(you, nullptr);
    EXPECT_EQ(you->parent()->name, "Item0");
    Shot("race-progress.png");
}

TEST_F(RaceAndCaptureShotsTest, ACaptureFileRestylesTheLevel) {
    std::ifstream file(std::string(TILEDUEL_SOURCE_ASSETS) + "/capture/default.json");
    std::stringstream text;
    text << file.rdbuf();
    UAHelperSettings settings;
    std::string error;
    ASSERT_TRUE(UAHelperSettings::Parse(text.str(), settings, error)) << error;
    ASSERT_NO_FATAL_FAILURE(Start(4));
    context_->scenes().Register("Game", [settings](engine::Scene& scene) {
        scenes::BuildGameScene(scene);
        scenes::AddCaptureHelper(scene, settings);
    });
    context_->scenes().LoadScene("Game");
    ASSERT_TRUE(RunUntil([this] { return Game() != nullptr && Game()->Started(); }, 10.0, 0.05));
    Seconds(1.5);
    EXPECT_EQ(Game()->Setup.TileCount, glm::ivec2(5, 4));
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 4);
    Shot("capture-default.png");
}

}  // namespace
}  // namespace apptest
