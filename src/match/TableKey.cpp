/*
 * Lays a key behind one of the human side's columns and turns the push that reaches it into one
 * more key in the run record. Lay picks the column and creates the object, OnPushCollision checks
 * that the pushed column is that one, and Collect starts the flight. KeyCount goes up only when
 * the flight's delay ends; a second delay then hides the label.
 */
#include "match/TableKey.h"

#include <string>

#include <glm/vec3.hpp>

#include "engine/Camera.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameSceneData.h"
#include "match/GameController.h"
#include "match/MatchScreen.h"
#include "match/Player.h"
#include "match/Tile.h"

using ZembrikGames::DelayUtil;

namespace {
constexpr float kFlyTime = 1.0f;
constexpr float kCounterShownAfter = 2.0f;
}  // namespace

void TableKey::OnPushCollision(const std::vector<Tile*>& column) {
    if (!key_ || collected_ || columnIndex_ < 0) return;
    // Columns are compared by their tile pointers in order, so the caller must pass the column
    // just as CurrentTiles holds it at that moment.
    const auto& columns = game_.Human()->CurrentTiles;
    if (static_cast<size_t>(columnIndex_) >= columns.size() || columns[static_cast<size_t>(columnIndex_)] != column) {
        return;
    }
    Collect();
}

void TableKey::Lay() {
    Player* human = game_.Human();
    if (!human || human->CurrentTiles.empty()) return;
    if (!game_.Scene.KeyTemplate) {
        engine::Log::Error("GameController: the scene has no key template; this level lays no key");
        return;
    }
    columnIndex_ = engine::Context::Current().random().Range(0, static_cast<int>(human->CurrentTiles.size()));
    const auto& column = human->CurrentTiles[static_cast<size_t>(columnIndex_)];
    if (column.empty() || !column.back()) return;
    key_ = engine::Instantiate(*game_.Scene.KeyTemplate, nullptr, true);
    if (!key_) return;
    key_->name = "Key";
    key_->transform().SetPosition(column.back()->transform().position() + glm::vec3(0.0f, 0.0f, -BehindBackTile));
}

void TableKey::Collect() {
    if (!key_ || collected_) return;
    // Set before the flight starts, so a further push during it cannot count the key twice.
    collected_ = true;
    Fly();
}

void TableKey::Fly() {
    MatchScreen& screen = game_.Screen();
    screen.ShowKeysLabel(GameSceneData::Instance().KeyCount);
    // Without a main camera the key stays in place for the flight time and still counts.
    glm::vec3 target = key_->transform().position();
    if (const engine::Camera* camera = engine::Camera::main()) {
        target = camera->ScreenToWorldPoint(glm::vec3(screen.KeysLabelOnScreen(), camera->transform().position().y));
    }
    engine::tween::Move(key_, target, kFlyTime).SetEase(engine::Ease::InCubic);
    engine::tween::Scale(key_, glm::vec3(0.5f), kFlyTime).SetEase(engine::Ease::InCubic);
    // Waits as long as the tweens last. The label shows the old count until then and the new one
    // for 2 more seconds, so it goes about 3 seconds after the collection.
    game_.StartCoroutine(DelayUtil::Delay(kFlyTime, [this] {
        key_->SetActive(false);
        GameSceneData& run = GameSceneData::Instance();
        run.KeyCount += 1;
        engine::Log::Info("GameController: key collected, " + std::to_string(run.KeyCount) + " held");
        game_.Screen().ShowKeysLabel(run.KeyCount);
        game_.StartCoroutine(DelayUtil::Delay(kCounterShownAfter, [this] { game_.Screen().HideKeysLabel(); }));
    }));
}
