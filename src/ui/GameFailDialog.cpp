/*
 * Shows the ways on after a lost level and carries out the one the player picks. The level type in
 * GameSceneData decides which controls Start shows, and OnEnable refreshes the message and the
 * delayed replay text. The two advert offers share waitingForAdvert_, so one request is open at a
 * time. Outcomes leave the panel as events that other code answers with a reload, more moves or a
 * change of mode.
 */
#include "ui/GameFailDialog.h"

#include <string>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "services/GameAdsManager.h"
#include "services/GameAnalysis.h"
#include "widgets/DialogStyle.h"
#include "widgets/ToastCanvas.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::MessageSystemEvents;
using ZembrikGames::GameDataManager;

namespace {

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

bool HasReplayTextDelay(LevelType type) { return type == LevelType::Default || type == LevelType::SortColors; }

}  // namespace

void GameFailDialog::Start() {
    const LevelType type = GameSceneData::Instance().CurrentLevelType;
    SetShown(SkipButton, type == LevelType::Default);
    SetShown(AddMovesButton, type == LevelType::SortColors);
    SetShown(ReplayButton, type == LevelType::DoubleMoney);
    SetShown(GiveUpText, type == LevelType::DoubleMoney);
    // The coin level replays through its button; its replay text would be a second, delayed copy.
    if (type == LevelType::DoubleMoney) SetShown(ReplayText, false);
}

void GameFailDialog::OnEnable() {
    // Activating the panel again starts with no request pending, so both offers can be pressed.
    waitingForAdvert_ = false;
    if (Message) {
        // Finisher is optional; when it is unset or returns an empty line, the message opens with
        // "So close!".
        const std::string finisher = Finisher ? Finisher() : std::string();
        Message->text = (finisher.empty() ? std::string("So close!") : finisher) + "\n" + EncouragementText;
    }
    if (HasReplayTextDelay(GameSceneData::Instance().CurrentLevelType)) ShowReplayTextAnimation();
}

void GameFailDialog::ShowReplayTextAnimation() {
    if (!ReplayText) return;
    ReplayText->SetActive(false);
    StartCoroutine(ZembrikGames::DelayUtil::Delay(ReplayTextDelay, [this] {
        // The start size is set while the text is still hidden, so it does not flash at full size
        // before it grows from 0.6 to 1.
        ReplayText->transform().localScale = glm::vec3(0.6f);
        ReplayText->SetActive(true);
        engine::tween::Scale(ReplayText, glm::vec3(1.0f), 0.3f).SetEase(engine::Ease::OutBack);
    }));
}

bool GameFailDialog::RewardedReady() const {
    if (GameAdsManager::Instance().IsRADValid()) return true;
    ZembrikGames::ToastCanvas::Instance().Show(AdNotReadyToast, 1.0f);
    return false;
}

void GameFailDialog::OnClickSkip() {
    // The pending check comes first, so a press during an open request shows no toast either.
    if (waitingForAdvert_ || !RewardedReady()) return;
    waitingForAdvert_ = true;
    GameAdsManager::Instance().ShowRAD(SkipAdLocation, [this, alive = alive_](bool success) {
        // Only the member needs the panel alive. A successful skip still counts when the panel has
        // gone, because the rest works on shared data and not on this object.
        if (*alive) waitingForAdvert_ = false;
        if (!success) return;
        GameSceneData& run = GameSceneData::Instance();
        // The addition is done in 64 bits, so the largest int index cannot overflow before the
        // clamp. Skipping level 7 stores 8.
        GameDataManager::Instance().SetIntClamped(GameDataManager::DataKey::NextLevel,
                                                  int64_t{run.CurrentLevelIndex} + 1);
        // The skip completes the mission this attempt started: "new" unless the attempt was itself a retry
        // (the loss just set RetryLevel for the next start, and the loss was reported already).
        GameAnalysis::Instance().OnLevelFinish(run.CurrentLevelIndex, run.StartedAsRetry);
        // Progress is stored and the retry mark cleared before the event, since the reload starts
        // the next attempt from this data.
        run.RetryLevel = false;
        EventManager::Instance().Notify(MessageSystemEvents::Game::ReloadGameScene);
    });
}

void GameFailDialog::OnClickAddMoves() {
    if (waitingForAdvert_ || !RewardedReady()) return;
    waitingForAdvert_ = true;
    GameAdsManager::Instance().ShowRAD(AddMovesAdLocation, [this, alive = alive_](bool success) {
        // The moves belong to the level this panel was shown for; after a scene change there is none.
        if (!*alive) return;
        waitingForAdvert_ = false;
        if (!success) return;
        // The panel closes before the event, so the level goes on with nothing lying over it.
        gameObject()->SetActive(false);
        EventManager::Instance().Notify(MessageSystemEvents::Game::AddMoves);
    });
}

void GameFailDialog::Replay() { EventManager::Instance().Notify(MessageSystemEvents::Game::ReloadGameScene); }

void GameFailDialog::BackToDefaultMode() {
    EventManager::Instance().Notify(MessageSystemEvents::Game::BackToDefaultMode);
}

GameFailDialog* BuildGameFailDialog(engine::GameObject* canvasParent) {
    constexpr glm::vec2 kPanelSize{900.0f, 1120.0f};
    // Skip, add moves and replay share one place because Start shows one of them per level type.
    // The two text links share the other: the coin level shows "Give Up", the other two types
    // "Replay".
    constexpr glm::vec2 kOfferPosition{0.0f, -170.0f};
    constexpr glm::vec2 kLinkPosition{0.0f, -380.0f};
    using Colors = DialogStyle::Colors;

    engine::GameObject* panel = nullptr;
    engine::GameObject* root =
        DialogStyle::ModalFrame(canvasParent, "GameFailDialog", "LEVEL FAILED", kPanelSize, &panel);
    DialogStyle::Icon(panel, "Icon", "hourglass", 240.0f, glm::vec2(0.0f, 250.0f));
    engine::Text* message =
        DialogStyle::Label(panel, "Message", "So close!\nDon't give up now.", DialogStyle::BodyTextSize,
                           glm::vec2(780.0f, 160.0f), glm::vec2(0.0f, 50.0f));

    auto* dialog = root->AddComponent<GameFailDialog>();
    dialog->Message = message;
    // Object names of these controls are looked up by ui::ChooseDialogAnswer, so renaming one here
    // means changing its lists as well.
    engine::Button* skip =
        DialogStyle::BigButton(panel, "SkipButton", "SKIP LEVEL", kOfferPosition, Colors::Purple, "advert");
    skip->AddListener([dialog] { dialog->OnClickSkip(); });
    engine::Button* addMoves =
        DialogStyle::BigButton(panel, "AddMovesButton", "+10 MOVES", kOfferPosition, Colors::Purple, "advert");
    addMoves->AddListener([dialog] { dialog->OnClickAddMoves(); });
    engine::Button* replay =
        DialogStyle::BigButton(panel, "ReplayButton", "REPLAY", kOfferPosition, Colors::Green, "retry");
    replay->AddListener([dialog] { dialog->Replay(); });
    engine::Button* replayText = DialogStyle::TextButton(panel, "ReplayText", "Replay", kLinkPosition);
    replayText->AddListener([dialog] { dialog->Replay(); });
    engine::Button* giveUp = DialogStyle::TextButton(panel, "GiveUpText", "Give Up", kLinkPosition);
    giveUp->AddListener([dialog] { dialog->BackToDefaultMode(); });

    dialog->SkipButton = skip->gameObject();
    dialog->AddMovesButton = addMoves->gameObject();
    dialog->ReplayButton = replay->gameObject();
    dialog->ReplayText = replayText->gameObject();
    dialog->GiveUpText = giveUp->gameObject();
    return dialog;
}
