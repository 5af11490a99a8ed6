#include "ui/RankManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/DialogsTestFixture.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "foundation/GameDataManager.h"
#include "foundation/TimeUtil.h"
#include "ui/RankItem.h"
#include "widgets/AudioManager.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class RankManagerTest : public DialogsTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Build([this](engine::GameObject* canvas) {
            ladder_ = BuildRankManager(canvas, glm::vec2(0.0f), 800.0f, glm::vec4(1.0f));
        });
    }
    // The rows of the list whose content can be seen now, by rank, top to bottom; the player's row apart.
    std::vector<std::string> SeenRows() const {
        std::vector<std::string> out;
        for (RankItem* row : ladder_->RankItems) {
            if (row != ladder_->YourRankItem && row->Content->activeInHierarchy())
                out.push_back(row->gameObject()->name);
        }
        return out;
    }
    GameDataManager& Data() { return GameDataManager::Instance(); }
    void AdvanceDays(int days) { clock_->AdvanceMs(static_cast<int64_t>(days) * 24 * 3600 * 1000); }

    RankManager* ladder_ = nullptr;
};

TEST_F(RankManagerTest, TheDailyDriftComesOnceOnANewDayAndNeverOnTheFirst) {
    // Fresh install: the date is stored, the rank stays.
    EXPECT_EQ(RankManager::InitRankData(), RankManager::FirstRank);
    EXPECT_EQ(Data().GetStringValue(Key::LastUpdateRankDate), ZembrikGames::TimeUtil::GetDate());
    // The same day again: no drift.
    EXPECT_EQ(RankManager::InitRankData(), RankManager::FirstRank);
    struct Row {
        const char* what;
        int days;
    };
    for (const Row row : {Row{"next day", 1}, Row{"a week away", 7}}) {
        SCOPED_TRACE(row.what);
        const int before = Data().GetIntValue(Key::Rank);
        AdvanceDays(row.days);
        const int after = RankManager::InitRankData();
        EXPECT_GE(after - before, RankManager::RankRange.x);
        EXPECT_LT(after - before, RankManager::RankRange.y);
        EXPECT_EQ(Data().GetIntValue(Key::Rank), after);
        EXPECT_EQ(RankManager::InitRankData(), after) << "a second level on the same day drifts again";
    }
    // A stored rank below the top reads as the top.
    Data().SetIntValue(Key::Rank, -40);
    EXPECT_EQ(RankManager::InitRankData(), 1);
}

TEST_F(RankManagerTest, TheLadderRollsFromTheOldRankToTheNewBehindThePlayersRow) {
    ladder_->Show(30, 1);
    ASSERT_EQ(ladder_->RankItems.size(), 34u);
    EXPECT_EQ(ladder_->RankItems.front()->gameObject()->name, "-1");
    EXPECT_EQ(ladder_->RankItems.back()->gameObject()->name, "32");
    EXPECT_EQ(ladder_->YourRankItem, ladder_->RankItems[31]);
    EXPECT_EQ(ladder_->YourRankItem->TextInRight->text, "YOU");
    // Only the window's rows show: the player's in the middle of ranks 28 to 32.
    EXPECT_EQ(SeenRows(), (std::vector<std::string>{"28", "29", "31", "32"}));
    const auto centre = [this] {
        return ladder_->YourRankItem->gameObject()->GetComponent<engine::RectTransform>()->CanvasRect().center();
    };
    const glm::vec2 before = centre();
    const glm::vec2 window =
        ladder_->ItemContainer->gameObject()->parent()->GetComponent<engine::RectTransform>()->CanvasRect().center();
    EXPECT_NEAR(before.y, window.y, 0.5f) << "the player's row starts in the middle of the window";
    RunSeconds(RankManager::RollDelay + 0.05);
    EXPECT_TRUE(ladder_->Rolling());
    EXPECT_NE(ladder_->YourRankItem->gameObject()->parent(), ladder_->ItemContainer->gameObject());
    EXPECT_NEAR(centre().x, before.x, 0.5f);
    EXPECT_NEAR(centre().y, before.y, 0.5f) << "the player's row stays where it was as the list rolls";
    RunSeconds(0.5 + 0.3 + 0.25 + 0.5 + 0.1);
    EXPECT_FALSE(ladder_->Rolling());
    EXPECT_EQ(ladder_->ItemContainer->anchoredPosition.y, -29.0f * RankManager::ItemHeight);
    EXPECT_EQ(ladder_->YourRankItem->TextInLeft->text, "# 1");
    EXPECT_EQ(ladder_->YourRankItem->gameObject()->transform().localScale.x, 1.0f);
    // At the top: ranks -1 and 0 and the place the player took show nothing, the player's row does.
    std::vector<std::string> seen = SeenRows();
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "3"}));
    EXPECT_TRUE(ladder_->YourRankItem->Content->activeInHierarchy());
}

TEST_F(RankManagerTest, AtTheTopFiveRowsStandStill) {
    ladder_->Show(1, 1);
    ASSERT_EQ(ladder_->RankItems.size(), 5u);
    EXPECT_EQ(ladder_->YourRankItem, ladder_->RankItems[2]);
    EXPECT_EQ(SeenRows(), (std::vector<std::string>{"2", "3"}));
    EXPECT_TRUE(ladder_->YourRankItem->Content->activeInHierarchy());
    RunSeconds(2.0);
    EXPECT_FALSE(ladder_->Rolling());
    EXPECT_EQ(ladder_->ItemContainer->anchoredPosition.y, 0.0f);
}

TEST_F(RankManagerTest, ALongClimbScrollsItsLengthInItsTimeAndTicksAboutEveryTenRanks) {
    ladder_->Show(1200, 1000);
    RunSeconds(RankManager::RollDelay * 2 + 1.0);
    // Half way through the roll only the window's handful of rows is drawn.
    EXPECT_LE(SeenRows().size(), 6u);
    RunSeconds(1.0 + 0.05);
    EXPECT_EQ(ladder_->ItemContainer->anchoredPosition.y, -200.0f * RankManager::ItemHeight);
    EXPECT_EQ(ladder_->YourRankItem->TextInLeft->text, "# 1000");
    // A tick when the shown rank has moved more than ten since the last one, the first one included.
    EXPECT_GE(ladder_->RollTicks(), 200 / 12);
    EXPECT_LE(ladder_->RollTicks(), 200 / 11 + 1);
}

}  // namespace
