/*
 * Applies a pressed booster to the duel model and then plays the result on the table. Press checks
 * and dispatches; turning a column over or flipping the tiles changes the model in one call, after
 * which the scene's tiles catch up through game_.SyncTile in timed steps. Those steps run as
 * coroutines of the controller, and the last of them calls game_.DecideNextPlayer, so the turn
 * waits for the picture. The tile replacement works the other way round: Press only arms it, and
 * the controller calls ReplaceCurrentTile between a push and the next decision. The button methods
 * work out afresh from the model, the level and the saved data what to show and cover.
 */
#include "match/BoosterEffects.h"

#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/EventManager.h"
#include "foundation/EventMessage.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "match/AIEmojiController.h"
#include "match/GameController.h"
#include "match/MatchScreen.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "match/rules/BufferRules.h"
#include "match/rules/Duel.h"

using ZembrikGames::DelayUtil;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;
using Events = EasyMessageSystem::MessageSystemEvents::Game;

namespace {

// The tile travels as the message's parameter; the controller's handlers take it out again with
// GetParam<Tile*>().
void Publish(std::string_view name, Tile* tile) {
    EasyMessageSystem::EventManager::Instance().Notify(name, EasyMessageSystem::EventMessage(tile));
}

// Boosters on the table.
constexpr int kRobotTurns = 5;
// Turn-over times count from the press. The crush tween is created at 0.5 s, waits another 0.5 s
// and shrinks for 0.5 s, so the tiles shrink from 1.0 s to 1.5 s while the next turn is decided at
// 1.0 s.
constexpr float kTurnOverDecideDelay = 1.0f;
constexpr float kTurnOverCrushDelay = 0.5f;
constexpr float kCrushDelay = 0.5f;
constexpr float kCrushSeconds = 0.5f;
// Flip times count from the press too: the faces start turning at 0, the scrambled values arrive
// at 0.5 s, the pairs travel from 1.0 s to 1.5 s, and the turn is decided at 1.5 s. A longer pair
// move needs a later decision.
constexpr float kFlipScrambleDelay = 0.5f;
constexpr float kFlipPairsDelay = 1.0f;
constexpr float kFlipPairSeconds = 0.5f;
constexpr float kFlipDecideDelay = 1.5f;
constexpr float kBadgeShrinkSeconds = 0.5f;
constexpr float kBadgeGoneDelay = 0.6f;
constexpr float kReplaceSwapDelay = 0.25f;
constexpr float kReplaceDoneDelay = 0.5f;
// The level that explains the armed replacement in words.
constexpr int kReplaceTextLevel = 8;
}  // namespace

// Reached from the bus through GameController::TriggerBuffer. All conditions are tested before the
// switch, so a refused press neither touches the model nor shows the emoji.
void BoosterEffects::Press(BufferType type) {
    Me* me = game_.Scene.MeRef;
    // The buttons are covered outside the human side's turn; a press that slips through changes nothing.
    if (!me || !duel_.BoostersEnabled() || !me->AcceptInput || game_.Human()->IsPushing() || !duel_.CanUse(type)) {
        engine::Log::Error("GameController: booster " + std::string(BufferTypeName(type)) +
                           " pressed while it cannot act; nothing happens");
        return;
    }
    AIEmojiController* emoji = game_.Scene.AIEmojiControllerRef;
    switch (type) {
        case BufferType::Hint:
            me->AutoProcess(false);
            break;
        case BufferType::TurnOverColumn:
            if (emoji) emoji->ShowEmoji(emoji->AngryEmoji);
            TurnOverColumn();
            break;
        case BufferType::Robot:
            // The counter is raised first because the face is drawn from the model's new count.
            duel_.AddRobotCounter(kRobotTurns);
            game_.Screen().ShowRobotFace(duel_.RobotCounter());
            me->StartRobot();
            break;
        case BufferType::FlipTiles:
            if (emoji) emoji->ShowEmoji(emoji->AngryEmoji);
            FlipTiles();
            break;
        case BufferType::ReplaceTheTile:
            // This only arms the trade. It is carried out by ReplaceCurrentTile once the model
            // reports ReplacementDue, after a pushed-out tile has reached the centre.
            duel_.ArmReplacement();
            game_.Screen().ShowReplaceTheTileBadge(GameSceneData::Instance().CurrentLevelIndex == kReplaceTextLevel);
            game_.Screen().ShowBufferButton(BufferType::ReplaceTheTile, false);
            break;
        case BufferType::None:
            break;
    }
}

// When the model call returns, the column is already finished there. What follows brings the
// scene's tiles to the same state, so no rule may be decided below this point.
void BoosterEffects::TurnOverColumn() {
    const rules::TurnOverResult& result = duel_.TurnOverColumn(game_.RulesRandom());
    if (!result.Applied) {
        engine::Log::Error("GameController: no column can be turned over now");
        return;
    }
    Player* human = game_.Human();
    // The column index is used only after the Applied check. The reference points into the side's
    // own list, whose rows must match the model's row for row.
    auto& column = human->CurrentTiles[static_cast<size_t>(result.Column)];
    // A negative BlankRow means there is no blank to trade with the centre. Otherwise both ends of
    // that trade are redrawn and turned around.
    if (result.BlankRow >= 0) {
        for (const rules::TilePlace place :
             {rules::TilePlace{rules::HumanSide, result.Column, result.BlankRow}, rules::TilePlace::Current()}) {
            game_.SyncTile(place);
            if (Tile* tile = game_.TileAt(place)) tile->TurnAround();
        }
    }
    // An exchange names the place elsewhere on the table that gave a tile. That place now holds
    // another value in the model, so it is redrawn; a source in the centre is also turned around.
    for (const rules::TurnOverExchange& exchange : result.Exchanges) {
        game_.SyncTile(exchange.Source);
        Tile* source = game_.TileAt(exchange.Source);
        if (!source) continue;
        if (exchange.SourceTurnedUp) source->Rotate(true);
        if (exchange.Source.IsCurrent()) source->TurnAround();
    }
    // The finished column is synced as a whole because the exchanges above redraw their sources,
    // not the rows that received the tiles.
    for (int row = 0; row < static_cast<int>(column.size()); ++row)
        game_.SyncTile({rules::HumanSide, result.Column, row});
    // Rotate turns a tile to its other face, so it may be applied only to the rows the model
    // reports as newly turned up.
    for (const int row : result.TurnedUpRows) column[static_cast<size_t>(row)]->Rotate(true);
    Tile* entry = column.front();
    // The first message makes the controller redraw the recycled pattern; the second makes it
    // remember the tile for the finished-column notice. Both must go out before the delayed
    // DecideNextPlayer, which may open that notice.
    Publish(Events::OnCharacterFinishedAColumn, entry);
    Publish(Events::OnPlayerFinishColumn, entry);
    // Ends the human side's input as a push would, so nothing more can be played while the effect
    // runs.
    if (game_.Scene.MeRef) game_.Scene.MeRef->OnPushTile();
    if (GameConfig::Instance().CrushAfterFinishAColumn) {
        // The list of tile pointers is copied into the delay, since the local reference is gone by
        // the time it runs.
        game_.StartCoroutine(DelayUtil::Delay(kTurnOverCrushDelay, [tiles = column] {
            for (Tile* tile : tiles) {
                engine::tween::Scale(tile->gameObject(), glm::vec3(0.0f), kCrushSeconds)
                    .SetDelay(kCrushDelay)
                    .SetEase(engine::Ease::OutCubic);
            }
        }));
    } else {
        human->WaveTiles(column);
    }
    game_.StartCoroutine(DelayUtil::Delay(kTurnOverDecideDelay, [this] { game_.DecideNextPlayer(); }));
}

// The model flips, trades blanks and scrambles in one call. The scene shows this in stages, and
// the later stages read the stored result again through duel_.LastFlip().
void BoosterEffects::FlipTiles() {
    Player* computer = game_.Computer();
    const rules::FlipResult& flip = duel_.FlipTiles(game_.RulesRandom());
    // The table shows the flip first: the side colour put right, blanks traded with the centre, faces down.
    for (const rules::TilePlace& place : flip.Tiles) {
        Tile* tile = game_.TileAt(place);
        if (!tile) continue;
        // Tiles pushed across can carry the other side's material; only those are recoloured and
        // refreshed.
        if (tile->TileColorMaterial != computer->TileColorMaterial) {
            tile->TileColorMaterial = computer->TileColorMaterial;
            tile->Refresh();
        }
    }
    for (const rules::TilePlace& place : flip.BlankSwaps) game_.SyncTile(place);
    // The listed swaps name the places in the columns, so the centre is synced once on its own,
    // and left alone when no blank was traded.
    if (!flip.BlankSwaps.empty()) game_.SyncTile(rules::TilePlace::Current());
    // Tiles already face down are not in this list; Rotate would turn them face up.
    for (const rules::TilePlace& place : flip.TurnedDown) {
        if (Tile* tile = game_.TileAt(place)) tile->Rotate(true);
    }
    if (game_.Scene.MeRef) game_.Scene.MeRef->OnPushTile();
    // Then the scramble under the turned faces, and the tiles trading places in pairs for the eye.
    game_.StartCoroutine(DelayUtil::Delay(kFlipScrambleDelay, [this] {
        // The new values are written only now, when the tiles have been turning for 0.5 s, so that
        // the player does not see which tile went where.
        for (const rules::TilePlace& place : duel_.LastFlip().Tiles) game_.SyncTile(place);
    }));
    game_.StartCoroutine(DelayUtil::Delay(kFlipPairsDelay, [this] {
        const std::vector<rules::TilePlace>& pairs = duel_.LastFlip().Pairs;
        // Pairs is a flat list in which entries 0 and 1 trade, then 2 and 3. With five entries the
        // loop runs for k = 0 and 2 and leaves the last one alone; an empty list does nothing.
        for (size_t k = 0; k + 1 < pairs.size(); k += 2) {
            Tile* a = game_.TileAt(pairs[k]);
            Tile* b = game_.TileAt(pairs[k + 1]);
            if (!a || !b) continue;
            const glm::vec3 placeA = a->transform().position();
            const glm::vec3 placeB = b->transform().position();
            // Each tile jumps to its partner's place and glides back to its own. After the tween
            // every tile stands where it began, so the order of CurrentTiles still matches the
            // positions.
            a->transform().SetPosition(placeB);
            b->transform().SetPosition(placeA);
            engine::tween::Move(a->gameObject(), placeA, kFlipPairSeconds).SetEase(engine::Ease::OutCubic);
            engine::tween::Move(b->gameObject(), placeB, kFlipPairSeconds).SetEase(engine::Ease::OutCubic);
        }
    }));
    game_.StartCoroutine(DelayUtil::Delay(kFlipDecideDelay, [this] { game_.DecideNextPlayer(); }));
}

// The turn is suspended until afterReplace runs, so every path through here has to call it once:
// at once when nothing was traded, otherwise at the end of the three nested delays.
void BoosterEffects::ReplaceCurrentTile(std::function<void()> afterReplace) {
    const rules::ReplaceResult& result = duel_.ReplaceCurrentTile();
    if (!result.Applied) {
        // No face-down human tile to trade with: the replacement stays armed for the next computer tile.
        engine::Log::Info("GameController: no face-down tile of the player to replace the current tile with");
        if (afterReplace) afterReplace();
        return;
    }
    // Copied by value because the delays run after this method, and its reference to the result,
    // have ended.
    const rules::TilePlace target = result.Target;
    game_.Screen().ShrinkReplaceTheTileBadge(kBadgeShrinkSeconds);
    game_.StartCoroutine(DelayUtil::Delay(kBadgeGoneDelay, [this, target, afterReplace = std::move(afterReplace)] {
        game_.Screen().HideReplaceTheTileBadge();
        // The centre tile starts turning before its new value is written 0.25 s later, so the
        // change of picture falls after the start of the turn.
        if (game_.CurrentTile()) game_.CurrentTile()->TurnAround();
        game_.StartCoroutine(DelayUtil::Delay(kReplaceSwapDelay, [this, target, afterReplace] {
            game_.SyncTile(rules::TilePlace::Current());
            game_.SyncTile(target);
            game_.StartCoroutine(DelayUtil::Delay(kReplaceDoneDelay, [afterReplace] {
                if (afterReplace) afterReplace();
            }));
        }));
    }));
}

// Goes by the saved next level, not by the level index of the run that EnableButtons uses for the
// pointers. The answer can change within a level, since it also depends on the computer's pushes
// and an armed replacement.
bool BoosterEffects::Shown(BufferType type) const {
    const int n = GameDataManager::Instance().GetIntValue(DataKey::NextLevel);
    const int computerPushes = duel_.Sides()[rules::ComputerSide].PushCount;
    return !rules::BufferRules::Hidden(type, n, computerPushes, duel_.NeedReplaceCurrentTile());
}

// Shown does not look at the level type, so callers that may run on a sort-colors level ask this
// first.
bool BoosterEffects::AnyShown() const {
    if (GameSceneData::Instance().CurrentLevelType == LevelType::SortColors) return false;
    return std::any_of(kBufferTypes.begin(), kBufferTypes.end(), [this](BufferType type) { return Shown(type); });
}

void BoosterEffects::ShowButtons(bool shown) {
    // On sort-colors levels the screen is not touched at all, neither to show nor to hide.
    if (GameSceneData::Instance().CurrentLevelType == LevelType::SortColors) return;
    for (const BufferType type : kBufferTypes) game_.Screen().ShowBufferButton(type, shown && Shown(type));
}

void BoosterEffects::EnableButtons(bool enable) {
    // Visibility is worked out again on enabling, because pushes since the last turn may have
    // changed it. Disabling only covers the buttons and leaves them on screen.
    if (enable) ShowButtons(true);
    const int level = GameSceneData::Instance().CurrentLevelIndex;
    GameDataManager& data = GameDataManager::Instance();
    for (const BufferType type : kBufferTypes) {
        // A booster with nothing to act on is covered too (flip: every opponent tile already face down).
        game_.Screen().MaskBufferButton(type, !enable || !duel_.CanUse(type));
        // Each call clears the pointer first. It returns only while enabling, on the booster's
        // teaching level, and while the saved use count is 0.
        if (type != BufferType::ReplaceTheTile) game_.Screen().ShowBufferButtonGuide(type, false);
        if (enable && level == rules::BufferRules::GuideLevel(type) &&
            data.GetIntValue(GameDataManager::ItemKey(DataKey::UsedBufferCountPre, type), 0) == 0) {
            game_.Screen().ShowBufferButtonGuide(type, true);
        }
    }
}
