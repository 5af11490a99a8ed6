#include "ui/DialogButtons.h"

#include <array>
#include <limits>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "services/GameAdsManager.h"
#include "services/LocalPublisherServices.h"
#include "services/PublisherServices.h"
#include "ui/PublisherOverlays.h"

namespace ui {

namespace {

using Names = PublisherOverlays::ButtonNames;

// The answers in the order a player looks for them: the overlays first (they cover everything), then
// the dialogs' ways on that cost nothing.
constexpr std::array<std::string_view, 5> kOverlayDeclines = {
    Names::InterstitialClose, Names::RewardedClose, Names::StoreCancel, Names::RateUsLater, Names::PrivacyDecline,
};
// A player who watches adverts also takes up the race offer.
constexpr std::array<std::string_view, 7> kRewardedOffers = {
    "SkipButton",   "AddMovesButton", "MultipleCoinsButton", "GetViaRADButton",
    "GetNowButton", "MoreKeysButton", "GoRaceButton",
};
// A daily gift is collected and every chest a key can open is opened before the chest screen is left.
constexpr std::array<std::string_view, 12> kDialogDeclines = {
    "CollectButton",      "ChestItem",   "ThanksButton",   "NoThanksForMultipleRewardCoins",
    "NoThanksForNewSkin", "LoseGift",    "ReplayText",     "ReplayButton",
    "NextButton",         "LaterButton", "ContinueButton", "CloseButton",
};

constexpr int kNoRank = std::numeric_limits<int>::max();

// Where a button's name stands in the player's order; kNoRank for a button the player never taps.
int Rank(std::string_view name, const AnswerPolicy& policy, bool rewardedReady) {
    int rank = 0;
    for (std::string_view overlay : kOverlayDeclines) {
        // A player who watches adverts lets a rewarded advert run to its end.
        const bool skip = policy.acceptRewardedOffers && overlay == Names::RewardedClose;
        if (!skip && name == overlay) return rank;
        ++rank;
    }
    for (std::string_view offer : kRewardedOffers) {
        if (policy.acceptRewardedOffers && rewardedReady && name == offer) return rank;
        ++rank;
    }
    for (std::string_view decline : kDialogDeclines) {
        if (name == decline) return rank;
        ++rank;
    }
    return kNoRank;
}

bool Interactable(const engine::Button& button) {
    if (!button.interactable || !button.isActiveAndEnabled()) return false;
    for (const engine::GameObject* o = button.gameObject(); o; o = o->parent()) {
        if (const auto* group = o->GetComponent<engine::CanvasGroup>()) {
            if (!group->interactable) return false;
        }
    }
    return true;
}

// Whether a tap at the button's centre would press it: nothing else lies on top there.
bool Reachable(engine::Button& button, engine::Rect* screenRect) {
    if (!Interactable(button)) return false;
    const auto* rect = button.gameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const engine::Rect screen = rect->ScreenRect();
    const engine::Graphic* hit = engine::Context::Current().eventSystem().Raycast(screen.center());
    if (!hit || hit->gameObject()->GetComponentInParent<engine::Button>() != &button) return false;
    if (screenRect) *screenRect = screen;
    return true;
}

// Calls visit(button) for every active button of the active and the persistent scene.
template <class Visit>
void ForEachActiveButton(engine::GameObject& object, Visit& visit) {
    if (!object.activeInHierarchy()) return;
    if (auto* button = object.GetComponent<engine::Button>()) visit(*button);
    for (size_t i = 0; i < object.childCount(); ++i) ForEachActiveButton(*object.GetChild(i), visit);
}

template <class Visit>
void ForEachActiveButton(Visit visit) {
    engine::SceneManager& scenes = engine::Context::Current().scenes();
    if (engine::Scene* scene = scenes.activeScene()) ForEachActiveButton(scene->root(), visit);
    ForEachActiveButton(scenes.persistentScene().root(), visit);
}

}  // namespace

void VisibleButtons(std::vector<VisibleButton>& out) {
    out.clear();
    ForEachActiveButton([&out](engine::Button& button) {
        VisibleButton entry{&button, button.gameObject()->name, {}};
        if (Reachable(button, &entry.screenRect)) out.push_back(entry);
    });
}

std::optional<VisibleButton> FindVisibleButton(std::string_view name) {
    std::optional<VisibleButton> found;
    ForEachActiveButton([&](engine::Button& button) {
        if (found || button.gameObject()->name != name) return;
        VisibleButton entry{&button, button.gameObject()->name, {}};
        if (Reachable(button, &entry.screenRect)) found = entry;
    });
    return found;
}

bool PublisherOverlayUp() {
    const auto* local = dynamic_cast<const LocalPublisherServices*>(&PublisherServices::Instance());
    if (!local) return false;
    return local->Advert().up() || local->StoreSheet().open ||
           local->Prompt() != LocalPublisherServices::PromptKind::None;
}

std::optional<VisibleButton> ChooseDialogAnswer(const AnswerPolicy& policy) {
    const bool rewardedReady = policy.acceptRewardedOffers && GameAdsManager::Instance().IsRADValid();
    std::optional<VisibleButton> best;
    int bestRank = kNoRank;
    ForEachActiveButton([&](engine::Button& button) {
        const int rank = Rank(button.gameObject()->name, policy, rewardedReady);
        // The hit test is the costly part: only a better candidate is tested.
        if (rank >= bestRank) return;
        VisibleButton entry{&button, button.gameObject()->name, {}};
        if (!Reachable(button, &entry.screenRect)) return;
        best = entry;
        bestRank = rank;
    });
    return best;
}

}  // namespace ui
