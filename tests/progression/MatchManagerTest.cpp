/*
 * Drives the tournament by writing its stored keys, running the manager's check or stage booking,
 * and reading the same keys back. Lay stores the next level and then calls Init, which keeps the
 * running tournament or draws a new one; Win books a stage on tournament levels and moves the
 * level on. The manager and the data store are shared instances, so a table row sets up its own
 * starting state before it plays. Further tests cover how a status picks a slot and title, and how
 * opponent text is parsed.
 */
#include "progression/MatchManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/Log.h"
#include "foundation/GameDataManager.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class MatchManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetQuiet(true); }

public:
    // A regular level laid out: the tournament check runs.
    void Lay(int level) {
        data.SetIntValue(Key::NextLevel, level);
        MatchManager::Instance().Init();
    }
    // The level won: a tournament level books its stage before the next level moves on.
    void Win(int level) {
        // OnStageWon has to run while NextLevel still holds the level just won; levels 10, 20 and
        // 30 book a stage in the rows below, level 12 does not.
        if (level % MatchManager::LevelEvery == 0) MatchManager::Instance().OnStageWon();
        data.SetIntValue(Key::NextLevel, level + 1);
    }
    // Skipped from the failed dialog: the next level moves on without a win.
    void Skip(int level) { data.SetIntValue(Key::NextLevel, level + 1); }
    void Store(int status, int day, int champions = 0) {
        data.SetIntValue(Key::PlayerMatchStatus, status);
        data.SetIntValue(Key::NextMatchDay, day);
        data.SetIntValue(Key::ChampionCount, champions);
    }
    // Slots count from 1 and a missing entry reads as empty, so two snapshots differ exactly when
    // some slot's text has changed.
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (int slot = 1; slot <= MatchManager::OpponentCount; ++slot) {
            out.push_back(data.GetStringValue(GameDataManager::ItemKey(Key::OpponentInfoPre, slot), ""));
        }
        return out;
    }

protected:
    int Status() const { return data.GetIntValue(Key::PlayerMatchStatus); }
    int Day() const { return data.GetIntValue(Key::NextMatchDay); }
    int Champions() const { return data.GetIntValue(Key::ChampionCount); }

    engine::Context ctx;
    GameDataManager& data = GameDataManager::Instance();
};

TEST_F(MatchManagerTest, AFreshInstallDrawsSevenOpponentsOnItsFirstLevel) {
    Lay(1);
    EXPECT_EQ(Status(), MatchManager::StatusQuarter);
    EXPECT_EQ(Day(), 10);
    for (const std::string& entry : Entries()) {
        const MatchManager::OpponentInfo info = MatchManager::String2OpponentInfo(entry);
        // The round trip shows that the drawn entry is well formed: damaged text such as "Galom"
        // parses to "Player" and 0, which could not format back to the same text.
        EXPECT_EQ(MatchManager::OpponentInfo2String(info), entry);
        EXPECT_GE(info.ModelIndex, 0);
        EXPECT_LT(info.ModelIndex, MatchManager::ModelCount);
    }
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), 0);
    // The quarter-final is met at slot 1.
    EXPECT_EQ(MatchManager::Instance().GetOpponentInfo()->Name, MatchManager::Instance().GetOpponentInfos()[0].Name);
}

TEST_F(MatchManagerTest, StagesMoveOnByWinsAndANewTournamentFollowsASkipADayPassedOrAChampionship) {
    struct Row {
        const char* what;
        int status, day, champions;
        std::function<void(MatchManagerTest&)> play;
        int wantStatus, wantDay, wantChampions;
        bool redrawn;
    };
    // A new tournament takes the next multiple of ten at or above the laid level as its day: 11
    // gives 20, 25 gives 30, 31 gives 40. A booked win adds ten to the day and one to the status.
    const Row rows[] = {
        {"quarter-final won", 0, 10, 0,
         [](MatchManagerTest& t) {
             t.Lay(10);
             t.Win(10);
             t.Lay(11);
         },
         1, 20, 0, false},
        {"quarter-final lost and replayed", 0, 10, 0,
         [](MatchManagerTest& t) {
             t.Lay(10);
             // A level equal to the day is not past it, so the second layout keeps stage 0, day 10
             // and the old opponents.
             t.Lay(10);
         },
         0, 10, 0, false},
        {"semi-final won", 1, 20, 0,
         [](MatchManagerTest& t) {
             t.Lay(20);
             t.Win(20);
             t.Lay(21);
         },
         2, 30, 0, false},
        {"quarter-final skipped", 0, 10, 0,
         [](MatchManagerTest& t) {
             t.Lay(10);
             t.Skip(10);
             t.Lay(11);
         },
         0, 20, 0, true},
        {"final won", 2, 30, 4,
         [](MatchManagerTest& t) {
             t.Lay(30);
             // No layout follows, so this row sees what the win alone leaves: status 3, champions
             // 4 + 1 = 5 and the old opponents, which stay until level 31 is laid in the next row.
             t.Win(30);
         },
         3, 40, 5, false},
        {"after the championship", 2, 30, 4,
         [](MatchManagerTest& t) {
             t.Lay(30);
             t.Win(30);
             t.Lay(31);
         },
         0, 40, 5, true},
        {"semi-final's day passed", 1, 20, 0, [](MatchManagerTest& t) { t.Lay(25); }, 0, 30, 0, true},
        {"regular levels before the day", 1, 20, 0,
         [](MatchManagerTest& t) {
             t.Lay(12);
             t.Win(12);
             t.Lay(13);
         },
         1, 20, 0, false},
        {"a stored stage out of range", 7, 20, 0, [](MatchManagerTest& t) { t.Lay(12); }, 0, 20, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MatchManager::Instance().ResetMatch();
        for (int slot = 1; slot <= MatchManager::OpponentCount; ++slot) {
            // Written after ResetMatch, so whatever the reset stores is replaced. The snapshot
            // below must come after this and before play, or redrawn would be judged against the
            // wrong texts.
            data.SetStringValue(GameDataManager::ItemKey(Key::OpponentInfoPre, slot),
                                "Old" + std::to_string(slot) + ",1");
        }
        const std::vector<std::string> before = Entries();
        Store(row.status, row.day, row.champions);
        row.play(*this);
        EXPECT_EQ(Status(), row.wantStatus);
        EXPECT_EQ(Day(), row.wantDay);
        EXPECT_EQ(Champions(), row.wantChampions);
        EXPECT_EQ(Entries() != before, row.redrawn);
    }
}

TEST_F(MatchManagerTest, EachStageMeetsItsSlotUnderItsTitle) {
    struct Row {
        int status;
        int slot;
        const char* title;
    };
    const Row rows[] = {{-1, 1, "Quarter"}, {0, 1, "Quarter"}, {1, 3, "Semi-Final"},
                        {2, 7, "Final"},    {3, 1, "Quarter"}, {9, 0, "Quarter"}};
    for (int slot = 1; slot <= MatchManager::OpponentCount; ++slot) {
        data.SetStringValue(GameDataManager::ItemKey(Key::OpponentInfoPre, slot), "Slot" + std::to_string(slot) + ",2");
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        data.SetIntValue(Key::PlayerMatchStatus, row.status);
        EXPECT_EQ(MatchManager::OpponentSlot(row.status), row.slot);
        EXPECT_STREQ(MatchManager::StageTitle(row.status), row.title);
        // A stored status past the champion's is read as the champion's (the key's range), whose next
        // stage is a new quarter-final.
        const int readSlot = MatchManager::OpponentSlot(std::clamp(row.status, -1, 3));
        const auto opponent = MatchManager::Instance().GetOpponentInfo();
        ASSERT_EQ(opponent.has_value(), readSlot != 0);
        if (opponent) {
            EXPECT_EQ(opponent->Name, "Slot" + std::to_string(readSlot));
        }
    }
}

TEST_F(MatchManagerTest, ADamagedEntryReadsAsTheFallbackNameAndModelZeroWithALogLine) {
    struct Row {
        const char* stored;
        const char* name;
        int model;
        bool logged;
    };
    // The last comma splits name from model, so "Jo,Jr,4" keeps "Jo,Jr". An index that is missing
    // or not wholly a number drops the name too, while a number out of range keeps the name and
    // only resets the model to 0. An empty name before a good index is replaced without a log
    // line.
    const Row rows[] = {
        {"Galom,3", "Galom", 3, false}, {"Galom,0", "Galom", 0, false},  {"Jo,Jr,4", "Jo,Jr", 4, false},
        {",2", "Player", 2, false},     {"Galom", "Player", 0, true},    {"Galom,", "Player", 0, true},
        {"Galom,x", "Player", 0, true}, {"Galom,3x", "Player", 0, true}, {"", "Player", 0, true},
        {"Galom,9", "Galom", 0, true},  {"Galom,-1", "Galom", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // The count accumulates over the rows, so each row compares against the value taken just
        // before its own parse.
        const int errors = engine::Log::Count(engine::Log::Level::Error);
        const MatchManager::OpponentInfo info = MatchManager::String2OpponentInfo(row.stored);
        EXPECT_EQ(info.Name, row.name);
        EXPECT_EQ(info.ModelIndex, row.model);
        EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error) > errors, row.logged);
    }
}

}  // namespace
