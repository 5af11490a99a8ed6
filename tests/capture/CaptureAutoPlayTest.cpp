/*
 * Loads the game scene with a capture helper added and checks what its settings do to play and
 * looks: who moves the human side, how the coin piles are drawn and how the tiles appear. The
 * tests parse a sample file, change the settings they need and hand them to LoadCapture, then step
 * frames until a condition holds or time runs out. LoadCapture has to run before helper_ is read,
 * because each load builds a fresh scene. Results are read from the scene's objects, from the duel
 * model and from the recorded events.
 */
#include "../scenes/GameSceneFixture.h"
#include "CaptureSamples.h"
#include "capture/UAHelper.h"
#include "match/CoinStack.h"
#include "match/TileTemplates.h"
#include "scenes/CaptureScene.h"

namespace {

using gametest::GameSceneTest;
using Events = EasyMessageSystem::MessageSystemEvents::Game;

using capturetest::SampleFile;

// The "Game" scene with a capture file's switchboard, as `--capture` builds it.
class CaptureSceneTest : public GameSceneTest {
protected:
    // Seeds the generator before the scene is built, so the deal and the play that follow repeat
    // from run to run. The builder keeps its own copy of the settings, since it stays registered
    // after this call returns. The ASSERT below leaves just this function, which is why callers
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void LoadCapture(const UAHelperSettings& settings, uint64_t seed) {
        context_->random().Seed(seed);
        context_->scenes().Register("Game", [settings](engine::Scene& scene) {
            scenes::BuildGameScene(scene);
            scenes::AddCaptureHelper(scene, settings);
        });
        ASSERT_TRUE(context_->scenes().LoadNow("Game"));
        Current();
        // Fetched again on each load, because the pointer belongs to the scene that has just been
        // built.
        helper_ = context_->scenes().activeScene()->root().FindDeep("UAHelper")->GetComponent<UAHelper>();
    }
    // The status the level ended with, or -1 while it plays.
    int EndStatus() const {
        // Looks through the recorded status changes in order and skips those back to Playing, so
        // the first real end wins.
        const std::vector<Event> ends = EventsNamed(Events::ChangeGameStatus);
        for (const Event& e : ends) {
            if (e.status != static_cast<int>(GameStatus::Playing)) return e.status;
        }
        return -1;
    }
    UAHelper* helper_ = nullptr;
};

TEST_F(CaptureSceneTest, AutoPlayPlaysTheHumanSideToTheEndOfTheLevelWithoutATouch) {
    struct Case {
        const char* file;
        bool finger;
        uint64_t seed;
    };
    // The regular and the coin sample, with and without the finger acting the pushes out.
    const Case cases[] = {
        {"default.json", false, 11}, {"default.json", true, 3}, {"coins.json", false, 5}, {"coins.json", true, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " seed " + std::to_string(c.seed) + (c.finger ? " with" : " without") +
                     " the finger");
        // Without this, the end recorded in the previous case would make EndStatus report this
        // level as over at once.
        events.clear();
        UAHelperSettings settings = SampleFile(c.file);
        settings.AutoPlay = true;
        settings.ShowFinger = c.finger;
        ASSERT_NO_FATAL_FAILURE(LoadCapture(settings, c.seed));
        ASSERT_NE(helper_->PlayerMeAI, nullptr);
        // The human side has two controllers on it. Just one may be enabled, or both would push
        // for the same side.
        EXPECT_FALSE(game_->Scene.MeRef->enabled());
        EXPECT_TRUE(helper_->PlayerMeAI->enabled());
        // No touch goes in: the level starts by itself, both sides push until one of them wins, and the
        // completed-column notices go by themselves (their interstitials close at once).
        beforeUpdate = [this] { services_->CloseInterstitials(); };
        // EndStatus gives -1 during play, so the wait ends on the first status that is zero or
        // above. The limit keeps a stuck level from hanging the test.
        ASSERT_TRUE(RunUntil([this] { return EndStatus() >= 0; }, 900.0)) << "the level never ended";
        EXPECT_GT(Human()->PushCount(), 0);
        EXPECT_FALSE(EventsNamed(Events::NextPlayer).empty()) << "no completed-column notice went by itself";
        EXPECT_GT(Computer()->PushCount(), 0);
        // The model and the event use different enums, so the model's result is translated before
        // the two are compared.
        EXPECT_EQ(game_->Model().Status() == rules::DuelStatus::Win ? static_cast<int>(GameStatus::Win)
                                                                    : static_cast<int>(GameStatus::Fail),
                  EndStatus());
        // The human side's finger is the one its own computer controller moves.
        EXPECT_EQ(game_->Scene.MeRef->Finger, helper_->PlayerMeAI->Finger);
    }
}

TEST_F(CaptureSceneTest, WithoutAutoPlayOrOnASortColorsTableTheHumanSideWaitsForThePlayer) {
    for (const char* file : {"default.json", "sortcolors.json"}) {
        SCOPED_TRACE(file);
        UAHelperSettings settings = SampleFile(file);
        // AutoPlay asked for on the puzzle: it stays with the player all the same.
        settings.AutoPlay = settings.GameLevelType == LevelType::SortColors;
        ASSERT_NO_FATAL_FAILURE(LoadCapture(settings, 4));
        EXPECT_TRUE(game_->Scene.MeRef->enabled());
        EXPECT_FALSE(helper_->PlayerMeAI->enabled());
        // Waits until the human side may really push. Otherwise an unchanged push count could
        // simply mean that the computer still had the turn.
        ASSERT_TRUE(
            RunUntil([this] { return game_->CurrentPlayer() == Human() && game_->Scene.MeRef->AcceptInput; }, 60.0))
            << "the human side never got a turn";
        // Taken after the wait and compared with itself eight seconds later, so the check does not
        // depend on the count being zero.
        const int pushes = Human()->PushCount();
        Seconds(8.0);
        EXPECT_EQ(Human()->PushCount(), pushes);
        EXPECT_EQ(game_->Model().Status(), rules::DuelStatus::Playing);
    }
}

TEST_F(CaptureSceneTest, ACoinLevelPilesBanknotesWithoutTheNumbersOverThePiles) {
    ASSERT_NO_FATAL_FAILURE(LoadCapture(SampleFile("coins.json"), 6));
    beforeUpdate = [this] { services_->CloseInterstitials(); };
    // Points into the scene loaded above, so it must not be used after the second LoadCapture
    // further down.
    CoinStack* pot = game_->Modes.CoinStackRef;
    ASSERT_NE(pot, nullptr);
    ASSERT_TRUE(RunUntil([pot] { return pot->CoinCount() > 0; }, 30.0)) << "no coins came down on the pot";
    for (const engine::GameObject* coin : pot->CurrentCoins) {
        // The coin shape is checked by its own flag, the banknote through its parents as well: a
        // banknote under an inactive parent would not be seen.
        EXPECT_FALSE(coin->FindDeep("CoinModel")->activeSelf());
        EXPECT_TRUE(coin->FindDeep("DollarModel")->activeInHierarchy());
    }
    for (const CoinStack* stack : {pot, game_->Modes.MyCoinStack, game_->Modes.OpponentCoinStack}) {
        // The labels are hidden by shrinking them to zero scale, so a check of their active flag
        // would not tell.
        EXPECT_EQ(stack->Label->transform().localScale, glm::vec3(0.0f));
    }
    // The counters under the table are the coin level's own.
    EXPECT_EQ(helper_->CoinStacksTexts.size(), 2u);
    // The counterpart: a regular level has to keep the same counters out of sight. LoadCapture has
    // also moved helper_ to the new scene.
    ASSERT_NO_FATAL_FAILURE(LoadCapture(SampleFile("default.json"), 6));
    Seconds(8.0);
    for (const engine::GameObject* text : helper_->CoinStacksTexts) EXPECT_FALSE(text->activeInHierarchy());
}

TEST_F(CaptureSceneTest, TheTilesCarryTheCornersAndThePictureScaleOfTheLook) {
    struct Case {
        bool puzzle;
        bool corners;
        float pictureScale;
    };
    // The regular look shows the corners and keeps the regular picture scale; the puzzle look
    // drops the corners and narrows the picture to 0.6.
    for (const Case c : {Case{false, true, TilePictureScale}, Case{true, false, 0.6f}}) {
        SCOPED_TRACE(c.puzzle ? "the puzzle look" : "the regular look");
        UAHelperSettings settings = SampleFile("sortcolors.json");
        settings.UseTextureInSortColorsMode = c.puzzle;
        settings.ShowTileTexturesInSortColorsMode = c.puzzle;
        settings.PuzzleMode = c.puzzle;
        settings.TilesInSortColorsMode = {"tiles/2/0", "tiles/2/1", "tiles/2/2", "tiles/2/3", "tiles/2/4", "tiles/2/5"};
        ASSERT_NO_FATAL_FAILURE(LoadCapture(settings, 2));
        Seconds(1.0);
        ASSERT_FALSE(Human()->CurrentTiles.empty());
        // The dealt tiles are made from the restyled template.
        for (const auto& column : Human()->CurrentTiles) {
            ASSERT_FALSE(column.empty());
            // One tile per column is enough here, as the dealt tiles share a template.
            const Tile* tile = column.front();
            const engine::GameObject* corners = tile->gameObject()->FindDeep("Corners");
            ASSERT_NE(corners, nullptr);
            EXPECT_EQ(corners->activeSelf(), c.corners);
            // The transform holds a factor relative to the regular size, so the expected value is
            // a quotient: TilePictureScale over itself gives 1 for the regular look, and 0.6 over
            // TilePictureScale for the puzzle. Height is left at 1 in both.
            EXPECT_FLOAT_EQ(tile->TextureRenderer->transform().localScale.x, c.pictureScale / TilePictureScale);
            EXPECT_FLOAT_EQ(tile->TextureRenderer->transform().localScale.y, 1.0f);
        }
    }
    // Without the switchboard the table keeps plain tiles at the regular picture size.
    context_->scenes().Register("Game", [](engine::Scene& scene) { scenes::BuildGameScene(scene); });
    // Builds from the plain builder registered just above, which replaced the capture one. This
    // path does not refresh helper_, so nothing below may use it.
    Load(4);
    const Tile* plain = Human()->CurrentTiles[0][0];
    EXPECT_FALSE(plain->gameObject()->FindDeep("Corners")->activeSelf());
    EXPECT_FLOAT_EQ(plain->TextureRenderer->transform().localScale.x, 1.0f);
}

}  // namespace
