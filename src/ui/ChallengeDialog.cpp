/*
 * Takes the player through one challenge step: entry fee, win, payout, then the next step or the
 * way out. BuildChallengeDialog creates the widgets and ties the buttons to the dialog, and Start
 * fills in the amounts. The current step is not stored here; it is read from GameSceneData through
 * Step whenever it is needed. A Win message records the reward as owed and swaps the buttons, and
 * enabling the panel after that pays the reward and starts the delayed coin rain. The panel does
 * not load scenes itself: Play, Next and Back publish events.
 */
#include "ui/ChallengeDialog.h"
#include "widgets/CoinRain.h"

#include <algorithm>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "progression/ChallengeManager.h"
#include "progression/ChallengeTimer.h"
#include "progression/PlayerRewards.h"
#include "ui/ChallengeProgressItem.h"
#include "ui/PublisherOverlays.h"
#include "widgets/AudioManager.h"
#include "widgets/DialogStyle.h"
#include "widgets/ToastCanvas.h"
#include "widgets/UIElementMover.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::DelayUtil;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {
// Seconds. This one runs from the payment in Reward, while kRainPaidAt runs from the start of
// CoinRain, so the coin counter refreshes 0.5 + 1.2 = 1.7 s after the coins are paid.
constexpr float kRainAfter = 0.5f;
constexpr float kRainSpreadMin = 150.0f;
constexpr float kRainSpreadMax = 300.0f;
constexpr float kRainScale = 1.8f;
// Must stay above CurrencyFlyDelay + CurrencyFlyTime (0.6 + 0.3 = 0.9), because the flying coins
// are destroyed at this moment and would otherwise vanish on the way.
constexpr float kRainPaidAt = 1.2f;
constexpr float kStatusOnSeconds = 0.5f;
// Both delays after a press on Next run from the press: the arrow slides from 0.5 to 0.75 s, which
// ends before the reload at 1.0 s.
constexpr float kNextArrowAfter = 0.5f;
constexpr float kNextArrowSeconds = 0.25f;
constexpr float kNextReloadAfter = 1.0f;

void Publish(std::string_view name) { EasyMessageSystem::EventManager::Instance().Notify(name); }

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void ChallengeDialog::Awake() {
    // Without the registration a win is not reported to this panel, so the status keeps its
    // initial Playing and the payouts in Start and OnEnable do not run.
    if (GameSceneData::Instance().CurrentLevelType != LevelType::SortColors) return;
    RegisterEvent(Events::ChangeGameStatus, &ChallengeDialog::ChangeGameStatus);
}

// Clamps the saved index to the shorter of the two lists: with five items and five rewards, 7
// gives 4 and -1 gives 0. With an empty list the result is still 0, which is no valid index there,
// so callers check the size before they use it. The inner max keeps the upper bound from falling
// below the lower one, which std::clamp does not allow.
int ChallengeDialog::Step() const {
    const int last = static_cast<int>(std::min(Items.size(), RewardValues.size())) - 1;
    return std::clamp(GameSceneData::Instance().CurrentChallengeProgressIndex, 0, std::max(0, last));
}

void ChallengeDialog::Start() {
    // OnEnable pays nothing until this flag is set, which leaves a win on the first showing to the
    // check at the end of Start.
    started_ = true;
    const int step = Step();
    // Play charges this stored amount, so the price shown and the price taken are the same. For
    // step 3 of the default rewards it is 120 / 2 = 60.
    Price = step < static_cast<int>(RewardValues.size()) ? FeeFor(RewardValues[static_cast<size_t>(step)]) : 0;
    if (PriceText) PriceText->text = std::to_string(Price);
    for (size_t i = 0; i < Items.size(); ++i) {
        ChallengeProgressItem* item = Items[i];
        if (!item) continue;
        if (item->RewardCoinText && i < RewardValues.size())
            item->RewardCoinText->text = std::to_string(RewardValues[i]);
        // Marks the steps before the current one: at step 2, items 0 and 1. The current step gets
        // its mark from CoinRain.
        SetShown(item->StatusOn, static_cast<int>(i) < step);
    }
    PlaceArrowOver(step, 0.0f);
    // A panel first shown after a win (never in practice) still pays.
    if (CurrentGameStatus == GameStatus::Win) Reward();
}

// Does nothing for a step out of range or a missing item. The item's x is used as it is, so the
// arrow and the items need the same parent and anchors, as BuildChallengeDialog gives them.
void ChallengeDialog::PlaceArrowOver(int step, float seconds) {
    if (!Arrow || step < 0 || step >= static_cast<int>(Items.size()) || !Items[static_cast<size_t>(step)]) return;
    const auto* item = Items[static_cast<size_t>(step)]->gameObject()->GetComponent<engine::RectTransform>();
    if (!item) return;
    // The arrow keeps its own height and moves across only.
    const float x = item->anchoredPosition.x;
    // Zero places the arrow at once, for the first layout; Next passes a duration to let it slide.
    if (seconds <= 0.0f) {
        Arrow->anchoredPosition.x = x;
        return;
    }
    UIElementMover::Of(Arrow->gameObject())->StartMove(x, Arrow->anchoredPosition.y, seconds);
}

void ChallengeDialog::OnEnable() {
    // Each showing after a win pays the step (the HUD shows the panel again after the level-end advert).
    if (started_ && CurrentGameStatus == GameStatus::Win) Reward();
}

void ChallengeDialog::Update() {
    if (!Timer) return;
    const std::string& time = ChallengeTimer::Instance().GetStringTime();
    if (time == shownTimeText_) return;
    shownTimeText_ = time;
    Timer->text = TimerPrefix + time;
}

// A balance equal to the price is enough: with a price of 20, 20 coins enter and leave 0, while 19
// only bring the toast. The fee is taken before the events go out, so a listener that reads the
// balance finds it already reduced.
void ChallengeDialog::Play() {
    GameDataManager& data = GameDataManager::Instance();
    const int coins = data.GetIntValue(DataKey::Currency);
    if (coins < Price) {
        ZembrikGames::ToastCanvas::Instance().Show(NotEnoughCoins, 1.0f);
        return;
    }
    // Widened to 64 bits before the minus sign, so the negation cannot overflow.
    data.AddIntSaturating(DataKey::Currency, -int64_t{Price});
    Publish(Events::UpdateCurrencyCount);
    Publish(Events::TapToStart);
    ChallengeTimer::Instance().StartCounter();
}

// The status is kept for every message, not just a win, because OnEnable reads it later to decide
// whether a showing pays.
void ChallengeDialog::ChangeGameStatus(const EasyMessageSystem::EventMessage& msg) {
    CurrentGameStatus = msg.GetParam<GameStatus>();
    if (CurrentGameStatus != GameStatus::Win) return;
    // The step's reward is owed from the win until this panel pays it: a game closed during the level-end
    // wait or advert pays it at the next start, as a regular level's unpaid reward is.
    if (const int step = Step(); step < static_cast<int>(RewardValues.size()))
        PlayerRewards::OweLevelCoins(RewardValues[static_cast<size_t>(step)]);
    SetShown(Timer ? Timer->gameObject() : nullptr, false);
    SetShown(PlayButton, false);
    // With five items, steps 0 to 3 offer Next, and step 4 offers Back with the trophy. An empty
    // item list counts as the last step too, so there is always a way out.
    const bool last = Step() >= static_cast<int>(Items.size()) - 1;
    SetShown(BackButton, last);
    SetShown(Trophy, last);
    SetShown(NextButton, !last);
}

// The coins are paid before any animation starts, so the balance does not depend on the rain being
// played to its end. The rain only brings the sound, the counter refresh and the mark.
void ChallengeDialog::Reward() {
    const int step = Step();
    if (step >= static_cast<int>(RewardValues.size())) return;
    // Written at once, with the debt it settles; the coin counter shows it as the rain lands.
    PlayerRewards::PayLevelCoins(RewardValues[static_cast<size_t>(step)], /*announce=*/false);
    AudioManager::Instance().OnPopup();
    // Step already keeps to the shorter list, so this check matters when Items is empty and the
    // step is 0.
    ChallengeProgressItem* item = step < static_cast<int>(Items.size()) ? Items[static_cast<size_t>(step)] : nullptr;
    StartCoroutine(DelayUtil::Delay(kRainAfter, [this, item] {
        if (item) CoinRain(*item);
    }));
}

// Timeline from the call: the coins burst out until 0.3 s, fly to the counter from 0.6 to 0.9 s,
// and at 1.2 s they are removed, the counter refreshes and the step's mark pops in.
void ChallengeDialog::CoinRain(ChallengeProgressItem& item) {
    AudioManager::Instance().OnGetCoins();
    // Both delayed steps take a copy, since this local is gone when they run. Without an icon it
    // stays empty, and the counter and the mark still follow.
    std::vector<engine::GameObject*> coins;
    if (engine::GameObject* icon = item.CoinIcon) {
        coins = CoinRain::Burst(*icon, icon->GetComponent<engine::RectTransform>()->anchoredPosition, RainCoins,
                                kRainSpreadMin, kRainSpreadMax, CurrencyFlyTime);
        for (engine::GameObject* coin : coins) engine::tween::Scale(coin, glm::vec3(kRainScale), CurrencyFlyTime);
    }
    StartCoroutine(DelayUtil::Delay(CurrencyFlyDelay, [this, coins] {
        if (CoinIconInCoinsLabel) CoinRain::FlyInto(coins, *CoinIconInCoinsLabel, CurrencyFlyTime);
    }));
    StartCoroutine(DelayUtil::Delay(kRainPaidAt, [this, coins, statusOn = item.StatusOn] {
        for (engine::GameObject* coin : coins) engine::Destroy(coin);
        Publish(Events::UpdateCurrencyCount);
        if (!statusOn) return;
        // Read before the scale is zeroed, because it is the size the mark grows back to; read
        // afterwards it would be zero and the mark would stay invisible.
        const glm::vec3 size = statusOn->transform().localScale;
        statusOn->SetActive(true);
        statusOn->transform().localScale = glm::vec3(0.0f);
        engine::tween::Scale(statusOn, size, kStatusOnSeconds).SetEase(engine::Ease::OutBounce);
    }));
}

// The button hides first, so a second press cannot queue another slide and reload during the
// one-second wait.
void ChallengeDialog::Next() {
    SetShown(NextButton, false);
    const int step = Step();
    if (step + 1 >= static_cast<int>(Items.size())) {
        Back();
        return;
    }
    // The step is captured at the press, so the arrow's target does not shift if the saved index
    // changes during the delay. This method does not advance that index itself.
    StartCoroutine(DelayUtil::Delay(kNextArrowAfter, [this, step] { PlaceArrowOver(step + 1, kNextArrowSeconds); }));
    StartCoroutine(DelayUtil::Delay(kNextReloadAfter, [] { Publish(Events::ReloadGameScene); }));
}

void ChallengeDialog::Back() { Publish(Events::BackToDefaultMode); }

// --- the scene's panel ---

namespace {
using Colors = DialogStyle::Colors;
using glm::vec2;
constexpr vec2 kPanelSize{1000.0f, 760.0f};
// Cells are 170 wide, which leaves gaps of 20; five of them span 4 * 190 + 170 = 930 of the
// panel's 1000.
constexpr float kItemPitch = 190.0f;
}  // namespace

ChallengeDialog* BuildChallengeDialog(engine::GameObject* canvas, engine::RectTransform* coinIcon) {
    // Above the banner, under the table's front rows.
    const vec2 at{0.0f, PublisherOverlays::BannerHeight + kPanelSize.y * 0.5f + 20.0f};
    engine::Image* panel = DialogStyle::RoundedPanel(canvas, "ChallengeDialog", kPanelSize, at, Colors::Panel);
    engine::RectTransform* rect = panel->gameObject()->GetComponent<engine::RectTransform>();
    // Anchored to the bottom centre, so the height in the position above is measured from the
    // canvas's lower edge.
    rect->SetAnchor(vec2(0.5f, 0.0f));
    engine::GameObject* root = panel->gameObject();
    auto* dialog = root->AddComponent<ChallengeDialog>();
    dialog->CoinIconInCoinsLabel = coinIcon;

    // Centred at 360 and 110 high, the ribbon reaches 415 and overhangs the panel's top edge at
    // 380 by 35.
    engine::Image* ribbon =
        DialogStyle::RoundedPanel(root, "Ribbon", vec2(620.0f, 110.0f), vec2(0.0f, 360.0f), Colors::Ribbon, 55.0f);
    ribbon->raycastTarget = false;
    DialogStyle::Label(ribbon->gameObject(), "Title", "CHALLENGE", 60.0f, vec2(600.0f, 100.0f), vec2(0.0f),
                       Colors::White, true);
    // The time here is a placeholder until Update writes the real one.
    dialog->Timer = DialogStyle::Label(root, "Timer", std::string(ChallengeDialog::TimerPrefix) + "04:00:00", 42.0f,
                                       vec2(900.0f, 54.0f), vec2(0.0f, 270.0f), Colors::Ink, true);

    // Centres the row on the panel: x runs -380, -190, 0, 190, 380. The order of adding matters,
    // since an item's position in Items is its step number.
    for (int i = 0; i < 5; ++i) {
        const vec2 place{(static_cast<float>(i) - 2.0f) * kItemPitch, 60.0f};
        engine::Image* cell = DialogStyle::RoundedPanel(root, "Item" + std::to_string(i), vec2(170.0f, 190.0f), place,
                                                        Colors::White, 40.0f);
        cell->raycastTarget = false;
        auto* item = cell->gameObject()->AddComponent<ChallengeProgressItem>();
        DialogStyle::Label(cell->gameObject(), "Step", std::to_string(i + 1), 34.0f, vec2(160.0f, 44.0f),
                           vec2(0.0f, 66.0f), Colors::Ink, true);
        item->CoinIcon =
            DialogStyle::Icon(cell->gameObject(), "CoinIcon", "coin", 70.0f, vec2(0.0f, 6.0f))->gameObject();
        item->RewardCoinText = DialogStyle::Label(cell->gameObject(), "RewardCoinText", "0", 40.0f, vec2(160.0f, 50.0f),
                                                  vec2(0.0f, -60.0f), Colors::Ink, true);
        // As large as the cell, so it tints the whole of it. Hidden at first; Start or CoinRain
        // turns it on.
        engine::Image* done = DialogStyle::RoundedPanel(cell->gameObject(), "StatusOn", vec2(170.0f, 190.0f),
                                                        vec2(0.0f), glm::vec4(0.30f, 0.78f, 0.35f, 0.85f), 40.0f);
        done->raycastTarget = false;
        DialogStyle::Icon(done->gameObject(), "Check", "check", 90.0f, vec2(0.0f));
        done->gameObject()->SetActive(false);
        item->StatusOn = done->gameObject();
        dialog->Items.push_back(item);
    }
    // Starts over the first cell. The height set here stays for good, because PlaceArrowOver
    // changes x alone: the cells end at 60 + 95 = 155 and the arrow begins at 196 - 32 = 164.
    dialog->Arrow = DialogStyle::Icon(root, "Arrow", "guide", 64.0f, vec2(-2.0f * kItemPitch, 196.0f))
                        ->gameObject()
                        ->GetComponent<engine::RectTransform>();

    engine::Button* play = DialogStyle::BigButton(root, "PlayButton", "PLAY", vec2(110.0f, -225.0f), Colors::Green,
                                                  "coin", vec2(520.0f, 150.0f));
    play->AddListener([dialog] { dialog->Play(); });
    dialog->PlayButton = play->gameObject();
    dialog->PriceText = DialogStyle::Label(play->gameObject(), "PriceText", "0", 48.0f, vec2(140.0f, 70.0f),
                                           vec2(180.0f, 0.0f), Colors::White, true);
    // The caption keeps between the coin icon and the fee.
    if (engine::GameObject* caption = play->gameObject()->FindDeep("Label")) {
        // 215 wide around -7.5 covers -115 to 100, which leaves 10 before the fee label that
        // starts at 180 - 70 = 110.
        auto* rect = caption->GetComponent<engine::RectTransform>();
        rect->sizeDelta.x = 215.0f;
        rect->anchoredPosition.x = -7.5f;
    }
    engine::Button* back = DialogStyle::BigButton(root, "BackButton", "BACK", vec2(-330.0f, -225.0f), Colors::Blue, {},
                                                  vec2(260.0f, 150.0f));
    back->AddListener([dialog] { dialog->Back(); });
    dialog->BackButton = back->gameObject();
    // Alone on the panel whenever it shows (the back button only comes with the last step), so centred.
    engine::Button* next = DialogStyle::BigButton(root, "NextButton", "NEXT", vec2(0.0f, -225.0f), Colors::Green, {},
                                                  vec2(520.0f, 150.0f));
    next->AddListener([dialog] { dialog->Next(); });
    next->gameObject()->SetActive(false);
    dialog->NextButton = next->gameObject();
    // Stands where the Play button was, which works because a win hides that button before the
    // trophy can show.
    dialog->Trophy = DialogStyle::Icon(root, "Trophy", "trophy", 140.0f, vec2(180.0f, -225.0f))->gameObject();
    dialog->Trophy->SetActive(false);
    root->SetActive(false);
    return dialog;
}
