/*
 * Checks the rules of a match while it runs and reports breaks instead of stopping play. The
 * checks of the table, the level end and the scene load share one memory: the stored next level
 * last seen and the one value a skip may still move it to. The first level end of a default level
 * or the first scene load sets that baseline, and until then a moved next level is not reported.
 * Every broken rule goes through Break, which counts and logs it.
 */
#include "scenes/InvariantChecker.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Log.h"
#include "foundation/BufferType.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/LevelType.h"
#include "match/GameController.h"
#include "match/Player.h"

namespace scenes {

namespace {
using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

// The next regular level as stored, before any clamping of the read: a checker must see the raw value.
int32_t StoredNextLevel() {
    int32_t value = 1;
    return GameDataManager::Instance().GetStoredIntValue(Key::NextLevel, &value) ? value : 1;
}
}  // namespace

void InvariantChecker::Break(const std::string& what) {
    ++breaks_;
    // The first reports are kept for a summary; every one is logged.
    if (reports_.size() < 20) reports_.push_back(what);
    engine::Log::Error("Invariant broken: " + what);
}

// Keys that were never stored pass, since only a value that can be read is tested for being
// negative. The next level is compared only while a level runs, because a win moves it.
void InvariantChecker::CheckStore(bool levelRunning) {
    const GameDataManager& data = GameDataManager::Instance();
    const auto nonNegative = [&](const std::string& key) {
        int32_t value = 0;
        if (data.GetStoredIntValue(key, &value) && value < 0) Break(key + " is " + std::to_string(value));
    };
    nonNegative(std::string(Key::Currency));
    nonNegative(std::string(Key::VoxelBlock));
    for (const BufferType type : kBufferTypes) nonNegative(GameDataManager::ItemKey(Key::BufferCountPre, type));
    if (levelRunning && haveLevel_ && StoredNextLevel() != nextLevel_) {
        Break("the next level moved from " + std::to_string(nextLevel_) + " to " + std::to_string(StoredNextLevel()) +
              " during a level");
    }
}

void InvariantChecker::CheckTable(const GameController& game) {
    ++checks_;
    CheckStore(true);
    const int columns = game.Setup.TileCount.x, rows = game.Setup.TileCount.y;
    // Tiles are told apart by address, so two equal-looking tiles are fine but one object in two
    // places is a break.
    std::unordered_set<const Tile*> seen;
    int total = 0;
    const auto place = [&](const Tile* tile, const std::string& where) {
        if (!tile) {
            Break("an empty place in " + where);
            return;
        }
        // A repeated tile still counts towards the total, while an empty place does not and so
        // also leaves the total short.
        ++total;
        if (!seen.insert(tile).second) Break("a tile is in two places (again in " + where + ")");
    };
    // Crushed columns leave the table, so the counts only hold without the crush switch.
    const bool crush = GameConfig::Instance().CrushAfterFinishAColumn;
    // A sort-colors level deals the human side alone.
    const bool oneSided = GameSceneData::Instance().CurrentLevelType == LevelType::SortColors;
    for (size_t s = 0; s < game.Scene.Players.size(); ++s) {
        const Player* side = game.Scene.Players[s];
        if (!side) continue;
        const std::string name = s == 0 ? "the human side" : "the computer side";
        const int sideColumns = oneSided && s > 0 ? 0 : columns;
        if (!crush && static_cast<int>(side->CurrentTiles.size()) != sideColumns) {
            Break(name + " has " + std::to_string(side->CurrentTiles.size()) + " columns, not " +
                  std::to_string(sideColumns));
        }
        for (size_t c = 0; c < side->CurrentTiles.size(); ++c) {
            const Player::Column& column = side->CurrentTiles[c];
            if (!crush && static_cast<int>(column.size()) != rows) {
                Break(name + " column " + std::to_string(c) + " holds " + std::to_string(column.size()) +
                      " tiles, not " + std::to_string(rows));
            }
            for (const Tile* tile : column) place(tile, name + " column " + std::to_string(c));
        }
    }
    place(game.CurrentTile(), "the centre");
    // The extra one is the loose centre tile: a 7 x 4 table expects 2 * 7 * 4 + 1 = 57 tiles, or
    // 29 when one-sided.
    const int expected = (oneSided ? 1 : 2) * columns * rows + 1;
    if (!crush && game.Scene.Players.size() == 2 && total != expected) {
        Break(std::to_string(total) + " tiles on the table, not " + std::to_string(expected));
    }
}

void InvariantChecker::OnLevelEnd(const std::string& result, bool skipAllowed) {
    ++checks_;
    CheckStore(false);
    const GameSceneData& run = GameSceneData::Instance();
    // Other level types leave the remembered next level and any pending skip as they were.
    if (run.CurrentLevelType != LevelType::Default) return;
    // The sum is done in 64 bits so it cannot overflow before the cap; winning the last level
    // expects the next level to stay at MaxLevel.
    const int32_t next = std::min<int64_t>(int64_t{run.CurrentLevelIndex} + 1, Key::MaxLevel);
    const int32_t stored = StoredNextLevel();
    // The win books the next level at once; a skip is booked later, from the failed panel.
    if (result == "Win") {
        if (stored != next)
            Break("a won level " + std::to_string(run.CurrentLevelIndex) + " left the next level at " +
                  std::to_string(stored));
        allowedNextLevel_ = 0;
    } else {
        // Failing level 12 with a skip allowed sets 13, so the next scene load accepts either the
        // unchanged stored value or 13.
        allowedNextLevel_ = skipAllowed && result == "Fail" ? next : 0;
    }
    // The stored value becomes the baseline even after a break, so one wrong move is not reported
    // again at every later check.
    nextLevel_ = stored;
    haveLevel_ = true;
}

void InvariantChecker::OnSceneLoaded() {
    const int32_t stored = StoredNextLevel();
    if (haveLevel_ && stored != nextLevel_ && stored != allowedNextLevel_) {
        Break("the next level moved from " + std::to_string(nextLevel_) + " to " + std::to_string(stored) +
              " without a win or a skip");
    }
    nextLevel_ = stored;
    haveLevel_ = true;
    // The allowance lasts for one scene load; a later move needs a new level end.
    allowedNextLevel_ = 0;
}

}  // namespace scenes
