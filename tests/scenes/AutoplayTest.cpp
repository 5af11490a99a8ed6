#include "scenes/Autoplay.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameSceneFixture.h"
#include "foundation/TimeUtil.h"
#include "progression/DailyRewardsCalendar.h"
#include "services/LocalPublisherServices.h"
#include "services/ServicesSettings.h"

namespace {

using DataKey = ZembrikGames::GameDataManager::DataKey;

class AutoplayTest : public gametest::GameSceneTest {
protected:
    // Plays `levels` levels from a fresh store on the seed; returns the player's lines.
    std::vector<std::string> Play(uint64_t seed, int levels, bool boosters = false,
                                  int64_t levelFrameLimit = scenes::AutoplaySettings{}.levelFrameLimit) {
        // The local provider: its interstitials are on screen until the player closes them.
        PublisherServices::Install(nullptr);
        context_->Service<LocalPublisherServices>().Init("", ServicesSettings{});
        context_->random().Seed(seed);
        scenes::AutoplaySettings settings;
        settings.levels = levels;
        settings.out = nullptr;
        settings.boosters = boosters;
        settings.levelFrameLimit = levelFrameLimit;
        scenes::Autoplay player(settings);
        beforeUpdate = [&player] { player.Step(); };
        context_->scenes().LoadNow("Game");
        EXPECT_TRUE(RunUntil([&] { return player.Done(); }, 240.0 * levels));
        beforeUpdate = nullptr;
        return player.Lines();
    }
};

TEST_F(AutoplayTest, ThreeLevelsGiveThreeJsonLinesAndAdvanceTheNextLevel) {
    const std::vector<std::string> lines = Play(1, 3);
    ASSERT_EQ(lines.size(), 3u);
    int wins = 0;
    int expectedLevel = 1;
    for (const std::string& text : lines) {
        SCOPED_TRACE(text);
        const nlohmann::ordered_json line = nlohmann::ordered_json::parse(text);
        std::vector<std::string> keys;
        for (const auto& item : line.items()) keys.push_back(item.key());
        // Level 3 lays a key: its line says whether the key was collected.
        std::vector<std::string> expected{"level", "mode", "result", "table", "difficulty", "pushes", "game_seconds"};
        if (line["level"] == 3) expected.push_back("key");
        for (const char* stored : {"coins", "rank", "keys", "skins_unlocked", "skins_owned", "blocks"})
            expected.push_back(stored);
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(line["level"], expectedLevel);
        EXPECT_EQ(line["mode"], "default");
        const std::string result = line["result"];
        EXPECT_TRUE(result == "Win" || result == "Fail") << result;
        EXPECT_TRUE(line["table"].is_string());
        EXPECT_GT(line["pushes"].get<int>(), 0);
        EXPECT_GT(line["game_seconds"].get<double>(), 3.0);
        if (result == "Win") {
            ++wins;
            ++expectedLevel;
        }
    }
    EXPECT_EQ(nlohmann::json::parse(lines[0])["table"], "2x2");
    EXPECT_EQ(nlohmann::json::parse(lines[0])["result"], "Win");
    EXPECT_EQ(Data().GetIntValue(DataKey::NextLevel), 1 + wins);
}

TEST_F(AutoplayTest, TheStoreOfferAfterAWonLevelIsClosedAndPlayGoesOn) {
    // Level 3 won, its panel done: the store offer opens over the table before the next level.
    Data().SetIntValue(DataKey::NextLevel, 3);
    const std::vector<std::string> lines = Play(1, 2);
    ASSERT_EQ(lines.size(), 2u);
    // The offer follows a win only, so a loss here stops the test instead of failing the checks
    // below for another reason.
    ASSERT_EQ(nlohmann::json::parse(lines[0])["result"], "Win");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["level"], 4);
    EXPECT_NE(nlohmann::json::parse(lines[1])["result"], "Stalled");
    EXPECT_EQ(Data().GetIntValue(DataKey::IAPPopupShowCount), 1);
}

// A built-in player's run is a session like a person's: the day's gift, due as its first level is laid out,
// is collected through the calendar, and today is stored as visited.
TEST_F(AutoplayTest, ThePlayerCollectsTheDailyGiftAndTodayIsVisited) {
    Data().SetIntValue(DataKey::NextLevel, 2);
    const int coins = Data().GetIntValue(DataKey::Currency);
    const std::vector<std::string> lines = Play(1, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(Data().GetStringValue(DataKey::LastLoginDate), ZembrikGames::TimeUtil::GetDate());
    EXPECT_EQ(Data().GetStringValue(DataKey::DailyRewardsDate), ZembrikGames::TimeUtil::GetDate());
    // Day 1's coins, and whatever the level paid on top.
    EXPECT_GE(nlohmann::json::parse(lines[0])["coins"].get<int>(), coins + DailyRewardsCalendar::Gifts[0].Coins);
}

TEST_F(AutoplayTest, WithBoostersThePlayerPressesThemThroughTheButtonsAndNoLevelStalls) {
    // From level 10 every booster is on the table; the player starts with the store's coins only.
    Data().SetIntValue(DataKey::NextLevel, 10);
    const std::vector<std::string> lines = Play(3, 4, true);
    ASSERT_EQ(lines.size(), 4u);
    int pressed = 0;
    for (const std::string& text : lines) {
        SCOPED_TRACE(text);
        const nlohmann::json line = nlohmann::json::parse(text);
        EXPECT_NE(line["result"], "Stalled");
        // This entry is written when the player runs with boosters on; the key list of the first
        // test, played without them, does not have it.
        pressed += line["boosters"].get<int>();
    }
    int used = 0;
    for (BufferType type : kBufferTypes) {
        // The game counts uses per booster type, while the player counts presses per level, so
        // both are summed before they are compared.
        used += Data().GetIntValue(ZembrikGames::GameDataManager::ItemKey(DataKey::UsedBufferCountPre, type));
    }
    EXPECT_GT(pressed, 0);
    EXPECT_EQ(used, pressed) << "every booster the table used went through a button press";
}

TEST_F(AutoplayTest, ManyFramesASecondAreNoStall) {
    // Five frames for every one at 60 a second, as an unpaced window draws them (and more): by its
    // frames alone the 18-second level would count as stalled after 6 game seconds.
    platform_ = engine::HeadlessPlatform(1.0 / 300.0);
    const std::vector<std::string> lines = Play(1, 1, false, 1800);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["result"], "Win") << lines[0];
}

TEST_F(AutoplayTest, TheSameSeedPlaysTheSameLevels) {
    const std::vector<std::string> first = Play(7, 2);
    // The fixture is taken down and set up again by hand to give the second run a fresh store and
    // context. The framework's own TearDown at the end then matches this second SetUp. The first
    // run's lines are held by value and outlive the change.
    TearDown();
    SetUp();
    EXPECT_EQ(Play(7, 2), first);
}

}  // namespace
