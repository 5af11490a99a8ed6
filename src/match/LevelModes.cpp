/*
 * Sets up the sort-colors puzzle and the coin mode on the controller's table and books their wins.
 * A puzzle is dealt by the rules into deal_, copied into table_ and handed to the controller; once
 * play starts, its move budget is read back from the model. On a coin level the pot's count lives
 * in the duel model and three coin stacks on the table show it, so refills and payouts touch both.
 * Both set-ups first settle the tile count in the shared LevelSetup, because the camera, the deal
 * and the stack places are all worked out from it.
 */
#include "match/LevelModes.h"

#include <vector>

#include "engine/Camera.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "foundation/DelayUtil.h"
#include "foundation/EventManager.h"
#include "foundation/GameConfig.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "match/CoinStack.h"
#include "match/GameController.h"
#include "match/MatchProgress.h"
#include "match/MatchScreen.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/Presentation.h"
#include "match/Tile.h"
#include "match/rules/Duel.h"
#include "match/rules/TurnRules.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {
constexpr float kRefillDelay = 0.5f;
// The computer side plays no sort-colors level; any tile set other than the puzzle's keeps the blank tiles
// the human side's.
constexpr int kIdleComputerFlag = 1;
constexpr float kSortColorsCameraBack = 3.0f;

// Scene objects such as the arrow may be absent; a null one is skipped.
void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

// --- Sort colors ---

rules::SortColorsLevel LevelModes::SortColorsLevelNow() const {
    // The rules take plain values, so the level is gathered here from the run's state, the saved
    // data and the configuration.
    const GameSceneData& run = GameSceneData::Instance();
    const GameDataManager& data = GameDataManager::Instance();
    rules::SortColorsLevel level;
    level.LevelIndex = run.CurrentLevelIndex;
    level.Step = run.CurrentChallengeProgressIndex;
    level.ChallengeBeginLevel = data.GetIntValue(DataKey::ChallengeBeginLevel);
    level.ChallengeCompletedCount = data.GetIntValue(DataKey::ChallengeCompletedCount);
    level.LimitedMoves = GameConfig::Instance().EnableLimitedMoves;
    return level;
}

void LevelModes::InitSortColorsLevel() {
    GameSceneData& run = GameSceneData::Instance();
    LevelSetup& setup = owner_.Setup;
    const rules::SortColorsLevel level = SortColorsLevelNow();
    // A negative width means that no size was chosen yet; a size set beforehand is kept.
    if (setup.TileCount.x < 0) {
        const rules::Vector2Int size = rules::SortColorsRules::TileCount(level);
        setup.TileCount = {size.x, size.y};
    }
    // A forced size overrides both the preset and the computed one. It is cleared once used, so it
    // holds for one level only.
    if (run.ForceTileCount.x > 0) {
        setup.TileCount = run.ForceTileCount;
        run.ForceTileCount = {0, 0};
    }

    rules::SortColorsSettings settings;
    settings.Level = level;
    settings.TileCount = {setup.TileCount.x, setup.TileCount.y};
    settings.FlagId = ForceFlagIdInSortingColors;
    settings.DontShuffle = DontShuffleInSortingColors;
    settings.ForceDifficulty = ForceSortingColorsDifficulty;
    settings.ForceMoves = ForceSortingColorsMoves;
    rules::SortColorsRules::Deal(settings, owner_.RulesRandom(), deal_);
    // The fixed first level deals its own table.
    if (!deal_.Columns.empty()) {
        // The outer list holds columns, so its size is the width and the length of the first
        // column is the height: 4 columns of 5 tiles make 4 x 5. This must precede the camera
        // set-up, which frames the table by TileCount.
        setup.TileCount = {static_cast<int>(deal_.Columns.size()), static_cast<int>(deal_.Columns.front().size())};
    }
    // Only the human side is dealt: the view moves toward it, so the table stands clear of the challenge
    // panel under it.
    if (setup.AutoInitCamera) setup.InitCameraForSortColors(kSortColorsCameraBack);

    Player* computer = owner_.Computer();
    const int flag = ForceFlagIdInSortingColors;
    // The computer's flag must differ from the puzzle's: puzzle flag 0 or 2 gives 1, and puzzle
    // flag 1 gives 2.
    const int idle = flag == kIdleComputerFlag ? kIdleComputerFlag + 1 : kIdleComputerFlag;
    // The model takes the puzzle's table (the computer side dealt nothing) and the sides draw it.
    table_.FlagIds = {flag, idle};
    table_.Human = deal_.Columns;
    table_.Computer.clear();
    table_.TowardUp = !HideTilesInSortingColors;
    owner_.DealTable(table_);

    // The colour-0 tile waits at the centre from the start.
    owner_.LayCurrentTile(setup.InitEmptyTile());

    const bool limited = GameConfig::Instance().EnableLimitedMoves;
    // The hint speaks of the moves running out, so it shows only where they can.
    owner_.Screen().InitUIForSortColorsLevel(limited && deal_.Moves > 0, deal_.Moves,
                                             limited && run.CurrentLevelIndex == 3);
    // The rank before the level is kept in the run, as on the other level types.
    run.OriginRank = owner_.Progress().InitRankData();
    SetShown(owner_.Scene.Arrow, false);
    computer->gameObject()->SetActive(false);
    engine::Log::Info("GameController: sort-colors level " + std::to_string(run.CurrentLevelIndex) + " (step " +
                      std::to_string(run.CurrentChallengeProgressIndex) + "), " + std::to_string(setup.TileCount.x) +
                      " x " + std::to_string(setup.TileCount.y) + ", moves " + std::to_string(deal_.Moves));
}

// Play starts before RefreshMoves, because that method reads the budget from the model, which
// counts moves only once play has begun.
void LevelModes::TapToStartInSortColorsLevel() {
    const GameSceneData& run = GameSceneData::Instance();
    owner_.Screen().ShowBackToDefaultModeButton(true);
    owner_.StartPlayWith(rules::HumanSide);
    RefreshMoves();
    owner_.Services().BonusLevelStarted(GameDataManager::Instance().GetIntValue(DataKey::NextLevel),
                                        run.CurrentLevelIndex, run.SortColorsEntrance);
}

// A negative count from the model leaves the label untouched. Zero is still shown, so the player
// sees the budget run out.
void LevelModes::RefreshMoves() {
    const int moves = owner_.Model().CurrentMoveInSortColorsLevel();
    if (GameConfig::Instance().EnableLimitedMoves && moves >= 0) owner_.Screen().ShowMoves(moves);
}

void LevelModes::OnSortColorsLevelWin() {
    const GameSceneData& run = GameSceneData::Instance();
    owner_.Screen().ShowBackToDefaultModeButton(false);
    // The sum is made in 64 bits, so the largest int level index does not overflow before the
    // value is handed over for storing.
    GameDataManager::Instance().SetIntClamped(DataKey::NextSortColorsLevel, int64_t{run.CurrentLevelIndex} + 1);
    owner_.Services().BonusLevelCompleted(GameDataManager::Instance().GetIntValue(DataKey::NextLevel),
                                          run.CurrentLevelIndex, run.SortColorsEntrance);
}

// --- Coins ---

void LevelModes::InitDoubleMoneyLevel() {
    LevelSetup& setup = owner_.Setup;
    // Filling in the size here keeps InitTileCountForDefaultLevel below from drawing one from the
    // level policy, which it does only for a negative width.
    if (setup.TileCount.x < 0)
        setup.TileCount = {rules::CoinPot::DefaultTileCount.x, rules::CoinPot::DefaultTileCount.y};
    // The forced size and the camera, as on a regular level.
    setup.InitTileCountForDefaultLevel();
    // Both sides are dealt as on a regular level, but without the new player's deal that level 1
    // gets.
    setup.InitTilesForRegularGameplay(false);
    Tile* centre = setup.InitEmptyTile();
    owner_.LayCurrentTile(centre);
    // The tile is already laid as the current one and is merely hidden at this point.
    if (centre) centre->gameObject()->SetActive(false);
    // One frame later, once the canvas and camera have their places.
    engine::Routine routine;
    // A step that returns false is called again on a later frame, and true ends the routine. The
    // flag captured by the mutable lambda survives between the two calls.
    routine.step = [this, waited = false](const engine::Time&) mutable {
        if (!waited) {
            waited = true;
            return false;
        }
        owner_.Screen().InitUIForDoubleMoneyLevel(owner_.Scene.Players, owner_.Setup.FlagIds(), owner_.Setup.TileCount);
        return true;
    };
    owner_.StartCoroutine(std::move(routine));
    owner_.Screen().InitAIInfo();
    GameSceneData::Instance().OriginRank = owner_.Progress().InitRankData();
    // The places depend on the final tile count, so this has to follow
    // InitTileCountForDefaultLevel, which may still apply a forced size.
    PlaceCoinStacks();
}

// All three stacks are needed: if one is missing, none is placed or shown, and PayCoinStack later
// returns early for the same reason.
void LevelModes::PlaceCoinStacks() {
    if (!CoinStackRef || !MyCoinStack || !OpponentCoinStack) {
        engine::Log::Error("GameController: the scene has no coin stacks; this coin level pays no pot");
        return;
    }
    const glm::ivec2 size = owner_.Setup.TileCount;
    const rules::CoinPilePlaces places =
        rules::CoinPot::PilePlaces({size.x, size.y}, RevertCoinStackPositionX, Tile::Size.x, Tile::Size.y);
    CoinStackRef->transform().SetPosition({places.PotX, 0.0f, places.PotZ});
    MyCoinStack->transform().SetPosition({places.MeX, 0.0f, places.MeZ});
    OpponentCoinStack->transform().SetPosition({places.OpponentX, 0.0f, places.OpponentZ});
    for (CoinStack* stack : {CoinStackRef, MyCoinStack, OpponentCoinStack}) stack->gameObject()->SetActive(true);
}

void LevelModes::RefillCoinStack() {
    // The pending flag goes up before the wait and down when the wait ends, so a second turn
    // announced within that half second starts no second refill.
    if (!CoinStackRef || !duel_.Pot().NeedsRefill() || refillPending_) return;
    refillPending_ = true;
    owner_.StartCoroutine(ZembrikGames::DelayUtil::Delay(kRefillDelay, [this] {
        refillPending_ = false;
        // The range bounds the random number of coins. The model's pot grows through the callback
        // given to GenerateCoins, not when the number is drawn, so the count follows the coins
        // that the table shows.
        const glm::ivec2 range = owner_.GenerateCoinsCount;
        // A payout may come while the coins still fall: those that land later stay for the next push.
        CoinStackRef->GenerateCoins(rules::CoinPot::DrawRefill({range.x, range.y}, owner_.RulesRandom()),
                                    [this] { duel_.AddCoinToPot(); });
    }));
}

const rules::CoinPot& LevelModes::Pot() const { return duel_.Pot(); }

void LevelModes::PayCoinStack() {
    // Checked before the model pays, so that the rules' count and the visible piles do not part
    // ways when a stack is missing.
    if (!CoinStackRef || !MyCoinStack || !OpponentCoinStack) return;
    const Player* side = owner_.CurrentPlayer();
    // An index of -1 stands for a current player that is neither side.
    const int index = side == owner_.Human() ? rules::HumanSide : side == owner_.Computer() ? rules::ComputerSide : -1;
    // The model pays first and its result decides the rest: with nothing paid, no coins are sent
    // flying.
    if (duel_.PayPotTo(index) == 0) return;
    CoinStackRef->MoveCoins(index == rules::HumanSide ? *MyCoinStack : *OpponentCoinStack);
}

void LevelModes::OnDoubleMoneyLevelWin() {
    // From the rules' count: the coins of the last push may still be flying onto the human's stack.
    GameSceneData::Instance().LevelRewardCoins = duel_.Pot().Reward(CoinStack::CoinRate);
    // The reward is stored under the same key as a regular level's win, so it is owed to the
    // player in the same way.
    GameDataManager::Instance().SetIntClamped(DataKey::UnpaidLevelCoins, GameSceneData::Instance().LevelRewardCoins);
}
