#pragma once
#include <memory>
#include <string>

#include "foundation/BufferType.h"
#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// One booster button of the table screen. A press is paid for in this order: the first use of the
// booster is free, then the player's stock is used, then coins; when coins are short a watched rewarded
// advert refills the stock (the player presses again to use it). Once paid, "Game.TriggerBuffer" carries
// the booster's type to the table. When the button is shown, masked or guided is the table's business.
class BufferButton : public EasyMessageSystem::MessageSystemBehaviour {
public:
    static constexpr const char* FreeBoosterLocation = "FreeBooster";
    static constexpr const char* AdNotReadyToast = "Ad is not ready!";
    static constexpr const char* FreeText = "FREE";
    // Degrees per second the advert label's spinner turns (negative: clockwise).
    static constexpr float LoadingDegreesPerSecond = -180.0f;

    BufferType Type = BufferType::Hint;
    // Free use or stock.
    engine::GameObject* TextLabel = nullptr;
    engine::Text* TextInLabel = nullptr;
    // The coin price.
    engine::GameObject* PriceLabel = nullptr;
    engine::Text* PriceText = nullptr;
    // The advert offer: its icon when a rewarded advert is ready, a spinner while none is.
    engine::GameObject* AdLabel = nullptr;
    engine::GameObject* IconInAdLabel = nullptr;
    engine::GameObject* LoadingInAdLabel = nullptr;
    // The teaching pointer and the disabled-state cover, both shown and hidden by the table.
    engine::GameObject* Guide = nullptr;
    engine::GameObject* Mask = nullptr;
    float LoadingRotationZ = 0.0f;

    // Boosters one watched rewarded advert adds to the stock.
    static int GetBufferCountForRV(BufferType type);
    // The advert location of a booster: "FreeBooster" followed by the type's name.
    static std::string AdLocation(BufferType type);

    // The press: pays (free use, stock, coins) and triggers the booster, or offers the advert.
    void OnClick();
    // Shows the one label that says how the next press is paid.
    void RefreshStatus();
    // Handler of "Game.UpdateCurrencyCount".
    void UpdateCurrencyCount(const EasyMessageSystem::EventMessage& message);

    // A rewarded advert was asked for and has not answered yet.
    bool WaitingForAdvert() const { return waitingForAdvert_; }
    int UsedCount() const;
    int Stock() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroyBehaviour() override { *alive_ = false; }

private:
    // Triggers the booster and counts the use.
    void UseBuffer();
    void ShowAdvert();

    engine::Button* button_ = nullptr;
    // Cleared when the button goes, so an advert that answers after a scene change only pays the stock.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool waitingForAdvert_ = false;
};
