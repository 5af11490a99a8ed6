#include "GameWindowFixture.h"

#include "voxelart/HoldLayer.h"
#include "voxelart/VoxelArt.h"
#include "voxelart/VoxelArtScene.h"
#include "voxelart/VoxelPicture.h"

namespace apptest {
namespace {

using DataKey = ZembrikGames::GameDataManager::DataKey;

// The voxel-art scene in the real game: reached from the HUD's button, built by holding the mouse down.
class VoxelArtWindowTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindowForShots(); }

    VoxelArtScene* Scene() const {
        engine::GameObject* object = Find("VoxelArtScene");
        return object ? object->GetComponent<VoxelArtScene>() : nullptr;
    }
    // Level 4's table with `blocks` owned, then the scene through the HUD's button.
    void OpenWithBlocks(int blocks) {
        ASSERT_NO_FATAL_FAILURE(Start(4));
        Data().SetIntValue(DataKey::VoxelBlock, blocks);
        ASSERT_TRUE(Click("VoxelArtButton"));
        ASSERT_TRUE(RunUntil([this] { return Scene() != nullptr; }, 2.0)) << "the voxel-art scene did not open";
    }
    // Holds the mouse down over the blocks' birth point for `seconds`.
    void HoldFor(double seconds) {
        const glm::vec2 at = WindowPoint(Scene()->BlocksBirthPositionUIElement->ScreenRect().center());
        PushButtonEvent(SDL_MOUSEBUTTONDOWN, at);
        Seconds(seconds);
        PushButtonEvent(SDL_MOUSEBUTTONUP, at);
        Frames(1);
    }
};

TEST_F(VoxelArtWindowTest, TheHudButtonOpensTheSceneAndAHoldBuildsThePictureBlockByBlock) {
    ASSERT_NO_FATAL_FAILURE(OpenWithBlocks(200));
    Frames(3);
    VoxelArtScene* scene = Scene();
    const int all = scene->VoxelArtRef->PixelCount();
    ASSERT_GT(all, 0);
    HoldFor(6.0);
    const int built = scene->VoxelArtRef->FinishedCount;
    EXPECT_GT(built, 60);
    EXPECT_LT(built, all);
    EXPECT_EQ(Data().GetIntValue(DataKey::FinishedVoxelArtStep), built);
    EXPECT_LT(Data().GetIntValue(DataKey::VoxelBlock), 200 - 50);
    Seconds(0.5);
    SaveShot("voxel-art-half-built.png");
    // The next picture cannot be built yet: it shows empty, with what opens it in the gauge's place.
    ASSERT_TRUE(Click("NextPageButton"));
    Frames(2);
    EXPECT_EQ(scene->CurrentVoxelArtIndex, 1);
    EXPECT_TRUE(Shown("LockedHint"));
    EXPECT_FALSE(Shown("HoldLayer"));
    SaveShot("voxel-art-locked.png");
    ASSERT_TRUE(Click("PreButton"));
    Frames(2);
    EXPECT_FALSE(Shown("LockedHint"));

    // The rest of the picture: the last blocks finish it, the confetti and the coin rain follow.
    const glm::vec2 at = WindowPoint(scene->BlocksBirthPositionUIElement->ScreenRect().center());
    PushButtonEvent(SDL_MOUSEBUTTONDOWN, at);
    EXPECT_TRUE(RunUntil([this] { return Data().GetIntValue(DataKey::NextVoxelArtIndex) == 1; },
                         static_cast<double>(all - built) * 0.1 + 1.0));
    PushButtonEvent(SDL_MOUSEBUTTONUP, at);
    Frames(1);
    EXPECT_TRUE(Shown("ContinueButton"));
    Seconds(1.4);
    SaveShot("voxel-art-finished.png");
    Seconds(1.5);
    ASSERT_TRUE(Click("ContinueButton"));
    ASSERT_TRUE(RunUntil([this] { return Game() != nullptr; }, 3.0)) << "continue did not lead back to the table";
}

// Entered with no block, the picture under construction says where blocks come from, where the gauge would be.
TEST_F(VoxelArtWindowTest, WithNoBlockTheSceneSaysWhereBlocksComeFrom) {
    ASSERT_NO_FATAL_FAILURE(OpenWithBlocks(0));
    Seconds(0.5);
    EXPECT_TRUE(Shown("NoBlocksHint"));
    EXPECT_FALSE(Shown("HoldLayer"));
    EXPECT_TRUE(Shown("BackButton"));
    SaveShot("voxel-art-no-blocks.png");
}

// A keyboard builds as the mouse does: Space or Enter held lays blocks, let go it stops; Escape leaves.
TEST_F(VoxelArtWindowTest, SpaceOrEnterHeldBuildsThePicture) {
    ASSERT_NO_FATAL_FAILURE(OpenWithBlocks(200));
    Frames(3);
    int built = Scene()->VoxelArtRef->FinishedCount;
    for (SDL_Keycode key : {SDLK_SPACE, SDLK_RETURN}) {
        ASSERT_NO_FATAL_FAILURE(HoldKey(key, 2.0));
        const int now = Scene()->VoxelArtRef->FinishedCount;
        EXPECT_GT(now, built + 10) << SDL_GetKeyName(key);
        Seconds(1.0);
        EXPECT_EQ(Scene()->VoxelArtRef->FinishedCount, now) << SDL_GetKeyName(key) << " let go, building stops";
        built = now;
    }
    ASSERT_NO_FATAL_FAILURE(Press(SDLK_ESCAPE));
    EXPECT_TRUE(RunUntil([this] { return Game() != nullptr; }, 3.0)) << "Escape did not lead back to the table";
}

}  // namespace
}  // namespace apptest
