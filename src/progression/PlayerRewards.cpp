/*
 * Moves coins and boosters into the persisted store, with a separate entry for coins still owed
 * from a won level. OweLevelCoins records the debt, and PayLevelCoins pays and clears it, or
 * PayUnpaidLevelCoins does so through it at a later start.
 */
#include "progression/PlayerRewards.h"

#include <string>

#include "engine/Log.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

void PlayerRewards::AddCoins(int coins) {
    GameDataManager::Instance().AddIntSaturating(DataKey::Currency, coins);
    EasyMessageSystem::EventManager::Instance().Notify(
        EasyMessageSystem::MessageSystemEvents::Game::UpdateCurrencyCount);
}

void PlayerRewards::AddBuffers(BufferType type, int count) {
    GameDataManager::Instance().AddIntSaturating(GameDataManager::ItemKey(DataKey::BufferCountPre, type), count);
}

int PlayerRewards::GetBufferCount(BufferType type) {
    return GameDataManager::Instance().GetIntValue(GameDataManager::ItemKey(DataKey::BufferCountPre, type));
}

void PlayerRewards::OweLevelCoins(int coins) {
    // This sets the debt and does not add to it, so a second call replaces the first amount.
    GameDataManager::Instance().SetIntClamped(DataKey::UnpaidLevelCoins, coins);
}

void PlayerRewards::PayLevelCoins(int coins, bool announce) {
    // One frame writes both: the coins and the debt they settle go together.
    if (announce) {
        AddCoins(coins);
    } else {
        GameDataManager::Instance().AddIntSaturating(DataKey::Currency, coins);
    }
    GameDataManager::Instance().SetIntValue(DataKey::UnpaidLevelCoins, 0);
}

int PlayerRewards::PayUnpaidLevelCoins() {
    GameDataManager& data = GameDataManager::Instance();
    const int owed = data.GetIntValue(DataKey::UnpaidLevelCoins);
    // A negative stored debt also counts as nothing owed, so it can't take coins away.
    if (owed <= 0) return 0;
    // Paying zeroes the debt, so calling this again returns 0.
    PayLevelCoins(owed);
    engine::Log::Info("PlayerRewards: " + std::to_string(owed) + " coins of the last won level paid at start");
    return owed;
}
