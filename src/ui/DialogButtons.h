#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Canvas.h"

namespace engine {
class Button;
}

// What a built-in player needs to answer the game's dialogs and the publisher's overlays by tapping
// them where a person would, through the real input path.
namespace ui {

// A button a tap would reach now: active, interactable, and the topmost target at its centre.
struct VisibleButton {
    engine::Button* button = nullptr;
    std::string_view name;    // the button object's name; valid while the object lives
    engine::Rect screenRect;  // screen pixels, origin bottom-left
};

// Every button of the active and the persistent scene that a tap at its centre would press now.
// `out` is cleared and refilled (its capacity is kept, so a per-frame caller allocates nothing).
void VisibleButtons(std::vector<VisibleButton>& out);

// The reachable button of that object name, if any.
std::optional<VisibleButton> FindVisibleButton(std::string_view name);

// Whether the publisher's provider has something on screen that waits for the player: an advert, the
// store sheet or a prompt. Nothing under it can be tapped meanwhile.
bool PublisherOverlayUp();

struct AnswerPolicy {
    // A player who watches adverts: rewarded offers are accepted (when one is ready) and rewarded
    // adverts are watched to the end. Otherwise offers are declined and rewarded adverts closed at once.
    bool acceptRewardedOffers = false;
};

// The button the player taps now to answer whatever dialog or overlay asks: close an interstitial
// once its countdown allows, cancel the store sheet, decline prompts, replay after a loss, go on after
// a win, dismiss notices and popups. Nothing when no dialog is waiting for an answer (or when the
// answer is to wait, as for a rewarded advert being watched). Start-screen controls, mode buttons and
// purchases are never chosen.
std::optional<VisibleButton> ChooseDialogAnswer(const AnswerPolicy& policy);

}  // namespace ui
