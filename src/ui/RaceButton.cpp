#include "ui/RaceButton.h"

#include <algorithm>
#include <cstdio>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/LevelType.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/TimeUtil.h"
#include "progression/RaceManager.h"
#include "ui/RaceEventProgress.h"
#include "widgets/DialogStyle.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

// The icon and the time label scale with this: the icon is half of it, 70 units, and the label is
// 12 less, 128.
constexpr float kButtonSize = 140.0f;
// Under the coin counter at the top left: clear of the title, the tournament label and, on the shortest
// canvas the HUD is laid out on, of the first side buttons below.
constexpr glm::vec2 kButtonAt{100.0f, -230.0f};
constexpr glm::vec4 kButtonColor{0.97f, 0.38f, 0.52f, 1.0f};

// The null check lets the methods run before BuildRaceButton has set the pointers.
void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

bool Shown(const engine::GameObject* object) { return object && object->activeInHierarchy(); }

}  // namespace

// Hours are not wrapped into days: 3725 gives "1:02:05" and 90000 gives "25:00:00". Even the
// largest 64-bit count fits the 32-character buffer.
std::string RaceButton::TimeLeftText(int64_t seconds) {
    const int64_t left = std::max<int64_t>(0, seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(left / 3600),
                  static_cast<int>(left / 60 % 60), static_cast<int>(left % 60));
    return text;
}

void RaceButton::Awake() {
    // Accepting a race and its end both change whether the button shows.
    RegisterEvent(Events::UpdateRaceEventProgress, &RaceButton::OnRaceProgress);
    RegisterEvent(Events::ShowRaceEndedDialog, &RaceButton::Refresh);
    // Play starting is final for this component: startScreen_ goes false and nothing in the class
    // sets it back.
    RegisterEvent(Events::TurnPlayer, &RaceButton::OnTurnPlayer);
}

void RaceButton::Start() { Refresh(); }

// This never hides anything: at zero the text stays "0:00:00" until an event brings Refresh.
void RaceButton::Update() {
    if (Shown(Button) || Shown(Panel)) ShowTimeLeft(false);
}

void RaceButton::OnTurnPlayer() {
    startScreen_ = false;
    // Needed besides Refresh, which closes the panel only when no race runs.
    ClosePanel();
    Refresh();
}

void RaceButton::OnRaceProgress() {
    // Taken before Refresh changes it: only the step from hidden to shown opens the panel, so a
    // level won while the button already shows does not.
    const bool shown = Shown(Button);
    Refresh();
    // A race accepted at this start screen: its panel shows the racers at the start line over the table,
    // and once closed the button stands for it.
    if (!shown && Shown(Button)) OpenPanel();
}

void RaceButton::Refresh() {
    const RaceManager& race = RaceManager::Instance();
    const bool racing = race.Racing();
    endSeconds_ = GameDataManager::Instance().GetTimeValue(DataKey::RaceBeginTime) + RaceManager::LastTime;
    SetShown(Button, racing && startScreen_ && GameSceneData::Instance().CurrentLevelType == LevelType::Default);
    if (!racing) ClosePanel();
    ShowTimeLeft(true);
}

void RaceButton::ShowTimeLeft(bool force) {
    const int64_t left = std::max<int64_t>(0, endSeconds_ - ZembrikGames::TimeUtil::GetTimestampSeconds());
    // The time left is shown in whole seconds of the wall clock.
    if (left > 0) engine::Context::Current().time().WakeWithin(1.0);
    if (!force && left == shownSeconds_) return;
    shownSeconds_ = left;
    const std::string text = TimeLeftText(left);
    if (TimeText) TimeText->text = text;
    if (TimeTextInPanel) TimeTextInPanel->text = "Time left: " + text;
}

void RaceButton::OpenPanel() {
    if (!RaceManager::Instance().Racing() || !Panel) return;
    SetShown(Panel, true);
    if (Track) Track->UpdateProgress();
    if (LevelsTextInPanel) {
        const float won =
            RaceManager::Instance().GetPlayerRaceProgress(1) * static_cast<float>(RaceManager::RaceLength);
        const int levels = std::clamp(static_cast<int>(won + 0.5f), 0, RaceManager::RaceLength);
        LevelsTextInPanel->text =
            "Levels won: " + std::to_string(levels) + " / " + std::to_string(RaceManager::RaceLength);
    }
    ShowTimeLeft(true);
}

void RaceButton::ClosePanel() { SetShown(Panel, false); }

RaceButton* BuildRaceButton(engine::GameObject* hud, engine::GameObject* canvas) {
    using Colors = DialogStyle::Colors;
    // The component's own object stays active, so it hears the bus while the button and the panel are hidden.
    engine::GameObject* holder = DialogStyle::Stretch(canvas, "RaceButtonHolder")->gameObject();
    auto* race = holder->AddComponent<RaceButton>();

    engine::Button* button =
        DialogStyle::BigButton(hud, "RaceButton", "", kButtonAt, kButtonColor, {}, glm::vec2(kButtonSize));
    button->gameObject()->GetComponent<engine::RectTransform>()->SetAnchor({0.0f, 1.0f});
    DialogStyle::Icon(button->gameObject(), "Icon", "race_flag", kButtonSize * 0.5f, {0.0f, 22.0f});
    race->TimeText = DialogStyle::Label(button->gameObject(), "Time", "", 30.0f, {kButtonSize - 12.0f, 40.0f},
                                        {0.0f, -40.0f}, Colors::White, true);
    button->AddListener([race] { race->OpenPanel(); });
    race->Button = button->gameObject();
    race->Button->SetActive(false);

    engine::GameObject* body = nullptr;
    race->Panel = DialogStyle::ModalFrame(holder, "RaceProgressDialog", "RACE", {900.0f, 900.0f}, &body);
    race->Track = BuildRaceEventProgress(body, {0.0f, 140.0f});
    race->TimeTextInPanel = DialogStyle::Label(body, "TimeLeft", "", DialogStyle::BodyTextSize, {800.0f, 80.0f},
                                               {0.0f, -110.0f}, Colors::Ink, true);
    race->LevelsTextInPanel =
        DialogStyle::Label(body, "LevelsWon", "", DialogStyle::BodyTextSize, {800.0f, 80.0f}, {0.0f, -200.0f});
    DialogStyle::Label(body, "Des", "Win 20 levels in 6 hours and beat four racers to get 1000 coins!", 40.0f,
                       {800.0f, 130.0f}, {0.0f, -330.0f});
    DialogStyle::CloseButton(body)->AddListener([race] { race->ClosePanel(); });
    return race;
}
