#include "scenes/GameScene.h"

#include <string>
#include <tuple>
#include <utility>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ArtCatalog.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "foundation/GameSceneData.h"
#include "match/AI.h"
#include "match/AIEmojiController.h"
#include "match/Animator.h"
#include "match/CoinStack.h"
#include "match/ColumnMarks.h"
#include "match/GameCamera.h"
#include "match/GameController.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/TileResourceManager.h"
#include "match/TileTemplates.h"
#include "match/rules/CoinPot.h"
#include "progression/ChallengeManager.h"
#include "progression/RaceManager.h"
#include "progression/TableProgress.h"
#include "scenes/MatchServicesGateway.h"
#include "ui/BoosterButtonsView.h"
#include "ui/ChallengeDialog.h"
#include "ui/ChestDialog.h"
#include "ui/CoinModeDialog.h"
#include "ui/CompletedColumnDialog.h"
#include "ui/DailyRewards.h"
#include "ui/DialogManager.h"
#include "ui/GameFailDialog.h"
#include "ui/GameFinishDialog.h"
#include "ui/GameUIController.h"
#include "ui/KeyboardShortcuts.h"
#include "ui/KeysLabel.h"
#include "ui/MatchBoard.h"
#include "ui/NewRaceDialog.h"
#include "ui/PauseDialog.h"
#include "ui/PublisherOverlays.h"
#include "ui/RaceButton.h"
#include "ui/RaceEventProgress.h"
#include "ui/SettingsDialog.h"
#include "ui/SkinsDialog.h"
#include "ui/SortColorsChallengeDialog.h"
#include "ui/TableInterface.h"
#include "widgets/AudioManager.h"
#include "widgets/DialogStyle.h"
#include "widgets/ToastCanvas.h"

namespace scenes {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec4;

// The art table, loaded once per process context.
struct GameArtTable {
    engine::ArtCatalog catalog;
    bool loaded = false;
};

const vec4 kHumanColor{0.25f, 0.55f, 0.95f, 1.0f};
const vec4 kComputerColor{0.93f, 0.33f, 0.30f, 1.0f};
const vec4 kPanelColor{0.12f, 0.14f, 0.22f, 0.85f};
const vec4 kButtonColor{0.20f, 0.62f, 0.36f, 1.0f};
const vec4 kHighlightColor{1.0f, 0.84f, 0.25f, 1.0f};
const vec4 kWhite{1.0f};
const vec2 kCentre{0.5f, 0.5f};
const vec2 kTop{0.5f, 1.0f};
const vec2 kTopLeft{0.0f, 1.0f};
const vec2 kTopRight{1.0f, 1.0f};
const vec2 kBottom{0.5f, 0.0f};
const vec2 kLeft{0.0f, 0.5f};
const vec2 kRight{1.0f, 0.5f};

// The scene's interface pieces, on the shared dialog pieces: an element anchored anywhere on its parent,
// shown or hidden from the start.
GameObject* Rect(GameObject* parent, std::string name, vec2 anchor, vec2 position, vec2 size, bool active = true) {
    GameObject* object = DialogStyle::Element(parent, std::move(name), size, position, anchor)->gameObject();
    object->SetActive(active);
    return object;
}
// Covers the parent, grown by `outset` on every side (a negative outset is an inset).
GameObject* Stretch(GameObject* parent, std::string name, bool active = true, float outset = 0.0f) {
    engine::RectTransform* rect = DialogStyle::Stretch(parent, std::move(name));
    rect->SetStretch(glm::vec2(-outset), glm::vec2(-outset));
    rect->gameObject()->SetActive(active);
    return rect->gameObject();
}
// A picture or a plain panel on an element; decorative unless it is made to catch the pointer.
engine::Image* AddImage(GameObject* object, vec4 color, engine::Sprite sprite = {}, bool catchesPointer = false) {
    auto* image = object->AddComponent<engine::Image>();
    image->color = color;
    image->sprite = sprite;
    image->type = sprite.valid() ? engine::ImageType::Simple : engine::ImageType::Rounded;
    image->cornerRadius = sprite.valid() ? 0.0f : 24.0f;
    image->preserveAspect = sprite.valid();
    image->raycastTarget = catchesPointer;
    return image;
}
// A square picture from the icon atlas, anchored anywhere on its parent.
GameObject* IconAt(GameObject* parent, std::string name, std::string_view role, vec2 anchor, vec2 position, float size,
                   bool active = true) {
    GameObject* object = DialogStyle::Icon(parent, std::move(name), role, size, position)->gameObject();
    object->GetComponent<engine::RectTransform>()->SetAnchor(anchor);
    object->SetActive(active);
    return object;
}
// A white text anchored anywhere on its parent.
engine::Text* Label(GameObject* parent, std::string name, vec2 anchor, vec2 position, vec2 size, std::string text,
                    float fontSize, bool active = true) {
    engine::Text* label =
        DialogStyle::Label(parent, std::move(name), std::move(text), fontSize, size, position, kWhite);
    GameObject* object = label->gameObject();
    object->GetComponent<engine::RectTransform>()->SetAnchor(anchor);
    object->SetActive(active);
    return label;
}
// A text over the whole of its parent.
engine::Text* Caption(GameObject* parent, std::string name, std::string text, float fontSize, vec4 color, bool bold) {
    engine::Text* label =
        DialogStyle::Label(parent, std::move(name), std::move(text), fontSize, vec2(0.0f), vec2(0.0f), color, bold);
    label->gameObject()->GetComponent<engine::RectTransform>()->SetStretch();
    return label;
}
// A button: a panel that catches the pointer, with a caption or an icon from the atlas.
engine::Button* MakeButton(GameObject* parent, std::string name, vec2 anchor, vec2 position, vec2 size,
                           std::string caption, std::string_view iconRole = {}, bool active = true,
                           vec4 color = kButtonColor) {
    GameObject* object = Rect(parent, std::move(name), anchor, position, size, active);
    AddImage(object, color, {}, true);
    if (!iconRole.empty()) IconAt(object, "Icon", iconRole, kCentre, vec2(0.0f), size.x * 0.7f);
    if (!caption.empty()) Caption(object, "Text", std::move(caption), size.y * 0.42f, kWhite, true);
    return object->AddComponent<engine::Button>();
}

// The angry face of the art table when it has one (the "Face" set draws it), else the fire icon.
engine::Sprite AngrySprite(const engine::ArtCatalog& art) {
    const engine::Codepoints angry{0x1F621};
    for (size_t set = 0; set < art.Sets().size(); ++set) {
        const auto& pictures = art.Sets()[set].Textures;
        for (size_t i = 0; i < pictures.size(); ++i) {
            if (pictures[i] == angry) {
                return engine::GetSprite(
                    TileResourceManager::TileSpriteName(static_cast<int>(set) + 1, static_cast<int>(i)));
            }
        }
    }
    return engine::GetSprite("icons/fire");
}

GameObject* MakeMesh(engine::Scene& scene, GameObject* parent, std::string name, engine::MeshKind mesh, glm::vec3 size,
                     vec4 color, bool unlit = false) {
    GameObject* object = scene.CreateObject(std::move(name), parent);
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->size = size;
    renderer->material = engine::MakeMaterial(color);
    renderer->material->unlit = unlit;
    return object;
}

// One side of the table: the Player and its tile container, the front row `frontRow` from the centre.
Player* MakeSide(engine::Scene& scene, std::string name, float frontRow, bool facesBack, vec4 color,
                 GameObject* tileTemplate, GameObject* pushTipTemplate) {
    GameObject* object = scene.CreateObject(std::move(name));
    // The container stands behind its side where the shuffle intro leaves it; the side stands that much
    // nearer the centre.
    const float back = LevelSetup::TilesContainerRestBack;
    const float z = frontRow - back;
    object->transform().localPosition = {0.0f, 0.0f, facesBack ? z : -z};
    if (facesBack) object->transform().localRotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    auto* player = object->AddComponent<Player>();
    player->TilesContainer = scene.CreateObject("TilesContainer", object);
    player->TilesContainer->transform().localPosition = {0.0f, 0.0f, -back};
    player->TileTemplate = tileTemplate;
    player->PushTipTemplate = pushTipTemplate;
    player->TileColorMaterial = engine::MakeMaterial(color);
    player->AlwaysCanPush = false;
    return player;
}

GameObject* MakeFinger(engine::Scene& scene, std::string name) {
    GameObject* finger = MakeMesh(scene, nullptr, std::move(name), engine::MeshKind::Cylinder, {0.22f, 0.7f, 0.22f},
                                  {1.0f, 0.93f, 0.85f, 1.0f});
    finger->SetActive(false);
    return finger;
}

// The signs on the human side's columns: the keyboard's gold arrow with the column's number, and the red
// cross of a refused tap. Both lie just over the table and start hidden.
ColumnMarks* MakeColumnMarks(engine::Scene& scene, Player* side) {
    auto* marks = scene.CreateObject("ColumnMarks")->AddComponent<ColumnMarks>();
    marks->Side = side;
    GameObject* highlight = MakeMesh(scene, nullptr, "ColumnHighlight", engine::MeshKind::Arrow, {0.5f, 0.03f, 0.58f},
                                     kHighlightColor, true);
    // The arrow mesh points along its own +z, the side's way to the table centre.
    highlight->GetComponent<engine::MeshRenderer>()->offset = {0.0f, -TileThickness / 2.0f + 0.04f, 0.0f};
    GameObject* number = scene.CreateObject("Number", highlight);
    number->transform().localPosition = {0.0f, 0.05f, -0.5f};
    marks->HighlightNumber = number->AddComponent<engine::TextMesh>();
    marks->HighlightNumber->fontSize = 0.3f;
    marks->HighlightNumber->bold = true;
    marks->HighlightNumber->color = kHighlightColor;
    highlight->SetActive(false);
    marks->Highlight = highlight;
    GameObject* cross = scene.CreateObject("RefusalMark");
    auto* picture = cross->AddComponent<engine::SpriteRenderer>();
    picture->sprite = engine::GetSprite("icons/close");
    picture->size = {0.5f, 0.5f};
    cross->SetActive(false);
    marks->Refusal = cross;
    return marks;
}

// A status panel beside one side of the table: a highlight frame around it while the side moves, the
// tile-set icon and title.
TableInterface::StatusLabel MakeStatus(GameObject* canvas, std::string name, vec2 position) {
    TableInterface::StatusLabel label;
    GameObject* status = Rect(canvas, std::move(name), kCentre, position, {240.0f, 120.0f}, false);
    label.Rect = status->GetComponent<engine::RectTransform>();
    label.Highlight = Stretch(status, "Highlight", false, 8.0f);
    AddImage(label.Highlight, kHighlightColor);
    AddImage(Stretch(status, "Background"), kPanelColor);
    label.Icon = AddImage(Rect(status, "Icon", kLeft, {50.0f, 0.0f}, {80.0f, 80.0f}), kWhite);
    label.Icon->preserveAspect = true;
    label.Target = Label(status, "Target", kRight, {-75.0f, 18.0f}, {140.0f, 44.0f}, "", 28.0f);
    return label;
}

// The completed-column notice in the shared dialog look: a dimmed screen, a panel with the text, the
// column's tile and the reward, and the button that goes on.
CompletedColumnDialog* BuildCompletedColumnDialog(GameObject* canvas) {
    GameObject* notice = DialogStyle::Stretch(canvas, "CompletedColumnDialog")->gameObject();
    notice->SetActive(false);
    AddImage(notice, DialogStyle::Colors::Backdrop, {}, true);
    auto* dialog = notice->AddComponent<CompletedColumnDialog>();
    GameObject* card =
        DialogStyle::RoundedPanel(notice, "Panel", {860.0f, 820.0f}, {0.0f, 60.0f}, DialogStyle::Colors::Panel)
            ->gameObject();
    dialog->Des = DialogStyle::Label(card, "Des", "", DialogStyle::TitleSize, {800.0f, 220.0f}, {0.0f, 250.0f},
                                     DialogStyle::Colors::Ink, true);
    dialog->TileIcon = AddImage(Rect(card, "TileIcon", kCentre, {0.0f, 20.0f}, {230.0f, 230.0f}), kWhite);
    dialog->EmptyTile = AddImage(Rect(card, "EmptyTile", kCentre, {0.0f, 20.0f}, {180.0f, 240.0f}, false), kWhite);
    GameObject* reward = Rect(card, "RewardItem", kCentre, {0.0f, -170.0f}, {260.0f, 90.0f});
    DialogStyle::Icon(reward, "Coin", "coin", 80.0f, {-70.0f, 0.0f});
    std::string amount = "+";
    amount += std::to_string(CompletedColumnDialog::RewardCoins);
    DialogStyle::Label(reward, "Amount", std::move(amount), DialogStyle::BodyTextSize, {160.0f, 80.0f}, {50.0f, 0.0f},
                       DialogStyle::Colors::Ink, true);
    dialog->RewardItem = reward;
    DialogStyle::BigButton(card, "NextButton", "CONTINUE", {0.0f, -310.0f}, DialogStyle::Colors::Green)
        ->AddListener([dialog] { dialog->NextPlayer(); });
    return dialog;
}

void BuildCanvas(engine::Scene& scene, GameController& game, const engine::ArtCatalog& art) {
    GameObject* canvasObject = scene.CreateObject("Canvas");
    auto* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::RectTransform>()->SetStretch();
    game.Setup.CanvasRef = canvas;
    // What the match shows besides the table goes through the interface component.
    auto* ui = canvasObject->AddComponent<TableInterface>();
    auto* keyboard = canvasObject->AddComponent<KeyboardShortcuts>();
    keyboard->Game = &game;
    ui->CanvasRef = canvas;
    ui->NeedChangeStatusPosition = true;
    game.Scene.Screen = ui;

    // Labels over the table, drawn under every panel.
    GameObject* tournamentLabel = Rect(canvasObject, "TournamentLabel", kTop, {0.0f, -215.0f}, {520.0f, 84.0f}, false);
    AddImage(tournamentLabel, kPanelColor);
    ui->TitleInTournamentLabel = Caption(tournamentLabel, "Title", "", 44.0f, kHighlightColor, true);
    ui->TournamentLabel = tournamentLabel;
    ui->TournamentLogo = IconAt(canvasObject, "TournamentLogo", "trophy", kTop, {0.0f, -330.0f}, 150.0f, false);
    ui->GuideText = Label(canvasObject, "GuideText", kTop, {0.0f, -430.0f}, {940.0f, 150.0f}, "", 44.0f, false);

    // The two status panels, placed beside the table by the controller.
    ui->MeStatus = MakeStatus(canvasObject, "MeStatus", {-330.0f, -720.0f});
    GameObject* meStatus = ui->MeStatus.Rect->gameObject();
    ui->YouInMeStatus = Label(meStatus, "You", kRight, {-75.0f, -26.0f}, {140.0f, 44.0f}, "YOU", 28.0f)->gameObject();
    ui->RobotInMeStatus = IconAt(meStatus, "Robot", "booster_robot", kRight, {-110.0f, -26.0f}, 48.0f, false);
    ui->RobotCounterInMeStatus =
        Label(meStatus, "RobotCounter", kRight, {-45.0f, -26.0f}, {70.0f, 44.0f}, "0", 28.0f, false);
    ui->AIStatus = MakeStatus(canvasObject, "AIStatus", {330.0f, 720.0f});
    GameObject* aiStatus = ui->AIStatus.Rect->gameObject();
    ui->NameInAIStatus = Label(aiStatus, "Name", kRight, {-75.0f, -26.0f}, {140.0f, 44.0f}, "", 26.0f);
    // The opponent's country flag rides the panel's top edge above the set's name, so that a long name
    // ("Vegetable", "Instrument") keeps the whole width beside the set's picture.
    ui->AIFlag = AddImage(Rect(aiStatus, "Flag", kTopRight, {-40.0f, 2.0f}, {52.0f, 39.0f}), kWhite);
    for (size_t i = 0; i < art.Flags().size(); ++i) {
        ui->FlagSprites.push_back(engine::GetSprite("flags/" + std::to_string(i)));
    }

    // The opponent's reaction, over its status panel.
    auto* emoji = canvasObject->AddComponent<AIEmojiController>();
    emoji->EmojiImage =
        AddImage(Rect(canvasObject, "Emoji", kCentre, {330.0f, 860.0f}, {150.0f, 150.0f}, false), kWhite);
    emoji->AngryEmoji = AngrySprite(art);
    ui->AIEmojiRect = emoji->EmojiImage->gameObject()->GetComponent<engine::RectTransform>();
    game.Scene.AIEmojiControllerRef = emoji;

    // Labels of the other level types. The moves labels and the tile replacement's notice stand ready for
    // the sort-colors mode and the boosters, which find them by name.
    ui->DoubleMoneyLabel =
        Label(canvasObject, "DoubleMoneyLabel", kTop, {0.0f, -215.0f}, {520.0f, 84.0f}, "Coin Mode", 48.0f, false)
            ->gameObject();
    // The coin mode's counts of the two stacks, placed in front of and behind the table on a coin level.
    for (auto [text, stack, name] :
         {std::tuple{&ui->MyCoinText, game.Modes.MyCoinStack, "MyCoinText"},
          std::tuple{&ui->OpponentCoinText, game.Modes.OpponentCoinStack, "OpponentCoinText"}}) {
        *text = Label(canvasObject, name, kCentre, vec2(0.0f), {300.0f, 72.0f}, "$0", 52.0f, false);
        (*text)->bold = true;
        (*text)->color = kHighlightColor;
        (*text)->outlineColor = {0.0f, 0.0f, 0.0f, 0.6f};
        if (stack) stack->UICoinText = *text;
    }
    ui->ChallengeTimerText =
        Label(canvasObject, "ChallengeTimerText", kTop, {0.0f, -90.0f}, {420.0f, 90.0f}, "", 56.0f, false);
    ui->MovesLabel = Label(canvasObject, "MovesLabel", kTop, {0.0f, -215.0f}, {400.0f, 84.0f}, "", 48.0f, false);
    ui->HintForLimitedMoves = Label(canvasObject, "HintForLimitedMoves", kTop, {0.0f, -300.0f}, {900.0f, 70.0f},
                                    "Sort every column before the moves run out!", 36.0f, false)
                                  ->gameObject();
    // The armed replacement's badge and its lesson keep to the top bar, off the table that plays on: the
    // badge beside the pause button, the lesson in the level title's place.
    ui->ReplaceTheTileIcon =
        IconAt(canvasObject, "ReplaceTheTileIcon", "booster_replace_tile", kTopRight, {-250.0f, -100.0f}, 90.0f, false);
    ui->ReplaceTheTileIcon->AddComponent<GuideBob>();
    ui->ReplaceTheTileText = Label(canvasObject, "ReplaceTheTileText", kTop, {0.0f, -90.0f}, {400.0f, 130.0f},
                                   "The next opponent tile to reach the centre becomes yours", 32.0f, false)
                                 ->gameObject();
    // The first-time lessons of the later levels, in the same place.
    ui->LessonText = Label(canvasObject, "LessonText", kTop, {0.0f, -90.0f}, {400.0f, 130.0f}, "", 32.0f, false);
    // The race's track, shown for a moment after a win; at the start screen the race panel shows it.
    RaceEventProgress* raceTrack = BuildHudRaceEventProgress(canvasObject);
    raceTrack->WaitsForPlay = true;
    ui->RaceEventProgressRef = raceTrack->Panel;
    ui->RaceTrack = raceTrack;
    raceTrack->HangsUnder = ui->TournamentLogo->GetComponent<engine::RectTransform>();

    // The HUD: top bar, counters, mode, tournament and store buttons, and the end-of-level flow.
    // The sort-colors challenge: its panel, and the bookkeeping of its steps and time.
    ChallengeDialog* challengeDialog = BuildChallengeDialog(canvasObject, nullptr);
    GameObject* challenge = challengeDialog->gameObject();
    ui->ChallengeDialog = challenge;
    canvasObject->AddComponent<ChallengeManager>()->ChallengeDialogRef = challenge;
    HudPanels panels;
    GameFailDialog* failDialog = BuildGameFailDialog(canvasObject);
    // The failed panel names the side that finished: the opponent, or the move budget that ran out.
    failDialog->Finisher = [&game, ui]() -> std::string {
        if (GameSceneData::Instance().CurrentLevelType == LevelType::SortColors) return "Out of moves!";
        if (game.Winner() != game.Computer()) return {};
        const std::string name = ui->NameInAIStatus ? ui->NameInAIStatus->text : std::string();
        return (name.empty() ? std::string("Your opponent") : name) + " finished first!";
    };
    panels.failDialog = failDialog->gameObject();
    const GameFinishDialogObjects finish = BuildGameFinishDialog(canvasObject);
    panels.finishDialog = finish.root;
    GameObject* sortColorsIntro = BuildSortColorsChallengeDialog(canvasObject)->gameObject();
    GameObject* coinModeIntro = BuildCoinModeDialog(canvasObject)->gameObject();
    finish.dialog->SortColorsChallengeDialog = sortColorsIntro;
    finish.dialog->CoinModeDialog = coinModeIntro;
    panels.matchBoardDialog = BuildMatchBoardDialog(canvasObject);
    // The bracket shows the player's place with the picture of the tile set the player's side label shows.
    panels.matchBoardDialog->FindDeep("MatchBoard")->GetComponent<MatchBoard>()->PlayerSideIcon = ui->MeStatus.Icon;
    panels.challengeDialog = challenge;
    panels.settingsDialog = BuildSettingsDialog(canvasObject)->gameObject();
    PauseDialog* pause = BuildPauseDialog(canvasObject, panels.settingsDialog);
    pause->LeaveLevel = [&game] { game.LeaveLevel(); };
    panels.pauseDialog = pause->gameObject();
    const HudObjects hud = BuildHud(canvasObject, panels);
    hud.controller->DebugOrder = [&game](std::string_view order) { game.Debug(order); };
    hud.controller->CurrencyTexts.push_back(finish.coinText);
    // The store offer comes as a won level's panel is done, before the next table.
    finish.dialog->BeforeLeaving = [controller = hud.controller](std::function<void()> then) {
        return controller->OfferStoreBeforeLeaving(std::move(then));
    };
    if (GameObject* coinIcon = hud.coinLabel->FindDeep("Icon")) {
        challengeDialog->CoinIconInCoinsLabel = coinIcon->GetComponent<engine::RectTransform>();
    }
    ui->LevelTitle = hud.levelTitle;
    ui->SettingButton = hud.settingButton;
    ui->OnStartScreenHidden = [controller = hud.controller] { controller->HideStoreControls(); };
    ui->PauseButton = hud.pauseButton;
    ui->VoxelBlockLabel = hud.voxelBlockLabel;
    ui->IconInVoxelBlockLabel = hud.iconInVoxelBlockLabel;
    ui->SortColorsModeButton = hud.sortColorsModeButton;
    ui->CoinModeButton = hud.coinModeButton;
    ui->VoxelArtButton = hud.voxelArtButton;
    ui->TournamentButton = hud.tournamentButton;
    ui->TitleInTournamentButton = hud.titleInTournamentButton;
    ui->LockInTournamentButton = hud.lockInTournamentButton;
    ui->DoubleMoneyBackButton = hud.doubleMoneyBackButton;
    ui->BackToDefaultModeButton = hud.backToDefaultModeButton;

    // The five booster buttons, hidden until the controller shows them from the levels that introduce them.
    ui->BoosterButtons = BuildBoosterButtons(canvasObject);

    // Start screen: the tap-to-start layer of level 1 and the skins panel with its Play button.
    GameObject* tapLayer = Stretch(canvasObject, "TapToStartLayer", false);
    AddImage(tapLayer, {0.0f, 0.0f, 0.0f, 0.25f}, {}, true);
    Label(tapLayer, "Text", kCentre, {0.0f, -520.0f}, {800.0f, 120.0f}, "Tap To Start", 72.0f);
    tapLayer->AddComponent<engine::Button>()->AddListener([&game] { game.TapToStart(); });
    ui->TapToStartLayer = tapLayer;
    // The publisher's banner takes the bottom of the screen: the skins panel stands on it.
    // The skins' row over the Play button; no taller than it must be, so the table keeps its back row.
    constexpr vec2 kSkinsSize{940.0f, 330.0f};
    const vec2 skinsAt{0.0f, PublisherOverlays::BannerHeight + kSkinsSize.y * 0.5f};
    GameObject* skins = Rect(canvasObject, "SkinDialog", kBottom, skinsAt, kSkinsSize, false);
    AddImage(skins, kPanelColor, {}, true);
    SkinsDialog* skinsDialog = BuildSkinsDialog(skins);
    MakeButton(skins, "PlayButton", kBottom, {0.0f, 80.0f}, {420.0f, 120.0f}, "Play")
        ->AddListener([&game, skinsDialog] {
            skinsDialog->OnTapPlay();
            game.TapToStart();
        });
    ui->SkinDialog = skins;
    // The key counter in the level title's place in the top bar, clear of the table, shown while a collected
    // key flies in.
    ui->KeysLabelRef = BuildKeysLabel(canvasObject, "KeysLabel", 80.0f);
    ui->KeysLabelRef->gameObject()->GetComponent<engine::RectTransform>()->SetAnchor(kTop);
    ui->KeysLabelRef->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition = {0.0f, -90.0f};
    ui->KeysLabelRef->gameObject()->SetActive(false);
    ui->DailyRewardsRef = BuildDailyRewards(canvasObject);
    ChestDialog* chestDialog = BuildChestDialog(canvasObject);

    ui->CompletedColumnDialogRef = BuildCompletedColumnDialog(canvasObject);

    // Drawing and touch order, bottom to top: the tap-to-start layer under the HUD, so the start screen's
    // settings and store buttons take their clicks; the skins panel and the completed-column notice over
    // the HUD; the HUD's popups, the end-of-level panels and the settings over everything of the table,
    // so the start screen's Play button cannot be pressed through them; the toasts over them all.
    for (GameObject* panel :
         {hud.ui, ui->SkinDialog, ui->CompletedColumnDialogRef->gameObject(), hud.storePopup, hud.debugMenu,
          panels.failDialog, panels.finishDialog, sortColorsIntro, coinModeIntro, chestDialog->gameObject(),
          ui->DailyRewardsRef->gameObject(), panels.matchBoardDialog, panels.pauseDialog, panels.settingsDialog}) {
        panel->SetAsLastSibling();
    }
    // Three keys lead from the level-complete panel to the chest screen.
    finish.dialog->ChestDialogRef = chestDialog;
    // The race's offer and its end, over the table's panels.
    const RaceDialogs race = BuildRaceDialogs(canvasObject);
    race.newRace->DailyRewards = ui->DailyRewardsRef->gameObject();
    hud.controller->RaceEndedDialogRef = [end = race.raceEnded](bool win) { end->Show(win); };
    race.newRace->gameObject()->SetAsLastSibling();
    // The race button of the start screen and its panel with the track.
    BuildRaceButton(hud.ui, canvasObject);
    BuildDialogManager(canvasObject);
    BuildToastCanvas(canvasObject, GameUIController::SideButtonsReach);

    // The press marker of promotional footage; the capture configuration shows it.
    GameObject* clickFinger = IconAt(canvasObject, "ClickFinger", "finger", kCentre, vec2(0.0f), 140.0f, false);
    ui->ClickFingerRectTransform = clickFinger->GetComponent<engine::RectTransform>();
}

}  // namespace

const engine::ArtCatalog& GameArt() {
    GameArtTable& table = engine::Context::Current().Service<GameArtTable>();
    if (!table.loaded) {
        table.loaded = true;
        const std::string path = engine::Context::Current().resources().Find("tile_art.json");
        if (path.empty()) {
            engine::Log::Error("GameScene: assets/tile_art.json not found; using the built-in art table");
        } else {
            table.catalog.LoadFromFile(path);
        }
    }
    return table.catalog;
}

void BuildGameScene(engine::Scene& scene) {
    const engine::ArtCatalog& art = GameArt();
    // Made at start-up already; here too for scenes built without the registry (its check must come first).
    RaceManager::Instance();
    Player::OnTilesCollideSound() = [] { AudioManager::Instance().OnTilesCollide(); };

    GameObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->transform().localPosition = GameSceneLayout::CameraPosition;
    cameraObject->transform().LookAt(glm::vec3(0.0f));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = GameSceneLayout::CameraFieldOfView;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 60.0f;
    camera->backgroundColor = {0.16f, 0.18f, 0.26f, 1.0f};
    cameraObject->AddComponent<GameCamera>();
    scene.CreateObject("Directional Light")->AddComponent<engine::Light>();

    // The catalog and the controller come first: every Awake runs before any first frame, and the
    // controller deals both sides on its first frame, before the side controllers read their columns.
    auto* catalog = scene.CreateObject("TileResourceManager")->AddComponent<TileResourceManager>();
    catalog->FillFromArtCatalog(art);
    auto* game = scene.CreateObject("GameController")->AddComponent<GameController>();
    game->Scene.Services = &MatchServicesGateway::Instance();
    game->Scene.Progress = &TableProgress::Instance();
    LevelSetup& setup = game->Setup;
    setup.TileCount = {-1, -1};
    setup.WinControlFactor = -1.0f;
    setup.GivenFlagIds.clear();
    setup.AutoInitCamera = true;
    setup.NeedInitDesk = true;
    game->EnableVoxelArt = true;
    // The shuffle intro is for promotional footage: the capture configuration switches it on.
    game->ShowShuffleAnimation = false;
    game->TapToStartAuto = false;
    game->GenerateCoinsCount = {rules::CoinPot::DefaultRefillRange.x, rules::CoinPot::DefaultRefillRange.y};
    setup.FieldOfViewForRegularLevels = {GameSceneLayout::SmallTableFieldOfView, GameSceneLayout::CameraFieldOfView};
    setup.FieldOfViewForSortColorsLevels = {GameSceneLayout::SmallTableFieldOfView, GameSceneLayout::CameraFieldOfView};

    // A round desk: it takes a random turn about y on every level.
    GameObject* desk =
        MakeMesh(scene, nullptr, "Desk", engine::MeshKind::Cylinder, {11.0f, 0.1f, 11.0f}, {0.36f, 0.25f, 0.18f, 1.0f});
    desk->transform().localPosition = {0.0f, -TileThickness / 2.0f - 0.05f, 0.0f};
    setup.Desk.Renderer = desk->GetComponent<engine::MeshRenderer>();
    setup.Desk.Colors = {{0.36f, 0.25f, 0.18f, 1.0f},
                         {0.20f, 0.36f, 0.30f, 1.0f},
                         {0.26f, 0.28f, 0.42f, 1.0f},
                         {0.42f, 0.26f, 0.30f, 1.0f}};
    setup.Desk.TrophyMaterial = engine::MakeMaterial({0.55f, 0.42f, 0.12f, 1.0f});
    setup.Desk.SortColorsMaterial = engine::MakeMaterial({0.22f, 0.22f, 0.30f, 1.0f});
    setup.Desk.DoubleMoneyMaterial = engine::MakeMaterial({0.16f, 0.40f, 0.22f, 1.0f});

    GameObject* arrow =
        MakeMesh(scene, nullptr, "Arrow", engine::MeshKind::Arrow, {0.5f, 0.04f, 1.2f}, kHighlightColor, true);
    arrow->transform().localPosition = {0.0f, -TileThickness / 2.0f + 0.03f, 0.0f};
    game->Scene.Arrow = arrow;

    GameObject* templates = scene.CreateObject("Templates");
    templates->SetActive(false);
    GameObject* tileTemplate = MakeTileTemplate(scene, templates);
    GameObject* pushTipTemplate = MakePushTipTemplate(scene, templates);
    // The key laid behind a column: its picture flat on the table, over a gold disc.
    GameObject* key = MakeMesh(scene, templates, "KeyTemplate", engine::MeshKind::Disc, {0.7f, 0.02f, 0.7f},
                               {0.98f, 0.80f, 0.25f, 1.0f}, true);
    auto* keyPicture = scene.CreateObject("Picture", key)->AddComponent<engine::SpriteRenderer>();
    keyPicture->sprite = engine::GetSprite("icons/key");
    keyPicture->size = {0.55f, 0.55f};
    keyPicture->offset = {0.0f, 0.02f, 0.0f};
    game->Scene.KeyTemplate = key;

    Player* human = MakeSide(scene, "MePlayer", GameSceneLayout::FrontRowDistance, false, kHumanColor, tileTemplate,
                             pushTipTemplate);
    auto* me = human->gameObject()->AddComponent<Me>();
    me->UseFinger = false;
    me->Finger = MakeFinger(scene, "MeFinger");
    Player* computer = MakeSide(scene, "AIPlayer", GameSceneLayout::FrontRowDistance, true, kComputerColor,
                                tileTemplate, pushTipTemplate);
    auto* ai = computer->gameObject()->AddComponent<AI>();
    ai->IsCharacter = true;
    ai->UseFinger = false;
    ai->OrderInsert = false;
    ai->Finger = MakeFinger(scene, "AIFinger");
    game->Scene.Players = {human, computer};
    game->Scene.MeRef = me;
    me->Marks = MakeColumnMarks(scene, human);
    game->Scene.AIRef = ai;

    GameObject* confetti = scene.CreateObject("Confetti");
    confetti->transform().localPosition = {0.0f, 3.0f, -1.0f};
    game->Scene.ConfettiRef = confetti->AddComponent<engine::ParticleSystem>();

    // The coin piles of the coin mode beside the table, placed and shown by the controller on a coin level.
    // A coin, with a bundle of banknotes beside it for the capture configuration to show instead.
    GameObject* coin = scene.CreateObject("CoinTemplate", templates);
    MakeMesh(scene, coin, "CoinModel", engine::MeshKind::Coin, {0.36f, 0.08f, 0.36f}, {0.98f, 0.78f, 0.20f, 1.0f});
    GameObject* dollar = MakeMesh(scene, coin, "DollarModel", engine::MeshKind::RoundedBox, {0.46f, 0.07f, 0.24f},
                                  {0.33f, 0.62f, 0.36f, 1.0f});
    MakeMesh(scene, dollar, "Band", engine::MeshKind::Box, {0.1f, 0.076f, 0.25f}, {0.93f, 0.90f, 0.78f, 1.0f});
    dollar->SetActive(false);
    CoinStack* piles[3] = {};
    const char* pileNames[3] = {"CoinStack", "MyCoinStack", "OpponentCoinStack"};
    for (int i = 0; i < 3; ++i) {
        GameObject* pile = scene.CreateObject(pileNames[i]);
        auto* stack = pile->AddComponent<CoinStack>();
        stack->CoinTemplate = coin;
        stack->CoinsContainer = scene.CreateObject("CoinsContainer", pile);
        GameObject* label = scene.CreateObject("Label", pile);
        label->transform().localPosition = {0.0f, 0.4f, -0.45f};
        stack->CoinText = label->AddComponent<engine::TextMesh>();
        stack->CoinText->fontSize = 0.32f;
        stack->CoinText->bold = true;
        stack->Label = label;
        label->SetActive(false);
        pile->SetActive(false);
        piles[i] = stack;
    }
    game->Modes.CoinStackRef = piles[0];
    game->Modes.MyCoinStack = piles[1];
    game->Modes.OpponentCoinStack = piles[2];

    BuildCanvas(scene, *game, art);
    // First frames run in tree order: the camera goes last, so GameCamera records the field of view the
    // controller has just framed for the table instead of easing back to the unframed one.
    cameraObject->SetAsLastSibling();
    // The publisher's adverts, prompts and store sheet, on their own canvas above every scene.
    PublisherOverlays::Install();
}

}  // namespace scenes
