/*
 * Drives the two mode offer popups and the three minimal end panels through their buttons, and
 * judges them by the events that reach the fixture's published_ list. Both popups share a base
 * type, so the Later button and the turning glow are tested in one loop over Panels(), while Play
 * is checked per popup because the events differ. The last test swaps the link opener for one that
 * records addresses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "engine/Time.h"
#include "foundation/GameDataManager.h"
#include "ui/CoinModeDialog.h"
#include "ui/GameLinks.h"
#include "ui/SimpleUI.h"
#include "ui/SortColorsChallengeDialog.h"
#if __has_include("foundation/VoxelArtSceneData.h")
#include "foundation/VoxelArtSceneData.h"
// Set only when the header exists, so the file still builds without it; the Entrance checks then
// drop out and the event checks stay.
#define VOXEL_ART_RECORD 1
#endif

namespace {

using ZembrikGames::GameDataManager;

class ModeDialogsTest : public DialogsTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Build([this](engine::GameObject* canvas) {
            sortColors_ = BuildSortColorsChallengeDialog(canvas);
            coinMode_ = BuildCoinModeDialog(canvas);
        });
    }
    std::vector<ModeIntroDialog*> Panels() const { return {sortColors_, coinMode_}; }

    SortColorsChallengeDialog* sortColors_ = nullptr;
    CoinModeDialog* coinMode_ = nullptr;
};

TEST_F(ModeDialogsTest, LaterGoesToTheVoxelArtWhileAPictureIsLeftElseToTheNextLevel) {
    struct Row {
        int nextVoxelArtIndex;
        std::string_view event;
        const char* entrance;
    };
    // The edge lies between 16 and 17: index 16 still opens the picture scene, 17 reloads the game
    // scene.
    const Row rows[] = {
        {0, Events::LoadVoxelArtScene, "LevelEnd"},
        {16, Events::LoadVoxelArtScene, "LevelEnd"},
        {17, Events::ReloadGameScene, ""},
    };
    for (ModeIntroDialog* panel : Panels()) {
        for (const Row& row : rows) {
            SCOPED_TRACE(panel->gameObject()->name + " " + std::to_string(row.nextVoxelArtIndex));
            GameDataManager::Instance().SetIntValue(GameDataManager::DataKey::NextVoxelArtIndex, row.nextVoxelArtIndex);
#ifdef VOXEL_ART_RECORD
            // Emptied before each click, so the empty value expected for index 17 proves that this
            // path leaves Entrance alone instead of keeping "LevelEnd" from the row before.
            VoxelArtSceneData::Instance().Entrance = "";
#endif
            published_.clear();
            Control(panel->gameObject(), "LaterButton")->Click();
            EXPECT_EQ(published_, std::vector<std::string>{std::string(row.event)});
#ifdef VOXEL_ART_RECORD
            EXPECT_EQ(VoxelArtSceneData::Instance().Entrance, row.entrance);
#else
            (void)row.entrance;
#endif
        }
    }
}

TEST_F(ModeDialogsTest, PlayStartsTheModeTellingSortColorsItCameFromThePopup) {
    Control(sortColors_->gameObject(), "PlayButton")->Click();
    Control(coinMode_->gameObject(), "PlayButton")->Click();
    // An event with an argument is recorded as name, colon, argument; the coin mode's event
    // carries none.
    EXPECT_EQ(published_, (std::vector<std::string>{std::string(Events::PlaySortColorsMode) + ":Popup",
                                                    std::string(Events::PlayCoinMode)}));
}

TEST_F(ModeDialogsTest, TheGlowTurnsThirtyDegreesASecondClockwiseOnGameTime) {
    for (ModeIntroDialog* panel : Panels()) panel->gameObject()->SetActive(true);
    RunSeconds(2);
    // With game time stopped, another second must add nothing: the glow would reach -90 degrees if
    // it ran on real time.
    context_->time().timeScale = 0.0f;
    RunSeconds(1);
    for (ModeIntroDialog* panel : Panels()) {
        SCOPED_TRACE(panel->gameObject()->name);
        // Two seconds at -30 degrees each give -60. The 0.6 margin is 0.02 s of turning, a little
        // over one frame at 60 a second.
        EXPECT_NEAR(panel->LightingBgRotationZ, -60.0f, 0.6f);
        const glm::quat turn = panel->LightingBg->transform().localRotation;
        // The number kept by the panel must also be the rotation really applied to the picture
        // about its z axis.
        EXPECT_NEAR(glm::degrees(glm::roll(turn)), panel->LightingBgRotationZ, 0.01f);
    }
}

TEST_F(ModeDialogsTest, TheMinimalEndPanelsReloadTheSceneAndTheLastOneLinksToTheStorePage) {
    std::vector<std::string> opened;
    GameLinks::Instance().OpenUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    engine::GameObject* fail = BuildSimpleFailDialog(canvas_)->gameObject();
    engine::GameObject* finish = BuildSimpleFinishDialog(canvas_)->gameObject();
    engine::GameObject* all = BuildSimpleFinishAllLevelDialog(canvas_)->gameObject();
    Control(fail, "ReplayButton")->Click();
    Control(finish, "NextButton")->Click();
    Control(all, "ReplayButton")->Click();
    EXPECT_EQ(published_, std::vector<std::string>(3, std::string(Events::ReloadGameScene)));

    Control(all, "RateButton")->Click();
    // An id holding "&" would add a query parameter of its own, so the expected link drops the id
    // altogether.
    GameLinks::Instance().PackageId = "bad&id=other";
    Control(all, "RateButton")->Click();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://tileduel.example/store/details?id=com.tileduel.game",
                                                "https://tileduel.example/store/details"}));
}

}  // namespace
