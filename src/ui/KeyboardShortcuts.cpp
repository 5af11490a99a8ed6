#include "ui/KeyboardShortcuts.h"

#include <algorithm>
#include <string_view>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "match/ColumnMarks.h"
#include "match/GameController.h"
#include "match/Me.h"
#include "match/Player.h"
#include "ui/ChallengeDialog.h"
#include "ui/DialogButtons.h"
#include "ui/PublisherOverlays.h"

namespace {

using Names = PublisherOverlays::ButtonNames;

// Presses the first of the named buttons a tap would reach now; false when none is reachable.
template <size_t N>
bool PressFirst(const std::string_view (&names)[N]) {
    for (std::string_view name : names) {
        if (const auto button = ui::FindVisibleButton(name)) {
            button->button->Click();
            return true;
        }
    }
    return false;
}

// The way back, top first: the publisher's overlays lie over everything; then the top panel's own way out
// (the panels under it are covered, so only its own buttons are reachable), then the free way on of the
// panels that have no way out (a notice, the daily gift, a finished level's panels); from the start screen
// the settings, in play the pause. The daily gift has no way out but its collect button, as a tap has
// none: Escape collects it (free, and paid once), where a close would leave today unvisited and bring the
// calendar back at every level of the run.
constexpr std::string_view kBack[] = {Names::StoreCancel,   Names::InterstitialClose,
                                      Names::RateUsLater,   Names::PrivacyDecline,
                                      "ResumeButton",       "CloseButton",
                                      "BackButton",         "NextButton",
                                      "ContinueButton",     "ThanksButton",
                                      "LaterButton",        "NoThanksForMultipleRewardCoins",
                                      "NoThanksForNewSkin", "ReplayText",
                                      "ReplayButton",       "CollectButton",
                                      "SettingButton",      "PauseButton"};
constexpr std::string_view kStart[] = {"PlayButton", "TapToStartLayer"};

// Presses the start screen's Play (or a mode introduction's). The challenge panel's Play pays the step's
// entry fee: a key never spends coins, so it is left to a tap or a click, and the panel's keys press
// nothing else (its only other button, back, leaves the mode).
bool PressStart() {
    for (std::string_view name : kStart) {
        const auto button = ui::FindVisibleButton(name);
        if (!button) continue;
        if (button->button->gameObject()->GetComponentInParent<ChallengeDialog>()) return true;
        button->button->Click();
        return true;
    }
    return false;
}

bool PressDialogAnswer() {
    // A rewarded advert being watched plays on: the push key is no way to lose its reward.
    if (ui::FindVisibleButton(Names::RewardedClose)) return true;
    const auto answer = ui::ChooseDialogAnswer(ui::AnswerPolicy{});
    if (!answer) return false;
    answer->button->Click();
    return true;
}

}  // namespace

void KeyboardShortcuts::Update() {
    const engine::Input& input = engine::Context::Current().input();
    using Key = engine::Key;
    if (input.GetKeyDown(Key::Escape)) {
        PressFirst(kBack);
        return;
    }
    int digit = 0;
    for (int d = 1; d <= 9; ++d) {
        if (input.GetKeyDown(static_cast<Key>('0' + d))) digit = d;
    }
    const int step = (input.GetKeyDown(Key::ArrowRight) ? 1 : 0) - (input.GetKeyDown(Key::ArrowLeft) ? 1 : 0);
    const bool push = input.GetKeyDown(Key::Space) || input.GetKeyDown(Key::Enter);
    if (push && !PressStart() && !PressDialogAnswer()) PlayKey(0, 0, true);
    if (step != 0 || digit != 0) PlayKey(step, digit, false);
    FollowTurn();
}

Me* KeyboardShortcuts::PushingSide() const {
    if (!Game || !Game->Started()) return nullptr;
    Me* me = Game->Scene.MeRef;
    if (!me || !me->enabled() || !me->AcceptInput || me->FingerBusy() || !me->PlayerRef) return nullptr;
    return me;
}

bool KeyboardShortcuts::PlayKey(int step, int digit, bool push) {
    Me* me = PushingSide();
    // A panel over the table (the pause, a notice) takes the keys: the pause button is reachable only
    // while nothing lies over the table's screen.
    if (!me || !ui::FindVisibleButton("PauseButton")) return false;
    const int columns = static_cast<int>(me->PlayerRef->CurrentTiles.size());
    if (columns == 0) return false;
    ColumnMarks* marks = me->Marks;
    const bool shown = marks && marks->HighlightedColumn() >= 0;
    keyboardPlays_ = true;
    if (digit > 0) {
        if (digit > columns) return false;
        column_ = digit - 1;
    } else if (step != 0) {
        // The first arrow shows the highlight where it was; the next ones move it.
        if (shown) column_ = std::clamp(column_ + step, 0, columns - 1);
    } else if (push && shown) {
        me->TryPushColumn(column_);
        return true;
    }
    column_ = std::clamp(column_, 0, columns - 1);
    if (marks) marks->ShowHighlight(column_);
    return true;
}

void KeyboardShortcuts::FollowTurn() {
    if (!keyboardPlays_ || !Game) return;
    Me* me = Game->Scene.MeRef;
    ColumnMarks* marks = me ? me->Marks : nullptr;
    if (!marks) return;
    const bool wanted = PushingSide() != nullptr;
    if (wanted == (marks->HighlightedColumn() >= 0)) return;
    if (wanted) {
        column_ = std::clamp(column_, 0, static_cast<int>(me->PlayerRef->CurrentTiles.size()) - 1);
        marks->ShowHighlight(column_);
    } else {
        marks->HideHighlight();
    }
}
