/*
 * Carries out developer orders by changing saved data, the run's state or the level's outcome
 * directly. ReadKeys is polled from the controller's Update in developer mode and passes most keys
 * to Order. Changes to the level or table reload the "Game" scene to take effect, while currency
 * and block changes publish an event instead.
 */
#include "match/DeveloperOrders.h"

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/TimeUtil.h"
#include "match/GameController.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;
using Events = EasyMessageSystem::MessageSystemEvents::Game;

namespace {
void LoadGameScene() { engine::Context::Current().scenes().LoadScene("Game"); }
void Publish(std::string_view name) { EasyMessageSystem::EventManager::Instance().Notify(name); }
}  // namespace

void DeveloperOrders::ReadKeys() {
    const engine::Input& input = engine::Context::Current().input();
    if (input.GetKeyDown(engine::Key::B)) Order("PreviousLevel");
    if (input.GetKeyDown(engine::Key::N)) Order("NextLevel");
    if (input.GetKeyDown(engine::Key::R)) LoadGameScene();
    if (input.GetKeyDown(engine::Key::A)) Order("AddCoins");
    if (input.GetKeyDown(engine::Key::F)) Order("Win");
    // HourOffset hands out a reference, so every press moves the shared offset by one more hour;
    // the minute key works alike.
    if (input.GetKeyDown(engine::Key::H)) ZembrikGames::TimeUtil::HourOffset() += 1;
    if (input.GetKeyDown(engine::Key::M)) ZembrikGames::TimeUtil::MinuteOffset() += 1;
    if (input.GetKeyDown(engine::Key::T)) {
        GameSceneData::Instance().CurrentLevelType = LevelType::DoubleMoney;
        LoadGameScene();
    }
}

// Orders are matched by their exact text; an unknown one falls through every branch.
void DeveloperOrders::Order(std::string_view order) {
    GameSceneData& run = GameSceneData::Instance();
    GameDataManager& data = GameDataManager::Instance();
    if (order == "PreviousLevel" || order == "NextLevel") {
        // Level indexes start at 1: stepping back from level 1 stays there.
        const int step = order == "NextLevel" ? 1 : -1;
        // Computed in 64 bits so that a step from the largest int cannot overflow before the
        // clamped store.
        const int64_t level = int64_t{run.CurrentLevelIndex} + step;
        // Only the counter of the current level type moves. On a coin level neither is written and
        // the scene just reloads.
        if (run.CurrentLevelType == LevelType::Default) data.SetIntClamped(DataKey::NextLevel, level);
        if (run.CurrentLevelType == LevelType::SortColors) data.SetIntClamped(DataKey::NextSortColorsLevel, level);
        LoadGameScene();
    } else if (order == "AddCoins") {
        // The saturating add keeps repeated orders from overflowing the stored amount.
        data.AddIntSaturating(DataKey::Currency, 1000);
        Publish(Events::UpdateCurrencyCount);
    } else if (order == "ClearCoins") {
        data.SetIntValue(DataKey::Currency, 0);
        Publish(Events::UpdateCurrencyCount);
    } else if (order == "AddBlocks") {
        data.AddIntSaturating(DataKey::VoxelBlock, 50);
        Publish(Events::UpdateVoxelBlockCount);
    } else if (order == "Win") {
        game_.ForceWin();
    } else if (order == "Fail") {
        game_.ForceFail();
    } else if (order == "6x3" || order == "7x4" || order == "8x5") {
        run.ForceTileCount = order == "6x3" ? glm::ivec2(6, 3) : order == "7x4" ? glm::ivec2(7, 4) : glm::ivec2(8, 5);
        LoadGameScene();
    }
}
