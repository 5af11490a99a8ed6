/*
 * Thin access to the stored coins and booster counts; additions saturate, and each booster type
 * has its own key built from a common prefix.
 */
#include "progression/PlayerRewards.h"

#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

void PlayerRewards::AddCoins(int coins) {
    GameDataManager::Instance().AddIntSaturating(DataKey::Currency, coins);
    // Sent after the balance is stored, so a listener that rereads it gets the new amount.
    // AddBuffers sends no such message.
    EasyMessageSystem::EventManager::Instance().Notify(EasyMessageSystem::MessageSystemEvents::Game::UpdateCurrencyCount);
}

void PlayerRewards::AddBuffers(BufferType type, int count) {
    GameDataManager::Instance().AddIntSaturating(GameDataManager::ItemKey(DataKey::BufferCountPre, type), count);
}

int PlayerRewards::GetBufferCount(BufferType type) {
    return GameDataManager::Instance().GetIntValue(GameDataManager::ItemKey(DataKey::BufferCountPre, type));
}
