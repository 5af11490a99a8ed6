/*
 * Checks the tournament board by putting it in a bare canvas, storing seven named opponents and
 * reading back its labels and pictures. The fixture builds the dialog and a separate side icon,
 * then hands the icon to the board, which copies the icon's sprite to the player's place. The test
 * writes a match status to the game data, hides and shows the dialog so that the board fills
 * itself again, and compares the rounds of eight, four and two with a table.
 */
#include "ui/MatchBoard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/DialogsTestFixture.h"
#include "engine/Canvas.h"
#include "engine/Render.h"
#include "foundation/GameDataManager.h"
#include "progression/MatchManager.h"
#include "widgets/DialogStyle.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class MatchBoardTest : public DialogsTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Build([this](engine::GameObject* canvas) {
            dialog_ = BuildMatchBoardDialog(canvas);
            sideIcon_ = DialogStyle::Icon(canvas, "SideIcon", "set_4", 100.0f, glm::vec2(0.0f));
            // The icon hangs on the canvas, outside the dialog, so hiding the dialog leaves it
            // alone and the test can change its sprite between two showings.
            dialog_->FindDeep("MatchBoard")->GetComponent<MatchBoard>()->PlayerSideIcon = sideIcon_;
        });
        // Slots count from 1, so slot 3 holds "P3" and a label in the board tells which slot it
        // was read from.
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
    // The player's side label's picture on the table.
    engine::Image* sideIcon_ = nullptr;
};

TEST_F(MatchBoardTest, LaterRoundsShowQuestionMarksUntilThePlayerHasReachedThem) {
    using V = std::vector<std::string>;
    struct Row {
        int status;
        V four, two;
    };
    const V unknown4{"?", "?", "?", "?"};
    const V unknown2{"?", "?"};
    // Places pair up as YOU-P1, P2-P3, P4-P5, P6-P7. The second of each opponent pair goes on,
    // giving YOU, P3, P5, P7, and then P7 beats P5. Status 1 uncovers the four, status 2 the last
    // two, and 3 changes nothing more.
    const Row rows[] = {
        {0, unknown4, unknown2},
        {1, {"YOU", "P3", "P5", "P7"}, unknown2},
        {2, {"YOU", "P3", "P5", "P7"}, {"YOU", "P7"}},
        {3, {"YOU", "P3", "P5", "P7"}, {"YOU", "P7"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        GameDataManager::Instance().SetIntValue(Key::PlayerMatchStatus, row.status);
        // Writing the status alone is not relied on to update the labels: each row hides and shows
        // the dialog before reading them.
        dialog_->SetActive(false);
        dialog_->SetActive(true);
        auto* board = dialog_->FindDeep("MatchBoard")->GetComponent<MatchBoard>();
        EXPECT_EQ(Texts(board->Texts8), (V{"YOU", "P1", "P2", "P3", "P4", "P5", "P6", "P7"}));
        EXPECT_EQ(board->Texts8[0]->color, (glm::vec4{1.0f, 0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(Texts(board->Texts4), row.four);
        EXPECT_EQ(Texts(board->Texts2), row.two);
        // Each opponent of the quarter-finals shows its model, and the player's place the player's tile set.
        ASSERT_EQ(board->Models8.size(), 8u);
        for (size_t place = 0; place < 8; ++place) EXPECT_TRUE(board->Models8[place]->gameObject()->activeSelf());
        EXPECT_EQ(board->Models8[0]->sprite, sideIcon_->sprite);
    }
    // Before the table has shown the player's tile set, the player's place shows no picture rather than a blank.
    sideIcon_->sprite = {};
    dialog_->SetActive(false);
    dialog_->SetActive(true);
    EXPECT_FALSE(dialog_->FindDeep("MatchBoard")->GetComponent<MatchBoard>()->Models8[0]->gameObject()->activeSelf());
    EXPECT_TRUE(Shown(dialog_, "CloseButton"));
    Control(dialog_, "CloseButton")->Click();
    EXPECT_FALSE(dialog_->activeSelf());
}

}  // namespace
