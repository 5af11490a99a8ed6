/*
 * Buys products through GameIAPManager while the test plays the customer at the local provider's
 * store sheet, accepting, declining or failing it. The results show up as coins and booster stock
 * in GameDataManager, as ownership kept by the provider's billing, and as two events that the
 * fixture counts. SetUp() boots once; a test that needs a restart calls NewContext() and then sets
 * up the provider again, in the same directory, so billing.sqlite is still there.
 */
#include "services/GameIAPManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ServicesTestFixture.h"
#include "engine/PreferencesStore.h"
#include "foundation/EventHandler.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"

namespace {

using EasyMessageSystem::EventHandler;
using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using EasyMessageSystem::MessageSystemEvents;
using PackageResult = GameIAPManager::PackageResult;
using ZembrikGames::GameDataManager;

class GameIAPManagerTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Start();
    }
    // Boot as the loading scene does, counting the two events the store controls listen to.
    void Start() {
        InitProvider();
        Iap().Init();
        // Start() can run several times in one test, so the counts begin again at zero. The
        // handlers are registered after Init(), which keeps anything raised during the boot out of
        // the counts.
        purchaseStatus_ = currency_ = 0;
        // Registered anew at each boot. The expected count of 1 after a second Start() relies on
        // NewContext() having dropped the earlier handlers, which would otherwise count each event
        // twice.
        EventManager::Instance().Register(
            MessageSystemEvents::Game::UpdatePurchaseStatus,
            EventHandler::FromFunction([this](const EventMessage&) { ++purchaseStatus_; }));
        EventManager::Instance().Register(MessageSystemEvents::Game::UpdateCurrencyCount,
                                          EventHandler::FromFunction([this](const EventMessage&) { ++currency_; }));
    }
    GameIAPManager& Iap() { return GameIAPManager::Instance(); }
    int32_t Coins() { return GameDataManager::Instance().GetIntValue(GameDataManager::DataKey::Currency); }
    int32_t Stock(BufferType type) {
        return GameDataManager::Instance().GetIntValue(
            GameDataManager::ItemKey(GameDataManager::DataKey::BufferCountPre, type));
    }

    int purchaseStatus_ = 0;
    int currency_ = 0;
};

TEST_F(GameIAPManagerTest, PackageIsPaidOnceAndRefusedWhenOwned) {
    const int32_t coins = Coins();
    std::vector<PackageResult> results;
    Iap().BuyPackage(IAPItems::PackageB, [&](PackageResult r) { results.push_back(r); });
    // The purchase stays pending until the sheet is answered: the flag is up and the callback has
    // not run.
    EXPECT_TRUE(Iap().Purchasing);
    ASSERT_TRUE(Provider().StoreSheet().open);
    EXPECT_EQ(Provider().StoreSheet().productId, IAPItems::PackageB);
    // The answer is handled within this call. No frame runs before the checks below.
    ASSERT_TRUE(Provider().AcceptPurchase());

    EXPECT_FALSE(Iap().Purchasing);
    EXPECT_EQ(results, std::vector<PackageResult>{PackageResult::Purchased});
    EXPECT_EQ(Coins(), coins + 2500);
    EXPECT_EQ(Stock(BufferType::TurnOverColumn), 5);
    EXPECT_EQ(Stock(BufferType::FlipTiles), 5);
    EXPECT_EQ(Stock(BufferType::Hint), 0);
    // The billing event of our own purchase adds nothing to the controller's one refresh.
    EXPECT_EQ(purchaseStatus_, 1);
    EXPECT_EQ(currency_, 1);

    // An owned package is refused at once, without opening a sheet, and its callback still hears
    // AlreadyOwned.
    Iap().BuyPackage(IAPItems::PackageB, [&](PackageResult r) { results.push_back(r); });
    EXPECT_FALSE(Provider().StoreSheet().open);
    EXPECT_EQ(results.back(), PackageResult::AlreadyOwned);
    EXPECT_EQ(Coins(), coins + 2500);
    EXPECT_EQ(Stock(BufferType::FlipTiles), 5);
}

TEST_F(GameIAPManagerTest, EachProductPaysItsContents) {
    struct Row {
        const char* product;
        int32_t coins;
        int32_t turnOver;
        int32_t flip;
    };
    for (const Row& row :
         {Row{IAPItems::NoAds, 0, 0, 0}, Row{IAPItems::PackageA, 2500, 0, 0}, Row{IAPItems::PackageB, 2500, 5, 5}}) {
        SCOPED_TRACE(row.product);
        // Stock is compared as an absolute number below, so each row needs a context whose stock
        // starts at zero.
        NewContext();
        Start();
        const int32_t coins = Coins();
        Iap().BuyPackage(row.product, [](PackageResult) {});
        ASSERT_TRUE(Provider().AcceptPurchase());
        EXPECT_EQ(Coins() - coins, row.coins);
        EXPECT_EQ(Stock(BufferType::TurnOverColumn), row.turnOver);
        EXPECT_EQ(Stock(BufferType::FlipTiles), row.flip);
        EXPECT_TRUE(Iap().IsPurchased(row.product));
        EXPECT_EQ(purchaseStatus_, 1);
        // Ownership lives in this file and outlasts NewContext(). Without the removal the next row
        // would start with this product already owned.
        std::filesystem::remove(dir_ + "/billing.sqlite");
    }
}

TEST_F(GameIAPManagerTest, CancelledOrFailedPurchaseIsNotReportedAndPaysNothing) {
    const int32_t coins = Coins();
    int done = 0;
    Iap().BuyPackage(IAPItems::PackageA, [&](PackageResult) { ++done; });
    ASSERT_TRUE(Provider().DeclinePurchase());
    // Works only if declining has ended the first purchase; otherwise there would be no new sheet
    // for FailPurchase() to answer.
    Iap().BuyPackage(IAPItems::PackageA, [&](PackageResult) { ++done; });
    ASSERT_TRUE(Provider().FailPurchase());
    // Neither outcome runs the callback, so a caller that waits for it must also watch Purchasing.
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(Iap().Purchasing);
    EXPECT_EQ(Coins(), coins);
    EXPECT_FALSE(Iap().IsPurchased(IAPItems::PackageA));
    EXPECT_EQ(purchaseStatus_, 0);
}

TEST_F(GameIAPManagerTest, PurchaseOutsideTheGameRefreshesStatusAndPaysNothing) {
    const int32_t coins = Coins();
    // Ownership arrives without BuyPackage(), so the status event is raised but no contents are
    // paid.
    Provider().CompleteExternalPurchase(IAPItems::PackageB);
    EXPECT_EQ(purchaseStatus_, 1);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(Stock(BufferType::TurnOverColumn), 0);
    EXPECT_EQ(currency_, 0);

    // A restore announces every owned product again, still paying nothing.
    std::optional<bool> restored;
    Iap().RestorePurchases([&](bool ok) { restored = ok; });
    // One frame is enough for the restore to answer.
    RunSeconds(1.0 / 60.0);
    EXPECT_EQ(restored, true);
    // One for the purchase and one more for the single product the restore announces.
    EXPECT_EQ(purchaseStatus_, 2);
    EXPECT_EQ(Coins(), coins);
    EXPECT_TRUE(Iap().AnyPurchased());
    EXPECT_FALSE(Iap().AllPurchased());
}

TEST_F(GameIAPManagerTest, OwnershipSurvivesARestartAndStaysOutOfThePreferences) {
    std::string error;
    auto prefs = engine::PreferencesStore::Open(dir_, &error);
    ASSERT_TRUE(prefs) << error;
    // Taken before the move, as the context then owns the store. The pointer may be used only
    // until NewContext() below destroys that context.
    engine::PreferencesStore* store = prefs.get();
    context_->SetPrefs(std::move(prefs));

    Iap().PurchaseItem(IAPItems::NoAds, [](bool) {});
    ASSERT_TRUE(Provider().AcceptPurchase());
    EXPECT_TRUE(Iap().IsPurchased(IAPItems::NoAds));
    EXPECT_EQ(store->KeyCount(), 0u);

    // A restart without preferences: the ownership seen below can come only from what billing left
    // in dir_.
    NewContext();
    InitProvider();
    EXPECT_TRUE(Provider().Billing().persistent());
    EXPECT_TRUE(Iap().IsPurchased(IAPItems::NoAds));
    EXPECT_FALSE(Iap().IsPurchased(IAPItems::PackageA));
}

TEST_F(GameIAPManagerTest, DamagedBillingFileIsSetAsideAndLogged) {
    // Drops the provider that SetUp() started, so the damaged file is written while no provider is
    // running and is met by the next InitProvider().
    NewContext();
    { std::ofstream(dir_ + "/billing.sqlite") << "not a database, but somebody's bytes"; }
    // Counted before InitProvider(), because here the error is expected from opening the file at
    // start-up.
    const int errorsBefore = engine::Log::Count(engine::Log::Level::Error);
    InitProvider();
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errorsBefore + 1);
    EXPECT_TRUE(Provider().Billing().persistent());
    // The billing file put in place of the damaged one must be able to take a purchase.
    Iap().PurchaseItem(IAPItems::PackageA, [](bool) {});
    ASSERT_TRUE(Provider().AcceptPurchase());
    int asideFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        // Adds 1 for each match. The longer prefix leaves out the live billing.sqlite.
        asideFiles += entry.path().filename().string().starts_with("billing.sqlite.corrupt-");
    }
    EXPECT_EQ(asideFiles, 1);
}

}  // namespace
