/*
 * Plays progression features on the loaded game scene: the key behind a column, skin changes
 * during a match, the daily gift and the skins panel. The tests set up saved or run-wide data
 * first, load or script a level, then act through events or taps and compare the controller, the
 * tiles and the interface. Several results arrive after an animation, so the tests advance the
 * game's time before checking them. GameSceneData and GameSkinManager are shared instances, and a
 * test sets the values it relies on itself.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "../scenes/GameSceneFixture.h"
#include "foundation/GameSceneData.h"
#include "foundation/TimeUtil.h"
#include "match/GameController.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "progression/GameSkinManager.h"
#include "ui/DailyRewards.h"
#include "ui/DialogButtons.h"
#include "ui/KeysLabel.h"
#include "ui/TableInterface.h"

namespace {

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using DataKey = ZembrikGames::GameDataManager::DataKey;

class ProgressionOnTableTest : public gametest::GameSceneTest {
protected:
    // Looks the interface up in the active scene on each call, so it stays right after a test
    // loads another level. The scene must already be loaded and hold a "Canvas" with a
    // TableInterface, because neither lookup is checked.
    TableInterface& Interface() const {
        return *context_->scenes().activeScene()->root().FindDeep("Canvas")->GetComponent<TableInterface>();
    }
    // Announces a collision on a column without playing a push, so the key logic can be tested
    // apart from the rules and the animation. The message carries a copy of the column's tile
    // pointers, not the tiles.
    void PushCollision(const Player::Column& column) {
        EasyMessageSystem::EventManager::Instance().Notify(Events::OnGeneratePushCollision,
                                                           EasyMessageSystem::EventMessage(std::vector<Tile*>(column)));
    }
};

// The rows cover both conditions: level 1 is odd but too early, and 2, 4, 10 and 20 are even.
// Where there is a key, its column must be a valid index on the human side, and it lies 1.1 units
// further out in -z than that column's last tile.
TEST_F(ProgressionOnTableTest, OddRegularLevelsFromThreeLayAKeyBehindAColumn) {
    struct Row {
        int level;
        bool key;
    };
    const Row rows[] = {{1, false}, {2, false}, {3, true}, {4, false}, {5, true}, {10, false}, {20, false}, {21, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        GameController& game = Load(row.level);
        EXPECT_EQ(game.CurrentKey() != nullptr, row.key);
        if (!game.CurrentKey()) continue;
        ASSERT_GE(game.KeyColumnIndex(), 0);
        ASSERT_LT(game.KeyColumnIndex(), static_cast<int>(Human()->CurrentTiles.size()));
        const Tile* back = Human()->CurrentTiles[static_cast<size_t>(game.KeyColumnIndex())].back();
        const glm::vec3 offset = game.CurrentKey()->transform().position() - back->transform().position();
        EXPECT_NEAR(offset.x, 0.0f, 1e-4f);
        EXPECT_NEAR(offset.z, -1.1f, 1e-4f);
    }
}

TEST_F(ProgressionOnTableTest, OnlyAPushIntoTheKeyColumnCollectsTheKeyOnce) {
    GameController& game = Load(3);
    ASSERT_NE(game.CurrentKey(), nullptr);
    const size_t keyColumn = static_cast<size_t>(game.KeyColumnIndex());
    // The modulo keeps the neighbour in range when the key lies in the last column. It differs
    // from the key column as long as the side has at least two.
    const size_t other = (keyColumn + 1) % Human()->CurrentTiles.size();
    GameSceneData::Instance().KeyCount = 1;
    // The same column index on the computer's side must not count, so the check has to look at
    // whose tiles were hit and not just at the index.
    PushCollision(Computer()->CurrentTiles[keyColumn]);
    PushCollision(Human()->CurrentTiles[other]);
    EXPECT_FALSE(game.CollectedTheKey());

    PushCollision(Human()->CurrentTiles[keyColumn]);
    EXPECT_TRUE(game.CollectedTheKey());
    KeysLabel* counter = Interface().KeysLabelRef;
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->gameObject()->activeSelf());
    // This repeat comes before the key's animation has ended and must not add a second key. The
    // count starts at 1, so it has to read 2 afterwards, with the counter's second key (index 1)
    // lit and its third still dark.
    PushCollision(Human()->CurrentTiles[keyColumn]);
    Seconds(1.05);
    EXPECT_FALSE(game.CurrentKey()->activeSelf());
    EXPECT_EQ(GameSceneData::Instance().KeyCount, 2);
    EXPECT_TRUE(counter->Keys[1]->activeSelf());
    EXPECT_FALSE(counter->Keys[2]->activeSelf());
    Seconds(2.0);
    EXPECT_FALSE(counter->gameObject()->activeSelf());
    EXPECT_EQ(GameSceneData::Instance().KeyCount, 2);
}

// The chosen skin is the one the computer plays, so both sides change: tiles with H become C,
// tiles with C take the computer's new flag, and 0 stays 0. The old values must decide for each
// tile. Turning H into C first and then C into the new flag would make every flagged tile the
// computer's.
TEST_F(ProgressionOnTableTest, SelectingASkinReflagsTheHumanSideAndMovesTheComputerOffIt) {
    StartScripted(2, [&] {
        Script(Human(), {{{H, 0, false}, {C, 1, false}}, {{H, 1, false}, {0, 2, false}}});
        Script(Computer(), {{{C, 0, false}, {H, 0, false}}, {{C, 1, false}, {C, 1, false}}});
    });
    // The skin the computer plays now.
    GameSkinManager::Instance().SetSkin("2");
    EasyMessageSystem::EventManager::Instance().Notify(Events::OnSelectSkin);
    const int computer = Computer()->FlagId();
    EXPECT_EQ(Human()->FlagId(), C);
    EXPECT_NE(computer, C);
    EXPECT_GE(computer, 1);
    EXPECT_LE(computer, 15);
    EXPECT_EQ(game_->Setup.FlagIds(), (std::array<int, 2>{C, computer}));
    const std::vector<std::vector<int>> human = {{C, computer}, {C, 0}};
    const std::vector<std::vector<int>> other = {{computer, C}, {computer, computer}};
    for (size_t c = 0; c < 2; ++c) {
        for (size_t r = 0; r < 2; ++r) {
            EXPECT_EQ(Human()->CurrentTiles[c][r]->FlagId, human[c][r]) << c << "," << r;
            EXPECT_EQ(Computer()->CurrentTiles[c][r]->FlagId, other[c][r]) << c << "," << r;
        }
    }
    // Patterns stay.
    EXPECT_EQ(Human()->CurrentTiles[1][1]->TextureId, 2);
    // The re-flag is the model's: every drawn tile is its value, and the sides play the new flags.
    const rules::Duel& model = game_->Model();
    EXPECT_EQ(model.HumanFlag(), C);
    EXPECT_EQ(model.ComputerFlag(), computer);
    for (int side = 0; side < 2; ++side) {
        for (int c = 0; c < 2; ++c) {
            for (int r = 0; r < 2; ++r) {
                const Tile& tile = *(side == 0 ? Human() : Computer())->CurrentTiles[c][r];
                EXPECT_EQ(tile.FlagId, model.At({side, c, r}).FlagId) << side << ":" << c << "," << r;
            }
        }
    }

    // A skin nobody plays: only the human side changes.
    GameSkinManager::Instance().SetSkin(computer == 9 ? "10" : "9");
    EasyMessageSystem::EventManager::Instance().Notify(Events::OnSelectSkin);
    EXPECT_EQ(Computer()->FlagId(), computer);
    EXPECT_EQ(Human()->CurrentTiles[0][0]->FlagId, Human()->FlagId());
    EXPECT_EQ(Computer()->CurrentTiles[0][1]->FlagId, Human()->FlagId());
    EXPECT_EQ(Computer()->CurrentTiles[0][0]->FlagId, computer);
}

TEST_F(ProgressionOnTableTest, ADueGiftHoldsTheStartScreenUntilTheCalendarCloses) {
    // A returning player whose last visit was yesterday, on day 1 of the cycle; this run began at level 4.
    GameSceneData::Instance().LevelIndexOnRun = 4;
    // Timestamps are in milliseconds, and 86,400,000 of them make one day. The dates and the level
    // are stored before the scene loads, so that its start finds a gift due.
    const std::string yesterday =
        ZembrikGames::TimeUtil::FormatDate(ZembrikGames::TimeUtil::GetTimestamp() - 86'400'000);
    Data().SetStringValue(DataKey::DailyRewardsDate, yesterday);
    Data().SetIntValue(DataKey::NextLevel, 4);
    Data().SetStringValue(DataKey::LastLoginDate, yesterday);
    ASSERT_TRUE(context_->scenes().LoadNow("Game"));
    Current();
    Frames(3);
    DailyRewards* calendar = Interface().DailyRewardsRef;
    ASSERT_TRUE(calendar->gameObject()->activeInHierarchy());
    EXPECT_EQ(calendar->RewardDayIndex, 2);
    EXPECT_FALSE(Interface().SkinDialog->activeSelf());
    // The balance is read just before the tap, so the check measures the gift of 400 alone. The
    // calendar needs about two seconds to close, and the skin dialog may appear after that.
    const int coins = Data().GetIntValue(DataKey::Currency);
    TapObject(calendar->CollectButton);
    EXPECT_EQ(Data().GetIntValue(DataKey::Currency), coins + 400);
    Seconds(2.1);
    EXPECT_FALSE(calendar->gameObject()->activeSelf());
    EXPECT_TRUE(Interface().SkinDialog->activeSelf());

    EXPECT_EQ(Data().GetStringValue(DataKey::LastLoginDate), ZembrikGames::TimeUtil::GetDate());
}

TEST_F(ProgressionOnTableTest, TheSkinsPanelAsksNothingOfABuiltInPlayer) {
    Load(2);
    Frames(2);
    // The panel has to be open for the test to mean anything: with it closed, finding no answer to
    // choose would prove nothing. Both answers are tried, since a button could be mistaken for
    // either.
    ASSERT_TRUE(Interface().SkinDialog->activeInHierarchy());
    // Its page buttons and cells are the player's choice, never the answer to a dialog.
    EXPECT_FALSE(ui::ChooseDialogAnswer({false}));
    EXPECT_FALSE(ui::ChooseDialogAnswer({true}));
}

}  // namespace
