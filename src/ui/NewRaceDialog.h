#pragma once
#include <functional>

#include "foundation/MessageSystemBehaviour.h"
#include "foundation/MessageSystemEvents.h"

namespace engine {
class GameObject;
}

// Offers a race. The offer comes at the start screen of a regular level from level 12 on, after a level
// won in this run (never over the first table after start-up), when no race runs, none ended at this very
// table, none was declined today and no daily gift waits on screen.
class NewRaceDialog : public EasyMessageSystem::MessageSystemBehaviour {
public:
    static constexpr int OfferFromLevel = 12;
    static constexpr float LightingTurnPerSecond = -30.0f;

    engine::GameObject* Root = nullptr;
    engine::GameObject* RaceProgress = nullptr;
    engine::GameObject* ThanksButton = nullptr;
    engine::GameObject* LightingBg = nullptr;
    // Shown first when it is up (the daily calendar): no offer then.
    engine::GameObject* DailyRewards = nullptr;
    std::function<void()> OnCloseAction;
    float LightingBgRotationZ = 0.0f;

    void Show(std::function<void()> onCloseAction);
    void OnClickGo();
    void OnClickThanks();
    // Whether a race would be offered at this table now.
    static bool ShouldOffer();

protected:
    void Awake() override;
    void Update() override;

private:
    void OnCheckoutRace();
};

// Announces the end of a race: the win pays 1000 coins on continue; a time-out pays nothing.
class RaceEndedDialog : public engine::Component {
public:
    static constexpr int RewardCoins = 1000;
    engine::GameObject* Root = nullptr;
    engine::GameObject* WinContent = nullptr;
    engine::GameObject* FailContent = nullptr;
    bool Win = false;

    void Show(bool win);
    void OnClickContinue();
};

struct RaceDialogs {
    NewRaceDialog* newRace = nullptr;
    RaceEndedDialog* raceEnded = nullptr;
};
// Both race dialogs under the canvas, hidden.
RaceDialogs BuildRaceDialogs(engine::GameObject* canvasParent);
