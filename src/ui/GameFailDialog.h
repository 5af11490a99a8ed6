#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The panel after a lost level. A regular level offers a skip for a rewarded advert, a sort-colors level
// ten more moves for one; both offer a replay text that appears after a second. A coin level offers a
// replay button and a way back to the regular levels.
class GameFailDialog : public engine::Component {
public:
    static constexpr float ReplayTextDelay = 1.0f;
    static constexpr const char* SkipAdLocation = "Skip";
    static constexpr const char* AddMovesAdLocation = "AddMoves";
    static constexpr const char* AdNotReadyToast = "Ad is not ready!";

    engine::GameObject* SkipButton = nullptr;
    engine::GameObject* AddMovesButton = nullptr;
    engine::GameObject* ReplayButton = nullptr;
    engine::GameObject* ReplayText = nullptr;
    engine::GameObject* GiveUpText = nullptr;
    static constexpr const char* EncouragementText = "Don't give up now.";
    // The panel's message: who finished the level (Finisher's line, from the scene), then a word of cheer.
    engine::Text* Message = nullptr;
    std::function<std::string()> Finisher;

    // Skips the level for a rewarded advert: it counts as passed and the next level loads.
    void OnClickSkip();
    // Ten more moves for a rewarded advert: the panel closes and the same level goes on.
    void OnClickAddMoves();
    // Loads the same level again.
    void Replay();
    // Leaves the coin mode for the regular levels.
    void BackToDefaultMode();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override { *alive_ = false; }

private:
    // Hides the replay text and brings it back after ReplayTextDelay seconds of game time.
    void ShowReplayTextAnimation();
    // Whether a rewarded advert can be shown now; toasts "Ad is not ready!" when not.
    bool RewardedReady() const;

    // Cleared when the panel goes, so an advert that answers after a scene change touches nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // A rewarded advert asked for and not answered yet: a second press must not ask (or pay) twice.
    bool waitingForAdvert_ = false;
};

// Creates the panel (inactive) under the scene's canvas, with every control of the three level types
// bound to its operation; the panel itself picks which ones show.
GameFailDialog* BuildGameFailDialog(engine::GameObject* canvasParent);
