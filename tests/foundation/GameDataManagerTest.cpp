/*
 * Checks a typed key-value store for game data that sits on the engine's preferences. Each test
 * owns an engine::Context and reaches the manager through Instance(), so values written through
 * the manager can be compared with the raw preferences beneath, and rejected values show up as a
 * rise in the error count. The cases cover the choice between stored value, explicit default and
 * table default, the clamping of integers and times, the per-item key names, and the price and
 * reward sums. A second fixture gives the name list a directory of its own, because the list is
 * loaded once per context and has to be in place before the first read.
 */
#include "foundation/GameDataManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "engine/PreferencesStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class GameDataManagerTest : public ::testing::Test {
protected:
    // Many tests provoke error lines on purpose. Quiet mode leaves the counting on, which Errors()
    // depends on.
    void SetUp() override { engine::Log::SetQuiet(true); }
    // Meant to be compared before and after a step; the tests make no assumption about the total,
    // only about the difference.
    int Errors() const { return engine::Log::Count(engine::Log::Level::Error); }

    // Must stay declared above data: members are initialised in declaration order, so the context
    // exists by the time data's initialiser calls Instance().
    engine::Context ctx;
    GameDataManager& data = GameDataManager::Instance();
};

TEST_F(GameDataManagerTest, AFreshInstallReadsTheCatalogDefaultsWithoutWritingThem) {
    struct Row {
        std::string_view key;
        std::variant<int32_t, bool, std::string> expected;
    };
    // Built keys need an owner that outlives the table.
    const std::string unlockSkin3 = GameDataManager::ItemKey(Key::UnlockSkinPre, "3");
    // The type held by the variant decides which getter is tested, so 250 goes through GetIntValue
    // and true through GetBoolValue. Text is wrapped in std::string because a bare literal may
    // convert to bool under older variant rules.
    const Row rows[] = {
        {Key::Currency, 250},
        {Key::VoxelBlock, 20},
        {Key::Rank, 15000},
        {Key::NextLevel, 1},
        {Key::NextSortColorsLevel, 1},
        {Key::ChallengeBeginLevel, 1},
        {Key::ChallengeTimer, -1},
        {Key::RaceBeginTime, -1},
        {Key::PlayerMatchStatus, -1},
        {Key::NextMatchDay, -1},
        {Key::UnlockingSkinFinishLevels, -1},
        {Key::KeyCount, 0},
        {Key::NextVoxelArtIndex, 0},
        // No entry in the defaults table.
        {Key::RaceBeginLevel, 0},
        {Key::CurrentSkin, std::string("1")},
        {Key::UnlockingSkin, std::string()},
        {Key::LastLoginDate, std::string()},
        {Key::RaceDeclinedDate, std::string()},
        {Key::EnableVibrate, true},
        {Key::EnableVolume, true},
        {unlockSkin3, false},
    };
    // Only the getters without an explicit default are called here, since those are the ones that
    // consult the defaults table.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        if (const auto* number = std::get_if<int32_t>(&row.expected)) {
            EXPECT_EQ(data.GetIntValue(row.key), *number);
        } else if (const auto* flag = std::get_if<bool>(&row.expected)) {
            EXPECT_EQ(data.GetBoolValue(row.key), *flag);
        } else {
            EXPECT_EQ(data.GetStringValue(row.key), std::get<std::string>(row.expected));
        }
    }
    EXPECT_EQ(ctx.prefs().KeyCount(), 0u) << "defaults are never written back";
    // Shows that the 0 read for this key above is the getter's own fallback for an integer, not an
    // entry that happens to be 0.
    EXPECT_EQ(data.Defaults().count(std::string(Key::RaceBeginLevel)), 0u);
}

TEST_F(GameDataManagerTest, WrittenValuesReadBackAndExplicitDefaultsApplyOnlyToMissingKeys) {
    data.SetIntValue(Key::Currency, 1234);
    data.SetStringValue(Key::LastLoginDate, "2024-03-09");
    EXPECT_EQ(data.GetIntValue(Key::Currency), 1234);
    // The key exists, so the explicit 7 is ignored.
    EXPECT_EQ(data.GetIntValue(Key::Currency, 7), 1234);
    EXPECT_EQ(data.GetStringValue(Key::LastLoginDate, "x"), "2024-03-09");
    // VoxelBlock was never written. The explicit 7 comes back and not the table's 20, so an
    // argument takes precedence over the defaults table.
    EXPECT_EQ(data.GetIntValue(Key::VoxelBlock, 7), 7);
    EXPECT_EQ(data.GetStringValue(Key::DailyRewardsDate, "x"), "x");
}

TEST_F(GameDataManagerTest, BooleansAreStoredAsOneOrZeroAndOnlyOneIsTrue) {
    data.SetBoolValue(Key::EnableVolume, false);
    // The default 99 separates a stored 0 from a missing key: had nothing been written, 99 would
    // come back.
    EXPECT_EQ(data.GetIntValue(Key::EnableVolume, 99), 0);
    EXPECT_FALSE(data.GetBoolValue(Key::EnableVolume));
    data.SetBoolValue(Key::EnableVolume, true);
    EXPECT_EQ(data.GetIntValue(Key::EnableVolume, 99), 1);

    // A 2 is present but is not 1, so it reads as false. The explicit true on the last line
    // changes nothing, because a default stands in for a missing key and this key is there.
    data.SetIntValue(Key::EnableVibrate, 2);
    EXPECT_FALSE(data.GetBoolValue(Key::EnableVibrate));
    EXPECT_FALSE(data.GetBoolValue(Key::EnableVibrate, true));
}

TEST_F(GameDataManagerTest, AStoredValueOfTheWrongKindReadsAsTheDefaultAndLogs) {
    data.SetStringValue(Key::Currency, "lots");
    // Counted after the write, so the difference covers the read alone.
    int errors = Errors();
    EXPECT_EQ(data.GetIntValue(Key::Currency), 250);
    EXPECT_EQ(Errors(), errors + 1);

    // The opposite mismatch: an integer under a key that is read as text, whose default is "1".
    data.SetIntValue(Key::CurrentSkin, 5);
    errors = Errors();
    EXPECT_EQ(data.GetStringValue(Key::CurrentSkin), "1");
    EXPECT_EQ(Errors(), errors + 1);
    // Writing the right kind again repairs the key.
    data.SetStringValue(Key::CurrentSkin, "5");
    EXPECT_EQ(data.GetStringValue(Key::CurrentSkin), "5");
}

// Stored times read back whole in 64 bits; the key itself keeps 32-bit seconds (clamped, never wrapped)
// for older builds, and a value an older build wrote since wins over the whole one.
TEST_F(GameDataManagerTest, TimesPast2038ReadBackWholeAndTheKeyStaysReadableByOlderBuilds) {
    constexpr int64_t k2040 = 2'214'294'400, k2099 = 4'070'908'800;
    struct Row {
        int64_t seconds;
        int32_t stored;
    };
    // The first two rows fit in 32 bits and are stored as they are. From 2'147'483'648, one past
    // the limit, the key holds the limit while GetTimeValue still returns the full number; the
    // last row does the same at the negative end.
    const Row rows[] = {
        {1'800'000'000, 1'800'000'000},
        {2'147'483'647, 2'147'483'647},
        {2'147'483'648, 2'147'483'647},
        {k2040, 2'147'483'647},
        {k2099, 2'147'483'647},
        {int64_t{1} << 40, 2'147'483'647},
        {-1, -1},
        {-(int64_t{1} << 40), std::numeric_limits<int32_t>::min()},
    };
    // A key without a range of its own, so only the stored format's limits apply.
    const std::string key = "GameDataManager.SomeTime";
    // All rows write to one key, so each write must fully replace the one before. Rows two to six
    // leave the same 2'147'483'647 in the key, and only the 64-bit part tells them apart.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.seconds);
        const int errors = Errors();
        data.SetTimeValue(key, row.seconds);
        EXPECT_EQ(data.GetTimeValue(key), row.seconds);
        EXPECT_EQ(data.GetIntValue(key), row.stored) << "what an older build reads";
        // Clamping the 32-bit copy is normal operation and must not be logged as an error.
        EXPECT_EQ(Errors(), errors);
    }
    data.SetTimeValue(key, k2040);
    // Writing through the preferences bypasses the manager, so the 64-bit part still says k2040.
    // The key no longer holds the clamped form of that time, and the key's value is the one
    // returned.
    ctx.prefs().SetInt(key, 1'900'000'000);  // an older build starts a race in 2030
    EXPECT_EQ(data.GetTimeValue(key), 1'900'000'000);
    // Now the 64-bit part is unreadable. The key is set to the very number a clamped late time
    // would leave, and the read still has to fall back to it.
    ctx.prefs().SetString(GameDataManager::ItemKey(key, GameDataManager::TimeSecondsSuffix), "garbage");
    ctx.prefs().SetInt(key, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(data.GetTimeValue(key), std::numeric_limits<int32_t>::max());
}

// A stored counter outside its sound range (a damaged or hand-edited store) reads clamped into it,
// with one log line per key however often it is read; the stored value is left alone.
TEST_F(GameDataManagerTest, StoredIntegersReadWithinTheirRange) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    // These two keys are built at run time from a prefix and an id, so the rows that use them show
    // that a range also applies to every key made from such a prefix: -3 reads as 0, and 9 reads
    // as 2.
    const std::string hint = GameDataManager::ItemKey(Key::BufferCountPre, BufferType::Hint);
    const std::string way = GameDataManager::ItemKey(Key::SkinUnlockWayPre, "5");
    struct Row {
        std::string key;
        int32_t stored, read;
    };
    // Each row gives a raw stored number and what must be read. Values inside the range, such as
    // NextLevel 57 or PlayerMatchStatus -1, pass unchanged, and a key with no range of its own
    // keeps even kMin.
    const Row rows[] = {
        {std::string(Key::NextLevel), 0, 1},
        {std::string(Key::NextLevel), -7, 1},
        {std::string(Key::NextLevel), kMax, Key::MaxLevel},
        {std::string(Key::NextLevel), 57, 57},
        {std::string(Key::Currency), -250, 0},
        {std::string(Key::Currency), kMax, kMax},
        {std::string(Key::VoxelBlock), kMin, 0},
        {std::string(Key::Rank), 0, 1},
        {std::string(Key::PlayerMatchStatus), 9, 3},
        {std::string(Key::PlayerMatchStatus), -1, -1},
        {std::string(Key::IAPPopupShowCount), -1, 0},
        {std::string(Key::LastIAPPopupShowTime), -2'147'483'000, 0},
        {hint, -3, 0},
        {way, 9, 2},
        {"GameDataManager.SomethingElse", kMin, kMin},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key + " = " + std::to_string(row.stored));
        // A context per row is needed because an out-of-range key is logged once. NextLevel has
        // three such rows, and with a shared context the second and third would add no line.
        engine::Context fresh;
        // Fetched again after the new context is made, so that the reads below go to the same
        // preferences that the next line fills.
        GameDataManager& d = GameDataManager::Instance();
        // Planted through the preferences, since SetIntValue would clamp the number before it was
        // stored.
        fresh.prefs().SetInt(row.key, row.stored);
        const int errors = Errors();
        EXPECT_EQ(d.GetIntValue(row.key), row.read);
        // The key is present, so the explicit 12 must not appear. A damaged value is clamped, not
        // treated as missing: NextLevel 0 reads as 1 here too.
        EXPECT_EQ(d.GetIntValue(row.key, 12), row.read);
        // Two reads came before this, yet a clamped row may add one line only, and a row read
        // unchanged adds none.
        EXPECT_EQ(Errors(), errors + (row.read != row.stored ? 1 : 0)) << "one line per key";
        int32_t raw = 0;
        ASSERT_TRUE(fresh.prefs().GetInt(row.key, &raw));
        EXPECT_EQ(raw, row.stored) << "reading writes nothing";
        // The game itself never writes outside the range.
        d.SetIntValue(row.key, row.stored);
        ASSERT_TRUE(fresh.prefs().GetInt(row.key, &raw));
        EXPECT_EQ(raw, row.read);
    }
}

// Additions saturate at the key's range instead of wrapping past the 32-bit limits.
TEST_F(GameDataManagerTest, AdditionsSaturate) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct Row {
        std::string_view key;
        int32_t stored;
        // Wider than the stored value, so that the sum can be formed in 64 bits before it is
        // clamped.
        int64_t delta;
        int32_t result;
    };
    // The first sum passes the limit by 2495 and stops at kMax; 100 - 400 would be -300 and stops
    // at Currency's lower end, 0. The keys without a range stop at the 32-bit limits themselves.
    const Row rows[] = {
        {Key::Currency, kMax - 5, 2500, kMax},
        {Key::Currency, 100, -400, 0},
        {Key::Currency, 250, 2500, 2750},
        {Key::ChampionCount, kMax, 1, kMax},
        {Key::NextLevel, Key::MaxLevel, 1, Key::MaxLevel},
        {"GameDataManager.NoRange", kMax, 1, kMax},
        {"GameDataManager.NoRange", kMin, -1, kMin},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " += " + std::to_string(row.delta));
        // Resets the key for every row, as several rows share one. The returned result and a later
        // read must then agree, so the clamped sum is what was stored.
        data.SetIntValue(row.key, row.stored);
        EXPECT_EQ(data.AddIntSaturating(row.key, row.delta), row.result);
        EXPECT_EQ(data.GetIntValue(row.key), row.result);
    }
    // The argument is one past the 32-bit limit. Narrowing it before clamping would turn it into a
    // negative number, and the level would come out as 1 instead of MaxLevel.
    data.SetIntClamped(Key::NextLevel, int64_t{kMax} + 1);
    EXPECT_EQ(data.GetIntValue(Key::NextLevel), Key::MaxLevel);
    data.SetIntClamped(Key::NextLevel, -3);
    EXPECT_EQ(data.GetIntValue(Key::NextLevel), 1);
}

TEST_F(GameDataManagerTest, InitReplacesTheDefaultsOfTheOneArgumentGetters) {
    data.Init({{std::string(Key::Currency), int32_t{9}}, {std::string(Key::EnableVolume), false}});
    EXPECT_EQ(data.GetIntValue(Key::Currency), 9);
    EXPECT_FALSE(data.GetBoolValue(Key::EnableVolume));
    // Rank read 15000 from the catalog table. It is absent from the new one, so it drops to 0:
    // Init swaps the whole table and does not merge into it.
    EXPECT_EQ(data.GetIntValue(Key::Rank), 0);
}

TEST_F(GameDataManagerTest, PerItemKeysAreThePrefixFollowedByTheId) {
    // The expected texts are spelt out because they are the names values are stored under.
    // Changing how they are built would leave existing saves unread.
    EXPECT_EQ(GameDataManager::ItemKey(Key::BufferCountPre, BufferType::Hint), "GameDataManager.BufferCountPre-Hint");
    EXPECT_EQ(GameDataManager::ItemKey(Key::UsedBufferCountPre, BufferType::ReplaceTheTile),
              "GameDataManager.UsedBufferCountPre-ReplaceTheTile");
    // Unlike the other three, this key has no hyphen before its id.
    EXPECT_EQ(GameDataManager::ItemKey(Key::OpponentInfoPre, 3), "GameDataManager.OpponentInfoPre3");
    EXPECT_EQ(GameDataManager::ItemKey(Key::SkinStatusPre, "24"), "GameDataManager.SkinStatusPre-24");
}

TEST_F(GameDataManagerTest, BoosterPricesAndOutOfRangeTypes) {
    // Types 0 to 4 have prices. 5 and -1 lie just outside on either side and must cost 0 rather
    // than index past the prices.
    const std::pair<int, int> rows[] = {{0, 100}, {1, 400}, {2, 600}, {3, 800}, {4, 500}, {5, 0}, {-1, 0}};
    for (const auto& [type, price] : rows) {
        EXPECT_EQ(GameDataManager::Price::GetBufferPrice(static_cast<BufferType>(type)), price) << type;
    }
}

TEST_F(GameDataManagerTest, RewardsFromAMark) {
    EXPECT_EQ(GameDataManager::Reward::MarkToCurrency(12), 120);
    // A fixed seed makes the 4000 draws the same on every run. The 96 possible results, 96 to 191,
    // come up about 40 times each on average, so both ends can be expected to appear.
    ctx.random().Seed(12);
    int low = 1 << 30;
    int high = -1;
    for (int i = 0; i < 4000; ++i) {
        const int rank = GameDataManager::Reward::MarkToRank(12);
        low = std::min(low, rank);
        high = std::max(high, rank);
    }
    EXPECT_EQ(low, 96);
    EXPECT_EQ(high, 191) << "the upper bound 192 is excluded";
}

// Gives each test an empty temporary directory for a NameList.txt of its own. A test that does not
// call UseNameList reads the list through the context's usual search paths.
class NameListTest : public GameDataManagerTest {
protected:
    void SetUp() override {
        // The override hides the base version, so the quiet log has to be requested explicitly.
        GameDataManagerTest::SetUp();
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // created.
        char pattern[] = "/tmp/tileduel-names-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Call this before the first use of the names, since the list is loaded once. The stream is a
    // temporary that closes at the end of its statement, so the text is on disk before the search
    // path changes; binary mode keeps the bytes exact.
    void UseNameList(const std::string& text) {
        std::ofstream(dir_ + "/NameList.txt", std::ios::binary) << text;
        ctx.resources().SetSearchPaths({dir_});
    }
    std::string dir_;
};

// A runaway line (five million characters) is cut to a name's length when the list is read, at a
// character boundary, with one error line; short names are kept as they are.
TEST_F(NameListTest, LongNamesAreCutWhenRead) {
    const std::string accented = "\xC3\xA9";  // one character, two bytes
    std::string longAccented;
    for (int i = 0; i < 40; ++i) longAccented += accented;
    UseNameList("Ada\n" + std::string(5'000'000, 'Z') + "\n" + longAccented);
    const int errors = Errors();
    const auto& names = GameDataManager::Name::NameList();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Ada");
    EXPECT_EQ(names[1], std::string(GameDataManager::Name::MaxNameLength, 'Z'));
    // The 40 accented characters take 80 bytes. The limit counts characters, so the kept text is
    // twice MaxNameLength in bytes, with no character split in half.
    EXPECT_EQ(names[2].size(), 2 * GameDataManager::Name::MaxNameLength) << "cut between characters";
    // Two of the three names were cut, yet the list as a whole logs one line.
    EXPECT_EQ(Errors(), errors + 1);
}

TEST_F(NameListTest, TheShippedListHoldsOneNamePerLine) {
    const auto& names = GameDataManager::Name::NameList();
    ASSERT_GE(names.size(), 200u);
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& n) {
        return n.empty() || n.find_first_of("\r\t ") != std::string::npos;
    }));
    const std::string name = GameDataManager::Name::GetRandomName();
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
}

TEST_F(NameListTest, LinesAreSplitAtLineFeedsKeepingEmptyPieces) {
    UseNameList("Ana\n\nBo\n");
    // Three line feeds make four pieces: the blank line gives the empty second one and the closing
    // line feed the empty last one.
    EXPECT_EQ(GameDataManager::Name::NameList(), (std::vector<std::string>{"Ana", "", "Bo", ""}));
}

TEST_F(NameListTest, AMissingOrEmptyListGivesAFallbackNameAndOneErrorLine) {
    for (const bool missing : {true, false}) {
        // A new context per pass makes the list load again; otherwise the second pass would see
        // the result of the first.
        engine::Context fresh;
        if (missing) {
            fresh.resources().SetSearchPaths({dir_ + "/nowhere"});
        } else {
            // Opening the stream creates the file even though no text follows. The loader
            // therefore finds it, and one error line is expected instead of two.
            std::ofstream(dir_ + "/NameList.txt", std::ios::binary) << "";
            fresh.resources().SetSearchPaths({dir_});
        }
        const int errors = Errors();
        EXPECT_EQ(GameDataManager::Name::GetRandomName(), "Player");
        EXPECT_EQ(GameDataManager::Name::GetRandomName(), "Player");
        // Missing: the resource loader's line and ours; loaded once, so never again.
        EXPECT_EQ(Errors(), errors + (missing ? 2 : 1)) << (missing ? "missing" : "empty");
    }
}

TEST_F(GameDataManagerTest, ValuesSurviveReopeningAFileStore) {
    char pattern[] = "/tmp/tileduel-gdm-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    std::string error;
    ctx.SetPrefs(engine::PreferencesStore::Open(dir, &error));
    data.SetIntValue(Key::Currency, 42);
    data.SetBoolValue(Key::EnableVibrate, false);
    // Lets go of the first store before the directory is opened again, so the values below have to
    // come from the files and not from memory.
    ctx.SetPrefs(nullptr);
    ctx.SetPrefs(engine::PreferencesStore::Open(dir, &error));
    EXPECT_EQ(data.GetIntValue(Key::Currency), 42);
    EXPECT_FALSE(data.GetBoolValue(Key::EnableVibrate));
    // The store is released before its directory is deleted.
    ctx.SetPrefs(nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace
