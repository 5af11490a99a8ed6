#include "ui/MatchBoard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/DialogsTestFixture.h"
#include "engine/Canvas.h"
#include "foundation/GameDataManager.h"
#include "progression/MatchManager.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class MatchBoardTest : public DialogsTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Build([this](engine::GameObject* canvas) { dialog_ = BuildMatchBoardDialog(canvas); });
        for (int slot = 1; slot <= MatchManager::OpponentCount; ++slot) {
            MatchManager::OpponentInfo info;
            info.Name = std::string("P").append(std::to_string(slot));
            GameDataManager::Instance().SetStringValue(GameDataManager::ItemKey(Key::OpponentInfoPre, slot),
                                                       MatchManager::OpponentInfo2String(info));
        }
    }
    static std::vector<std::string> Texts(const std::vector<engine::Text*>& texts) {
        std::vector<std::string> out;
        for (const engine::Text* text : texts) out.push_back(text->text);
        return out;
    }

    engine::GameObject* dialog_ = nullptr;
};

TEST_F(MatchBoardTest, LaterRoundsShowQuestionMarksUntilThePlayerHasReachedThem) {
    using V = std::vector<std::string>;
    struct Row {
        int status;
        V four, two;
    };
    const V unknown4{"?", "?", "?", "?"};
    const V unknown2{"?", "?"};
    const Row rows[] = {
        {0, unknown4, unknown2},
        {1, {"YOU", "P3", "P5", "P7"}, unknown2},
        {2, {"YOU", "P3", "P5", "P7"}, {"YOU", "P7"}},
        {3, {"YOU", "P3", "P5", "P7"}, {"YOU", "P7"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        GameDataManager::Instance().SetIntValue(Key::PlayerMatchStatus, row.status);
        dialog_->SetActive(false);
        dialog_->SetActive(true);
        auto* board = dialog_->FindDeep("MatchBoard")->GetComponent<MatchBoard>();
        EXPECT_EQ(Texts(board->Texts8), (V{"YOU", "P1", "P2", "P3", "P4", "P5", "P6", "P7"}));
        EXPECT_EQ(board->Texts8[0]->color, (glm::vec4{1.0f, 0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(Texts(board->Texts4), row.four);
        EXPECT_EQ(Texts(board->Texts2), row.two);
        // Each opponent of the quarter-finals shows its model; the player's place shows none.
        ASSERT_EQ(board->Models8.size(), 8u);
        EXPECT_FALSE(board->Models8[0]->gameObject()->activeSelf());
        for (size_t place = 1; place < 8; ++place) EXPECT_TRUE(board->Models8[place]->gameObject()->activeSelf());
    }
    EXPECT_TRUE(Shown(dialog_, "CloseButton"));
    Control(dialog_, "CloseButton")->Click();
    EXPECT_FALSE(dialog_->activeSelf());
}

}  // namespace
