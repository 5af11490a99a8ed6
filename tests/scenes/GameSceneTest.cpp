/*
 * Checks how the built table scene is laid out: camera framing, the place of each side's tiles,
 * the labels and counts round them, and which start-screen elements show at a level. Each test
 * loads the scene through the fixture, usually changing Setup.TileCount between the wake and the
 * first frame, lets frames run and then compares projected screen rectangles or world positions.
 * The broader label checks go through one helper that repeats the load for many table sizes and
 * screens. A controller reference belongs to the load that returned it, so its checks come before
 * the next load.
 */
#include "scenes/GameScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GameSceneFixture.h"
#include "engine/ArtCatalog.h"
#include "match/TileResourceManager.h"

namespace {

// Adds the rectangle checks and the table sweep to the fixture. The tests keep using the fixture's
// Load, Seconds and TileScreenRects, which act on the scene loaded last.
class GameSceneBuildTest : public gametest::GameSceneTest {
protected:
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
    // at x = 100 and one starting at x = 100 give false.
    static bool Overlaps(const engine::Rect& a, const engine::Rect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
    // Loads `level` on every table from 2 x 2 to 8 x 5 on three screens and hands each to `check` with the
    // screen and the tiles' footprints, `wait` seconds after `start` ran.
    void ForEveryTableAndScreen(
        int level, double wait, const std::function<void(GameController&)>& start,
        const std::function<void(GameController&, glm::vec2, const std::vector<engine::Rect>&)>& check) {
        // Three screens, seven column counts and four row counts make 84 loads for each call, each
        // one running `wait` seconds of virtual frames.
        for (const glm::vec2 screen :
             {glm::vec2(540.0f, 960.0f), glm::vec2(1080.0f, 1920.0f), glm::vec2(1080.0f, 1600.0f)}) {
            for (int columns = 2; columns <= 8; ++columns) {
                for (int rows = 2; rows <= 5; ++rows) {
                    // The trace names the table and screen in any failure below, including those
                    // raised inside `check`, which could not be told apart otherwise.
                    SCOPED_TRACE(testing::Message()
                                 << columns << " x " << rows << " at " << screen.x << " x " << screen.y);
                    // Set before Load, because Load already runs two frames and the scene has to
                    // see this size from its first one.
                    context_->input().screenSize = screen;
                    GameController& game = Load(level, [&](GameController& g) { g.Setup.TileCount = {columns, rows}; });
                    if (start) start(game);
                    // Simulated time at 60 frames a second: a wait of 3.5 runs 210 frames.
                    Seconds(wait);
                    // A failed ASSERT here leaves the whole sweep, so the remaining tables are
                    // skipped; one inside `check` leaves only that callback and the sweep goes on.
                    // The camera comes first because TileScreenRects returns an empty list without
                    // one.
                    ASSERT_NE(engine::Camera::main(), nullptr);
                    const std::vector<engine::Rect> tiles = TileScreenRects();
                    // Both sides hold columns times rows tiles, so 8 x 5 must give 80. This shows
                    // that the changed TileCount was really dealt, and keeps an empty list from
                    // passing the overlap checks.
                    ASSERT_EQ(tiles.size(), static_cast<size_t>(2 * columns * rows));
                    check(game, screen, tiles);
                }
            }
        }
    }
    // A shown element lies whole on screen and covers no tile.
    static void ExpectOnScreenOffTiles(const engine::Rect& rect, glm::vec2 screen,
                                       const std::vector<engine::Rect>& tiles) {
        EXPECT_GE(rect.min.x, 0.0f);
        EXPECT_LE(rect.max.x, screen.x);
        EXPECT_GE(rect.min.y, 0.0f);
        EXPECT_LE(rect.max.y, screen.y);
        // Counting first gives one failure that tells how many tiles are covered, instead of one
        // failure for each tile.
        int covered = 0;
        for (const engine::Rect& tile : tiles) covered += Overlaps(rect, tile) ? 1 : 0;
        EXPECT_EQ(covered, 0) << "it covers tiles";
    }
};

TEST_F(GameSceneBuildTest, TheCameraFramesEveryTileOfBothSidesFromTheSmallestToTheLargestTable) {
    for (const glm::ivec2 size : {glm::ivec2(2, 2), glm::ivec2(3, 3), glm::ivec2(7, 4), glm::ivec2(8, 5)}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        Load(5, [&](GameController& game) { game.Setup.TileCount = size; });
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        const glm::vec2 screen = context_->input().screenSize;
        for (Player* side : {Human(), Computer()}) {
            ASSERT_EQ(side->CurrentTiles.size(), static_cast<size_t>(size.x));
            for (const auto& column : side->CurrentTiles) {
                for (const Tile* tile : column) {
                    // Takes the four corners of the tile at its middle height, so a tile whose
                    // centre is in view but whose edge is cut off still fails.
                    for (const float dx : {-0.3f, 0.3f}) {
                        for (const float dz : {-0.4f, 0.4f}) {
                            const glm::vec3 p =
                                camera->WorldToScreenPoint(tile->transform().position() + glm::vec3(dx, 0.0f, dz));
                            // The margins scale with the screen: at 1080 x 1920, x must lie
                            // between 21.6 and 1058.4 and y between 96 and 1824.
                            EXPECT_GT(p.x, 0.02f * screen.x);
                            EXPECT_LT(p.x, 0.98f * screen.x);
                            EXPECT_GT(p.y, 0.05f * screen.y);
                            EXPECT_LT(p.y, 0.95f * screen.y);
                            // A perspective projection can also give on-screen x and y for a point
                            // behind the camera, so the depth must be positive too.
                            EXPECT_GT(p.z, 0.0f);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(GameSceneBuildTest, TheTableFramingHoldsOnceTheCameraComponentTakesOver) {
    // The camera component eases toward the field of view it saw on its first frame; that must be the
    // framed one, or every level would drift back to the unframed view within a second or two.
    for (const glm::ivec2 size : {glm::ivec2(2, 2), glm::ivec2(8, 5)}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        Load(5, [&](GameController& game) { game.Setup.TileCount = size; });
        // Read after the two frames that Load runs, then compared with the value 180 frames later.
        const float framed = engine::Camera::main()->fieldOfView;
        Seconds(3.0);
        EXPECT_NEAR(engine::Camera::main()->fieldOfView, framed, 0.01f);
    }
}

TEST_F(GameSceneBuildTest, TheStatusLabelsLieWholeOnScreenAndOffEveryTileOnEveryTableAndScreen) {
    ForEveryTableAndScreen(
        5, 1.0, {}, [](GameController& game, glm::vec2 screen, const std::vector<engine::Rect>& tiles) {
            for (const engine::RectTransform* label : {Ui(game).MeStatus.Rect, Ui(game).AIStatus.Rect}) {
                // The rectangle is in screen pixels, so the width floor below is scaled by the
                // canvas: 0.69 * 240 is 165.6 canvas units, or 82.8 pixels at a scale factor of
                // 0.5.
                const engine::Rect rect = label->ScreenRect();
                SCOPED_TRACE(label->gameObject()->name);
                ExpectOnScreenOffTiles(rect, screen, tiles);
                // Shrunk no further than still reads well.
                EXPECT_GE(rect.size().x,
                          0.69f * 240.0f * label->gameObject()->GetComponentInParent<engine::Canvas>()->ScaleFactor());
            }
            // The human side's label stays left of the computer side's and below it.
            EXPECT_LT(Ui(game).MeStatus.Rect->ScreenRect().center().x, Ui(game).AIStatus.Rect->ScreenRect().center().x);
            EXPECT_LT(Ui(game).MeStatus.Rect->ScreenRect().center().y, Ui(game).AIStatus.Rect->ScreenRect().center().y);
        });
}

TEST_F(GameSceneBuildTest, ACoinLevelsCountsLieOnScreenOffTheTilesTheStatusLabelsAndTheBoosterBar) {
    // Set before the sweep because every load happens inside it; the start callback runs only once
    // the scene is up.
    GameSceneData::Instance().CurrentLevelType = LevelType::DoubleMoney;
    // The booster bar comes with the first turn.
    ForEveryTableAndScreen(
        12, 3.5, [](GameController& game) { game.TapToStart(); },
        [](GameController& game, glm::vec2 screen, const std::vector<engine::Rect>& tiles) {
            const TableInterface& ui = Ui(game);
            // Gathered anew for each table, since the rectangles and the buttons shown belong to
            // the scene just loaded.
            std::vector<engine::Rect> others = {ui.MeStatus.Rect->ScreenRect(), ui.AIStatus.Rect->ScreenRect()};
            for (const engine::GameObject* button : ui.BoosterButtons.buttons) {
                // Empty slots and hidden buttons are left out: a button that is not shown takes no
                // room from the counts.
                if (button && button->activeInHierarchy())
                    others.push_back(button->GetComponent<engine::RectTransform>()->ScreenRect());
            }
            for (const engine::Text* text : {ui.MyCoinText, ui.OpponentCoinText}) {
                ASSERT_TRUE(text->gameObject()->activeInHierarchy());
                SCOPED_TRACE(text->gameObject()->name);
                const engine::Rect rect = text->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
                ExpectOnScreenOffTiles(rect, screen, tiles);
                for (const engine::Rect& other : others) EXPECT_FALSE(Overlaps(rect, other));
            }
        });
    // Reached even after a failed ASSERT above, which returns only from its callback or from the
    // sweep, so the coin level type is not left set.
    GameSceneData::Instance().CurrentLevelType = LevelType::Default;
}

TEST_F(GameSceneBuildTest, TheSidesFaceEachOtherAcrossTheCentreWithTheHumanSideAtTheBottom) {
    Load(5, [](GameController& game) { game.Setup.TileCount = {4, 3}; });
    const auto front = [](Player* side) { return side->CurrentTiles[0][0]->transform().position().z; };
    // Rows are stored front first, so with three rows index 2 is the back one; a smaller row count
    // in the load above would break this index.
    const auto back = [](Player* side) { return side->CurrentTiles[0][2]->transform().position().z; };
    EXPECT_NEAR(front(Human()), -scenes::GameSceneLayout::FrontRowDistance, 1e-4f);
    EXPECT_LT(back(Human()), front(Human()));
    EXPECT_NEAR(front(Computer()), scenes::GameSceneLayout::FrontRowDistance, 1e-4f);
    EXPECT_GT(back(Computer()), front(Computer()));
    // Forward of each side points at the centre.
    EXPECT_NEAR(Human()->transform().forward().z, 1.0f, 1e-4f);
    EXPECT_NEAR(Computer()->transform().forward().z, -1.0f, 1e-4f);
    const engine::Camera* camera = engine::Camera::main();
    // Screen y grows upward, so the smaller value is the side nearer the bottom.
    EXPECT_LT(camera->WorldToScreenPoint(Human()->transform().position()).y,
              camera->WorldToScreenPoint(Computer()->transform().position()).y);
}

TEST_F(GameSceneBuildTest, TheArtCatalogHoldsTheRegularSetsAndThePalette) {
    Load(2);
    const TileResourceManager* catalog = TileResourceManager::Instance();
    ASSERT_NE(catalog, nullptr);
    EXPECT_EQ(catalog->Tiles.size(), static_cast<size_t>(engine::ArtCatalog::kRegularSetCount));
    EXPECT_GE(catalog->PureColors.size(), 9u);
    // The set count must match exactly, while colours and textures have only a lower bound, so
    // adding more of those keeps the test passing.
    for (const Tiles& set : catalog->Tiles) EXPECT_GE(set.Textures.size(), 8u) << set.Name;
}

TEST_F(GameSceneBuildTest, TheStartScreenFollowsTheLevelAndTheStatusLabelsSitBesideTheTable) {
    GameController& first = Load(1);
    EXPECT_TRUE(Ui(first).TapToStartLayer->activeSelf());
    EXPECT_FALSE(Ui(first).SkinDialog->activeSelf());
    EXPECT_FALSE(Ui(first).VoxelArtButton->activeSelf());

    // This load replaces the scene that `first` belongs to, so nothing below may use `first`.
    GameController& fourth = Load(4);
    EXPECT_FALSE(Ui(fourth).TapToStartLayer->activeSelf());
    EXPECT_TRUE(Ui(fourth).SkinDialog->activeSelf());
    EXPECT_TRUE(Ui(fourth).VoxelArtButton->activeSelf());
    EXPECT_TRUE(Ui(fourth).TournamentButton->activeSelf());
    // Left of and below the centre for the human side, right of and above it for the computer's.
    EXPECT_LT(Ui(fourth).MeStatus.Rect->anchoredPosition.x, 0.0f);
    EXPECT_LT(Ui(fourth).MeStatus.Rect->anchoredPosition.y, 0.0f);
    EXPECT_GT(Ui(fourth).AIStatus.Rect->anchoredPosition.x, 0.0f);
    EXPECT_GT(Ui(fourth).AIStatus.Rect->anchoredPosition.y, 0.0f);
    EXPECT_FALSE(Ui(fourth).NameInAIStatus->text.empty());

    // Beside the widest table the labels stay whole on screen.
    GameController& wide = Load(5, [](GameController& game) { game.Setup.TileCount = {8, 5}; });
    // Half a pixel of slack is allowed on each edge here: a left edge at -0.3 passes and one at
    // -0.6 fails.
    const glm::vec2 screen = context_->input().screenSize;
    for (const engine::RectTransform* label : {Ui(wide).MeStatus.Rect, Ui(wide).AIStatus.Rect}) {
        const engine::Rect rect = label->ScreenRect();
        EXPECT_GE(rect.min.x, -0.5f);
        EXPECT_LE(rect.max.x, screen.x + 0.5f);
        EXPECT_GE(rect.min.y, -0.5f);
        EXPECT_LE(rect.max.y, screen.y + 0.5f);
    }
}

}  // namespace
