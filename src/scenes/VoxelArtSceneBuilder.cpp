#include "scenes/VoxelArtSceneBuilder.h"

#include <string>

#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Scene.h"
#include "ui/KeyboardShortcuts.h"
#include "ui/PublisherOverlays.h"
#include "voxelart/HoldLayer.h"
#include "voxelart/VoxelArt.h"
#include "voxelart/VoxelArtScene.h"
#include "voxelart/VoxelPicture.h"
#include "widgets/DialogStyle.h"
#include "widgets/ToastCanvas.h"

namespace scenes {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec4;
using Colors = DialogStyle::Colors;

const vec4 kBackground{0.17f, 0.20f, 0.30f, 1.0f};
const vec4 kBadge{0.12f, 0.14f, 0.22f, 0.85f};
const vec4 kGauge[] = {{0.55f, 0.75f, 0.98f, 1.0f},
                       {0.45f, 0.85f, 0.55f, 1.0f},
                       {1.0f, 0.78f, 0.25f, 1.0f},
                       {0.45f, 0.85f, 0.55f, 1.0f},
                       {0.55f, 0.75f, 0.98f, 1.0f}};
constexpr const char* kGaugeTexts[] = {"x1", "x2", "x4", "x2", "x1"};
// The gauge's fields: x1 beyond 60 degrees, x2 to 20, x4 in the middle.
constexpr float kGaugeDegrees[] = {-80.0f, -40.0f, 0.0f, 40.0f, 80.0f};

// The position is an offset from the anchor, given as a fraction of the parent: {0.5, 0} is the
// middle of its bottom edge, {1, 1} its top right corner.
engine::RectTransform* Anchored(GameObject* parent, std::string name, vec2 anchor, vec2 position, vec2 size) {
    engine::RectTransform* rect = DialogStyle::Element(parent, std::move(name), size, position, anchor);
    return rect;
}

// A badge: a dark rounded panel with an icon at its left and a count.
GameObject* Badge(GameObject* parent, std::string name, std::string_view icon, vec2 anchor, vec2 position,
                  engine::Text** text, engine::RectTransform** iconRect) {
    // The text pointer is written without a test and must be valid; iconRect may be null when the
    // caller has no use for the icon's place.
    GameObject* badge = Anchored(parent, std::move(name), anchor, position, {300.0f, 110.0f})->gameObject();
    auto* image = badge->AddComponent<engine::Image>();
    image->color = kBadge;
    image->type = engine::ImageType::Rounded;
    // Half the height of 110, which makes the ends full half circles.
    image->cornerRadius = 55.0f;
    image->raycastTarget = false;
    // The 90 wide icon covers -140 to -50 and the 190 wide count -50 to 140, so they meet without
    // overlapping and leave 10 units to each end of the 300 wide badge.
    engine::Image* iconImage = DialogStyle::Icon(badge, "Icon", icon, 90.0f, {-95.0f, 0.0f});
    if (iconRect) *iconRect = iconImage->gameObject()->GetComponent<engine::RectTransform>();
    *text = DialogStyle::Label(badge, "Count", "0", 56.0f, {190.0f, 90.0f}, {45.0f, 0.0f}, Colors::White, true);
    return badge;
}

// A hint in the gauge's place, hidden at first: an icon over a line of text as wide as the gauge.
GameObject* GaugeHint(GameObject* root, std::string name, std::string_view icon, std::string_view text) {
    constexpr float kWidth = 760.0f;
    GameObject* hint = Anchored(root, std::move(name), {0.5f, 0.0f}, {0.0f, 380.0f}, {kWidth, 240.0f})->gameObject();
    DialogStyle::Icon(hint, "Icon", icon, 110.0f, {0.0f, 60.0f});
    DialogStyle::Label(hint, "Text", std::string(text), 52.0f, {kWidth, 120.0f}, {0.0f, -60.0f}, Colors::White, true);
    hint->SetActive(false);
    return hint;
}

void BuildWorld(engine::Scene& scene, VoxelArtScene& controller, VoxelArt& art) {
    GameObject* cameraObject = scene.CreateObject("Main Camera");
    // The position is set before LookAt, which turns the camera from where it stands. The view
    // falls 11.5 over a depth of 4.8, about 67 degrees below the horizontal, so the picture is
    // seen mostly from above.
    cameraObject->transform().localPosition = {0.0f, 11.5f, -5.2f};
    cameraObject->transform().LookAt(glm::vec3(0.0f, 0.0f, -0.4f));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = 44.0f;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 40.0f;
    camera->backgroundColor = kBackground;
    scene.CreateObject("Directional Light")->AddComponent<engine::Light>();

    // The plate the picture is built on, and the faint picture it shows before a block is laid.
    GameObject* plate = scene.CreateObject("Plate");
    auto* plateMesh = plate->AddComponent<engine::MeshRenderer>();
    plateMesh->mesh = engine::MeshKind::RoundedBox;
    plateMesh->size = {4.8f, 0.12f, 4.8f};
    plateMesh->material = engine::MakeMaterial({0.26f, 0.29f, 0.40f, 1.0f});
    plate->transform().localPosition = {0.0f, -0.17f, 0.0f};

    GameObject* container = scene.CreateObject("BlocksContainer");
    art.BlocksContainer = container;
    GameObject* preview = scene.CreateObject("Preview", container);
    // The plate's top lies at -0.17 + 0.12 / 2 = -0.11, so the preview floats 0.015 above it. At
    // the same height the two surfaces would flicker through each other.
    preview->transform().localPosition = {0.0f, -0.095f, 0.0f};
    controller.Preview = preview->AddComponent<engine::SpriteRenderer>();
    controller.Preview->color = {1.0f, 1.0f, 1.0f, 0.35f};

    GameObject* templates = scene.CreateObject("Templates");
    // The parent is inactive, which keeps the template block under it out of the picture while
    // VoxelArt still holds a pointer to it.
    templates->SetActive(false);
    GameObject* block = scene.CreateObject("VoxelArtBlockTemplate", templates);
    auto* mesh = block->AddComponent<engine::MeshRenderer>();
    mesh->mesh = engine::MeshKind::Box;
    // Blocks set one BlockSize apart show a gap of 4 percent between them, which keeps single
    // blocks readable.
    mesh->size = glm::vec3(VoxelArt::BlockSize * 0.96f);
    art.BlockMaterial = engine::MakeMaterial(vec4(1.0f));
    // The renderer gets the very material that VoxelArt keeps, so both must be changed together if
    // the template is to have another one.
    mesh->material = art.BlockMaterial;
    block->AddComponent<VoxelArtBlock>()->ModelRenderer = mesh;
    art.VoxelArtBlockTemplate = block;

    GameObject* confetti = scene.CreateObject("Confetti");
    confetti->transform().localPosition = {0.0f, 3.0f, 0.5f};
    controller.ConfettiRef = confetti->AddComponent<engine::ParticleSystem>();
}

void BuildInterface(engine::Scene& scene, VoxelArtScene& controller) {
    GameObject* canvasObject = scene.CreateObject("Canvas");
    controller.CanvasRef = canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::RectTransform>()->SetStretch();
    // Escape takes the scene's back button, as a phone's back button would.
    canvasObject->AddComponent<KeyboardShortcuts>();
    engine::RectTransform* ui = DialogStyle::Stretch(canvasObject, "UI");
    controller.UI = ui;
    GameObject* root = ui->gameObject();

    // The press surface under every control: a press anywhere else builds.
    engine::RectTransform* holdRect = DialogStyle::Stretch(root, "HoldLayer");
    auto* holdImage = holdRect->gameObject()->AddComponent<engine::Image>();
    holdImage->color = vec4(0.0f);
    auto* hold = holdRect->gameObject()->AddComponent<HoldLayer>();
    hold->Surface = holdRect->gameObject()->AddComponent<engine::Button>();
    hold->VoxelArtSceneRef = &controller;
    controller.HoldLayerRef = hold;

    // Blocks are born under the hold hint and fly up into the picture. The hint and the gauge belong to the
    // press surface: they go with it when there is nothing to build.
    GameObject* holdArea = holdRect->gameObject();
    engine::RectTransform* birth =
        Anchored(holdArea, "BlocksBirthPosition", {0.5f, 0.0f}, {0.0f, 250.0f}, {600.0f, 110.0f});
    controller.BlocksBirthPositionUIElement = birth;
    // One line under the gauge, low enough that its arrow, lying past the horizontal at either end of its
    // swing, keeps off the letters; above the banner.
    controller.HoldHint = DialogStyle::Label(birth->gameObject(), "HoldHint", "Hold to build!", 52.0f, {480.0f, 70.0f},
                                             vec2(0.0f, -45.0f), Colors::White, true)
                              ->gameObject();

    // The gauge and its arrow: where the arrow points when a block is laid says how many pixels it builds.
    engine::RectTransform* gauge = Anchored(holdArea, "MultipleBlocks", {0.5f, 0.0f}, {0.0f, 420.0f}, {760.0f, 300.0f});
    for (int i = 0; i < 5; ++i) {
        const float radians = glm::radians(kGaugeDegrees[i]);
        const vec2 at{-std::sin(radians) * 250.0f, std::cos(radians) * 230.0f - 120.0f};
        engine::Image* field = DialogStyle::RoundedPanel(gauge->gameObject(), std::string("Field") + kGaugeTexts[i],
                                                         {120.0f, 84.0f}, at, kGauge[i], 30.0f);
        field->raycastTarget = false;
        DialogStyle::Label(field->gameObject(), "Text", kGaugeTexts[i], 48.0f, {120.0f, 84.0f}, vec2(0.0f), Colors::Ink,
                           true);
    }
    engine::RectTransform* arrow =
        Anchored(gauge->gameObject(), "PointInMultipleBlocks", {0.5f, 0.0f}, {0.0f, 30.0f}, {36.0f, 180.0f});
    arrow->pivot = {0.5f, 0.0f};
    auto* arrowImage = arrow->gameObject()->AddComponent<engine::Image>();
    arrowImage->color = Colors::White;
    arrowImage->type = engine::ImageType::Rounded;
    arrowImage->cornerRadius = 18.0f;
    arrowImage->raycastTarget = false;
    controller.PointInMultipleBlocks = arrow;

    // On a picture that cannot be built yet the gauge gives way to what opens it, and with no block to build
    // with, to where blocks come from.
    controller.LockedHint = GaugeHint(root, "LockedHint", "lock", VoxelArtScene::LockedHintText);
    controller.NoBlocksHint = GaugeHint(root, "NoBlocksHint", "voxel_block", VoxelArtScene::NoBlocksHintText);

    // Progress over the picture (placed at the picture's top edge once the camera is set).
    engine::RectTransform* progress = Anchored(root, "Progress", {0.5f, 0.5f}, {0.0f, 600.0f}, {640.0f, 80.0f});
    engine::Image* track =
        DialogStyle::RoundedPanel(progress->gameObject(), "Track", {640.0f, 80.0f}, vec2(0.0f), kBadge, 40.0f);
    track->raycastTarget = false;
    engine::RectTransform* bar = Anchored(progress->gameObject(), "Bar", {0.5f, 0.5f}, vec2(0.0f), {620.0f, 60.0f});
    controller.BarInProgress = bar->gameObject()->AddComponent<engine::Image>();
    controller.BarInProgress->color = Colors::Green;
    controller.BarInProgress->type = engine::ImageType::Filled;
    controller.BarInProgress->fillAmount = 0.0f;
    controller.BarInProgress->raycastTarget = false;
    controller.TextInProgress = DialogStyle::Label(progress->gameObject(), "Text", "0%", 48.0f, {300.0f, 70.0f},
                                                   vec2(0.0f), Colors::White, true);
    controller.Progress = progress;

    // The top row: back at the left, the blocks owned at the right.
    controller.BackButton =
        DialogStyle::BigButton(root, "BackButton", "", {110.0f, -110.0f}, Colors::Blue, {}, {140.0f, 140.0f})
            ->gameObject();
    controller.BackButton->GetComponent<engine::RectTransform>()->SetAnchor({0.0f, 1.0f});
    DialogStyle::Icon(controller.BackButton, "Icon", "home", 90.0f, vec2(0.0f));
    controller.BackButton->GetComponent<engine::Button>()->AddListener([&controller] { controller.Back(); });
    engine::Text* blocks = nullptr;
    Badge(root, "VoxelBlockLabel", "voxel_block", {1.0f, 1.0f}, {-180.0f, -110.0f}, &blocks, nullptr);
    controller.NumberText = blocks;

    // The coin badges of a finished picture: the reward in the middle, the balance at the top.
    controller.RewardCoinsLabel = Badge(root, "RewardCoinsLabel", "coin", {0.5f, 0.5f}, {0.0f, -250.0f},
                                        &controller.CoinTextInRewardCoinsLabel, &controller.CoinIconInRewardCoins);
    controller.RewardCoinsLabel->SetActive(false);
    controller.CoinsLabel = Badge(root, "CoinsLabel", "coin", {0.5f, 1.0f}, {0.0f, -110.0f},
                                  &controller.CoinTextInCoinsLabel, &controller.CoinIconInCoinsLabel);
    controller.CoinsLabel->SetActive(false);

    // Paging.
    controller.PreButton =
        DialogStyle::BigButton(root, "PreButton", "<", {-400.0f, -150.0f}, Colors::Purple, {}, {150.0f, 150.0f})
            ->gameObject();
    controller.PreButton->GetComponent<engine::Button>()->AddListener([&controller] { controller.Page(-1); });
    controller.NextButton =
        DialogStyle::BigButton(root, "NextPageButton", ">", {400.0f, -150.0f}, Colors::Purple, {}, {150.0f, 150.0f})
            ->gameObject();
    controller.NextButton->GetComponent<engine::Button>()->AddListener([&controller] { controller.Page(1); });

    // The ways on once the blocks are spent or the picture is done.
    controller.MoreBlocksButton = DialogStyle::BigButton(root, "MoreBlocksButton", "+100", {0.0f, -500.0f},
                                                         Colors::Pink, "advert", {520.0f, 150.0f})
                                      ->gameObject();
    controller.MoreBlocksButton->GetComponent<engine::Button>()->AddListener(
        [&controller] { controller.MoreBlocks(); });
    controller.MoreBlocksButton->SetActive(false);
    controller.ContinueButton =
        DialogStyle::BigButton(root, "ContinueButton", "CONTINUE", {0.0f, -700.0f}, Colors::Green)->gameObject();
    controller.ContinueButton->GetComponent<engine::Button>()->AddListener([&controller] { controller.Continue(); });
    controller.ContinueButton->SetActive(false);

    BuildToastCanvas(canvasObject);
    (void)scene;
}

}  // namespace

void BuildVoxelArtScene(engine::Scene& scene) {
    GameObject* object = scene.CreateObject("VoxelArtScene");
    auto* controller = object->AddComponent<VoxelArtScene>();
    auto* art = object->AddComponent<VoxelArt>();
    controller->VoxelArtRef = art;
    // A pointer to the shared collection, not a copy, so the pictures must outlive this scene.
    controller->Textures = &VoxelPictures::All();
    // Both builders write straight into the two components, so these have to exist first.
    BuildWorld(scene, *controller, *art);
    BuildInterface(scene, *controller);
    PublisherOverlays::Install();
}

}  // namespace scenes
