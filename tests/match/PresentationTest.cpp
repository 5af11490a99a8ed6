/*
 * Checks how a match is framed and dressed on screen: the camera's field of view, the canvas
 * scaling, where labels go, and what the guide, start screen and desk show. The first tests call
 * Presentation directly with plain numbers, mostly as tables of inputs and expected results, so no
 * scene is needed. The layout tests pass rectangles in, and one also passes a projection function,
 * which lets the expected positions be worked out by hand. The tests on PresentationSceneTest
 * build a real camera in an empty scene, send events through the shared EventManager and step
 * frames to see the effect.
 */
#include "match/Presentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include <glm/trigonometric.hpp>

#include "../engine/EngineHarness.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "foundation/EventManager.h"
#include "foundation/GameConfig.h"
#include "foundation/MessageSystemEvents.h"
#include "match/GameCamera.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using EasyMessageSystem::MessageSystemEvents;

namespace {

// The expected values fit the larger of (x - 2) / 6 and (y - 2) / 3, clamped to 0..1 and used to
// go from 40 to 60. For 5 x 4 that is max(0.5, 0.667), giving 53.33; for 6 x 2 the columns decide
// instead and give the same. 1 x 1 and 9 x 7 lie outside the range and pin the clamping at both
// ends.
TEST(PresentationTest, TableFramingGrowsFromTheSmallToTheLargeTableValue) {
    struct Row {
        glm::ivec2 tiles;
        float fieldOfView;
    };
    // Pair (40, 60) at a current field of view of 60: lo 40, hi 60.
    const Row rows[] = {
        {{2, 2}, 40.0f}, {{1, 1}, 40.0f},      {{8, 2}, 60.0f},      {{2, 5}, 60.0f},
        {{9, 7}, 60.0f}, {{4, 3}, 46.666667f}, {{5, 4}, 53.333333f}, {{6, 2}, 53.333333f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tiles.x << " x " << row.tiles.y);
        const Presentation::TableFraming framing = Presentation::FrameForTileCount({40.0f, 60.0f}, 60.0f, row.tiles);
        EXPECT_NEAR(framing.fieldOfView, row.fieldOfView, 1e-4f);
        // The current field of view equals the pair's upper value here, so the rescale factor is
        // 60 / 60 = 1 and the pair must come back unchanged.
        EXPECT_FLOAT_EQ(framing.fieldOfViewPair.x, 40.0f);
        EXPECT_FLOAT_EQ(framing.fieldOfViewPair.y, 60.0f);
    }
}

// The pair is scaled so that its upper value becomes the current field of view. With 67.5 the
// factor is 67.5 / 60 = 1.125, which turns 40 into 45; a 2 x 2 table then takes that lower value.
TEST(PresentationTest, EachTableFramingRescalesThePairFromTheCurrentFieldOfView) {
    const auto widened = Presentation::FrameForTileCount({40.0f, 60.0f}, 67.5f, {2, 2});
    EXPECT_FLOAT_EQ(widened.fieldOfViewPair.x, 45.0f);
    EXPECT_FLOAT_EQ(widened.fieldOfViewPair.y, 67.5f);
    EXPECT_FLOAT_EQ(widened.fieldOfView, 45.0f);

    // The shuffle intro frames twice: the second call starts from the framed value.
    const auto again = Presentation::FrameForTileCount(widened.fieldOfViewPair, widened.fieldOfView, {8, 5});
    // Framing is not idempotent: the factor is now 45 / 67.5 = 2/3, so the pair shrinks from (45,
    // 67.5) to (30, 45). The large 8 x 5 table takes the upper value, which is 45 again. Adding or
    // dropping a framing call therefore changes the result.
    EXPECT_FLOAT_EQ(again.fieldOfViewPair.x, 30.0f);
    EXPECT_FLOAT_EQ(again.fieldOfView, 45.0f);

    // An upper value of 0 gives no ratio to scale by, so the current field of view is kept rather
    // than divided by zero.
    const auto noRatio = Presentation::FrameForTileCount({40.0f, 0.0f}, 50.0f, {2, 2});
    EXPECT_FLOAT_EQ(noRatio.fieldOfView, 50.0f);
}

// The upper value of the level type's pair is the base: 60 for regular and double-money levels, 50
// for colour sorting. A screen taller than 16:9 scales it by its own height-to-width ratio over
// the reference, and the 2.0f in the rows is 2160 / 1080. At 1920 the base stays as it is; at 1620
// it also stays, but the canvas switches to matching the height. A screen of size zero has no
// ratio and must fall back to the plain base.
TEST(PresentationTest, ScreenFramingWidensOnlyTallScreens) {
    struct Row {
        LevelType type;
        glm::vec2 screen;
        float fieldOfView;
        bool matchHeight;
    };
    const glm::vec2 regular(40.0f, 60.0f);
    const glm::vec2 sortColors(30.0f, 50.0f);
    const Row rows[] = {
        {LevelType::Default, {1080.0f, 2160.0f}, 60.0f * 2.0f / PortraitShapes::kReference16x9, false},
        {LevelType::DoubleMoney, {1080.0f, 2160.0f}, 60.0f * 2.0f / PortraitShapes::kReference16x9, false},
        {LevelType::SortColors, {1080.0f, 2160.0f}, 50.0f * 2.0f / PortraitShapes::kReference16x9, false},
        {LevelType::Default, {1080.0f, 1920.0f}, 60.0f, false},
        {LevelType::Default, {1080.0f, 1620.0f}, 60.0f, true},
        {LevelType::SortColors, {1080.0f, 1620.0f}, 50.0f, true},
        {LevelType::Default, {0.0f, 0.0f}, 60.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.type) << " " << row.screen.x << "x" << row.screen.y);
        const Presentation::ScreenFraming framing =
            Presentation::FrameForScreen(row.type, regular, sortColors, row.screen);
        EXPECT_NEAR(framing.fieldOfView, row.fieldOfView, 1e-3f);
        EXPECT_EQ(framing.canvasMatchHeight, row.matchHeight);
    }
}

// The second argument is the match value that screens of ordinary shape keep, here 0.5. Height
// over width decides: 1600 / 1080 = 1.48 is wide enough for 1, 1700 / 1080 = 1.57 keeps the 0.5,
// and 844 / 390 = 2.16 is narrow enough for 0. A zero-sized screen keeps the passed value too.
TEST(PresentationTest, TheCanvasMatchesTheHeightOfWideScreensAndTheWidthOfNarrowOnes) {
    struct Row {
        glm::vec2 screen;
        float match;
    };
    for (const Row row : {Row{{960.0f, 540.0f}, 1.0f}, Row{{1080.0f, 1600.0f}, 1.0f}, Row{{1080.0f, 1700.0f}, 0.5f},
                          Row{{540.0f, 960.0f}, 0.5f}, Row{{390.0f, 844.0f}, 0.0f}, Row{{0.0f, 0.0f}, 0.5f}}) {
        EXPECT_EQ(Presentation::CanvasMatchFor(row.screen, 0.5f), row.match) << row.screen.x << " x " << row.screen.y;
    }
}

TEST(PresentationTest, ATableThatReachesOutOfItsBandIsMovedLeastAndWidenedOnlyWhenTooTall) {
    // A stand-in camera: the table's box climbs 100 units per unit the camera goes back and shrinks as the
    // view widens.
    const auto project = [](float z, float fov) {
        // The height follows the perspective rule, inversely to the tangent of half the field of
        // view, and is scaled to be 400 at 40 degrees. With the camera at z 0 the box then spans y
        // 600 to 1000, inside the band of 500 to 1500.
        const float h = 400.0f * std::tan(glm::radians(20.0f)) / std::tan(glm::radians(fov * 0.5f));
        const float y = 800.0f - 100.0f * z;
        return engine::Rect{{300.0f, y - h * 0.5f}, {700.0f, y + h * 0.5f}};
    };
    const engine::Rect band{{0.0f, 500.0f}, {1000.0f, 1500.0f}};
    // Inside already: kept.
    Presentation::BandFit fit = Presentation::FitTableInBand(0.0f, 40.0f, band, project);
    EXPECT_EQ(fit.cameraZ, 0.0f);
    EXPECT_EQ(fit.fieldOfView, 40.0f);
    // Reaching under the band by 100: lifted just onto its lower edge, the view unchanged.
    fit = Presentation::FitTableInBand(1.0f, 40.0f, band, project);
    EXPECT_NEAR(project(fit.cameraZ, fit.fieldOfView).min.y, 500.0f, 0.5f);
    EXPECT_EQ(fit.fieldOfView, 40.0f);
    // Taller than the band: widened until it fits, in its middle.
    fit = Presentation::FitTableInBand(0.0f, 10.0f, band, project);
    EXPECT_GT(fit.fieldOfView, 10.0f);
    const engine::Rect box = project(fit.cameraZ, fit.fieldOfView);
    EXPECT_LE(box.size().y, band.size().y);
    EXPECT_GE(box.min.y, band.min.y - 0.5f);
    EXPECT_LE(box.max.y, band.max.y + 0.5f);
}

// The texts depend on the level type as well as the count, and a count without a text gives an
// empty optional. Comparing optionals keeps "no text" apart from an empty string, so returning ""
// for a silent push would fail here.
TEST(PresentationTest, GuideTextsFollowThePushCount) {
    struct Row {
        LevelType type;
        int pushes;
        std::optional<std::string_view> text;
    };
    const Row rows[] = {
        {LevelType::Default, 0, std::nullopt},
        {LevelType::Default, 1, "Empty tile can be inserted into any column."},
        {LevelType::Default, 2, "Choose a column to insert your tile!"},
        {LevelType::Default, 3, std::nullopt},
        {LevelType::Default, 4, std::nullopt},
        {LevelType::Default, 5, "The tile can be inserted into the column with same pattern."},
        {LevelType::Default, 6, "Collect all your tiles and win!"},
        {LevelType::Default, 7, std::nullopt},
        {LevelType::SortColors, 1, "Colorful and empty tile can be inserted into any column."},
        {LevelType::SortColors, 2, "Let's sort the colors!"},
        {LevelType::SortColors, 5, std::nullopt},
        {LevelType::DoubleMoney, 1, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(row.type) << " after " << row.pushes);
        EXPECT_EQ(Presentation::GuideText(row.type, row.pushes), row.text);
    }
}

TEST(PresentationTest, StartScreenVisibilityByLevelIndex) {
    struct Row {
        int level;
        bool tap, skin, sortColors, coin, voxel, tournament;
    };
    GameConfig config;
    // The two unlock levels are set to different values inside the tested range, so the rows show
    // each button following its own setting. The comparison is inclusive: the coin button appears
    // at level 4 itself and the colour-sorting one at level 6 itself. The other flags change at
    // fixed levels, such as the tap layer, which gives way to the skin dialog at level 2.
    config.SortColorsModeUnlockLevel = 6;
    config.CoinModeUnlockLevel = 4;
    const Row rows[] = {
        {1, true, false, false, false, false, false}, {2, false, true, false, false, false, false},
        {3, false, true, false, false, true, false},  {4, false, true, false, true, true, true},
        {5, false, true, false, true, true, true},    {6, false, true, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "level " << row.level);
        const Presentation::StartScreen screen = Presentation::StartScreenFor(row.level, config);
        EXPECT_EQ(screen.tapToStartLayer, row.tap);
        EXPECT_EQ(screen.skinDialog, row.skin);
        EXPECT_EQ(screen.sortColorsModeButton, row.sortColors);
        EXPECT_EQ(screen.coinModeButton, row.coin);
        EXPECT_EQ(screen.voxelArtButton, row.voxel);
        EXPECT_EQ(screen.tournamentButton, row.tournament);
    }
    // The shipped coin-mode unlock level keeps its button out of reach.
    EXPECT_FALSE(Presentation::StartScreenFor(500, GameConfig{}).coinModeButton);
}

TEST(PresentationTest, DeskLooksColoursAndTurns) {
    using Presentation::DeskLook;
    EXPECT_EQ(Presentation::DeskLookFor(LevelType::Default, false), DeskLook::Colored);
    EXPECT_EQ(Presentation::DeskLookFor(LevelType::Default, true), DeskLook::Trophy);
    EXPECT_EQ(Presentation::DeskLookFor(LevelType::SortColors, true), DeskLook::SortColors);
    EXPECT_EQ(Presentation::DeskLookFor(LevelType::DoubleMoney, false), DeskLook::DoubleMoney);
    // The trophy desk of a default level is the one that must keep its orientation. The same flag
    // on a colour-sorting level changes neither its look nor its turn.
    EXPECT_FALSE(Presentation::DeskGetsRandomTurn(LevelType::Default, true));
    EXPECT_TRUE(Presentation::DeskGetsRandomTurn(LevelType::Default, false));
    EXPECT_TRUE(Presentation::DeskGetsRandomTurn(LevelType::SortColors, true));

    // Indices count from level 1 and wrap: with 3 colours, level 4 is back at 0. Level 0 must wrap
    // to the last colour, 2, which a bare (level - 1) % count would not do in C++, since -1 % 3 is
    // -1. With no colours the answer is -1, so a caller must check it before indexing.
    EXPECT_EQ(Presentation::DeskColorIndex(1, 3), 0);
    EXPECT_EQ(Presentation::DeskColorIndex(3, 3), 2);
    EXPECT_EQ(Presentation::DeskColorIndex(4, 3), 0);
    EXPECT_EQ(Presentation::DeskColorIndex(0, 3), 2);
    EXPECT_EQ(Presentation::DeskColorIndex(5, 0), -1);

    engine::Random random;
    // A fixed seed makes the run repeatable. With 20000 draws over 360 whole degrees, missing
    // either end would be extremely unlikely for an even spread, so the loop can demand exactly 0
    // and 359 as the extremes. 360 must not occur, as it is the same turn as 0.
    random.Seed(7);
    float lowest = 360.0f, highest = -1.0f;
    for (int i = 0; i < 20000; ++i) {
        const float angle = Presentation::DeskYAngle(random);
        ASSERT_EQ(angle, std::floor(angle));
        lowest = std::min(lowest, angle);
        highest = std::max(highest, angle);
    }
    EXPECT_EQ(lowest, 0.0f);
    EXPECT_EQ(highest, 359.0f);
}

// The two points mirror each other in z, at -2.2 and 2.2, but not in x, where the human side has
// -2.05 and the computer side 2.3. Don't derive one from the other by negating it.
TEST(PresentationTest, StatusLabelsSitBesideTheTable) {
    const Presentation::StatusPoints points = Presentation::StatusLabelPoints({4, 3}, {0.6f, 0.8f});
    EXPECT_NEAR(points.me.x, -2.05f, 1e-5f);
    EXPECT_NEAR(points.me.y, 0.0f, 1e-6f);
    EXPECT_NEAR(points.me.z, -2.2f, 1e-5f);
    EXPECT_NEAR(points.ai.x, 2.3f, 1e-5f);
    EXPECT_NEAR(points.ai.z, 2.2f, 1e-5f);
}

TEST(PresentationTest, AStatusLabelStaysShrinksOrLeavesTheTableSideToKeepOffTheTiles) {
    // One row of tiles, symmetric about the canvas centre, on a 1080 x 1920 canvas; the label is 240 x 120.
    const glm::vec2 canvas(1080.0f, 1920.0f), label(240.0f, 120.0f);
    struct Case {
        const char* name;
        float tableHalfWidth;
        glm::vec2 point;
        float scale;
        glm::vec2 position;  // of the human side's label; the computer side's is its mirror
    };
    // The numbers show a gap of 12 to the tiles and a margin of 8 to the screen edge at 540. Slid
    // aside: 250 + 12 + half of 240 = 382. Shrunk: 540 - 8 - 320 - 12 leaves 200, so the scale is
    // 200 / 240 and the centre 332 + 100 = 432. In the last case just 120 units remain, so the
    // label goes below the row: y is -(400 + 12 + 60) = -472, and x is -(540 - 8 - 120) = -412.
    const Case cases[] = {
        // Room beside the table: the point holds.
        {"narrow table", 200.0f, {-340.0f, -300.0f}, 1.0f, {-340.0f, -300.0f}},
        // The point lies over the outer column: slid off it at full size.
        {"slid aside", 250.0f, {-200.0f, -300.0f}, 1.0f, {-382.0f, -300.0f}},
        // 200 units between the table and the screen edge: shrunk to fit.
        {"shrunk", 320.0f, {-450.0f, -300.0f}, 200.0f / 240.0f, {-432.0f, -300.0f}},
        // Too little room even at the smallest size: below the back row (at -400), full size, whole on screen.
        {"past the back row", 400.0f, {-450.0f, -300.0f}, 1.0f, {-412.0f, -472.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Rect tiles[] = {{{-c.tableHalfWidth, -400.0f}, {c.tableHalfWidth, -200.0f}},
                                      {{-c.tableHalfWidth, 200.0f}, {c.tableHalfWidth, 400.0f}}};
        const Presentation::LabelFit me = Presentation::FitStatusLabel(c.point, label, canvas, tiles, true);
        EXPECT_NEAR(me.scale, c.scale, 1e-4f);
        EXPECT_NEAR(me.position.x, c.position.x, 1e-3f);
        EXPECT_NEAR(me.position.y, c.position.y, 1e-3f);
        // Negating the point and passing false asks for the computer side. The tiles are symmetric
        // about the centre, so the same scale and a negated position must come back.
        const Presentation::LabelFit ai = Presentation::FitStatusLabel(-c.point, label, canvas, tiles, false);
        EXPECT_NEAR(ai.scale, c.scale, 1e-4f);
        EXPECT_NEAR(ai.position.x, -c.position.x, 1e-3f);
        EXPECT_NEAR(ai.position.y, -c.position.y, 1e-3f);
    }
}

TEST(PresentationTest, ACoinCountKeepsBetweenItsSidesBackRowAndTheBarPastIt) {
    // The human side's back row ends at y -400, the computer side's at 400, on a 1080 x 1920 canvas; the
    // count is 300 x 72. Below the table the booster bar and banner keep 320 units, above it the top bar 150.
    const glm::vec2 canvas(1080.0f, 1920.0f), size(300.0f, 72.0f);
    const engine::Rect statusInTheWay{{-200.0f, -560.0f}, {40.0f, -440.0f}};
    struct Case {
        const char* name;
        bool human;
        float backRow;  // |y| of the side's back edge
        glm::vec2 point;
        bool statusLabel;
        float scale;
        glm::vec2 position;
    };
    // The same 12 and 8 unit gaps apply. The booster bar's top is at -960 + 320 = -640, so a 72
    // high count stops at -640 + 8 + 36 = -596; the back row's limit is -400 - 12 - 36 = -448, and
    // under the top bar it is 810 - 8 - 36 = 766. In the narrow band the count at 0.7 is 50.4
    // high, and its centre at -606.8 puts its lower edge at -632. Beside the status label, x is 40
    // + 12 + 150 = 202.
    const Case cases[] = {
        {"room below the table", true, 400.0f, {0.0f, -500.0f}, false, 1.0f, {0.0f, -500.0f}},
        {"over the booster bar", true, 400.0f, {0.0f, -800.0f}, false, 1.0f, {0.0f, -596.0f}},
        {"over the back row", true, 400.0f, {0.0f, -300.0f}, false, 1.0f, {0.0f, -448.0f}},
        // 40 units between the back row's gap and the bar: the smallest size, nearer the bar than the tiles.
        {"narrow band", true, 580.0f, {0.0f, -600.0f}, false, 0.7f, {0.0f, -606.8f}},
        // A status label below a wide table: slid to its side with the more room.
        {"beside a status label", true, 400.0f, {0.0f, -500.0f}, true, 1.0f, {202.0f, -500.0f}},
        {"room above the table", false, 400.0f, {0.0f, 500.0f}, false, 1.0f, {0.0f, 500.0f}},
        {"over the top bar", false, 400.0f, {0.0f, 900.0f}, false, 1.0f, {0.0f, 766.0f}},
        // A tall table leaves 30 units under the top bar: the count goes up into the bar's middle.
        {"tall table", false, 760.0f, {0.0f, 900.0f}, false, 1.0f, {0.0f, 900.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Rect tiles[] = {{{-300.0f, -c.backRow}, {300.0f, -200.0f}},
                                      {{-300.0f, 200.0f}, {300.0f, c.backRow}}};
        // A length of 0 or 1 over the same rectangle lets one call cover the cases with and
        // without a status label.
        const std::span<const engine::Rect> labels(&statusInTheWay, c.statusLabel ? 1 : 0);
        const Presentation::LabelFit fit = Presentation::FitCoinText(c.point, size, canvas, tiles, labels, c.human);
        EXPECT_NEAR(fit.scale, c.scale, 1e-4f);
        EXPECT_NEAR(fit.position.x, c.position.x, 1e-3f);
        EXPECT_NEAR(fit.position.y, c.position.y, 1e-3f);
    }
}

// Gives each test a 1080 x 1920 screen and an empty scene with one camera at 60 degrees. The field
// of view is set before a test adds a GameCamera, which takes it as its starting value. The raw
// pointers are borrowed from the scene and must not be deleted here.
class PresentationSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.ctx.input().screenSize = glm::vec2(1080.0f, 1920.0f);
        scene = &h.EmptyScene();
        cameraObject = scene->CreateObject("Main Camera");
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->fieldOfView = 60.0f;
    }

    enginetest::Harness h;
    engine::Scene* scene = nullptr;
    engine::GameObject* cameraObject = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(PresentationSceneTest, WorldToCanvasIsRelativeToTheCanvasCentre) {
    engine::GameObject* canvasObject = scene->CreateObject("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    // Matching the width alone makes the canvas 1080 units wide whatever the screen. On this 540
    // pixel screen one pixel is thus two units, so a result left in pixels would miss the corner
    // check by half.
    canvas->matchWidthOrHeight = 0.0f;
    h.ctx.input().screenSize = glm::vec2(540.0f, 1200.0f);
    cameraObject->transform().SetPosition({0.0f, 9.0f, -6.5f});
    // Looking at the origin puts that point in the middle of the view, which must map to (0, 0)
    // and not to half the canvas size.
    cameraObject->transform().LookAt(glm::vec3(0.0f));

    const glm::vec2 centre = Presentation::WorldToCanvas(*canvas, *camera, glm::vec3(0.0f));
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);

    // The top-right corner of the view is half the canvas size away from the centre.
    const glm::vec3 corner = camera->ViewportToWorldPoint({1.0f, 1.0f, 8.0f});
    const glm::vec2 size = canvas->CanvasSize();
    EXPECT_NEAR(size.x, 1080.0f, 1e-2f);
    const glm::vec2 atCorner = Presentation::WorldToCanvas(*canvas, *camera, corner);
    EXPECT_NEAR(atCorner.x, size.x * 0.5f, 0.05f);
    EXPECT_NEAR(atCorner.y, size.y * 0.5f, 0.05f);
}

// Six frames cover 5 degrees, so a frame is 1/60 s and a step is 50 / 60 = 0.833 degrees. Going up
// 10.3 takes 13 steps: twelve make 10.0, and the last is cut to 0.3. Going down from 70.3 to 55.7,
// twelve steps reach 60.3, and six more would cover 5.0 of the remaining 4.6. The end values are
// compared exactly because the camera must land on the target, not near it.
TEST_F(PresentationSceneTest, GameCameraEasesItsFieldOfViewAt50DegreesPerSecond) {
    auto* gameCamera = cameraObject->AddComponent<GameCamera>();
    h.Frames(1);
    ASSERT_EQ(gameCamera->CameraRef, camera);
    EXPECT_FLOAT_EQ(gameCamera->OriginFieldOfView, 60.0f);

    EventManager::Instance().Notify(MessageSystemEvents::Game::SetFieldOfViewOffset, EventMessage(10.3f));
    EXPECT_FLOAT_EQ(gameCamera->TargetFieldOfView, 70.3f);
    h.Frames(6);
    EXPECT_NEAR(camera->fieldOfView, 65.0f, 1e-3f);
    h.Frames(7);
    EXPECT_EQ(camera->fieldOfView, gameCamera->TargetFieldOfView)
        << "the step that would overshoot lands on the target";

    // The offset is from the starting field of view, not from the current one.
    EventManager::Instance().Notify(MessageSystemEvents::Game::SetFieldOfViewOffset, EventMessage(-4.3f));
    EXPECT_FLOAT_EQ(gameCamera->TargetFieldOfView, 55.7f);
    h.Frames(12);
    EXPECT_NEAR(camera->fieldOfView, 60.3f, 1e-3f);
    h.Frames(6);
    EXPECT_EQ(camera->fieldOfView, gameCamera->TargetFieldOfView);
}

// The camera keeps the offset it had to the object when following began: (0, 5, -6) - (1, 0, 2) =
// (-1, 5, -8). With the tile at (3, 0, 0) that gives (2, 5, -8).
TEST_F(PresentationSceneTest, GameCameraFollowsAnObjectUntilToldToStop) {
    cameraObject->transform().SetPosition({0.0f, 5.0f, -6.0f});
    auto* gameCamera = cameraObject->AddComponent<GameCamera>();
    engine::GameObject* tile = scene->CreateObject("Tile");
    tile->transform().SetPosition({1.0f, 0.0f, 2.0f});
    h.Frames(1);

    EventManager::Instance().Notify(MessageSystemEvents::Game::MakeCameraFollowObj, EventMessage(tile));
    EXPECT_EQ(gameCamera->FollowObj, tile);
    tile->transform().SetPosition({3.0f, 0.0f, 0.0f});
    h.Frames(1);
    const glm::vec3 followed = cameraObject->transform().position();
    EXPECT_NEAR(followed.x, 2.0f, 1e-5f);
    EXPECT_NEAR(followed.y, 5.0f, 1e-5f);
    EXPECT_NEAR(followed.z, -8.0f, 1e-5f);

    // Sending the event without an object is the signal to stop. The tile then moves to x -5,
    // which would drag the camera to -6 if it were still following, so an x of 2 shows it stayed.
    EventManager::Instance().Notify(MessageSystemEvents::Game::MakeCameraFollowObj);
    EXPECT_EQ(gameCamera->FollowObj, nullptr);
    tile->transform().SetPosition({-5.0f, 0.0f, 0.0f});
    h.Frames(1);
    EXPECT_NEAR(cameraObject->transform().position().x, 2.0f, 1e-5f);
}

}  // namespace
