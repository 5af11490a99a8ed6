/*
 * Brings the real game to three chosen moments and checks the state of the table or panel around
 * each picture. The tests start at a level and then enter a mode; stored values that shape the
 * mode are written before it is entered. The sort-colors test makes its pushes with a solver and
 * clicks, while the coin test leaves play to the built-in player, which works from the loop's
 * beforeUpdate hook until that is cleared.
 */
#include "GameWindowFixture.h"

#include <map>
#include <set>

#include "engine/Camera.h"
#include "foundation/EventManager.h"
#include "foundation/GameConfig.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "match/CoinStack.h"
#include "match/EngineRandomSource.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "match/rules/SortColorsRules.h"
#include "progression/ChallengeTimer.h"
#include "scenes/Autoplay.h"
#include "ui/ChallengeDialog.h"
#include "ui/ChallengeProgressItem.h"
#include "ui/CompletedColumnDialog.h"
#include "ui/TableInterface.h"

namespace apptest {
namespace {

using DataKey = ZembrikGames::GameDataManager::DataKey;
using Events = EasyMessageSystem::MessageSystemEvents::Game;

// The sort-colors table (plain and with the colour symbols), the challenge panel part-way through a
// challenge and a coin level with its piles, from the real game in an off-screen window. With
// TILEDUEL_UI_SHOTS=<dir> the pictures are written there.
class ModeShotsTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindowForShots(); }
    void Shot(const std::string& name) { SaveShot(name); }
    // Call it only while the scene's screen is a TableInterface: the cast's result is dereferenced
    // without a check.
    TableInterface& Table() { return *dynamic_cast<TableInterface*>(Game()->Scene.Screen); }
    // Sorts a few columns' worth with the built-in solver, so the table is part-way done.
    void SolveSome(int pushes) {
        rules::SortColorsSolver solver;
        EngineRandomSource random;
        // The goal counts from the pushes already made, so a second call plays on from where the
        // first stopped.
        const int until = Game()->TotalPushCount() + pushes;
        ASSERT_TRUE(RunUntil(
            [&] {
                GameController* game = Game();
                if (game->TotalPushCount() >= until) return true;
                CompletedColumnDialog* notice = Table().CompletedColumnDialogRef;
                if (notice && notice->gameObject()->activeSelf()) notice->NextPlayer();
                const Me* me = game->Scene.MeRef;
                // A click is made only when the human side takes input, no finger is busy and
                // there is a loose tile to place; otherwise this round does nothing and the
                // condition is tried again.
                if (me->AcceptInput && !me->FingerBusy() && me->CurrentTile()) {
                    const rules::Duel& model = game->Model();
                    const int column =
                        solver.ChooseColumn(model.Sides()[rules::HumanSide].CurrentTiles, model.CurrentTile(), random);
                    // The solver picks a column from the model, and the same index is used on the
                    // table, so both must keep their columns in the same order. The click lands on
                    // the column's tile at index 0.
                    const Tile* front = game->Human()->CurrentTiles[static_cast<size_t>(column)][0];
                    ClickAt(glm::vec2(engine::Camera::main()->WorldToScreenPoint(front->transform().position())));
                }
                return false;
            },
            60.0, 0.05));
        Seconds(1.5);
    }
};

TEST_F(ModeShotsTest, SortColorsTableWithAndWithoutTheSymbols) {
    // An ASSERT inside a helper returns from that helper only; this wrapper also ends the test, so
    // nothing runs on a game that failed to start.
    ASSERT_NO_FATAL_FAILURE(Start(6));
    Data().SetIntValue(DataKey::Currency, 500);
    Data().SetIntValue(DataKey::NextSortColorsLevel, 3);
    ASSERT_NO_FATAL_FAILURE(EnterMode(Events::PlaySortColorsMode));
    ASSERT_EQ(Game()->Setup.TileCount, glm::ivec2(5, 3));
    ASSERT_TRUE(Click("PlayButton"));
    Seconds(1.0);
    ASSERT_NO_FATAL_FAILURE(SolveSome(4));
    EXPECT_FALSE(Game()->Human()->CurrentTiles[0][0]->TextureRenderer->enabled()) << "no symbols by default";
    Shot("sort-colors.png");

    Data().SetBoolValue(DataKey::ColorBlindAid, true);
    // The tiles are refreshed explicitly after the setting changes, and two frames pass before
    // their renderers are read.
    Tile::RefreshAll(context_->scenes().activeScene()->root());
    Frames(2);
    // Every plain colour on the table shows a symbol of its own.
    std::map<int, int> symbolOf;
    for (const auto& column : Game()->Human()->CurrentTiles) {
        for (const Tile* tile : column) {
            // The loose tile's colour keeps a plain face, wherever it lies.
            if (tile->TextureId == 0) continue;
            ASSERT_TRUE(tile->TextureRenderer->enabled()) << "colour " << tile->TextureId << " flag " << tile->FlagId;
            // emplace keeps the first sprite seen for a colour and returns that entry for later
            // tiles, so a second tile of the same colour with another sprite fails the next check.
            const auto [it, added] = symbolOf.emplace(tile->TextureId, tile->TextureRenderer->sprite.id);
            EXPECT_EQ(it->second, tile->TextureRenderer->sprite.id);
        }
    }
    std::set<int> symbols;
    for (const auto& [colour, sprite] : symbolOf) symbols.insert(sprite);
    // Two colours sharing a sprite would shrink the set: four colours on three sprites give 3
    // against 4.
    EXPECT_EQ(symbols.size(), symbolOf.size());
    Shot("sort-colors-aid.png");
    Data().SetBoolValue(DataKey::ColorBlindAid, false);
}

TEST_F(ModeShotsTest, ChallengePanelPartWayThroughAChallenge) {
    ASSERT_NO_FATAL_FAILURE(Start(6));
    Data().SetIntValue(DataKey::Currency, 500);
    Data().SetIntValue(DataKey::NextSortColorsLevel, 3);
    // With level 1 as the beginning and level 3 next, two levels are behind the player, so items 0
    // and 1 are expected on and item 2 off.
    Data().SetIntValue(DataKey::ChallengeBeginLevel, 1);
    ChallengeTimer::Instance().StartCounter();
    // 2 h 17 min 40 s, or 8260 seconds, written after StartCounter so that starting the counter
    // cannot replace it.
    ChallengeTimer::Instance().CurrentTime = 2 * 3600 + 17 * 60 + 40;
    ASSERT_NO_FATAL_FAILURE(EnterMode(Events::PlaySortColorsMode));
    Seconds(0.5);
    ChallengeDialog* panel = Table().ChallengeDialog->GetComponent<ChallengeDialog>();
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
    EXPECT_EQ(panel->PriceText->text, std::to_string(ChallengeDialog::DefaultRewardValues[2] / 2));
    // The label with its three trailing spaces is 17 characters long; the time after it is not
    // compared.
    EXPECT_EQ(panel->Timer->text.substr(0, 17), "Remaining time   ");
    EXPECT_TRUE(panel->Items[0]->StatusOn->activeSelf());
    EXPECT_TRUE(panel->Items[1]->StatusOn->activeSelf());
    EXPECT_FALSE(panel->Items[2]->StatusOn->activeSelf());
    EXPECT_TRUE(Reachable("PlayButton"));
    EXPECT_TRUE(Reachable("BackButton"));
    Shot("challenge-panel.png");
}

TEST_F(ModeShotsTest, CoinLevelWithItsPiles) {
    ASSERT_NO_FATAL_FAILURE(Start(12));
    ASSERT_NO_FATAL_FAILURE(EnterMode(Events::PlayCoinMode));
    // Coin mode runs as the DoubleMoney level type, so this stops the test if another kind of
    // level was opened.
    ASSERT_EQ(GameSceneData::Instance().CurrentLevelType, LevelType::DoubleMoney);
    ASSERT_TRUE(Click("PlayButton"));
    // The built-in player plays until the human's stack and the pot both hold coins on its turn.
    scenes::Autoplay player(scenes::AutoplaySettings{.out = nullptr});
    player.Install(*loop_);
    GameController* game = Game();
    const bool reached = RunUntil(
        [game] {
            return game->TotalPushCount() > 6 && game->Modes.MyCoinStack->CoinCount() > 0 &&
                   game->Modes.CoinStackRef->CoinCount() > 0 && game->Scene.MeRef->AcceptInput;
        },
        90.0, 0.05);
    // The hook is cleared before the result is asserted, because a failed ASSERT returns at once
    // and the local player must not be left in use by the loop. It also stops play, so the table
    // can settle for the picture.
    loop_->beforeUpdate = nullptr;
    ASSERT_TRUE(reached);
    Seconds(1.5);
    Shot("coin-level.png");
}

}  // namespace
}  // namespace apptest
