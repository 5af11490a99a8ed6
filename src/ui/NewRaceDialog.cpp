/*
 * Offers the player a race at the start screen and announces how a race ended. BuildRaceDialogs
 * puts both components on one holder, with their panels as separate objects below it, so hiding a
 * panel does not switch its component off. The checkout event leads through ShouldOffer to Show,
 * and then one of two buttons hides the panel, gives RaceManager the answer and runs the close
 * action. The end dialog works by itself: Show records the result and Continue pays for a win.
 */
#include "ui/NewRaceDialog.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "foundation/DelayUtil.h"
#include "foundation/EventManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/LevelType.h"
#include "progression/PlayerRewards.h"
#include "progression/RaceManager.h"
#include "widgets/DialogStyle.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;

namespace {
constexpr float kThanksDelay = 1.0f;
// Passes over a null object, so a dialog whose parts are not all set can still be shown and
// hidden.
void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

// Every condition must hold. With LevelIndexOnRun at 15, level 15 gets no offer and level 16 can;
// with it at 5, level 11 is still too low and 12 is the first that can.
bool NewRaceDialog::ShouldOffer() {
    const GameSceneData& run = GameSceneData::Instance();
    const RaceManager& race = RaceManager::Instance();
    return run.CurrentLevelType == LevelType::Default && !run.TournamentMode &&
           run.CurrentLevelIndex >= OfferFromLevel && run.CurrentLevelIndex > run.LevelIndexOnRun && !race.Racing() &&
           !race.EndedAtLastCheck && !race.DeclinedToday();
}

void NewRaceDialog::Awake() {
    // The race manager's own check was registered at start-up, so it has run when this one does.
    RegisterEvent(Events::CheckoutRaceEvent, &NewRaceDialog::OnCheckoutRace);
}

// The calendar is tested through its parents too: one that is switched on under a hidden parent
// does not hold the offer back.
void NewRaceDialog::OnCheckoutRace() {
    // At once, while the start screen waits: the offer stands over it before play can begin.
    if (!ShouldOffer() || (DailyRewards && DailyRewards->activeInHierarchy())) return;
    // There is nothing to continue with afterwards, so the buttons find an empty close action and
    // skip it.
    Show(nullptr);
}

void NewRaceDialog::Update() {
    // The component sits on the holder, so this also runs while the offer is hidden; the test on
    // Root stops the glow then.
    if (!Root || !Root->activeSelf() || !LightingBg) return;
    LightingBgRotationZ += LightingTurnPerSecond * engine::Context::Current().time().deltaTime;
    LightingBg->transform().localRotation = glm::angleAxis(glm::radians(LightingBgRotationZ), glm::vec3(0, 0, 1));
}

// The close action replaces the one from an earlier offer. "No Thanks" is hidden at first and
// comes up after kThanksDelay, so for the first second GO is the one answer on the panel.
void NewRaceDialog::Show(std::function<void()> onCloseAction) {
    OnCloseAction = std::move(onCloseAction);
    SetShown(Root, true);
    SetShown(RaceProgress, true);
    SetShown(ThanksButton, false);
    // If GO is pressed within that second, the button is still switched on later, but under a
    // hidden Root, and the next Show hides it again.
    StartCoroutine(ZembrikGames::DelayUtil::Delay(kThanksDelay, [this] { SetShown(ThanksButton, true); }));
    engine::Log::Info("NewRaceDialog: a race is offered");
}

void NewRaceDialog::OnClickGo() {
    SetShown(Root, false);
    // The race must exist before the notification below, so that listeners read the new race's
    // progress.
    RaceManager::Instance().NewRace(GameSceneData::Instance().CurrentLevelIndex);
    EasyMessageSystem::EventManager::Instance().Notify(Events::UpdateRaceEventProgress);
    // The local copy keeps the function alive while it runs, even if it calls Show and so replaces
    // OnCloseAction.
    if (auto close = OnCloseAction) close();
}

void NewRaceDialog::OnClickThanks() {
    SetShown(RaceProgress, false);
    SetShown(Root, false);
    RaceManager::Instance().DeclineToday();
    if (auto close = OnCloseAction) close();
}

void RaceEndedDialog::Show(bool win) {
    Win = win;
    SetShown(Root, true);
    SetShown(WinContent, win);
    SetShown(FailContent, !win);
}

// The prize is paid on this press and not when the panel appears. After a lost race Win is false
// and the press just closes the panel.
void RaceEndedDialog::OnClickContinue() {
    if (Win) PlayerRewards::AddCoins(RewardCoins);
    // Paid once, however the button is pressed again.
    Win = false;
    SetShown(Root, false);
}

RaceDialogs BuildRaceDialogs(engine::GameObject* canvasParent) {
    using Colors = DialogStyle::Colors;
    RaceDialogs dialogs;
    engine::GameObject* holder = DialogStyle::Stretch(canvasParent, "RaceDialogs")->gameObject();

    engine::GameObject* panel = nullptr;
    engine::GameObject* offer = DialogStyle::ModalFrame(holder, "NewRaceDialog", "RACE", {900.0f, 1000.0f}, &panel);
    auto* dialog = holder->AddComponent<NewRaceDialog>();
    dialog->Root = offer;
    engine::Image* light =
        DialogStyle::RoundedPanel(panel, "LightingBg", {420.0f, 420.0f}, {0.0f, 170.0f}, Colors::Glow, 80.0f);
    light->raycastTarget = false;
    dialog->LightingBg = light->gameObject();
    dialog->RaceProgress = DialogStyle::Icon(panel, "RaceProgress", "race_flag", 260.0f, {0.0f, 170.0f})->gameObject();
    // The 1000 coins here and in the win text below are written out by hand; a change to
    // RewardCoins must be made in both texts as well.
    DialogStyle::Label(panel, "Des", "Win 20 levels in 6 hours and beat four racers to get 1000 coins!",
                       DialogStyle::BodyTextSize, {800.0f, 170.0f}, {0.0f, -115.0f});
    DialogStyle::BigButton(panel, "GoRaceButton", "GO!", {0.0f, -290.0f}, Colors::Green)->AddListener([dialog] {
        dialog->OnClickGo();
    });
    engine::Button* thanks = DialogStyle::TextButton(panel, "ThanksButton", "No Thanks", {0.0f, -430.0f});
    thanks->AddListener([dialog] { dialog->OnClickThanks(); });
    dialog->ThanksButton = thanks->gameObject();
    dialogs.newRace = dialog;

    engine::GameObject* endPanel = nullptr;
    engine::GameObject* ended =
        DialogStyle::ModalFrame(holder, "RaceEndedDialog", "RACE OVER", {900.0f, 820.0f}, &endPanel);
    auto* end = holder->AddComponent<RaceEndedDialog>();
    end->Root = ended;
    // The win and fail contents take the same place on the panel, and RaceEndedDialog::Show turns
    // on one and hides the other.
    engine::GameObject* win =
        DialogStyle::Element(endPanel, "WinContent", {800.0f, 420.0f}, {0.0f, 80.0f})->gameObject();
    DialogStyle::Icon(win, "Trophy", "trophy", 200.0f, {0.0f, 90.0f});
    DialogStyle::Label(win, "Text", "You won the race! +1000", DialogStyle::BodyTextSize, {800.0f, 120.0f},
                       {0.0f, -110.0f}, Colors::Ink, true);
    engine::GameObject* fail =
        DialogStyle::Element(endPanel, "FailContent", {800.0f, 420.0f}, {0.0f, 80.0f})->gameObject();
    DialogStyle::Icon(fail, "Hourglass", "hourglass", 200.0f, {0.0f, 90.0f});
    DialogStyle::Label(fail, "Text", "Time is up! Try the next race.", DialogStyle::BodyTextSize, {800.0f, 120.0f},
                       {0.0f, -110.0f}, Colors::Ink, true);
    end->WinContent = win;
    end->FailContent = fail;
    DialogStyle::BigButton(endPanel, "ContinueButton", "CONTINUE", {0.0f, -250.0f}, Colors::Green)->AddListener([end] {
        end->OnClickContinue();
    });
    dialogs.raceEnded = end;
    return dialogs;
}
