#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Canvas.h"
#include "foundation/LevelType.h"
#include "foundation/PortraitShapes.h"
#include "match/rules/Duel.h"

class GameConfig;

namespace engine {
class Camera;
class Canvas;
class Random;
}  // namespace engine

// The table scene's presentation rules: camera framing, desk looks, status-label placement, the
// start-screen buttons and the tutorial texts. The match controller applies them to its objects.
namespace Presentation {

// Where the camera stands along z for a regular table of three rows or fewer; each further row takes it
// kTableCameraZPerRow further back, so the human side's back row and its label keep above the bottom bar.
inline constexpr float kTableCameraZ = -7.3f;
inline constexpr float kTableCameraZPerRow = -0.35f;
// Canvas units at the bottom of the screen kept for the publisher's banner and the booster bar above it:
// the human side's status label stays above them.
inline constexpr float kBottomBarReserve = 320.0f;

// The camera's z for a table of tileCount (X columns, Y rows).
float TableCameraZ(glm::ivec2 tileCount);

struct ScreenFraming {
    float fieldOfView = 0.0f;
    // The canvas scaler should match the screen height (match factor 1); otherwise it stays as set.
    bool canvasMatchHeight = false;
};

// The field of view for the level type and the screen shape: the starting value (y) of the level
// type's pair, widened by aspect ÷ 16:9 on taller screens. An empty screen size keeps the value.
ScreenFraming FrameForScreen(LevelType type, glm::vec2 fieldOfViewForRegularLevels,
                             glm::vec2 fieldOfViewForSortColorsLevels, glm::vec2 screenSize);

// The canvas scaler's match factor for a screen: the height on screens no taller than PortraitShapes::kWideScreenUpTo
// (landscape windows among them), so the interface keeps its height and the table's band; the width on
// screens taller than 16:9, so the interface keeps the 1080 units across it was laid out for, as the widened
// camera keeps the table's; the scene's own factor in between.
float CanvasMatchFor(glm::vec2 screenSize, float sceneMatch);

struct TableFraming {
    // The pair rescaled to the current field of view: (lo, hi) for the smallest and largest table.
    glm::vec2 fieldOfViewPair{0.0f};
    float fieldOfView = 0.0f;
};

// The field of view for a table of tileCount (X columns, Y rows). The pair is first rescaled from
// the current field of view, so a second call starts from the framed value; the result grows from
// lo at 2 × 2 to hi at 8 columns or 5 rows, whichever of the two is further along.
TableFraming FrameForTileCount(glm::vec2 fieldOfViewPair, float currentFieldOfView, glm::ivec2 tileCount);

struct BandFit {
    float cameraZ = 0.0f;
    float fieldOfView = 0.0f;
};
// Puts the table inside `band` (canvas units) when it does not lie there already; `project(z, fov)` gives
// the table's canvas box with the camera at z and that field of view. The camera moves along z no further
// than brings the table inside the band (to its middle when the table is taller) and widens its view until
// the table fits, never narrowing it; a table that fits keeps its framing.
BandFit FitTableInBand(float cameraZ, float fieldOfView, const engine::Rect& band,
                       const std::function<engine::Rect(float, float)>& project);

// A world position as a point relative to the canvas centre, in canvas units.
glm::vec2 WorldToCanvas(const engine::Canvas& canvas, const engine::Camera& camera, const glm::vec3& worldPosition);

// The tutorial text of the level type after `totalPushCount` pushes, or none. The controller shows
// it only at level index 1.
std::optional<std::string_view> GuideText(LevelType type, int totalPushCount);
// The guide's line for a refused tap: why the column refused the tile.
std::string_view RefusalGuide(rules::Duel::Refusal reason);
// The one-line lessons a rule gets the first time it matters in a run.
enum class Lesson { BlankTileAgain, OwnTileAgain, Key, BoostersWait, WandWaits };
std::string_view LessonGuide(Lesson lesson);
// Whether the lesson speaks of the turn under way (whose turn it is): it goes once the turn changes sides.
bool LessonOfTheTurn(Lesson lesson);

enum class DeskLook { Colored, Trophy, SortColors, DoubleMoney };
DeskLook DeskLookFor(LevelType type, bool tournamentMode);
// Whether the desk gets a random turn about y (a tournament desk keeps its rotation).
bool DeskGetsRandomTurn(LevelType type, bool tournamentMode);
// Which of `colorCount` desk colours a coloured desk takes at a level: (levelIndex − 1) mod count,
// never negative; −1 when there are no colours.
int DeskColorIndex(int levelIndex, int colorCount);
// A y angle drawn uniformly from the whole degrees 0 to 359.
float DeskYAngle(engine::Random& random);

struct StatusPoints {
    glm::vec3 me{0.0f};
    glm::vec3 ai{0.0f};
};
// The world points beside the table where the two status labels go: the human side's at the back
// left, the computer side's at the front right.
StatusPoints StatusLabelPoints(glm::ivec2 tileCount, glm::vec2 tileSize);

// A status label shrinks no further than this to fit beside the table.
inline constexpr float kStatusLabelMinScale = 0.7f;
// Canvas units kept clear between a status label and the tiles, and between it and the screen edge.
inline constexpr float kStatusLabelTileGap = 12.0f;
inline constexpr float kStatusLabelEdgeGap = 8.0f;

struct LabelFit {
    glm::vec2 position{0.0f};  // relative to the canvas centre
    float scale = 1.0f;
};
// Where a status label of `size` goes so that it lies whole on a canvas of `canvasSize` and off every
// tile (`tiles`: canvas rectangles relative to the centre). It stays at `point` when it fits there; beside
// a wide table it slides toward the screen edge and shrinks to fit between the table and the edge; when
// even the smallest size does not fit, it leaves the table's side for the space past its own side's back
// row: below the table for the human side's label (left of the table), above it for the computer side's
// (right of the table). The computer side's label also keeps `topReserve` canvas units under the top edge
// free (the tutorial text's place).
LabelFit FitStatusLabel(glm::vec2 point, glm::vec2 size, glm::vec2 canvasSize, std::span<const engine::Rect> tiles,
                        bool humanSide, float topReserve = 0.0f);

// Canvas units at the top of the screen kept for the top bar (the coins, the level title, the settings).
inline constexpr float kTopBarReserve = 150.0f;

// Where a coin level's count of one stack, of `size`, goes: at `point` when it lies there whole on screen,
// off every tile and off the bars; otherwise moved into the band between its own side's back row and the
// bar past it (the booster bar and banner below the human side, the top bar above the computer side),
// shrunk down to kStatusLabelMinScale when the band is narrow (above the computer side, the band reaches
// into the top bar's middle when even that does not fit); then slid sideways off any of `labels` (the
// status labels, canvas rectangles relative to the centre) that share its place.
LabelFit FitCoinText(glm::vec2 point, glm::vec2 size, glm::vec2 canvasSize, std::span<const engine::Rect> tiles,
                     std::span<const engine::Rect> labels, bool humanSide);

struct StartScreen {
    bool tapToStartLayer = false;
    bool skinDialog = false;
    bool sortColorsModeButton = false;
    bool coinModeButton = false;
    bool voxelArtButton = false;
    bool tournamentButton = false;
};
// What the start screen shows at a regular level index.
StartScreen StartScreenFor(int levelIndex, const GameConfig& config);

}  // namespace Presentation
