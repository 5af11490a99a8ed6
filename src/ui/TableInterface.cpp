/*
 * Runs the level's on-screen interface: the start screens, the labels around the table, boosters,
 * lessons, counters, sounds and the tutorial finger. An Init call for the level type sets up the
 * start screen, HideStartScreen clears it when play begins, and ShowStatusLabels brings up the
 * side labels and any coin counts. Placement projects the resting tile rows to canvas rectangles
 * in rows_ and lets Presentation fit each label around them. FitToScreen repeats only placements
 * already made, as two flags record. Lessons and the key counter borrow the level title's place,
 * and further flags remember who has to give it back.
 */
#include "ui/TableInterface.h"

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include <glm/common.hpp>

#include "engine/Camera.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "match/Animator.h"
#include "match/LevelSetup.h"
#include "match/Player.h"
#include "match/Presentation.h"
#include "match/Tile.h"
#include "match/TileResourceManager.h"
#include "match/TileTemplates.h"
#include "match/rules/CoinPot.h"
#include "progression/ChallengeTimer.h"
#include "progression/DailyRewardsCalendar.h"
#include "progression/MatchManager.h"
#include "progression/RaceManager.h"
#include "ui/BufferButton.h"
#include "ui/CompletedColumnDialog.h"
#include "ui/DailyRewards.h"
#include "ui/KeysLabel.h"
#include "ui/RaceEventProgress.h"
#include "widgets/AudioManager.h"

namespace {
constexpr float kVoxelLabelSeconds = 0.5f;
const glm::vec3 kForward(0.0f, 0.0f, 1.0f);

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetShown(engine::Component* component, bool shown) {
    if (component) component->gameObject()->SetActive(shown);
}
}  // namespace

glm::vec2 TableInterface::WorldToCanvas(const engine::Canvas* canvas, const glm::vec3& worldPosition) {
    const engine::Camera* camera = engine::Camera::main();
    // With no camera or canvas the answer is (0, 0), so the callers' layout still runs.
    if (!camera || !canvas) return glm::vec2(0.0f);
    return Presentation::WorldToCanvas(*canvas, *camera, worldPosition);
}

// --- The start screen ---

void TableInterface::PlaceStatusLabels(const std::vector<Player*>& players, std::span<const int> flagIds,
                                       glm::ivec2 tileCount) {
    // The first id is the player's and the second the opponent's; a shorter list leaves the icons
    // and names as they are.
    if (flagIds.size() >= 2) ShowSideFlags(flagIds[0], flagIds[1]);
    // Set even when the labels keep the scene's own positions, so that FitToScreen calls this
    // again.
    statusLabelsPlaced_ = true;
    if (NeedChangeStatusPosition) {
        const Presentation::StatusPoints points = Presentation::StatusLabelPoints(tileCount, Tile::Size);
        PlaceOnCanvas(MeStatus, WorldToCanvas(CanvasRef, points.me), players, tileCount);
        PlaceOnCanvas(AIStatus, WorldToCanvas(CanvasRef, points.ai), players, tileCount);
        // The opponent's reaction pops up over its own panel, wherever the panel had to go.
        if (AIEmojiRect && AIStatus.Rect) {
            // Read after PlaceOnCanvas, which sets the label's scale: a label 100 high at scale
            // 0.8 gives an emoji 80 square.
            const float side = AIStatus.Rect->sizeDelta.y * AIStatus.Rect->transform().localScale.y;
            AIEmojiRect->anchoredPosition = AIStatus.Rect->anchoredPosition;
            AIEmojiRect->sizeDelta = glm::vec2(side);
        }
        // Comes last because it needs rows_ and both labels as they have just been placed.
        if (RaceTrack) RaceTrack->KeepOff(TableOnCanvas());
    }
}

engine::Rect TableInterface::TableOnCanvas() const {
    // The box starts inside out, so the first real rectangle replaces both corners. If none is
    // added, min stays above max and an empty rectangle is returned.
    engine::Rect box{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(-std::numeric_limits<float>::max())};
    for (const engine::Rect& row : rows_) {
        box.min = glm::min(box.min, row.min);
        box.max = glm::max(box.max, row.max);
    }
    for (const StatusLabel* status : {&MeStatus, &AIStatus}) {
        if (!status->Rect) continue;
        // Half the label's size on screen, with the label centred on its anchored position: 200 by
        // 80 at scale 0.5 gives (50, 20).
        const glm::vec2 half = status->Rect->sizeDelta * glm::vec2(status->Rect->transform().localScale) * 0.5f;
        box.min = glm::min(box.min, status->Rect->anchoredPosition - half);
        box.max = glm::max(box.max, status->Rect->anchoredPosition + half);
    }
    if (box.min.x > box.max.x) return {};
    return box;
}

bool TableInterface::GuideShown() {
    const GameSceneData& run = GameSceneData::Instance();
    // Sort-colors levels count too; only the coin mode is left out.
    return run.CurrentLevelIndex == 1 && run.CurrentLevelType != LevelType::DoubleMoney;
}

// Starts from the whole canvas and moves its edges inward past whatever the mode puts around the
// table. Canvas y grows upward, so things above lower max.y to their bottom edge and things below
// raise min.y to their top edge. An empty rectangle means no band is set, which happens without a
// canvas and for a sort-colors table that is not under the guide text.
engine::Rect TableInterface::TableBand(int levelIndex, LevelType type, bool tournamentMode) const {
    if (!CanvasRef) return {};
    constexpr float kGap = Presentation::kStatusLabelEdgeGap;
    const glm::vec2 size = CanvasRef->CanvasSize();
    engine::Rect band{glm::vec2(0.0f), size};
    // Gives nothing for a missing object or one with no RectTransform, which then sets no limit.
    // It does not ask whether the object is shown, so the code below picks objects by mode.
    const auto rectOf = [](const engine::GameObject* object) -> std::optional<engine::Rect> {
        const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        if (!rect) return std::nullopt;
        return rect->CanvasRect();
    };
    if (type == LevelType::SortColors) {
        // The sort-colors table keeps its own framing; on its first level it stays under the guide text.
        if (!GuideShown() || !GuideText) return {};
        for (const engine::GameObject* object :
             {GuideText->gameObject(), ChallengeTimerText ? ChallengeTimerText->gameObject() : nullptr}) {
            // The lower of the two texts decides: with bottoms at 1700 and 1620 the band ends at
            // 1620 - kGap.
            if (const auto r = rectOf(object)) band.max.y = std::min(band.max.y, r->min.y - kGap);
        }
        band.min.y = Presentation::kBottomBarReserve + kGap;
        // Above the challenge's panel, the sort-colors start screen, and the ribbon over its top.
        for (const engine::GameObject* part :
             {ChallengeDialog, ChallengeDialog ? ChallengeDialog->FindDeep("Ribbon") : nullptr}) {
            if (const auto r = rectOf(part)) band.min.y = std::max(band.min.y, r->max.y + kGap);
        }
        return band;
    }
    // Under the top bar, the tutorial text, and the tournament's title and cup or the coin mode's title.
    std::vector<const engine::GameObject*> above{LevelTitle, SettingButton};
    if (GuideShown() && GuideText) above.push_back(GuideText->gameObject());
    if (tournamentMode && type == LevelType::Default) above.insert(above.end(), {TournamentLabel, TournamentLogo});
    if (type == LevelType::DoubleMoney) above.push_back(DoubleMoneyLabel);
    for (const engine::GameObject* object : above) {
        if (const auto r = rectOf(object)) band.max.y = std::min(band.max.y, r->min.y - kGap);
    }
    // While a race runs its track shows a moment after each win, beside the coin counter on a tall screen.
    if (type == LevelType::Default && size.y > size.x && RaceManager::Instance().Racing()) {
        const std::optional<engine::Rect> cup = tournamentMode ? rectOf(TournamentLogo) : std::nullopt;
        const float top = RaceEventProgress::HudPanelTop(size.y, cup ? &*cup : nullptr);
        band.max.y = std::min(band.max.y, top - RaceEventProgress::TallestHudPanel());
    }
    // Above the booster bar and the banner in play, and above the start screen's panel or its text.
    band.min.y = Presentation::kBottomBarReserve + kGap;
    const bool firstLevel =
        type == LevelType::Default && Presentation::StartScreenFor(levelIndex, GameConfig::Instance()).tapToStartLayer;
    if (firstLevel) {
        // The layer's first child is measured, not the layer itself; a layer with no children sets
        // no limit.
        if (TapToStartLayer && TapToStartLayer->childCount() > 0) {
            if (const auto r = rectOf(TapToStartLayer->GetChild(0))) band.min.y = std::max(band.min.y, r->max.y + kGap);
        }
    } else if (const auto r = rectOf(SkinDialog)) {
        band.min.y = std::max(band.min.y, r->max.y + kGap);
    }
    // Between the start screen's side buttons with their captions.
    if (const auto r = rectOf(VoxelArtButton)) {
        constexpr float kCaptionOverhang = 15.0f;
        // The inset is measured on the right and used on both sides, which keeps the band centred.
        // On a 1080 wide canvas with the button's left edge at 960 it is 120 + 15 + kGap.
        const float inset = size.x - r->min.x + kCaptionOverhang + kGap;
        band.min.x = inset;
        band.max.x = size.x - inset;
    }
    return band;
}

void TableInterface::FitToScreen(const std::vector<Player*>& players, std::span<const int> flagIds,
                                 glm::ivec2 tileCount) {
    // Only labels that have had their place beside the table move; the start screen places them first.
    if (statusLabelsPlaced_) PlaceStatusLabels(players, flagIds, tileCount);
    // After the status labels, because the coin texts are fitted around the labels' new places.
    if (coinTextsPlaced_) PlaceCoinTexts(players, tileCount);
}

void TableInterface::InitUIForDefaultLevel(const std::vector<Player*>& players, std::span<const int> flagIds,
                                           glm::ivec2 tileCount, int levelIndex) {
    PlaceStatusLabels(players, flagIds, tileCount);
    const Presentation::StartScreen screen = Presentation::StartScreenFor(levelIndex, GameConfig::Instance());
    SetShown(TapToStartLayer, screen.tapToStartLayer);
    SetShown(SkinDialog, screen.skinDialog);
    SetShown(SortColorsModeButton, screen.sortColorsModeButton);
    SetShown(CoinModeButton, screen.coinModeButton);
    SetShown(VoxelArtButton, screen.voxelArtButton);
    SetShown(TournamentButton, screen.tournamentButton);
}

// --- The other level types ---

void TableInterface::InitUIForSortColorsLevel(bool showMoves, int moves, bool showHint) {
    SetShown(ChallengeDialog, true);
    SetShown(ChallengeTimerText, true);
    SetShown(MovesLabel, showMoves);
    if (showMoves) ShowMoves(moves);
    SetShown(HintForLimitedMoves, showHint);
}

void TableInterface::ShowMoves(int moves) {
    if (MovesLabel) MovesLabel->text = std::to_string(moves);
}

void TableInterface::ShowBackToDefaultModeButton(bool shown) { SetShown(BackToDefaultModeButton, shown); }

void TableInterface::InitUIForDoubleMoneyLevel(const std::vector<Player*>& players, std::span<const int> flagIds,
                                               glm::ivec2 tileCount) {
    PlaceStatusLabels(players, flagIds, tileCount);
    SetShown(SkinDialog, true);
    for (engine::GameObject* object : {SortColorsModeButton, CoinModeButton, VoxelArtButton, TournamentButton}) {
        SetShown(object, false);
    }
    SetShown(DoubleMoneyLabel, true);
    SetShown(DoubleMoneyBackButton, true);
    // Placed after the status labels, which the coin texts have to avoid; ShowStatusLabels shows
    // them once play starts.
    PlaceCoinTexts(players, tileCount);
}

void TableInterface::PlaceCoinTexts(const std::vector<Player*>& players, glm::ivec2 tileCount) {
    // Only the z of each place comes from the coin pot; x stays 0, the table's centre line.
    const rules::CoinPilePlaces places =
        rules::CoinPot::PilePlaces({tileCount.x, tileCount.y}, false, Tile::Size.x, Tile::Size.y);
    // Collected again here because PlaceStatusLabels fills rows_ only when it moves a label.
    if (CanvasRef) CollectTileRows(players, tileCount);
    PlaceCoinText(MyCoinText, {0.0f, 0.0f, places.MeLabelZ}, true);
    PlaceCoinText(OpponentCoinText, {0.0f, 0.0f, places.OpponentLabelZ}, false);
}

void TableInterface::PlaceCoinText(engine::Text* text, glm::vec3 world, bool humanSide) {
    if (!text) return;
    auto* rect = text->gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return;
    const glm::vec2 point = WorldToCanvas(CanvasRef, world);
    // Recorded only once a text with a RectTransform is found; FitToScreen and ShowStatusLabels
    // rely on it.
    coinTextsPlaced_ = true;
    if (!CanvasRef) {
        rect->anchoredPosition = point;
        return;
    }
    // Below and above the table the bars and, beside a wide table, the status labels may take the point.
    std::array<engine::Rect, 2> labels{};
    // Counts the labels that exist, so a missing one does not leave an empty rectangle at the
    // origin to be avoided.
    size_t count = 0;
    for (const StatusLabel* status : {&MeStatus, &AIStatus}) {
        if (!status->Rect) continue;
        const glm::vec2 half = status->Rect->sizeDelta * glm::vec2(status->Rect->transform().localScale) * 0.5f;
        labels[count++] = {status->Rect->anchoredPosition - half, status->Rect->anchoredPosition + half};
    }
    const Presentation::LabelFit fit =
        Presentation::FitCoinText(point, rect->sizeDelta, CanvasRef->CanvasSize(), rows_,
                                  std::span<const engine::Rect>(labels.data(), count), humanSide);
    rect->anchoredPosition = fit.position;
    rect->transform().localScale = glm::vec3(fit.scale, fit.scale, 1.0f);
}

void TableInterface::PlaceOnCanvas(const StatusLabel& label, glm::vec2 position, const std::vector<Player*>& players,
                                   glm::ivec2 tileCount) {
    engine::RectTransform* rect = label.Rect;
    if (!rect) return;
    // Without a canvas there is no size to fit to, so the point is used as it is.
    if (!CanvasRef) {
        rect->anchoredPosition = position;
        return;
    }
    // Beside a wide table the point can lie near the screen edge or over the outer columns: the label is
    // fitted whole on screen and off every tile where the sides rest in play.
    CollectTileRows(players, tileCount);
    // On the first level the tutorial text takes the top of the screen: the opponent's label stays under it.
    float topReserve = 0.0f;
    if (GuideShown() && GuideText) {
        const engine::Rect guide = GuideText->gameObject()->GetComponent<engine::RectTransform>()->CanvasRect();
        // Distance from the top of the canvas to just below the text: canvas 1920 high, text
        // bottom 1700, gives 220 plus the gap.
        topReserve = CanvasRef->CanvasSize().y - guide.min.y + Presentation::kStatusLabelTileGap;
    }
    // The turn frame reaches past the label on every side: the label is fitted with its frame, so the frame
    // too keeps the margin from the screen's edges and the tiles.
    glm::vec2 drawn = rect->sizeDelta;
    if (const auto* frame = label.Highlight ? label.Highlight->GetComponent<engine::RectTransform>() : nullptr) {
        // Only a frame stretched over the whole label is added: its sizeDelta is then the extra
        // size, so (20, 20) reaches 10 past each side. With other anchors sizeDelta would not mean
        // that. A negative one, a frame inside the label, counts as zero.
        if (frame->anchorMin == glm::vec2(0.0f) && frame->anchorMax == glm::vec2(1.0f)) {
            drawn += glm::max(frame->sizeDelta, glm::vec2(0.0f));
        }
    }
    // The side is told by address, so label has to be the MeStatus member itself; a copy would be
    // fitted as the opponent's.
    const Presentation::LabelFit fit =
        Presentation::FitStatusLabel(position, drawn, CanvasRef->CanvasSize(), rows_, &label == &MeStatus, topReserve);
    rect->anchoredPosition = fit.position;
    rect->transform().localScale = glm::vec3(fit.scale, fit.scale, 1.0f);
}

// Makes one canvas rectangle for each row of each player's tiles, replacing what rows_ held: two
// players with 4 rows give 8. Only the first and last column are measured, as they bound the row.
void TableInterface::CollectTileRows(const std::vector<Player*>& players, glm::ivec2 tileCount) {
    rows_.clear();
    for (const Player* side : players) {
        if (!side) continue;
        const int n = tileCount.x;
        // Takes the tile container at its resting place instead of reading where it is now, so
        // tiles in motion do not change the result.
        const glm::vec3 rest = -kForward * LevelSetup::TilesContainerRestBack;
        const glm::vec3 half(Tile::Size.x * 0.5f, TileThickness * 0.5f, Tile::Size.y * 0.5f);
        for (int row = 0; row < tileCount.y; ++row) {
            const glm::vec3 first = rest + Player::LayoutPosition(0, row, n);
            const glm::vec3 last = rest + Player::LayoutPosition(n - 1, row, n);
            engine::Rect box{glm::vec2(std::numeric_limits<float>::max()),
                             glm::vec2(-std::numeric_limits<float>::max())};
            // All eight corners of the row's box are projected, two ends by two heights by two
            // depths, because a tilted or perspective view can put the outermost point at any of
            // them.
            for (const glm::vec3 end : {first - half, last + half}) {
                for (const float y : {-half.y, half.y}) {
                    for (const float dz : {-half.z, half.z}) {
                        const glm::vec3 corner(end.x, y, first.z + dz);
                        const glm::vec2 at = WorldToCanvas(CanvasRef, side->transform().TransformPoint(corner));
                        box.min = glm::min(box.min, at);
                        box.max = glm::max(box.max, at);
                    }
                }
            }
            rows_.push_back(box);
        }
    }
}

void TableInterface::InitAIInfo() {
    engine::Random& random = engine::Context::Current().random();
    // An empty list leaves the scene's flag, and is checked first because there would be no valid
    // index to draw.
    if (AIFlag && !FlagSprites.empty()) {
        AIFlag->sprite = FlagSprites[static_cast<size_t>(random.Range(0, static_cast<int>(FlagSprites.size())))];
    }
    if (!NameInAIStatus) return;
    // A tournament stage is played against the bracket's opponent, under the name the bracket shows.
    const std::optional<MatchManager::OpponentInfo> opponent =
        GameSceneData::Instance().TournamentMode ? MatchManager::Instance().GetOpponentInfo() : std::nullopt;
    NameInAIStatus->text = opponent ? opponent->Name : ZembrikGames::GameDataManager::Name::GetRandomName();
}

void TableInterface::ShowTournament(bool tournamentMode, int stage) {
    SetShown(TournamentLabel, tournamentMode);
    SetShown(TournamentLogo, tournamentMode);
    SetShown(LockInTournamentButton, !tournamentMode);
    // The title is set even while the label is hidden, since the tournament button shows it too.
    const char* title = MatchManager::StageTitle(stage);
    if (TitleInTournamentButton) TitleInTournamentButton->text = title;
    if (TitleInTournamentLabel) TitleInTournamentLabel->text = title;
}

void TableInterface::HideStartScreen() {
    // The tap that starts the level starts the table's music; the start screen stays silent.
    AudioManager::Instance().PlayMusic(engine::MusicPiece::Table);
    for (engine::GameObject* object :
         {TapToStartLayer, SkinDialog, SortColorsModeButton, CoinModeButton, ChallengeDialog, VoxelArtButton,
          TournamentLabel, TournamentButton, DoubleMoneyLabel, DoubleMoneyBackButton, SettingButton}) {
        SetShown(object, false);
    }
    // The pause button comes in as the settings button goes; the callback runs last, when the
    // whole screen has changed.
    SetShown(PauseButton, true);
    if (OnStartScreenHidden) OnStartScreenHidden();
}

// --- The duel ---

void TableInterface::ShowStatusLabels() {
    SetShown(MeStatus.Rect, true);
    SetShown(AIStatus.Rect, true);
    // A coin level's counts come with play, once the start screen's labels have left their places.
    if (coinTextsPlaced_) {
        SetShown(MyCoinText, true);
        SetShown(OpponentCoinText, true);
    }
}

void TableInterface::ShowHighlight(bool human, bool computer) {
    SetShown(MeStatus.Highlight, human);
    SetShown(AIStatus.Highlight, computer);
}

void TableInterface::ShowRobotCounter(int robotCounter) {
    if (RobotCounterInMeStatus) RobotCounterInMeStatus->text = std::to_string(robotCounter);
    // At zero or below the label goes back from the robot's face to the player's, undoing
    // ShowRobotFace; the count text is written first either way.
    if (robotCounter > 0) return;
    SetShown(YouInMeStatus, true);
    SetShown(RobotInMeStatus, false);
    SetShown(RobotCounterInMeStatus, false);
}

// --- Boosters ---

void TableInterface::ShowBufferButton(BufferType type, bool shown) { SetShown(BoosterButtons.Button(type), shown); }

void TableInterface::MaskBufferButton(BufferType type, bool masked) {
    // The type's number is the index into the booster array; an entry with no button is skipped.
    if (const BufferButton* button = BoosterButtons.components[static_cast<size_t>(type)])
        SetShown(button->Mask, masked);
}

void TableInterface::ShowBufferButtonGuide(BufferType type, bool shown) {
    if (const BufferButton* button = BoosterButtons.components[static_cast<size_t>(type)])
        SetShown(button->Guide, shown);
}

void TableInterface::ShowRobotFace(int robotCounter) {
    SetShown(YouInMeStatus, false);
    SetShown(RobotInMeStatus, true);
    SetShown(RobotCounterInMeStatus, true);
    if (RobotCounterInMeStatus) RobotCounterInMeStatus->text = std::to_string(robotCounter);
}

void TableInterface::ShowReplaceTheTileBadge(bool withText) {
    if (ReplaceTheTileIcon) {
        // A shrink from ShrinkReplaceTheTileBadge may still be running and would go on scaling the
        // icon after the reset. The lines after this undo what a finished shrink leaves: scale
        // zero and the bob switched off.
        if (auto* tweens = engine::Context::TryCurrent()) tweens->tweens().KillTarget(ReplaceTheTileIcon);
        ReplaceTheTileIcon->transform().localScale = glm::vec3(1.0f);
        SetShown(ReplaceTheTileIcon, true);
        if (auto* bob = ReplaceTheTileIcon->GetComponent<GuideBob>()) bob->SetEnabled(true);
    }
    // The booster's own lesson takes the place of a first-time lesson that still shows.
    if (withText) EndLesson();
    SetShown(ReplaceTheTileText, withText);
    // The lesson takes the level title's place while it shows.
    if (withText && LevelTitle && LevelTitle->activeSelf()) {
        // EndLesson has run by now and may have brought the title back. In the other order it
        // would show the title behind this text and clear the flag.
        titleHiddenForLesson_ = true;
        SetShown(LevelTitle, false);
    }
}

void TableInterface::EndReplaceTheTileLesson() {
    SetShown(ReplaceTheTileText, false);
    // While a lesson still holds the title's place the flag is left set, and EndLesson brings the
    // title back later.
    if (LessonText && LessonText->gameObject()->activeSelf()) return;
    if (titleHiddenForLesson_) SetShown(LevelTitle, true);
    titleHiddenForLesson_ = false;
}

void TableInterface::ShrinkReplaceTheTileBadge(float seconds) {
    EndReplaceTheTileLesson();
    if (!ReplaceTheTileIcon) return;
    if (auto* bob = ReplaceTheTileIcon->GetComponent<GuideBob>()) bob->SetEnabled(false);
    // The icon stays active at scale zero; ShowReplaceTheTileBadge restores its scale and its bob.
    engine::tween::Scale(ReplaceTheTileIcon, glm::vec3(0.0f), seconds).SetEase(engine::Ease::InBack);
}

void TableInterface::HideReplaceTheTileBadge() {
    EndReplaceTheTileLesson();
    SetShown(ReplaceTheTileIcon, false);
}

void TableInterface::ShowGuideText(std::string_view text) {
    if (!GuideText) return;
    GuideText->text.assign(text);
    SetShown(GuideText, true);
}

void TableInterface::HideGuideText() { SetShown(GuideText, false); }

// Returns true only when the lesson has taken the title's place and its timer runs. False covers
// the first level, where the guide text stays until HideGuideText, and the cases where the place
// is taken or there is no lesson text.
bool TableInterface::ShowLesson(std::string_view text) {
    // Only the first level frames its table under the guide text; elsewhere the lesson takes the level
    // title's place in the top bar for a moment, off the table that plays on.
    if (GuideShown()) {
        ShowGuideText(text);
        return false;
    }
    // The booster's lesson and the key counter come before a lesson in this place, so the lesson
    // is dropped, not queued.
    if (!LessonText || (ReplaceTheTileText && ReplaceTheTileText->activeSelf())) return false;
    if (KeysLabelRef && KeysLabelRef->gameObject()->activeSelf()) return false;
    LessonText->text.assign(text);
    SetShown(LessonText->gameObject(), true);
    // If a lesson is already showing, the title is hidden and the flag set from before, so the new
    // lesson takes over the duty to restore it.
    if (LevelTitle && LevelTitle->activeSelf()) {
        titleHiddenForLesson_ = true;
        SetShown(LevelTitle, false);
    }
    // Each lesson gets its own number so an old timer cannot end a newer one: if lesson 1 is
    // replaced by lesson 2, the first timer finds 1 against 2 and does nothing.
    const int showing = ++lessons_;
    StartCoroutine(ZembrikGames::DelayUtil::Delay(LessonSeconds, [this, showing] {
        if (showing == lessons_) EndLesson();
    }));
    return true;
}

void TableInterface::EndLesson() {
    // Changed before the early return, so timers still waiting are void even when no lesson shows.
    ++lessons_;
    if (!LessonText || !LessonText->gameObject()->activeSelf()) return;
    SetShown(LessonText->gameObject(), false);
    if (titleHiddenForLesson_) SetShown(LevelTitle, true);
    titleHiddenForLesson_ = false;
}

void TableInterface::ShowPauseButton(bool shown) { SetShown(PauseButton, shown); }

bool TableInterface::ShowCompletedColumnDialog(const Tile* tile, bool mine) {
    if (!CompletedColumnDialogRef || !tile) return false;
    // The opponent goes by the name its status label shows, or by an empty one without that label.
    const std::string name = mine ? "YOU" : (NameInAIStatus ? NameInAIStatus->text : std::string());
    CompletedColumnDialogRef->Show(name, tile, mine);
    return true;
}

// --- The end of the level ---

void TableInterface::HideLevelTitle() {
    // Both flags are cleared before EndLesson, which would otherwise show the title again.
    titleHiddenForLesson_ = false;
    titleHiddenForKeys_ = false;
    EndLesson();
    SetShown(LevelTitle, false);
}

void TableInterface::ShowVoxelBlockLabel() {
    if (!VoxelBlockLabel) return;
    VoxelBlockLabel->SetActive(true);
    VoxelBlockLabel->transform().localScale = glm::vec3(0.0f);
    engine::tween::Scale(VoxelBlockLabel, glm::vec3(1.0f), kVoxelLabelSeconds).SetEase(engine::Ease::OutElastic);
}

glm::vec2 TableInterface::VoxelBlockIconOnScreen() const {
    return IconInVoxelBlockLabel ? IconInVoxelBlockLabel->ScreenRect().center() : glm::vec2(0.0f);
}

void TableInterface::HideRaceEventProgress() { SetShown(RaceEventProgressRef, false); }

// --- Sounds ---

void TableInterface::ShowSideFlags(int humanFlag, int computerFlag) {
    TileResourceManager* catalog = TileResourceManager::Instance();
    if (!catalog) return;
    if (MeStatus.Icon) MeStatus.Icon->sprite = catalog->GetTileIcon(humanFlag);
    if (MeStatus.Target) MeStatus.Target->text = catalog->GetTitleName(humanFlag);
    if (AIStatus.Icon) AIStatus.Icon->sprite = catalog->GetTileIcon(computerFlag);
    if (AIStatus.Target) AIStatus.Target->text = catalog->GetTitleName(computerFlag);
}

bool TableInterface::ProcessDailyRewards() {
    const int day = DailyRewardsCalendar::ProcessDay();
    // True means the gift dialog is up; a day of zero or less shows nothing.
    if (day <= 0) return false;
    if (!DailyRewardsRef) {
        engine::Log::Error("TableInterface: the scene has no daily-rewards dialog; today's gift is not shown");
        return false;
    }
    DailyRewardsRef->Show(day);
    return true;
}

void TableInterface::ShowKeysLabel(int count) {
    if (!KeysLabelRef) return;
    // The counter takes the level title's place in the top bar while a key flies in, off the table.
    EndLesson();
    // EndLesson has given the title back if a lesson had it. Otherwise the title would look hidden
    // here, titleHiddenForKeys_ would stay false, and the lesson's timer would later show the
    // title over the counter.
    if (LevelTitle && LevelTitle->activeSelf()) {
        titleHiddenForKeys_ = true;
        SetShown(LevelTitle, false);
    }
    KeysLabelRef->gameObject()->SetActive(true);
    KeysLabelRef->SetHighlightCount(count);
}

void TableInterface::HideKeysLabel() {
    if (KeysLabelRef) KeysLabelRef->gameObject()->SetActive(false);
    // A title that was already hidden before the counter came stays hidden.
    if (titleHiddenForKeys_) SetShown(LevelTitle, true);
    titleHiddenForKeys_ = false;
}

glm::vec2 TableInterface::KeysLabelOnScreen() const {
    const auto* rect = KeysLabelRef ? KeysLabelRef->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    return rect ? rect->ScreenRect().center() : glm::vec2(0.0f);
}

void TableInterface::RefreshSoundSwitches() {
    AudioManager& audio = AudioManager::Instance();
    audio.RefreshVibrateStatus();
    audio.RefreshVolumeStatus();
}

void TableInterface::PlaySpin() { AudioManager::Instance().OnSpin(); }

void TableInterface::PlayTileDrop() { AudioManager::Instance().OnTileDrop(); }

void TableInterface::PlayPrepareWin() {
    // The level has a winner: its music fades under the end's own sounds.
    AudioManager::Instance().StopMusic();
    AudioManager::Instance().PrepareWin();
}

// Stops the table's music when the scene goes in mid-level, before PlayPrepareWin has done it.
void TableInterface::OnDestroy() { AudioManager::StopMusicIfLive(); }

void TableInterface::PlayWin() { AudioManager::Instance().OnWin(); }

void TableInterface::PlayCollectTiles() { AudioManager::Instance().OnCollectTiles(); }

void TableInterface::PlayRefuse() { AudioManager::Instance().OnRefuse(); }

// --- The click finger ---

void TableInterface::Update() {
    MoveClickFinger();
    if (ChallengeTimerText && ChallengeTimerText->gameObject()->activeInHierarchy()) {
        const std::string& time = ChallengeTimer::Instance().GetStringTime();
        // The text is written only when the string differs, not every frame.
        if (time != shownChallengeTime_) {
            shownChallengeTime_ = time;
            ChallengeTimerText->text = time;
        }
    }
}

void TableInterface::MoveClickFinger() {
    if (!ClickFingerRectTransform || !ClickFingerRectTransform->gameObject()->activeInHierarchy()) return;
    const engine::Input& input = engine::Context::Current().input();
    bool pressed = input.GetMouseButtonDown(0);
    bool released = input.GetMouseButtonUp(0);
    glm::vec2 pointer = input.mousePosition();
    if (input.touchCount() > 0) {
        // A touch replaces the mouse position, while presses and releases from either source
        // count.
        const engine::Touch& touch = input.GetTouch(0);
        pointer = touch.position;
        pressed = pressed || touch.phase == engine::TouchPhase::Began;
        released = released || touch.phase == engine::TouchPhase::Ended;
    }
    engine::GameObject* finger = ClickFingerRectTransform->gameObject();
    if (auto* animator = finger->GetComponent<Animator>()) {
        // When both fall in one frame the press goes first, so the release follows it.
        if (pressed) animator->SetTrigger("TouchDown");
        if (released) animator->SetTrigger("TouchUp");
    }
    const engine::Canvas* canvas = finger->GetComponentInParent<engine::Canvas>();
    const engine::GameObject* parent = finger->parent();
    const auto* parentRect = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
    if (!canvas || !parentRect) return;
    // The finger is anchored at its parent's centre: its position is the pointer relative to that centre.
    const glm::vec2 local = canvas->ScreenToCanvas(pointer) - parentRect->CanvasRect().center();
    // anchoredPosition is measured from the anchor, so the anchor is put at the centre to match
    // local.
    ClickFingerRectTransform->SetAnchor(glm::vec2(0.5f));
    ClickFingerRectTransform->anchoredPosition = local;
}
