/*
 * Builds three simple end-of-level panels and carries out their buttons. Retry, next and
 * play-again all send the same reload notification through the event manager, with no level passed
 * along, so whoever handles the event decides what loads. The rate button opens the store link
 * instead. The fail and finish panels share one template, while the all-levels panel is laid out
 * by itself because it has a description and two buttons.
 */
#include "ui/SimpleUI.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "foundation/EventManager.h"
#include "foundation/MessageSystemEvents.h"
#include "ui/GameLinks.h"
#include "widgets/DialogStyle.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::MessageSystemEvents;

namespace {
void ReloadGameScene() { EventManager::Instance().Notify(MessageSystemEvents::Game::ReloadGameScene); }

constexpr glm::vec2 kPanelSize{880.0f, 760.0f};
}  // namespace

namespace SimpleUI {

void FailDialog::Replay() { ReloadGameScene(); }

void FinishDialog::NextLevel() { ReloadGameScene(); }

void FinishAllLevelDialog::Replay() { ReloadGameScene(); }

void FinishAllLevelDialog::GoAppStore() {
    const GameLinks& links = GameLinks::Instance();
    links.Open(links.StoreUrl());
}

}  // namespace SimpleUI

namespace {

// A panel with a title, a big icon and one button that calls `action` on the panel's component.
template <class Dialog>
Dialog* OneButtonPanel(engine::GameObject* canvasParent, const char* name, const char* title, const char* iconRole,
                       const char* buttonName, const char* label, const char* buttonIcon, void (Dialog::*action)()) {
    // ModalFrame returns the root and hands back the inner panel through this pointer: visible
    // parts go on the panel, the component on the root.
    engine::GameObject* panel = nullptr;
    engine::GameObject* root = DialogStyle::ModalFrame(canvasParent, name, title, kPanelSize, &panel);
    DialogStyle::Icon(panel, "Icon", iconRole, 220.0f, glm::vec2(0.0f, 110.0f));
    auto* dialog = root->AddComponent<Dialog>();
    DialogStyle::BigButton(panel, buttonName, label, glm::vec2(0.0f, -200.0f), DialogStyle::Colors::Green, buttonIcon)
        ->AddListener([dialog, action] { (dialog->*action)(); });
    return dialog;
}

}  // namespace

SimpleUI::FailDialog* BuildSimpleFailDialog(engine::GameObject* canvasParent) {
    // The dialog type is deduced from the member pointer, so the button's action also settles
    // which component is added.
    return OneButtonPanel(canvasParent, "SimpleFailDialog", "LEVEL FAILED", "retry", "ReplayButton", "TRY AGAIN",
                          "retry", &SimpleUI::FailDialog::Replay);
}

SimpleUI::FinishDialog* BuildSimpleFinishDialog(engine::GameObject* canvasParent) {
    return OneButtonPanel(canvasParent, "SimpleFinishDialog", "LEVEL COMPLETE!", "trophy", "NextButton", "NEXT", "play",
                          &SimpleUI::FinishDialog::NextLevel);
}

// Uses a panel 1000 high instead of 760 to fit the extra text and button. The icon, 220 high and
// centred at 230, ends at 120, exactly where the description's box begins (40 + 160 / 2). The two
// buttons are centred 190 apart, at -150 and -340.
SimpleUI::FinishAllLevelDialog* BuildSimpleFinishAllLevelDialog(engine::GameObject* canvasParent) {
    engine::GameObject* panel = nullptr;
    engine::GameObject* root = DialogStyle::ModalFrame(canvasParent, "SimpleFinishAllLevelDialog", "ALL DONE!",
                                                       glm::vec2(880.0f, 1000.0f), &panel);
    DialogStyle::Icon(panel, "Icon", "crown", 220.0f, glm::vec2(0.0f, 230.0f));
    DialogStyle::Label(panel, "Description", "You finished every level!\nEnjoying the game? Rate it!",
                       DialogStyle::BodyTextSize, glm::vec2(780.0f, 160.0f), glm::vec2(0.0f, 40.0f));
    auto* dialog = root->AddComponent<SimpleUI::FinishAllLevelDialog>();
    DialogStyle::BigButton(panel, "RateButton", "RATE US", glm::vec2(0.0f, -150.0f), DialogStyle::Colors::Blue, "rate")
        ->AddListener([dialog] { dialog->GoAppStore(); });
    DialogStyle::BigButton(panel, "ReplayButton", "PLAY AGAIN", glm::vec2(0.0f, -340.0f), DialogStyle::Colors::Green,
                           "retry")
        ->AddListener([dialog] { dialog->Replay(); });
    return dialog;
}
