/*
 * Runs purchases through the publisher services and turns their answers into coins, boosters and
 * notifications. BuyPackage checks ownership, PurchaseItem asks for the purchase, and PayOut adds
 * the contents before listeners are told. Purchasing is raised while a request is open and
 * silences the general purchase event, which then serves only purchases begun elsewhere. Init has
 * to run for those to be heard.
 */
#include "services/GameIAPManager.h"

#include <algorithm>
#include <memory>

#include "engine/Log.h"
#include "foundation/BufferType.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::MessageSystemEvents;
using ZembrikGames::GameDataManager;

void GameIAPManager::Init() {
    // Nothing here unsubscribes, so a second Init would otherwise register the handler twice and
    // double each refresh.
    if (subscribed_) return;
    subscribed_ = true;
    PublisherServices::Instance().SubscribeItemPurchased(
        [this](const PublisherServices::PurchaseResult& result) { OnItemPurchasedEvent(result); });
}

void GameIAPManager::PurchaseItem(const std::string& itemId, std::function<void(bool)> onPurchasedAction) {
    // Raised before the call because a provider may answer inside Purchase, as the local one does
    // when it refuses; raised afterwards, it would stay true.
    Purchasing = true;
    // A provider that answers twice must not pay twice.
    auto answered = std::make_shared<bool>(false);
    PublisherServices::Instance().Purchase(
        itemId, [this, itemId, answered,
                 onPurchasedAction = std::move(onPurchasedAction)](PublisherServices::PurchaseCode code) {
            // The flag sits behind a shared_ptr so that copies of this callback share it.
            if (*answered) return;
            *answered = true;
            engine::Log::Info(std::string(Tag) + "PurchaseItem " + itemId + " result " +
                              std::to_string(static_cast<int>(code)));
            // Lowered before the action runs, because the action may start another purchase that
            // raises it again.
            Purchasing = false;
            if (code == PublisherServices::PurchaseCode::Success && onPurchasedAction) onPurchasedAction(true);
        });
}

void GameIAPManager::RestorePurchases(std::function<void(bool)> onPurchasesRestoredAction) {
    PublisherServices::Instance().RestorePurchases(std::move(onPurchasesRestoredAction));
}

bool GameIAPManager::IsPurchased(std::string_view itemId) const {
    return PublisherServices::Instance().IsOwned(itemId);
}

bool GameIAPManager::AnyPurchased() const {
    return std::any_of(IAPItems::All.begin(), IAPItems::All.end(), [this](const char* id) { return IsPurchased(id); });
}

bool GameIAPManager::AllPurchased() const {
    return std::all_of(IAPItems::All.begin(), IAPItems::All.end(), [this](const char* id) { return IsPurchased(id); });
}

void GameIAPManager::OnItemPurchasedEvent(const PublisherServices::PurchaseResult& /*result*/) {
    // The provider raises this event before the purchase's own answer, so a game-started purchase
    // still has Purchasing set here. BuyPackage publishes the status itself, after paying.
    if (Purchasing) return;
    EventManager::Instance().Notify(MessageSystemEvents::Game::UpdatePurchaseStatus);
}

void GameIAPManager::PayOut(const IAPItems::Contents& contents) {
    GameDataManager& data = GameDataManager::Instance();
    // A product without contents, such as NoAds, changes no count and so sends no currency
    // notification.
    if (contents.coins == 0 && contents.turnOverColumnBoosters == 0 && contents.flipTilesBoosters == 0) return;
    using Key = GameDataManager::DataKey;
    if (contents.coins != 0) data.AddIntSaturating(Key::Currency, contents.coins);
    const auto addStock = [&](BufferType type, int32_t count) {
        if (count != 0) data.AddIntSaturating(GameDataManager::ItemKey(Key::BufferCountPre, type), count);
    };
    addStock(BufferType::TurnOverColumn, contents.turnOverColumnBoosters);
    addStock(BufferType::FlipTiles, contents.flipTilesBoosters);
    // Sent once after all additions, so a listener sees the final counts: PackageB has by then
    // added 2500 coins and 5 of each booster.
    EventManager::Instance().Notify(MessageSystemEvents::Game::UpdateCurrencyCount);
}

void GameIAPManager::BuyPackage(const std::string& itemId, std::function<void(PackageResult)> onDone) {
    // Stops an owned product from being paid out a second time.
    if (IsPurchased(itemId)) {
        if (onDone) onDone(PackageResult::AlreadyOwned);
        return;
    }
    PurchaseItem(itemId, [itemId, onDone = std::move(onDone)](bool) {
        IAPItems::Contents contents;
        // An id that ContentsOf does not know pays nothing, but the purchase is still reported as
        // Purchased.
        if (IAPItems::ContentsOf(itemId, &contents)) PayOut(contents);
        EventManager::Instance().Notify(MessageSystemEvents::Game::UpdatePurchaseStatus);
        if (onDone) onDone(PackageResult::Purchased);
    });
}

std::string GameIAPManager::Price(std::string_view itemId) const { return PublisherServices::Instance().Price(itemId); }

GameIAPManager::OfferPace GameIAPManager::StoreOfferPace() const {
    const ServicesSettings& settings = PublisherServices::Instance().Settings();
    // Negative settings count as 0: -1 and 3 give perRun 0 and levelGap 3.
    return OfferPace{std::max(0, settings.storeOffersPerRun), std::max(0, settings.storeOfferLevelGap)};
}
