/*
 * Runs one booster button: it works out how a press is paid, takes the payment and sends the
 * booster to the table. Use counts, stock and coins live in GameDataManager and are read afresh at
 * each press and refresh, so the button holds no copy that could go stale. OnClick and
 * RefreshStatus test the same conditions in the same order, which keeps the label true to what a
 * press will do; a change to one needs the same change in the other. An advert answers later
 * through a callback that may outlive the button.
 */
#include "ui/BufferButton.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"
#include "services/GameAdsManager.h"
#include "widgets/ToastCanvas.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::GameDataManager;
using Key = ZembrikGames::GameDataManager::DataKey;

namespace {

void SetShown(engine::GameObject* object, bool shown) {
    // A missing object is skipped, and SetActive is called only on a real change, which matters
    // because Update comes through here every frame.
    if (object && object->activeSelf() != shown) object->SetActive(shown);
}

int32_t ReadStock(BufferType type) {
    return GameDataManager::Instance().GetIntValue(GameDataManager::ItemKey(Key::BufferCountPre, type));
}

}  // namespace

int BufferButton::GetBufferCountForRV(BufferType type) {
    switch (type) {
        case BufferType::Hint:
            return 5;
        case BufferType::Robot:
            return 2;
        case BufferType::TurnOverColumn:
        case BufferType::FlipTiles:
        case BufferType::ReplaceTheTile:
            return 1;
        case BufferType::None:
            break;
    }
    return 1;
}

std::string BufferButton::AdLocation(BufferType type) {
    std::string location = FreeBoosterLocation;
    location += BufferTypeName(type);
    return location;
}

int BufferButton::UsedCount() const {
    return GameDataManager::Instance().GetIntValue(GameDataManager::ItemKey(Key::UsedBufferCountPre, Type));
}

int BufferButton::Stock() const { return ReadStock(Type); }

void BufferButton::Awake() {
    button_ = gameObject()->GetComponent<engine::Button>();
    // Through this event a purchase made with one button also refreshes the labels of the others
    // that are registered.
    RegisterEvent(Events::UpdateCurrencyCount, &BufferButton::UpdateCurrencyCount);
}

void BufferButton::Start() {
    if (PriceText) PriceText->text = std::to_string(GameDataManager::Price::GetBufferPrice(Type));
    RefreshStatus();
}

void BufferButton::Update() {
    // A masked button takes no press: the cover shows it, and the button stops answering under it.
    if (button_) button_->interactable = !(Mask && Mask->activeSelf());
    // The rest of the frame's work concerns the advert label alone, so it is skipped while that
    // label cannot be seen.
    if (!AdLabel || !AdLabel->activeInHierarchy()) return;
    const bool ready = GameAdsManager::Instance().IsRADValid();
    SetShown(IconInAdLabel, ready);
    SetShown(LoadingInAdLabel, !ready);
    LoadingRotationZ += LoadingDegreesPerSecond * engine::Context::Current().time().deltaTime;
    // At -180 degrees a second a turn takes two seconds; adding 360 after each turn keeps the
    // angle small.
    if (LoadingRotationZ <= -360.0f) LoadingRotationZ += 360.0f;
    if (LoadingInAdLabel) {
        LoadingInAdLabel->transform().localRotation =
            glm::angleAxis(glm::radians(LoadingRotationZ), glm::vec3(0.0f, 0.0f, 1.0f));
    }
}

void BufferButton::OnClick() {
    // Nothing is paid twice while an advert for this booster is still on screen, nor under the cover.
    if (waitingForAdvert_ || (Mask && Mask->activeSelf())) return;
    GameDataManager& data = GameDataManager::Instance();
    // A stored use count of 0 means the free use is still open; UseBuffer raises the count, which
    // closes it.
    if (UsedCount() == 0) {
        UseBuffer();
        return;
    }
    const int32_t stock = Stock();
    if (stock > 0) {
        // The stock is lowered before UseBuffer, because the refresh at its end must read what is
        // left.
        data.AddIntSaturating(GameDataManager::ItemKey(Key::BufferCountPre, Type), -1);
        UseBuffer();
        return;
    }
    const int32_t coins = data.GetIntValue(Key::Currency);
    const int price = GameDataManager::Price::GetBufferPrice(Type);
    // Having exactly the price is enough, which matches the strict comparison in RefreshStatus.
    if (coins >= price) {
        // Widened to 64 bits before the sign is changed.
        data.AddIntSaturating(Key::Currency, -int64_t{price});
        EventManager::Instance().Notify(Events::UpdateCurrencyCount);
        UseBuffer();
        return;
    }
    if (!GameAdsManager::Instance().IsRADValid()) {
        ZembrikGames::ToastCanvas::Instance().Show(AdNotReadyToast, 1.0f);
        return;
    }
    ShowAdvert();
}

void BufferButton::ShowAdvert() {
    // Set before the advert is requested, so that an answer arriving during the call itself is not
    // overwritten afterwards.
    waitingForAdvert_ = true;
    const BufferType type = Type;
    // The type and the alive flag are captured by value because the button may be gone when the
    // answer comes. Members may be touched only after *alive has been checked; the shared pointer
    // keeps the flag itself in existence.
    GameAdsManager::Instance().ShowRAD(AdLocation(type), [this, type, alive = alive_](bool success) {
        // Cleared on failure too, otherwise the button would ignore presses for good after an
        // advert that was not watched to its reward.
        if (*alive) waitingForAdvert_ = false;
        if (!success) return;
        // The reward is the player's even when the scene changed meanwhile. It adds to what is stored now,
        // so stock granted while the advert played is kept.
        const std::string key = GameDataManager::ItemKey(Key::BufferCountPre, type);
        // The advert fills the stock but does not trigger the booster: a Hint stock of 0 becomes
        // 5, and the next press takes one from it.
        GameDataManager::Instance().AddIntSaturating(key, GetBufferCountForRV(type));
        if (*alive) RefreshStatus();
    });
}

void BufferButton::UseBuffer() {
    // The table is told first and the use is counted afterwards, so handlers that run during the
    // notification still see the old count. The refresh has to come last to show the new state.
    EventManager::Instance().Notify(Events::TriggerBuffer, EventMessage(Type));
    GameDataManager::Instance().AddIntSaturating(GameDataManager::ItemKey(Key::UsedBufferCountPre, Type), 1);
    RefreshStatus();
}

void BufferButton::RefreshStatus() {
    // Hiding all three labels first means that each path below has just one to show.
    SetShown(TextLabel, false);
    SetShown(PriceLabel, false);
    SetShown(AdLabel, false);
    if (UsedCount() == 0) {
        SetShown(TextLabel, true);
        if (TextInLabel) TextInLabel->text = FreeText;
        return;
    }
    if (const int32_t stock = Stock(); stock > 0) {
        SetShown(TextLabel, true);
        if (TextInLabel) TextInLabel->text = std::to_string(stock);
        return;
    }
    const int32_t coins = GameDataManager::Instance().GetIntValue(Key::Currency);
    // With a price of 100, 99 coins show the advert offer and 100 show the price.
    SetShown(coins < GameDataManager::Price::GetBufferPrice(Type) ? AdLabel : PriceLabel, true);
}

void BufferButton::UpdateCurrencyCount(const EventMessage& /*message*/) { RefreshStatus(); }
