#include "progression/GameSkinManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "foundation/GameDataManager.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;
using State = GameSkinManager::SkinState;

class GameSkinManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetQuiet(true); }

    // Plays the level-end step of a won level: one more finished level toward the skin in progress, and
    // its unlock once the count is past 3.
    void FinishLevel() {
        GameSkinManager& skins = GameSkinManager::Instance();
        // The id is read before the count goes up, so the unlock below goes to the skin these
        // levels were played for, not to its successor.
        const std::string id = skins.GetUnlockingSkinId();
        // With no locked skin left there is no chain to advance, and NextLevel stays where it is
        // too.
        if (id.empty()) return;
        skins.AddUnlockingSkinFinishLevels(1);
        // The count is read after the addition: calls 1 to 3 leave it at 1, 2 and 3, and the
        // fourth makes it 4 and unlocks.
        if (skins.GetUnlockingSkinFinishLevels() > 3) skins.UnlockSkin(id);
        data.SetIntValue(Key::NextLevel, data.GetIntValue(Key::NextLevel) + 1);
    }

    // Members are built in the order they are declared, so the context exists before the data
    // manager below is fetched. Keep this order.
    engine::Context ctx;
    GameDataManager& data = GameDataManager::Instance();
};

TEST_F(GameSkinManagerTest, AFreshInstallHasTheStartingCatalog) {
    GameSkinManager& skins = GameSkinManager::Instance();
    ASSERT_EQ(skins.SkinIds.size(), 24u);
    EXPECT_EQ(skins.SkinIds.front(), "1");
    EXPECT_EQ(skins.SkinIds.back(), "24");
    struct Row {
        const char* id;
        State state;
        int price;
        bool highlighted;
    };
    const Row rows[] = {
        {"1", State::Owned, 1000, true},    {"2", State::Owned, 1000, false},   {"3", State::ToBuy, 500, true},
        {"4", State::ToBuy, 1000, true},    {"5", State::ToClaim, 1000, true},  {"6", State::Locked, 1000, false},
        {"7", State::Locked, 1000, false},  {"8", State::ToClaim, 1000, true},  {"9", State::Locked, 1000, false},
        {"10", State::ToClaim, 1000, true}, {"15", State::ToClaim, 1000, true}, {"18", State::ToClaim, 1000, true},
        {"21", State::ToClaim, 1000, true}, {"22", State::ToClaim, 1000, true}, {"24", State::Locked, 1000, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(skins.GetSkinState(row.id), row.state);
        EXPECT_EQ(skins.GetSkinPrice(row.id), row.price);
        EXPECT_EQ(skins.IsSkinHighlighted(row.id), row.highlighted);
    }
    EXPECT_EQ(skins.GetLockSkinIds(),
              (std::vector<std::string>{"6", "7", "9", "11", "12", "13", "14", "16", "17", "19", "20", "23", "24"}));
    EXPECT_EQ(skins.GetUnlockSkinIds().size(), 11u);
    EXPECT_EQ(skins.GetUnlockingSkinId(), "6");
    EXPECT_EQ(skins.GetUnlockingSkinFinishLevels(), 0);
    EXPECT_EQ(data.GetStringValue(Key::CurrentSkin), "1");
    // The ways are written at start: 1 for the two coin skins, 2 for every other.
    EXPECT_EQ(data.GetIntValue(GameDataManager::ItemKey(Key::SkinUnlockWayPre, "3"), 0), 1);
    EXPECT_EQ(data.GetIntValue(GameDataManager::ItemKey(Key::SkinUnlockWayPre, "4"), 0), 1);
    EXPECT_EQ(data.GetIntValue(GameDataManager::ItemKey(Key::SkinUnlockWayPre, "17"), 0), 2);
}

TEST_F(GameSkinManagerTest, StoredFlagsOnlyAddToTheDefaults) {
    // A stored false never takes a default away.
    data.SetBoolValue(GameDataManager::ItemKey(Key::UnlockSkinPre, "3"), false);
    // All three falses are written before this test first asks for the manager, so they are in the
    // store whenever it reads its flags.
    data.SetBoolValue(GameDataManager::ItemKey(Key::SkinStatusPre, "1"), false);
    data.SetBoolValue(GameDataManager::ItemKey(Key::SkinHighlightPre, "4"), false);
    GameSkinManager& skins = GameSkinManager::Instance();
    EXPECT_TRUE(skins.IsSkinUnlock("3"));
    EXPECT_TRUE(skins.IsSkinValid("1"));
    EXPECT_TRUE(skins.IsSkinHighlighted("4"));
    // Claiming and buying move a skin to owned.
    skins.EnableSkin("5");
    // Skin 5 starts as ToClaim and skin 3 as ToBuy, so the same call is tried from both states.
    skins.EnableSkin("3");
    EXPECT_EQ(skins.GetSkinState("5"), State::Owned);
    EXPECT_EQ(skins.GetSkinState("3"), State::Owned);
}

TEST_F(GameSkinManagerTest, FourFinishedLevelsUnlockEachLockedSkinInTurn) {
    GameSkinManager& skins = GameSkinManager::Instance();
    // Fresh install: the k-th locked skin shows level 4 k.
    EXPECT_EQ(skins.GetUnlockLevelIndex("6"), 4);
    EXPECT_EQ(skins.GetUnlockLevelIndex("7"), 8);
    // Skin 24 is the 13th and last locked skin, so it shows 4 * 13 = 52. Skin 5 is not locked and
    // gives 0, which stands for no level.
    EXPECT_EQ(skins.GetUnlockLevelIndex("24"), 52);
    EXPECT_EQ(skins.GetUnlockLevelIndex("5"), 0);
    // Three levels raise the count and NextLevel by three each. The count is 3, not past 3, so
    // skin 6 is still locked.
    for (int i = 0; i < 3; ++i) FinishLevel();
    EXPECT_EQ(skins.GetSkinState("6"), State::Locked);
    EXPECT_EQ(skins.GetUnlockingSkinFinishLevels(), 3);
    // The level shown does not move while the player plays toward it.
    EXPECT_EQ(skins.GetUnlockLevelIndex("6"), 4);
    FinishLevel();
    // Unlocked, not yet usable; the next locked skin starts at 0.
    EXPECT_EQ(skins.GetSkinState("6"), State::ToClaim);
    EXPECT_FALSE(skins.IsSkinHighlighted("6"));
    EXPECT_EQ(skins.GetUnlockingSkinId(), "7");
    EXPECT_EQ(skins.GetUnlockingSkinFinishLevels(), 0);
    EXPECT_EQ(skins.GetUnlockLevelIndex("7"), 8);
    EXPECT_EQ(skins.GetUnlockLevelIndex("6"), 0);

    // Unlocking another skin (an advert before its turn) leaves the chain alone.
    skins.UnlockSkin("20");
    EXPECT_EQ(skins.GetUnlockingSkinId(), "7");
    // Of the 13 locked skins, 6 went through the chain and 20 was unlocked directly, which leaves
    // 11.
    EXPECT_EQ(skins.GetLockSkinIds().size(), 11u);

    // Every skin unlocked ends the chain.
    for (int i = 0; i < 4 * 11; ++i) FinishLevel();
    // The 11 skins left take four levels each, 44 calls in all. Skin 20 is passed over, since it
    // is no longer locked when its turn would come.
    EXPECT_TRUE(skins.GetLockSkinIds().empty());
    EXPECT_EQ(skins.GetUnlockingSkinId(), "");
    // With the chain ended the count reads -1, which keeps it apart from the 0 of a skin that has
    // just started.
    EXPECT_EQ(skins.GetUnlockingSkinFinishLevels(), -1);
    EXPECT_EQ(skins.GetUnlockLevelIndex("24"), 0);
}

TEST_F(GameSkinManagerTest, BadStoredTextsFallBackSafely) {
    data.SetStringValue(Key::CurrentSkin, "banana");
    // This text is a number but lies outside the ids 1 to 24, so the chain starts at the first
    // locked skin as on a fresh install.
    data.SetStringValue(Key::UnlockingSkin, "99");
    GameSkinManager& skins = GameSkinManager::Instance();
    EXPECT_EQ(skins.GetCurrentSkinFlag(), 1);
    EXPECT_EQ(skins.GetUnlockingSkinId(), "6");
    EXPECT_EQ(skins.GetUnlockingSkinFinishLevels(), 0);
    // An id must be the exact text of a number from 1 to 24: an empty text, a value out of range,
    // a leading zero, a sign and a trailing letter are each refused.
    for (const char* id : {"", "0", "25", "07", "-3", "3x"}) EXPECT_FALSE(GameSkinManager::IsSkinId(id)) << id;
    // Skin 17 is locked on a fresh install, yet it becomes the current skin: SetSkin does not ask
    // whether the player owns it.
    skins.SetSkin("17");
    EXPECT_EQ(skins.GetCurrentSkinFlag(), 17);
}

}  // namespace
