#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/Context.h"
#include "services/IAPItems.h"
#include "services/PublisherServices.h"

// The game's doorway to the billing service. Ownership is never stored by the game: it is always
// asked of the billing service.
class GameIAPManager {
public:
    static constexpr std::string_view Tag = "GameIAPManager:";
    enum class PackageResult { AlreadyOwned, Purchased };

    static GameIAPManager& Instance() { return engine::Context::Current().Service<GameIAPManager>(); }

    // True from the start of a purchase the game asked for until the billing service answers.
    bool Purchasing = false;

    // Subscribes OnItemPurchasedEvent to the billing service; once, at boot.
    void Init();
    // onPurchasedAction(true) only on success; a cancelled or failed purchase is not reported.
    void PurchaseItem(const std::string& itemId, std::function<void(bool)> onPurchasedAction);
    void RestorePurchases(std::function<void(bool)> onPurchasesRestoredAction);
    bool IsPurchased(std::string_view itemId) const;
    // The store's price of the item ("$2.99"); empty when the store names none.
    std::string Price(std::string_view itemId) const;
    bool AnyPurchased() const;
    bool AllPurchased() const;
    // How often the store offer may open, as the billing side's publisher sets it: at most `perRun` times a
    // run and never twice within `levelGap` levels (0: no such limit).
    struct OfferPace {
        int perRun = 0;
        int levelGap = 0;
    };
    OfferPace StoreOfferPace() const;
    // A purchase the game did not start (restored, approved later) only refreshes the store controls.
    void OnItemPurchasedEvent(const PublisherServices::PurchaseResult& result);

    // The store controls' purchase of one product: AlreadyOwned at once when it is owned; otherwise
    // the purchase, and on success its contents are paid, "Game.UpdateCurrencyCount" (for coins and
    // boosters) and "Game.UpdatePurchaseStatus" are published, then Purchased. The toasts are the
    // caller's. Cancel and failure: onDone is not called.
    void BuyPackage(const std::string& itemId, std::function<void(PackageResult)> onDone);

private:
    static void PayOut(const IAPItems::Contents& contents);

    bool subscribed_ = false;
};
