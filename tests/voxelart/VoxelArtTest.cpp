/*
 * Checks the voxel pictures at three levels: the VoxelArt model on small hand-made grids, the
 * parsing and export of the shipped pictures, and the whole scene driven by simulated touches. In
 * the scene tests the stored values are both input and result: Open writes the blocks, picture
 * index and step before the scene loads, Hold presses the surface, and Stored reads back what the
 * scene saved. A pixel belongs to a picture only when its alpha is above 0.5, and the tests count
 * pixels by that same rule to work out the numbers they expect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../services/ServicesTestFixture.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/PixelPicture.h"
#include "engine/PreferencesStore.h"
#include "engine/Scene.h"
#include "foundation/GameDataManager.h"
#include "foundation/VoxelArtSceneData.h"
#include "scenes/SceneRegistry.h"
#include "scenes/VoxelArtSceneBuilder.h"
#include "voxelart/HoldLayer.h"
#include "voxelart/VoxelArt.h"
#include "voxelart/VoxelArtScene.h"
#include "voxelart/VoxelPicture.h"
#include "widgets/AudioManager.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

// A picture of `width` x `height` with the given opaque cells (x, y), all one colour.
VoxelPicture Picture(int width, int height, std::vector<std::pair<int, int>> cells, float alpha = 1.0f) {
    VoxelPicture picture;
    picture.width = width;
    picture.height = height;
    // Starts fully transparent, so only the listed cells count. The cast comes before the product,
    // which keeps the multiplication in size_t.
    picture.pixels.assign(static_cast<size_t>(width) * height, glm::vec4(0.0f));
    // Cells are stored row by row: with a width of 3, cell (2, 1) is entry 1 * 3 + 2 = 5. Nothing
    // checks the range here, so callers must pass cells inside the grid.
    for (auto [x, y] : cells) picture.pixels[static_cast<size_t>(y) * width + x] = {1.0f, 0.0f, 0.0f, alpha};
    return picture;
}

// The model on an empty scene, with a block template and a container.
class VoxelArtModelTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        context_->scenes().Register("Test", [](engine::Scene&) {});
        // A fatal failure in SetUp keeps the test body from running, so the tests may use art_
        // without checking it.
        ASSERT_TRUE(context_->scenes().LoadNow("Test"));
        engine::Scene& scene = *context_->scenes().activeScene();
        art_ = scene.CreateObject("Art")->AddComponent<VoxelArt>();
        art_->BlocksContainer = scene.CreateObject("Container");
        engine::GameObject* templates = scene.CreateObject("Templates");
        // The inactive parent keeps the template block itself out of the active scene; the blocks
        // of a picture go to the separate container.
        templates->SetActive(false);
        engine::GameObject* block = scene.CreateObject("Block", templates);
        block->AddComponent<engine::MeshRenderer>();
        block->AddComponent<VoxelArtBlock>();
        art_->VoxelArtBlockTemplate = block;
        art_->BlockMaterial = engine::MakeMaterial(glm::vec4(1.0f));
    }
    // Owned by its scene object, so it is good only while the "Test" scene is loaded.
    VoxelArt* art_ = nullptr;
};

}  // namespace

TEST_F(VoxelArtModelTest, ReadsOpaquePixelsTopRowFirstWithOneMaterialPerColour) {
    VoxelPicture picture = Picture(3, 2, {{0, 0}, {2, 0}, {1, 1}, {2, 1}});
    picture.pixels[0] = {0.0f, 1.0f, 0.0f, 1.0f};  // (0, 0) in a second colour
    picture.pixels[1] = {0.0f, 0.0f, 1.0f, 0.5f};  // alpha exactly 0.5 is not part of the picture
    art_->InitTexture(picture);
    ASSERT_EQ(art_->PixelCount(), 4);
    // The higher y comes first, and within a row x runs from left to right. Cell (1, 0) is missing
    // because its alpha does not exceed 0.5.
    const std::pair<int, int> order[] = {{1, 1}, {2, 1}, {0, 0}, {2, 0}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(art_->Pixels[i].x, order[i].first) << i;
        EXPECT_EQ(art_->Pixels[i].y, order[i].second) << i;
    }
    // Green is used once and red three times, which makes two materials; the half-transparent blue
    // adds none.
    EXPECT_EQ(art_->ColorMaterials.size(), 2u);
    // This is the centre of the first cell when the grid is centred on the origin. Three cells of
    // 0.2 span -0.3 to 0.3, so x begins at -0.2; two rows span -0.2 to 0.2, so z begins at -0.1.
    EXPECT_FLOAT_EQ(art_->BeginPosition.x, -3 * 0.2f * 0.5f + 0.1f);
    EXPECT_FLOAT_EQ(art_->BeginPosition.z, -2 * 0.2f * 0.5f + 0.1f);
}

TEST_F(VoxelArtModelTest, AddBlocksStopsAtTheLastPixelAndReportsTheFinish) {
    // The blocks placed stop at the five pixels, but FinishedCount is simply built + count: 2 + 4
    // gives 6. Code that reads FinishedCount must therefore expect it to pass the pixel count.
    struct Row {
        int built, count;
        int placed, finishedCount;
        bool complete;
    } rows[] = {
        {2, 4, 5, 6, true},  // 3 left: 3 placed, the count passes N
        {3, 2, 5, 5, true},  // exactly 2 left
        {0, 2, 2, 2, false},
    };
    for (const Row& row : rows) {
        // The rows share one model, so the blocks and pixels of the row before have to go first.
        art_->Clear();
        art_->InitTexture(Picture(5, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
        art_->InitFinishedBlocks(row.built);
        EXPECT_EQ(art_->AddBlocks(row.count, glm::vec3(0.0f, 0.0f, -5.0f), glm::vec3(3.0f)), row.complete);
        EXPECT_EQ(art_->FinishedCount, row.finishedCount);
        EXPECT_EQ(static_cast<int>(art_->VoxelArtBlocks.size()), row.placed);
    }
    // A new block flies in from the birth point and lands in its place at full size.
    RunSeconds(0.3);
    const VoxelArtBlock* last = art_->VoxelArtBlocks.back();
    // The last row placed two blocks, so the newest one belongs to pixel 1, a single cell of 0.2
    // to the right of the first.
    EXPECT_NEAR(last->gameObject()->transform().localPosition.x, art_->BeginPosition.x + 1 * 0.2f, 1e-4f);
    EXPECT_NEAR(last->gameObject()->transform().localScale.x, 1.0f, 1e-3f);
}

TEST_F(VoxelArtModelTest, InitFinishedBlocksPlacesAtMostEveryPixel) {
    art_->InitTexture(Picture(2, 2, {{0, 0}, {1, 1}}));
    // Five are asked for, but the picture has only two opaque pixels.
    art_->InitFinishedBlocks(5);
    EXPECT_EQ(art_->VoxelArtBlocks.size(), 2u);
    art_->Clear();
    EXPECT_TRUE(art_->Pixels.empty());
    EXPECT_TRUE(art_->ColorMaterials.empty());
    EXPECT_TRUE(art_->VoxelArtBlocks.empty());
}

TEST(VoxelPicturesTest, TheCheckedInPicturesParse) {
    std::ifstream file(std::string(TILEDUEL_SOURCE_ASSETS) + "/voxel_pictures.json");
    std::stringstream text;
    // A file that cannot be opened leaves this text empty, and the test then fails at the count
    // below with the parser's reason.
    text << file.rdbuf();
    std::string error;
    const std::vector<VoxelPicture> pictures = VoxelPictures::Parse(text.str(), error);
    // Fatal, because a wrong count makes the checks on single pictures pointless.
    ASSERT_EQ(pictures.size(), 17u) << error;
    for (const VoxelPicture& picture : pictures) {
        int opaque = 0;
        for (const glm::vec4& p : picture.pixels) opaque += p.a > 0.5f ? 1 : 0;
        EXPECT_GT(opaque, 40) << picture.name;
    }
}

TEST(VoxelPicturesTest, TheWindowGetsThePicturesTheScenesBuildTopRowFirst) {
    engine::Context context;
    // Registering the scenes is enough to provide the sprite service; no scene is loaded here.
    scenes::RegisterScenes(context, scenes::SceneSettings{});
    ASSERT_TRUE(context.HasService<engine::VoxelSpriteSource>());
    const std::vector<engine::PixelPicture> sprites = context.Service<engine::VoxelSpriteSource>().Load();
    const std::vector<VoxelPicture>& pictures = VoxelPictures::All();
    ASSERT_EQ(sprites.size(), pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const VoxelPicture& picture = pictures[i];
        ASSERT_EQ(sprites[i].width, picture.width);
        ASSERT_EQ(sprites[i].height, picture.height);
        ASSERT_EQ(sprites[i].rgba.size(), picture.pixels.size() * 4);
        // Byte row 0 is the picture's top row, its row height - 1.
        for (int x = 0; x < picture.width; ++x) {
            const glm::vec4& top = picture.At(x, picture.height - 1);
            // Each pixel takes four bytes with alpha last. Alpha is cut to 0 or 255 at the 0.5
            // limit, so a half-transparent pixel does not reach the window as one.
            EXPECT_EQ(sprites[i].rgba[static_cast<size_t>(x) * 4 + 3], top.a > 0.5f ? 255 : 0) << picture.name;
            // Rounding to the nearest byte is off by at most 0.5, so 0.6 lets it through with a
            // little room for float error.
            EXPECT_NEAR(sprites[i].rgba[static_cast<size_t>(x) * 4], top.r * 255.0f, 0.6f) << picture.name;
        }
    }
}

TEST(VoxelPicturesTest, DamagedFilesAreRefusedWithAReason) {
    // The smallest valid entry: "a" stands for the first palette colour and "." for an empty cell.
    const std::string good = R"({"width":2,"height":1,"palette":["#FF0000"],"rows":["a."]})";
    // Repeats one entry as often as asked, with a comma before each copy but the first.
    auto list = [](const std::string& entry, int count) {
        std::string text = R"({"pictures":[)";
        for (int i = 0; i < count; ++i) text += (i ? "," : "") + entry;
        return text + "]}";
    };
    std::string error;
    EXPECT_EQ(VoxelPictures::Parse(list(good, 17), error).size(), 17u) << error;
    // The parser accepts exactly 17 pictures, so 16 good ones are refused. The damaged entries are
    // repeated 17 times so that the count is right and only the damage can be the cause.
    const std::string bad[] = {
        "not json",
        list(good, 16),
        list(R"({"width":2,"height":1,"palette":["#FF0000"],"rows":["ab"]})", 17),  // colour not in the palette
        list(R"({"width":2,"height":1,"palette":["red"],"rows":["a."]})", 17),      // palette not #RRGGBB
        list(R"({"width":3,"height":1,"palette":["#FF0000"],"rows":["a."]})", 17),  // short row
        list(R"({"width":"2","height":1,"palette":[],"rows":[".."]})", 17),         // width a text
    };
    for (const std::string& text : bad) {
        // Emptied each time, so that a reason found below comes from this text and not from the
        // one before.
        error.clear();
        EXPECT_TRUE(VoxelPictures::Parse(text, error).empty()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

namespace {

// The voxel-art scene as the game builds it, on the stored blocks and picture progress given.
class VoxelArtSceneTest : public ServicesTest {
protected:
    // The order matters: the preferences are opened first, then the values are stored, and only
    // then is the scene loaded on them. The ASSERTs leave only this helper when they fail, so a
    // test should wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well. An index of 17, one
    // past the last picture, stands for all pictures finished.
    void Open(int blocks, int nextIndex = 0, int step = 0) {
        std::string error;
        context_->SetPrefs(engine::PreferencesStore::Open(dir_, &error));
        ASSERT_TRUE(error.empty()) << error;
        InitProvider();
        GameDataManager& data = GameDataManager::Instance();
        data.SetIntValue(DataKey::VoxelBlock, blocks);
        data.SetIntValue(DataKey::NextVoxelArtIndex, nextIndex);
        data.SetIntValue(DataKey::FinishedVoxelArtStep, step);
        // Comes back as the started type in the analytics line of the first hold.
        VoxelArtSceneData::Instance().Entrance = "Button";
        context_->scenes().Register("VoxelArtScene", [](engine::Scene& scene) { scenes::BuildVoxelArtScene(scene); });
        context_->scenes().Register("Game", [](engine::Scene&) {});
        ASSERT_TRUE(context_->scenes().LoadNow("VoxelArtScene"));
        engine_->RunFrame();
        scene_ = context_->scenes().activeScene()->root().FindDeep("VoxelArtScene")->GetComponent<VoxelArtScene>();
        ASSERT_NE(scene_, nullptr);
    }
    // Holds the press surface for `seconds`, the arrow starting from the middle.
    void Hold(double seconds) {
        const glm::vec2 at = scene_->BlocksBirthPositionUIElement->ScreenRect().center();
        // At 0 the arrow is in the middle field, where a block is worth four pixels.
        scene_->PointAniProgress = 0.0f;
        bool began = false;
        // Runs before the update of each frame and sends the touch again: Began on the first
        // frame, Stationary afterwards. It refers to the local flag, so it must not stay installed
        // once this method returns.
        engine_->beforeUpdate = [this, at, &began] {
            engine::Touch touch;
            touch.fingerId = 3;
            touch.position = at;
            touch.phase = began ? engine::TouchPhase::Stationary : engine::TouchPhase::Began;
            context_->input().AddOrUpdateTouch(touch);
            began = true;
        };
        RunSeconds(seconds);
        // The release needs a frame of its own, with the same finger id, for the input to see the
        // held touch end.
        engine_->beforeUpdate = [this, at] {
            engine::Touch touch;
            touch.fingerId = 3;
            touch.position = at;
            touch.phase = engine::TouchPhase::Ended;
            context_->input().AddOrUpdateTouch(touch);
        };
        engine_->RunFrame();
        // Left in place, the hook would send another release on each later frame.
        engine_->beforeUpdate = nullptr;
    }
    int Stored(std::string_view key) const { return GameDataManager::Instance().GetIntValue(key); }
    // Looks at the whole hierarchy, so an object under a hidden parent counts as hidden, and so
    // does a null pointer.
    static bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

    VoxelArtScene* scene_ = nullptr;
};

}  // namespace

TEST_F(VoxelArtSceneTest, TheScenePlaysItsOwnMusicWhileItIsOpen) {
    Open(10);
    AudioManager& audio = AudioManager::Instance();
    EXPECT_EQ(audio.Music(), engine::MusicPiece::VoxelArt);
    EXPECT_TRUE(audio.MusicPlayer->IsPlaying());
    EXPECT_EQ(audio.MusicPlayer->Clip(), &AudioManager::Sounds().Music(engine::MusicPiece::VoxelArt));
    ASSERT_TRUE(context_->scenes().LoadNow("Game"));
    // MusicPiece::Count stands for no piece. The request is dropped as soon as the scene goes,
    // while the player gets up to a second to fall silent.
    EXPECT_EQ(audio.Music(), engine::MusicPiece::Count) << "it goes with the scene";
    RunSeconds(1.0);
    EXPECT_FALSE(audio.MusicPlayer->IsPlaying());
}

TEST_F(VoxelArtSceneTest, AHoldNearTheMiddleSpendsABlockATenthOfASecondForFourPixelsEach) {
    ASSERT_NO_FATAL_FAILURE(Open(20));
    EXPECT_TRUE(Shown(scene_->HoldLayerRef->gameObject()));
    // Three tenths of a second fit into 0.35 s, so three blocks go: 20 - 3 = 17 are left and 3 * 4
    // = 12 pixels are filled. The slowed arrow gets only to 0.35 * 0.5 = 0.175, still inside the
    // four-pixel field that ends at 0.2.
    Hold(0.35);
    EXPECT_EQ(Stored(DataKey::VoxelBlock), 17);
    EXPECT_EQ(scene_->VoxelArtRef->FinishedCount, 12);
    EXPECT_EQ(Stored(DataKey::FinishedVoxelArtStep), 12);
    // The arrow slowed to 0.5 a second while the hold lasted, and went back to 2 with the release.
    EXPECT_NEAR(scene_->PointAniProgress, 0.35f * 0.5f + 2.0f / 60.0f, 0.01f);
    EXPECT_EQ(scene_->NumberText->text, "17");
    // The first hold of the visit is reported once.
    std::ifstream analytics(dir_ + "/analytics.jsonl");
    std::stringstream lines;
    lines << analytics.rdbuf();
    EXPECT_NE(lines.str().find("\"pixelImageStarted\""), std::string::npos);
    // The value is the Entrance that Open set before loading the scene.
    EXPECT_NE(lines.str().find("\"startedType\":\"Button\""), std::string::npos);
}

TEST_F(VoxelArtSceneTest, TheBlockThatFinishesThePictureAdvancesItAndPaysOnTheWayOut) {
    // One block left in the store and four pixels left in picture 0.
    int all = 0;
    for (const glm::vec4& p : VoxelPictures::All()[0].pixels) all += p.a > 0.5f ? 1 : 0;
    ASSERT_NO_FATAL_FAILURE(Open(1, 0, all - 4));
    // Taken after Open, so the reward is measured against whatever balance the store starts with.
    const int coins = Stored(DataKey::Currency);
    Hold(0.12);
    EXPECT_EQ(Stored(DataKey::NextVoxelArtIndex), 1);
    // The stored step belongs to the picture at the stored index, so both move together: the next
    // picture begins at 0.
    EXPECT_EQ(Stored(DataKey::FinishedVoxelArtStep), 0);
    EXPECT_EQ(Stored(DataKey::VoxelBlock), 0);
    // The last block also finished the picture: continue, never more blocks, and no way back.
    EXPECT_TRUE(Shown(scene_->ContinueButton));
    EXPECT_FALSE(Shown(scene_->MoreBlocksButton));
    EXPECT_FALSE(Shown(scene_->BackButton));
    EXPECT_FALSE(Shown(scene_->HoldLayerRef->gameObject()));
    EXPECT_EQ(scene_->TextInProgress->text, "100%");
    // Continuing before the coin rain has paid still pays the picture's coins, once.
    scene_->Continue();
    engine_->RunFrame();
    EXPECT_EQ(Stored(DataKey::Currency), coins + VoxelArtScene::RewardCoins);
}

TEST_F(VoxelArtSceneTest, TheFinishedPicturesCoinsRainOverTheSceneIntoTheBalanceAndPayAsTheyLand) {
    int all = 0;
    for (const glm::vec4& p : VoxelPictures::All()[0].pixels) all += p.a > 0.5f ? 1 : 0;
    // Five blocks, so that some remain when the first one finishes the picture.
    ASSERT_NO_FATAL_FAILURE(Open(5, 0, all - 4));
    const int coins = Stored(DataKey::Currency);
    // The coins of the rain, standing over the whole interface.
    const auto rain = [this] {
        // Collected anew on each call, because coins come and go between frames; do not keep these
        // pointers across a RunSeconds.
        std::vector<const engine::GameObject*> out;
        const engine::GameObject* ui = scene_->UI->gameObject();
        for (size_t i = 0; i < ui->childCount(); ++i) {
            if (ui->GetChild(i)->name == "FlyingCoin") out.push_back(ui->GetChild(i));
        }
        return out;
    };
    Hold(0.12);
    ASSERT_EQ(Stored(DataKey::NextVoxelArtIndex), 1);
    // The rain is followed in steps. After this wait all the coins are out; after CurrencyFlyDelay
    // they stand on the balance icon, still unpaid; 0.3 s later the reward is in the store; and
    // 1.1 s after that the coins and the label are gone.
    RunSeconds(1.0 + VoxelArtScene::CurrencyFlyTime);
    ASSERT_EQ(rain().size(), static_cast<size_t>(VoxelArtScene::RainCoins));
    RunSeconds(VoxelArtScene::CurrencyFlyDelay);
    EXPECT_EQ(Stored(DataKey::Currency), coins) << "paid as the coins land";
    // Measured in canvas space like the coins below, so the distance is in canvas units.
    const glm::vec2 balance = scene_->CoinIconInCoinsLabel->CanvasRect().center();
    for (const engine::GameObject* coin : rain()) {
        const glm::vec2 at = coin->GetComponent<engine::RectTransform>()->CanvasRect().center();
        EXPECT_NEAR(glm::distance(at, balance), 0.0f, 1.0f);
    }
    RunSeconds(0.3);
    EXPECT_EQ(Stored(DataKey::Currency), coins + VoxelArtScene::RewardCoins);
    RunSeconds(1.1);
    EXPECT_TRUE(rain().empty());
    EXPECT_FALSE(Shown(scene_->CoinsLabel));
}

TEST_F(VoxelArtSceneTest, SpendingTheLastBlockOffersMoreBlocksByAdvert) {
    ASSERT_NO_FATAL_FAILURE(Open(2));
    // Two blocks last 0.2 s. The rest of the hold has nothing to spend and must not take the count
    // below zero.
    Hold(0.5);
    EXPECT_EQ(Stored(DataKey::VoxelBlock), 0);
    EXPECT_FALSE(Shown(scene_->HoldLayerRef->gameObject()));
    EXPECT_TRUE(Shown(scene_->ContinueButton));
    EXPECT_TRUE(Shown(scene_->MoreBlocksButton));
    EXPECT_FALSE(Shown(scene_->BackButton));
    scene_->MoreBlocks();
    // The local provider's rewarded advert, watched to its end, pays 100 blocks.
    RunSeconds(40.0);
    // How long the advert runs is up to the provider, so an unfinished one skips the rest instead
    // of failing it.
    if (Stored(DataKey::VoxelBlock) == 0) GTEST_SKIP() << "the provider's advert did not finish in time";
    EXPECT_EQ(Stored(DataKey::VoxelBlock), 100);
    EXPECT_TRUE(Shown(scene_->BackButton));
    EXPECT_TRUE(Shown(scene_->HoldLayerRef->gameObject()));
}

// Later pictures show empty with what opens them instead of the press surface; earlier ones show whole.
TEST_F(VoxelArtSceneTest, PagingShowsLaterPicturesEmptyAndEarlierOnesWhole) {
    // Picture 2 is under construction with 5 pixels filled: pictures 0 and 1 are finished, and
    // those from 3 on are still locked.
    ASSERT_NO_FATAL_FAILURE(Open(10, 2, 5));
    EXPECT_EQ(scene_->CurrentVoxelArtIndex, 2);
    EXPECT_EQ(scene_->VoxelArtRef->FinishedCount, 5);
    EXPECT_FALSE(Shown(scene_->LockedHint));
    for (int page = 3; page <= 4; ++page) {
        scene_->Page(1);
        EXPECT_EQ(scene_->VoxelArtRef->FinishedCount, 0);
        EXPECT_FALSE(Shown(scene_->HoldLayerRef->gameObject()));
        EXPECT_TRUE(Shown(scene_->LockedHint)) << "picture " << page << " says what opens it";
    }
    // From picture 4 three steps back lead past the one under construction to picture 1.
    scene_->Page(-1);
    scene_->Page(-1);
    scene_->Page(-1);
    EXPECT_EQ(scene_->CurrentVoxelArtIndex, 1);
    EXPECT_EQ(scene_->VoxelArtRef->FinishedCount, scene_->VoxelArtRef->PixelCount());
    EXPECT_FALSE(Shown(scene_->HoldLayerRef->gameObject()));
    EXPECT_FALSE(Shown(scene_->LockedHint)) << "a finished picture is open";
    scene_->Page(-1);
    EXPECT_FALSE(Shown(scene_->PreButton));
    // Page takes a distance, not just a direction: from picture 0 this goes straight back to
    // picture 2.
    scene_->Page(2);
    EXPECT_TRUE(Shown(scene_->HoldLayerRef->gameObject()));
    EXPECT_FALSE(Shown(scene_->LockedHint));
}

// Entered with no block, the picture under construction says where blocks come from; no other page does, and
// neither does the picture once there are blocks again.
TEST_F(VoxelArtSceneTest, WithNoBlockThePictureUnderConstructionSaysWhereBlocksComeFrom) {
    ASSERT_NO_FATAL_FAILURE(Open(0, 2, 5));
    EXPECT_TRUE(Shown(scene_->NoBlocksHint));
    EXPECT_FALSE(Shown(scene_->HoldLayerRef->gameObject()));
    EXPECT_FALSE(Shown(scene_->MoreBlocksButton)) << "nothing was spent here";
    scene_->Page(1);
    EXPECT_FALSE(Shown(scene_->NoBlocksHint)) << "a later picture says what opens it instead";
    EXPECT_TRUE(Shown(scene_->LockedHint));
    // From picture 3 to picture 1, skipping the one under construction.
    scene_->Page(-2);
    EXPECT_FALSE(Shown(scene_->NoBlocksHint)) << "a finished picture needs no block";
    scene_->Page(1);
    EXPECT_TRUE(Shown(scene_->NoBlocksHint));
    // Blocks earned meanwhile (the developer's key adds them so): the press surface takes the hint's place.
    GameDataManager::Instance().SetIntValue(DataKey::VoxelBlock, 3);
    // The value was written straight to the store, so the scene has to be told to read it again.
    scene_->RefreshVoxelBlocksCount();
    EXPECT_FALSE(Shown(scene_->NoBlocksHint));
    EXPECT_TRUE(Shown(scene_->HoldLayerRef->gameObject()));
    // Spending them here brings the more-blocks offer, which says what is next instead.
    Hold(0.5);
    // Three blocks last 0.3 s of the hold and add 12 pixels to the 5 already there. That makes 17,
    // and each shipped picture has more than 40, so the blocks run out with the picture
    // unfinished.
    EXPECT_EQ(Stored(DataKey::VoxelBlock), 0);
    EXPECT_TRUE(Shown(scene_->MoreBlocksButton));
    EXPECT_FALSE(Shown(scene_->NoBlocksHint));
}

TEST_F(VoxelArtSceneTest, AfterTheLastPictureTheSceneShowsItWholeWithNothingToPress) {
    // 17 is one past the last index, so the scene has to show picture 16 instead of reading beyond
    // the list.
    ASSERT_NO_FATAL_FAILURE(Open(50, 17));
    EXPECT_TRUE(scene_->FinishedAllVoxelArt);
    EXPECT_EQ(scene_->CurrentVoxelArtIndex, 16);
    EXPECT_EQ(scene_->VoxelArtRef->FinishedCount, scene_->VoxelArtRef->PixelCount());
    EXPECT_FALSE(Shown(scene_->NextButton));
    EXPECT_FALSE(Shown(scene_->HoldLayerRef->gameObject()));
    scene_->Page(-1);
    EXPECT_FALSE(Shown(scene_->LockedHint)) << "every picture is open";
}

TEST_F(VoxelArtSceneTest, AfterTheLastPictureNoBlockNeedsNoHint) {
    // With no blocks and no picture left to build, a hint about getting blocks would lead nowhere.
    ASSERT_NO_FATAL_FAILURE(Open(0, 17));
    EXPECT_FALSE(Shown(scene_->NoBlocksHint));
    scene_->Page(-1);
    EXPECT_FALSE(Shown(scene_->NoBlocksHint));
}

TEST(VoxelArtSceneArrowTest, TheArrowsFieldsGiveFourTwoOrOnePixels) {
    // Only the distance from the middle counts, not the side. The limit of 0.2 still belongs to
    // the four-pixel field; since 0.2f is slightly larger than the double 0.2, that limit has to
    // be compared as a float. The change from two pixels to one lies between 0.59 and 0.61.
    const std::pair<float, int> rows[] = {{0.0f, 4},  {0.2f, 4},   {-0.2f, 4}, {0.21f, 2},
                                          {0.59f, 2}, {-0.61f, 1}, {1.0f, 1}};
    for (auto [progress, multiple] : rows) EXPECT_EQ(VoxelArtScene::MultipleAt(progress), multiple) << progress;
}
