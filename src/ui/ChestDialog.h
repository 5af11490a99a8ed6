#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Render.h"
#include "engine/Tween.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine
class ChestItem;
class KeysLabel;

// The chest screen after a won level that left three keys: each key opens one chest, and one rewarded
// advert buys three more keys once the keys are used up. Done when those are used too, or on "No, thanks".
// The stored key count follows every opening, so a game closed on the screen keeps the keys not yet used.
class ChestDialog : public engine::Component {
public:
    static constexpr const char* MoreKeysAdLocation = "MoreKeys";
    static constexpr const char* AdNotReadyToast = "Ad is not ready!";
    // A closed chest pressed with no key left: it wobbles and the toast says why it stays shut.
    static constexpr const char* NoKeysToast = "No Keys Left!";
    static constexpr float WobbleTime = 0.4f;
    static constexpr int KeysPerShowing = 3;
    static constexpr int MoreKeys = 3;
    static constexpr float ThanksDelay = 2.0f;
    static constexpr float NextActionDelay = 2.0f;

    engine::GameObject* MoreKeysButton = nullptr;
    engine::GameObject* ThanksButton = nullptr;
    KeysLabel* KeysLabelRef = nullptr;
    // Where this screen's toasts show: over its message line, clear of the chests, the keys and the buttons,
    // which the shared toast place would cover.
    engine::RectTransform* ToastPlace = nullptr;
    engine::Sprite CoinIcon;
    engine::Sprite HintIcon;
    engine::Sprite TurnOverColumnIcon;
    engine::Sprite FlipTilesIcon;
    engine::Sprite RobotIcon;
    std::vector<ChestItem*> Items;
    // What to do when the screen is done; the level-complete dialog sets it to its next-level step.
    std::function<void()> NextAction;
    int OpenCount = 0;
    bool GotMoreKeys = false;

    // Opens a closed chest with one of the keys of the run record; with none left the chest wobbles and a
    // toast says why.
    void OnClickItem(ChestItem* item);
    // Three more keys for a rewarded advert.
    void OnClickMoreKeys();
    // Leaves the screen (the decline button).
    void NextLevel();

protected:
    void OnEnable() override;
    void OnDestroy() override { *alive_ = false; }

private:
    void RefreshKeys();
    // Writes the keys held now through to the store.
    void StoreKeys();
    // Runs NextAction once; without one the next level loads, with an error line.
    void RunNextAction();
    void ShowToast(const char* text);

    // The shut chest shakes its lid: a few swings that die away.
    void Wobble(ChestItem* item);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::Tween wobble_;
    bool waitingForAdvert_ = false;
    bool done_ = false;
};

// Creates the screen (inactive) under the scene's canvas: nine chests, the key counter, the more-keys
// offer and the decline button.
ChestDialog* BuildChestDialog(engine::GameObject* canvasParent);
