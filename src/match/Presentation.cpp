#include "match/Presentation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/trigonometric.hpp>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Random.h"
#include "foundation/GameConfig.h"

namespace Presentation {

ScreenFraming FrameForScreen(LevelType type, glm::vec2 fieldOfViewForRegularLevels,
                             glm::vec2 fieldOfViewForSortColorsLevels, glm::vec2 screenSize) {
    ScreenFraming framing;
    framing.fieldOfView =
        type == LevelType::SortColors ? fieldOfViewForSortColorsLevels.y : fieldOfViewForRegularLevels.y;
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return framing;
    const float aspect = screenSize.y / screenSize.x;
    if (aspect > PortraitShapes::kWideScreenUpTo) {
        framing.fieldOfView = aspect / PortraitShapes::kReference16x9 * framing.fieldOfView;
    } else {
        framing.canvasMatchHeight = true;
    }
    return framing;
}

float CanvasMatchFor(glm::vec2 screenSize, float sceneMatch) {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) return sceneMatch;
    const float aspect = screenSize.y / screenSize.x;
    if (aspect <= PortraitShapes::kWideScreenUpTo) return 1.0f;
    if (aspect > PortraitShapes::kReference16x9) return 0.0f;
    return sceneMatch;
}

float TableCameraZ(glm::ivec2 tileCount) {
    return kTableCameraZ + kTableCameraZPerRow * static_cast<float>(std::max(0, tileCount.y - 3));
}

TableFraming FrameForTileCount(glm::vec2 fieldOfViewPair, float currentFieldOfView, glm::ivec2 tileCount) {
    TableFraming framing;
    // A pair without a largest-table value has no ratio to keep: both ends take the current value.
    const float lo =
        fieldOfViewPair.y != 0.0f ? fieldOfViewPair.x / fieldOfViewPair.y * currentFieldOfView : currentFieldOfView;
    const float hi = currentFieldOfView;
    framing.fieldOfViewPair = glm::vec2(lo, hi);
    const float x = static_cast<float>(tileCount.x);
    const float y = static_cast<float>(tileCount.y);
    const float a = std::clamp((y / 5.0f - 0.4f) / 0.6f, 0.0f, 1.0f);
    const float b = std::clamp((0.125f * x - 0.25f) / 0.75f, 0.0f, 1.0f);
    framing.fieldOfView = std::max(lo + (hi - lo) * a, lo + (hi - lo) * b);
    return framing;
}

namespace {
bool Within(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}
}  // namespace

BandFit FitTableInBand(float cameraZ, float fieldOfView, const engine::Rect& band,
                       const std::function<engine::Rect(float, float)>& project) {
    BandFit fit{cameraZ, fieldOfView};
    if (band.size().x <= 0.0f || band.size().y <= 0.0f || Within(project(cameraZ, fieldOfView), band)) return fit;
    constexpr float kNearer = 4.0f;   // world units the camera may come toward the table
    constexpr float kFurther = 8.0f;  // and go back from it
    constexpr float kMaxFieldOfView = 100.0f;
    for (int round = 0; round < 4; ++round) {
        // The least move that brings the table's height inside the band, or its middle when it is taller.
        const engine::Rect now = project(fit.cameraZ, fit.fieldOfView);
        const float halfHeight = now.size().y * 0.5f;
        const float targetY = halfHeight * 2.0f >= band.size().y
                                  ? band.center().y
                                  : std::clamp(now.center().y, band.min.y + halfHeight, band.max.y - halfHeight);
        // The table's image climbs as the camera goes back (toward −z): halve the range to the z that puts it there.
        float nearZ = cameraZ + kNearer;
        float farZ = cameraZ - kFurther;
        for (int step = 0; step < 24; ++step) {
            const float z = (nearZ + farZ) * 0.5f;
            if (project(z, fit.fieldOfView).center().y < targetY) {
                nearZ = z;
            } else {
                farZ = z;
            }
        }
        fit.cameraZ = (nearZ + farZ) * 0.5f;
        const engine::Rect box = project(fit.cameraZ, fit.fieldOfView);
        if (Within(box, band)) break;
        const float grow = std::max(box.size().x / band.size().x, box.size().y / band.size().y) * 1.01f;
        if (grow <= 1.0f) break;
        const float half = std::atan(std::tan(glm::radians(fit.fieldOfView) * 0.5f) * grow);
        fit.fieldOfView = std::min(kMaxFieldOfView, glm::degrees(half * 2.0f));
    }
    return fit;
}

glm::vec2 WorldToCanvas(const engine::Canvas& canvas, const engine::Camera& camera, const glm::vec3& worldPosition) {
    const glm::vec3 v = camera.WorldToViewportPoint(worldPosition);
    const glm::vec2 size = canvas.CanvasSize();
    return glm::vec2(v.x * size.x - size.x * 0.5f, v.y * size.y - size.y * 0.5f);
}

std::optional<std::string_view> GuideText(LevelType type, int totalPushCount) {
    struct Row {
        LevelType type;
        int pushes;
        std::string_view text;
    };
    static constexpr Row kRows[] = {
        {LevelType::Default, 1, "Empty tile can be inserted into any column."},
        {LevelType::Default, 2, "Choose a column to insert your tile!"},
        {LevelType::Default, 5, "The tile can be inserted into the column with same pattern."},
        {LevelType::Default, 6, "Collect all your tiles and win!"},
        {LevelType::SortColors, 1, "Colorful and empty tile can be inserted into any column."},
        {LevelType::SortColors, 2, "Let's sort the colors!"},
    };
    for (const Row& row : kRows) {
        if (row.type == type && row.pushes == totalPushCount) return row.text;
    }
    return std::nullopt;
}

std::string_view RefusalGuide(rules::Duel::Refusal reason) {
    using Refusal = rules::Duel::Refusal;
    switch (reason) {
        case Refusal::None:
            return {};
        case Refusal::NoColumn:
            return "Choose a column to insert your tile!";
        case Refusal::OtherColumnFirst:
        case Refusal::OtherPicture:
            return "The tile can be inserted into the column with same pattern.";
        case Refusal::Finished:
            return "This column is finished: it takes no more tiles.";
    }
    return {};
}

std::string_view LessonGuide(Lesson lesson) {
    switch (lesson) {
        case Lesson::BlankTileAgain:
            return "An empty tile came out: your turn again!";
        case Lesson::OwnTileAgain:
            return "Your own tile came out: your turn again!";
        case Lesson::Key:
            return "Push into the key's column to collect it. 3 keys open a chest!";
        case Lesson::BoostersWait:
            return "Boosters wait for your turn.";
        case Lesson::WandWaits:
            return "The wand needs a face-up opponent tile.";
    }
    return {};
}

bool LessonOfTheTurn(Lesson lesson) {
    return lesson == Lesson::BlankTileAgain || lesson == Lesson::OwnTileAgain || lesson == Lesson::BoostersWait;
}

DeskLook DeskLookFor(LevelType type, bool tournamentMode) {
    switch (type) {
        case LevelType::DoubleMoney:
            return DeskLook::DoubleMoney;
        case LevelType::SortColors:
            return DeskLook::SortColors;
        case LevelType::Default:
            break;
    }
    return tournamentMode ? DeskLook::Trophy : DeskLook::Colored;
}

bool DeskGetsRandomTurn(LevelType type, bool tournamentMode) {
    return DeskLookFor(type, tournamentMode) != DeskLook::Trophy;
}

int DeskColorIndex(int levelIndex, int colorCount) {
    if (colorCount <= 0) return -1;
    const int index = (levelIndex - 1) % colorCount;
    return index < 0 ? index + colorCount : index;
}

float DeskYAngle(engine::Random& random) { return static_cast<float>(random.Range(0, 360)); }

StatusPoints StatusLabelPoints(glm::ivec2 tileCount, glm::vec2 tileSize) {
    constexpr glm::vec3 kLeft(-1.0f, 0.0f, 0.0f);
    constexpr glm::vec3 kRight(1.0f, 0.0f, 0.0f);
    constexpr glm::vec3 kForward(0.0f, 0.0f, 1.0f);
    constexpr glm::vec3 kBack(0.0f, 0.0f, -1.0f);
    const float halfWidth = tileSize.x * static_cast<float>(tileCount.x) * 0.5f;
    const float halfDepth = tileSize.y * static_cast<float>(tileCount.y) * 0.5f;
    StatusPoints points;
    points.me = kLeft * (halfWidth + 0.85f) + kBack * (halfDepth + 1.0f);
    points.ai = kRight * (halfWidth + 1.1f) + kForward * (halfDepth + 1.0f);
    return points;
}

namespace {

// v kept within [lo, hi]; lo wins when the range is empty (a label larger than the canvas).
float Within(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

// The left edge of the tiles within the band [bottom, top], or `none` when no tile reaches into it.
float TilesLeftEdgeIn(std::span<const engine::Rect> tiles, float bottom, float top, float none) {
    float edge = none;
    for (const engine::Rect& tile : tiles) {
        if (tile.max.y > bottom && tile.min.y < top) edge = std::min(edge, tile.min.x);
    }
    return edge;
}

// The fit of the human side's label, left of the table and below it; the computer side's is its mirror.
// `bottomReserve` canvas units above the screen's bottom edge stay free.
LabelFit FitLeftBelow(glm::vec2 point, glm::vec2 size, glm::vec2 half, std::span<const engine::Rect> tiles,
                      float bottomReserve) {
    const float screenLeft = -half.x + kStatusLabelEdgeGap;
    const float screenBottom = -half.y + kStatusLabelEdgeGap + bottomReserve;
    const float screenTop = half.y - kStatusLabelEdgeGap;
    LabelFit fit;
    // Beside the table: the band the full-size label covers, so a shrunk one (a narrower band) fits too.
    const float y = Within(point.y, screenBottom + size.y * 0.5f, screenTop - size.y * 0.5f);
    const float tableLeft = TilesLeftEdgeIn(tiles, y - size.y * 0.5f, y + size.y * 0.5f, half.x);
    const float room = tableLeft - kStatusLabelTileGap - screenLeft;
    const float besideScale = std::min(1.0f, room / size.x);
    if (besideScale >= kStatusLabelMinScale) {
        const float w = size.x * besideScale;
        fit.scale = besideScale;
        fit.position = {Within(point.x, screenLeft + w * 0.5f, tableLeft - kStatusLabelTileGap - w * 0.5f), y};
        return fit;
    }
    // Past the back row, clear of every tile whatever its x.
    float tableBottom = half.y;
    for (const engine::Rect& tile : tiles) tableBottom = std::min(tableBottom, tile.min.y);
    const float below = tableBottom - kStatusLabelTileGap - screenBottom;
    fit.scale = std::clamp(below / size.y, kStatusLabelMinScale, 1.0f);
    const glm::vec2 scaled = size * fit.scale;
    fit.position.x = Within(point.x, screenLeft + scaled.x * 0.5f, -screenLeft - scaled.x * 0.5f);
    fit.position.y = std::max(tableBottom - kStatusLabelTileGap - scaled.y * 0.5f, screenBottom + scaled.y * 0.5f);
    return fit;
}

// The fit of the human side's coin count, below the table; the computer side's is its mirror.
// `bottomReserve` canvas units above the screen's bottom edge stay free, or only `narrowReserve` when the
// band left is too narrow for the smallest count.
LabelFit FitBelowTable(glm::vec2 point, glm::vec2 size, glm::vec2 half, std::span<const engine::Rect> tiles,
                       std::span<const engine::Rect> labels, float bottomReserve, float narrowReserve) {
    const float screenLeft = -half.x + kStatusLabelEdgeGap;
    float tableBottom = half.y - kStatusLabelEdgeGap;
    for (const engine::Rect& tile : tiles) tableBottom = std::min(tableBottom, tile.min.y - kStatusLabelTileGap);
    float screenBottom = -half.y + kStatusLabelEdgeGap + bottomReserve;
    if (tableBottom - screenBottom < size.y * kStatusLabelMinScale) {
        screenBottom = -half.y + kStatusLabelEdgeGap + narrowReserve;
    }
    LabelFit fit;
    fit.scale = std::clamp((tableBottom - screenBottom) / size.y, kStatusLabelMinScale, 1.0f);
    const glm::vec2 scaled = size * fit.scale;
    fit.position.y = Within(point.y, screenBottom + scaled.y * 0.5f, tableBottom - scaled.y * 0.5f);
    const float left = screenLeft + scaled.x * 0.5f;
    const float right = -screenLeft - scaled.x * 0.5f;
    fit.position.x = Within(point.x, left, right);
    for (const engine::Rect& label : labels) {
        const engine::Rect at{fit.position - scaled * 0.5f, fit.position + scaled * 0.5f};
        const bool overlaps =
            at.min.x < label.max.x && label.min.x < at.max.x && at.min.y < label.max.y && label.min.y < at.max.y;
        if (!overlaps) continue;
        // To the side of the label with the more room.
        const float pastRight = label.max.x + kStatusLabelTileGap + scaled.x * 0.5f;
        const float pastLeft = label.min.x - kStatusLabelTileGap - scaled.x * 0.5f;
        fit.position.x = (right - pastRight >= pastLeft - left) ? std::min(pastRight, right) : std::max(pastLeft, left);
    }
    return fit;
}

}  // namespace

LabelFit FitCoinText(glm::vec2 point, glm::vec2 size, glm::vec2 canvasSize, std::span<const engine::Rect> tiles,
                     std::span<const engine::Rect> labels, bool humanSide) {
    const glm::vec2 half = canvasSize * 0.5f;
    // The booster bar and the banner are always there; the top bar's middle holds the level title, which a
    // coin level does not show, so a tall table's count may go up into it.
    if (humanSide) return FitBelowTable(point, size, half, tiles, labels, kBottomBarReserve, kBottomBarReserve);
    // Above the computer side's back row is below the human side's turned half a turn about the centre.
    std::vector<engine::Rect> turnedTiles, turnedLabels;
    turnedTiles.reserve(tiles.size());
    turnedLabels.reserve(labels.size());
    for (const engine::Rect& tile : tiles) turnedTiles.push_back({-tile.max, -tile.min});
    for (const engine::Rect& label : labels) turnedLabels.push_back({-label.max, -label.min});
    LabelFit fit = FitBelowTable(-point, size, half, turnedTiles, turnedLabels, kTopBarReserve, 0.0f);
    fit.position = -fit.position;
    return fit;
}

LabelFit FitStatusLabel(glm::vec2 point, glm::vec2 size, glm::vec2 canvasSize, std::span<const engine::Rect> tiles,
                        bool humanSide, float topReserve) {
    const glm::vec2 half = canvasSize * 0.5f;
    if (humanSide) return FitLeftBelow(point, size, half, tiles, kBottomBarReserve);
    // The computer side's label is the human side's turned half a turn about the canvas centre.
    std::vector<engine::Rect> turned;
    turned.reserve(tiles.size());
    for (const engine::Rect& tile : tiles) turned.push_back({-tile.max, -tile.min});
    LabelFit fit = FitLeftBelow(-point, size, half, turned, topReserve);
    fit.position = -fit.position;
    return fit;
}

StartScreen StartScreenFor(int levelIndex, const GameConfig& config) {
    StartScreen screen;
    screen.tapToStartLayer = levelIndex == 1;
    screen.skinDialog = levelIndex != 1;
    screen.sortColorsModeButton = levelIndex >= config.SortColorsModeUnlockLevel;
    screen.coinModeButton = levelIndex >= config.CoinModeUnlockLevel;
    screen.voxelArtButton = levelIndex > 2;
    screen.tournamentButton = levelIndex > 3;
    return screen;
}

}  // namespace Presentation
