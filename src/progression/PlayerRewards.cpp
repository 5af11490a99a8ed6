#include "progression/PlayerRewards.h"

#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

void PlayerRewards::AddCoins(int coins) {
    GameDataManager& data = GameDataManager::Instance();
    data.SetIntValue(DataKey::Currency, data.GetIntValue(DataKey::Currency) + coins);
    EasyMessageSystem::EventManager::Instance().Notify(EasyMessageSystem::MessageSystemEvents::Game::UpdateCurrencyCount);
}

void PlayerRewards::AddBuffers(BufferType type, int count) {
    GameDataManager::Instance().SetIntValue(GameDataManager::ItemKey(DataKey::BufferCountPre, type),
                                            GetBufferCount(type) + count);
}

int PlayerRewards::GetBufferCount(BufferType type) {
    return GameDataManager::Instance().GetIntValue(GameDataManager::ItemKey(DataKey::BufferCountPre, type));
}
