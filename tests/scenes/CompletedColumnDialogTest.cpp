/*
 * Shows the completed-column notice on a loaded game and dismisses it, checking picture, text,
 * payment and when the turn is handed on. Dismissing pays for the player's own column first, then
 * either shows an interstitial or, within the quiet period, goes straight on to the next-player
 * event. With an advert up, that event waits until the advert closes. A separate test covers blank
 * tiles, which are drawn as a tinted image.
 */
#include "ui/CompletedColumnDialog.h"

#include <gtest/gtest.h>

#include "GameSceneFixture.h"
#include "engine/Canvas.h"
#include "foundation/TimeUtil.h"
#include "match/TileResourceManager.h"

namespace {

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using DataKey = ZembrikGames::GameDataManager::DataKey;

struct DismissCase {
    const char* name;
    bool mine;                   // the player's own column: the notice carries the reward
    int secondsSinceQuietStart;  // since boot or the last paid rewarded advert
    bool interstitial;
    int coins;
};

class CompletedColumnDialogTest : public gametest::GameSceneTest, public ::testing::WithParamInterface<DismissCase> {
protected:
    CompletedColumnDialog& Dialog() { return *Ui(*game_).CompletedColumnDialogRef; }
    int Coins() { return Data().GetIntValue(DataKey::Currency); }
};

TEST_P(CompletedColumnDialogTest, DismissingGoesThroughTheInterstitialOutsideTheQuietPeriodAndPaysTheOwnColumn) {
    const DismissCase& row = GetParam();
    Load(5);
    // Set after Load so that nothing written while loading can shift the quiet period the row asks
    // for.
    GameAdsManager::Instance().LastShowAdTime =
        ZembrikGames::TimeUtil::GetTimestampSeconds() - row.secondsSinceQuietStart;
    Tile* tile = Human()->CurrentTiles[0][0];
    // The tile is taken from the human's table in every row; only its flag is changed to make it
    // look like the opponent's.
    tile->FlagId = row.mine ? Human()->FlagId() : Computer()->FlagId();
    tile->TextureId = 2;
    Dialog().Show(row.mine ? "YOU" : "Lena", tile, row.mine);
    EXPECT_EQ(Dialog().Des->text, std::string(row.mine ? "YOU" : "Lena") + " Completed\nA Column Of");
    EXPECT_EQ(Dialog().RewardItem->activeSelf(), row.mine);
    EXPECT_TRUE(Dialog().TileIcon->gameObject()->activeSelf());
    EXPECT_EQ(Dialog().TileIcon->sprite, TileResourceManager::Instance()->GetTileSprite(tile->FlagId, 2));

    const int before = Coins();
    Dialog().NextPlayer();
    Dialog().NextPlayer();  // a second press while the advert is up changes nothing
    if (row.interstitial) {
        ASSERT_EQ(services_->interstitials, std::vector<std::string>{"CompletedColumn"});
        EXPECT_TRUE(EventsNamed(Events::NextPlayer).empty()) << "the match waits for the advert";
        EXPECT_FALSE(Dialog().gameObject()->activeSelf()) << "the advert comes after the notice is dismissed";
        EXPECT_EQ(Coins() - before, row.coins) << "the column pays before the advert";
        // Closing the advert lets the dialog's callback run, and only then may the next-player
        // event appear.
        services_->CloseInterstitials();
    } else {
        EXPECT_TRUE(services_->interstitials.empty());
    }
    // Exactly one event despite two presses, so the turn cannot be handed on twice.
    EXPECT_EQ(EventsNamed(Events::NextPlayer).size(), 1u);
    EXPECT_FALSE(Dialog().gameObject()->activeSelf());
    // Checked again after the advert has closed: neither the second press nor the closing pays a
    // second time.
    EXPECT_EQ(Coins() - before, row.coins);
}

// The first two rows pin the edge of the quiet period: 29 seconds after its start no advert is
// shown, at 30 one is. The opponent's column still brings the advert but pays 0.
INSTANTIATE_TEST_SUITE_P(QuietPeriod, CompletedColumnDialogTest,
                         ::testing::Values(DismissCase{"OwnColumnWithinThirtySeconds", true, 29, false, 10},
                                           DismissCase{"OwnColumnAtThirtySeconds", true, 30, true, 10},
                                           DismissCase{"OpponentColumnPaysNothing", false, 3600, true, 0}),
                         [](const ::testing::TestParamInfo<DismissCase>& info) {
                             return std::string(info.param.name);
                         });

class CompletedBlankColumnTest : public gametest::GameSceneTest {};

TEST_F(CompletedBlankColumnTest, ABlankColumnShowsTheTintedBlankImage) {
    Load(5);
    Tile* tile = Human()->CurrentTiles[0][0];
    tile->FlagId = 0;
    tile->TextureId = 3;
    CompletedColumnDialog& dialog = *Ui(*game_).CompletedColumnDialogRef;
    dialog.Show("YOU", tile, true);
    EXPECT_FALSE(dialog.TileIcon->gameObject()->activeSelf());
    ASSERT_TRUE(dialog.EmptyTile->gameObject()->activeSelf());
    // With flag 0 the texture number is an index into PureColors, not a pattern, so texture 3 must
    // give colour 3.
    EXPECT_EQ(dialog.EmptyTile->color, TileResourceManager::Instance()->PureColors[3]);
}

}  // namespace
