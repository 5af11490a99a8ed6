/*
 * Opens the calendar on one day, lets the player collect that day's gift once, and closes again
 * after a pause. Show sets RewardDayIndex, RewardDate and GotReward, which the click handlers
 * read, so a press does nothing useful before it has run. A press on a cell is filtered by
 * OnClickItem and ends in OnClickCollect, just as the collect button does. The builder creates the
 * cells in day order and appends them to Items, so day d stands at index d - 1 throughout.
 */
#include "ui/DailyRewards.h"

#include <string>
#include <string_view>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/DelayUtil.h"
#include "foundation/EventManager.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/RunGuides.h"
#include "foundation/TimeUtil.h"
#include "progression/DailyRewardsCalendar.h"
#include "widgets/AudioManager.h"
#include "widgets/DialogStyle.h"

namespace {

// Text then number, built by appending (g++ 12 warns falsely on `"text" + std::to_string(n)`).
std::string Joined(std::string_view text, int number) {
    std::string joined(text);
    joined += std::to_string(number);
    return joined;
}

constexpr float kAttentionScale = 1.08f;
constexpr float kAttentionTime = 0.45f;

// None, or a value outside the enum, falls out of the switch and gets the gift picture, so a
// calendar entry without a known booster still shows an icon.
const char* BufferIconRole(BufferType type) {
    switch (type) {
        case BufferType::Hint:
            return "booster_hint";
        case BufferType::TurnOverColumn:
            return "booster_turn_over_column";
        case BufferType::Robot:
            return "booster_robot";
        case BufferType::FlipTiles:
            return "booster_flip_tiles";
        case BufferType::ReplaceTheTile:
            return "booster_replace_tile";
        case BufferType::None:
            break;
    }
    return "gift";
}

}  // namespace

engine::GameObject* DailyRewards::Tick(int day) const {
    // Days count from 1 and Items from 0, so day 7 reads index 6. A day out of range or an empty
    // cell gives nullptr, which the callers test for.
    if (day < 1 || day > static_cast<int>(Items.size()) || !Items[static_cast<size_t>(day - 1)]) return nullptr;
    return Items[static_cast<size_t>(day - 1)]->Find("Tick");
}

void DailyRewards::SetAttention(int day, bool on) {
    // The bobbing tween repeats without end, so it is killed before anything else: left running,
    // it would keep overwriting the scale that is reset below.
    attention_.Kill();
    if (day < 1 || day > static_cast<int>(Items.size())) return;
    engine::GameObject* cell = Items[static_cast<size_t>(day - 1)];
    // The tween may have been stopped midway, between 1 and 1.08, so the cell is put back to full
    // size whether or not a new bobbing starts.
    cell->transform().localScale = glm::vec3(1.0f);
    if (!on) return;
    attention_ = engine::tween::Scale(cell, glm::vec3(kAttentionScale), kAttentionTime)
                     .SetEase(engine::Ease::InOutSine)
                     .SetLoops(-1, engine::LoopType::Yoyo);
}

void DailyRewards::Show(int rewardDayIndex) {
    // A wrong day is refused before any field changes or the dialog becomes active.
    if (rewardDayIndex < 1 || rewardDayIndex > DailyRewardsCalendar::Days) {
        engine::Log::Error(Joined("DailyRewards: no calendar day ", rewardDayIndex));
        return;
    }
    gameObject()->SetActive(true);
    engine::Log::Info(Joined("DailyRewards: day ", rewardDayIndex) + " of the calendar shown");
    RewardDayIndex = rewardDayIndex;
    // The day the gift belongs to, whatever the clock says when it is collected.
    RewardDate = ZembrikGames::TimeUtil::GetDate();
    // The same dialog object can be shown again, so the collected state of an earlier opening is
    // cleared here.
    GotReward = false;
    for (int day = 1; day <= static_cast<int>(Items.size()); ++day) {
        // Strictly earlier days are ticked: opened on day 3, the ticks of days 1 and 2 show and
        // those of days 3 to 7 are hidden, including ones left from a former cycle.
        if (engine::GameObject* tick = Tick(day)) tick->SetActive(day < rewardDayIndex);
    }
    if (CollectButton) CollectButton->SetActive(true);
    if (WandNote) {
        // The answer is asked once and kept, because it decides the note and the shift together.
        // When it is false the shift is 0, which moves a gift shifted by an earlier opening back
        // to the middle.
        const bool note = RunGuides::First(RunGuides::Instance().wand);
        WandNote->SetActive(note);
        // With the note, day 7's gift and its tick move into the cell's left half; without it they are centred.
        const float x = note ? WandGiftShift : 0.0f;
        if (WandGift) WandGift->anchoredPosition.x = x;
        if (WandTick) WandTick->anchoredPosition.x = x;
    }
    SetAttention(rewardDayIndex, true);
    AudioManager::Instance().OnPopup();
}

void DailyRewards::OnClickItem(int index) {
    // Other days and a second press stop here; what is left goes the same way as the collect
    // button.
    if (GotReward || index != RewardDayIndex) return;
    OnClickCollect();
}

void DailyRewards::OnClickCollect() {
    if (GotReward || RewardDayIndex < 1) return;
    // Set before the gift is paid, so that a press on the cell after one on the button, or the
    // reverse, cannot pay twice.
    GotReward = true;
    DailyRewardsCalendar::Collect(RewardDayIndex, RewardDate);
    engine::Log::Info(Joined("DailyRewards: the gift of day ", RewardDayIndex) + " collected");
    AudioManager::Instance().OnGetCoins();
    SetAttention(RewardDayIndex, false);
    if (CollectButton) CollectButton->SetActive(false);
    if (engine::GameObject* tick = Tick(RewardDayIndex)) {
        tick->SetActive(true);
        // The tick's own size is read before it is set to zero, since it is the target the tween
        // grows back to.
        const glm::vec3 size = tick->transform().localScale;
        tick->transform().localScale = glm::vec3(0.0f);
        engine::tween::Scale(tick, size, TickGrowTime).SetEase(engine::Ease::OutBounce);
    }
    // The dialog is hidden first and the event sent second, so listeners find it closed. The 2 s
    // delay outlasts the 1 s growth of the tick.
    StartCoroutine(ZembrikGames::DelayUtil::Delay(HideDelay, [this] {
        gameObject()->SetActive(false);
        EasyMessageSystem::EventManager::Instance().Notify(
            EasyMessageSystem::MessageSystemEvents::Game::OnHideDailyRewards);
    }));
}

namespace {
constexpr const char* WandNoteText = "The wand turns the opponent's tiles face down.";
constexpr float kWandGiftWidth = 400.0f;
constexpr float kWandNoteInset = 30.0f;
// The calendar's message size, its smallest text: still readable on a phone (the wand note uses it too).
constexpr float kMessageTextSize = DialogStyle::BodyTextSize * 0.75f;
}  // namespace

DailyRewards* BuildDailyRewards(engine::GameObject* canvasParent) {
    using Colors = DialogStyle::Colors;
    constexpr glm::vec2 kPanelSize{960.0f, 1420.0f};
    constexpr glm::vec2 kCell{260.0f, 300.0f};
    constexpr float kStepX = 290.0f;
    constexpr float kStepY = 330.0f;

    engine::GameObject* panel = nullptr;
    engine::GameObject* root =
        DialogStyle::ModalFrame(canvasParent, "DailyRewards", "DAILY REWARDS", kPanelSize, &panel);
    auto* dialog = root->AddComponent<DailyRewards>();
    DialogStyle::Label(panel, "Message", "Come back every day for a bigger gift!", kMessageTextSize,
                       glm::vec2(860.0f, 70.0f), glm::vec2(0.0f, 540.0f));

    // Each cell is appended to Items at the end of its pass, so this loop must run in day order.
    for (int day = 1; day <= DailyRewardsCalendar::Days; ++day) {
        const DailyRewardsCalendar::DailyGift& gift = DailyRewardsCalendar::Gifts[static_cast<size_t>(day - 1)];
        const int i = day - 1;
        // Two rows of three, and day 7 across the bottom.
        const bool last = day == DailyRewardsCalendar::Days;
        // The last cell spans all three columns: 2 * 290 + 260 = 840 wide.
        const glm::vec2 size = last ? glm::vec2(kStepX * 2.0f + kCell.x, kCell.y) : kCell;
        // Column is i % 3 and row is i / 3. Day 5 has i = 4, so column 1 and row 1, which gives x
        // = 0 and y = 350 - 330 = 20; day 7 sits at y = 350 - 660 = -310.
        const glm::vec2 at =
            last ? glm::vec2(0.0f, 350.0f - 2.0f * kStepY)
                 : glm::vec2((static_cast<float>(i % 3) - 1.0f) * kStepX, 350.0f - static_cast<float>(i / 3) * kStepY);
        const glm::vec4 color = last ? glm::vec4(1.0f, 0.84f, 0.45f, 1.0f) : glm::vec4(0.98f, 0.90f, 0.74f, 1.0f);
        engine::GameObject* cell =
            DialogStyle::RoundedPanel(panel, Joined("Day", day), size, at, color, 40.0f)->gameObject();
        const bool wandNote = last && gift.BufferCount > 0 && gift.Buffer == BufferType::FlipTiles;
        // The wide day-7 cell holds its gift in a holder of a short cell's width, so that the gift can give way
        // to the wand's note.
        engine::GameObject* holder =
            wandNote
                ? DialogStyle::Element(cell, "Gift", glm::vec2(kWandGiftWidth, kCell.y), glm::vec2(0.0f))->gameObject()
                : cell;
        const float width = wandNote ? kWandGiftWidth : size.x;
        DialogStyle::Label(holder, "Title", Joined("Day ", day), 44.0f, {width, 60.0f}, {0.0f, 110.0f}, Colors::Ink,
                           true);
        std::string amount;
        if (gift.Coins > 0 && gift.BufferCount > 0) {
            const float apart = wandNote ? 100.0f : 150.0f;
            DialogStyle::Icon(holder, "CoinIcon", "coin", 110.0f, {-apart, 5.0f});
            DialogStyle::Icon(holder, "BufferIcon", BufferIconRole(gift.Buffer), 110.0f, {apart, 5.0f});
            amount = Joined(Joined("", gift.Coins) + "  +  ", gift.BufferCount);
        } else if (gift.Coins > 0) {
            DialogStyle::Icon(holder, "CoinIcon", "coin", 120.0f, {0.0f, 5.0f});
            amount = std::to_string(gift.Coins);
        } else {
            DialogStyle::Icon(holder, "BufferIcon", BufferIconRole(gift.Buffer), 120.0f, {0.0f, 5.0f});
            amount = Joined("x", gift.BufferCount);
        }
        DialogStyle::Label(holder, "Amount", std::move(amount), 46.0f, {width, 60.0f}, {0.0f, -100.0f}, Colors::Ink,
                           true);
        engine::GameObject* tick = DialogStyle::Icon(cell, "Tick", "check", 150.0f, {0.0f, 0.0f})->gameObject();
        tick->SetActive(false);
        if (wandNote) {
            // Beside the wand: what it does, for a player who has not met it on the table yet. It takes the
            // cell's right half, in the size of the calendar's own message.
            const float noteWidth = size.x - kWandGiftWidth - 2.0f * kWandNoteInset;
            // With a cell 840 wide the note gets 840 - 400 - 60 = 380, and its centre lies at 420
            // - 30 - 190 = 200, which leaves 30 free on both sides of it.
            engine::Text* note =
                DialogStyle::Label(cell, "WandNote", WandNoteText, kMessageTextSize, {noteWidth, size.y - 40.0f},
                                   {size.x * 0.5f - kWandNoteInset - noteWidth * 0.5f, 0.0f}, Colors::Ink);
            note->gameObject()->SetActive(false);
            dialog->WandNote = note->gameObject();
            dialog->WandGift = holder->GetComponent<engine::RectTransform>();
            dialog->WandTick = tick->GetComponent<engine::RectTransform>();
            // Half the width the holder leaves free, to the left: -(840 - 400) / 2 = -220 puts the
            // holder's left edge on the cell's.
            dialog->WandGiftShift = -(size.x - kWandGiftWidth) * 0.5f;
        }
        cell->AddComponent<engine::Button>()->AddListener([dialog, day] { dialog->OnClickItem(day); });
        dialog->Items.push_back(cell);
    }
    // The object name matters beyond this builder: ui::ChooseDialogAnswer looks for
    // "CollectButton" by name.
    engine::Button* collect =
        DialogStyle::BigButton(panel, "CollectButton", "COLLECT", {0.0f, -580.0f}, Colors::Green, "gift");
    collect->AddListener([dialog] { dialog->OnClickCollect(); });
    dialog->CollectButton = collect->gameObject();
    return dialog;
}
