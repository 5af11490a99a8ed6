#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include <glm/common.hpp>

#include "DialogsTestFixture.h"
#include "engine/Log.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "progression/RaceManager.h"
#include "ui/NewRaceDialog.h"
#include "ui/RaceButton.h"
#include "ui/RaceEventProgress.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

constexpr int64_t kDayMs = 24 * 3600 * 1000;

// The race's offer, its end and the HUD's race button with its panel, on the dialogs' canvas.
class RaceDialogsTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        Build([this](engine::GameObject* canvas) {
            // Its check of a laid-out level runs before the dialogs' own.
            RaceManager::Instance();
            dialogs_ = BuildRaceDialogs(canvas);
            button_ = BuildRaceButton(canvas, canvas);
            // The HUD's own track, as the table builds it.
            hudTrack_ = BuildHudRaceEventProgress(canvas);
            hudTrack_->WaitsForPlay = true;
        });
        AtTable(15);
    }
    // The run record of a regular level's start screen, reached by a win in this run.
    static void AtTable(int level, LevelType type = LevelType::Default) {
        GameSceneData& run = GameSceneData::Instance();
        run.CurrentLevelIndex = level;
        run.CurrentLevelType = type;
        run.LevelIndexOnRun = level - 1;
        GameDataManager::Instance().SetIntValue(Key::NextLevel, level);
    }
    // A regular level laid out: the race check, then the offer.
    static void LayOut() { EasyMessageSystem::EventManager::Instance().Notify(Events::CheckoutRaceEvent); }
    bool OfferShown() const { return dialogs_.newRace->Root->activeSelf(); }
    bool ButtonShown() const { return button_->Button->activeInHierarchy(); }
    bool PanelShown() const { return button_->Panel->activeInHierarchy(); }
    // A restart of the game `days` later, at the same table.
    void RestartDaysLater(int days) {
        NewContext(kStartMs + days * kDayMs);
        StartScene();
        AtTable(15);
    }

    RaceDialogs dialogs_;
    RaceButton* button_ = nullptr;
    RaceEventProgress* hudTrack_ = nullptr;
};

TEST_F(RaceDialogsTest, AcceptingStartsARaceAtTheCurrentLevelAndTheButtonOpensItsTrack) {
    LayOut();
    ASSERT_TRUE(OfferShown());
    EXPECT_FALSE(Shown(canvas_, "ThanksButton")) << "the decline waits a second";
    RunSeconds(1.1);
    EXPECT_TRUE(Shown(canvas_, "ThanksButton"));
    EXPECT_FALSE(ButtonShown()) << "no race runs yet";

    Control(canvas_, "GoRaceButton")->Click();
    const RaceManager& race = RaceManager::Instance();
    EXPECT_TRUE(race.Racing());
    EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::RaceBeginLevel), 15);
    EXPECT_EQ(GameDataManager::Instance().GetIntValue(Key::RaceBeginTime), kStartMs / 1000 + 1);
    EXPECT_FALSE(OfferShown());
    ASSERT_TRUE(ButtonShown());
    EXPECT_EQ(button_->TimeText->text, "6:00:00");
    // The accepted race's track shows in its panel over the start screen, not over the table.
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(hudTrack_->Panel->activeSelf());
    Control(button_->Panel, "CloseButton")->Click();
    EXPECT_TRUE(ButtonShown()) << "the button stands for the race once its panel is closed";

    button_->Button->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(PanelShown());
    const RaceEventProgress& track = *button_->Track;
    EXPECT_EQ(track.You->gameObject()->parent(), track.Items[0]->gameObject()) << "the player leads from the start";
    RunSeconds(1.1);
    for (const engine::RectTransform* marker : track.Items) EXPECT_FLOAT_EQ(marker->anchoredPosition.x, 0.0f);
    EXPECT_EQ(button_->LevelsTextInPanel->text, "Levels won: 0 / 20");
    Control(button_->Panel, "CloseButton")->Click();
    EXPECT_FALSE(PanelShown());

    // Eight levels later the player's marker stands 8/20 along the track, still first.
    GameDataManager::Instance().SetIntValue(Key::NextLevel, 23);
    button_->OpenPanel();
    RunSeconds(1.1);
    EXPECT_FLOAT_EQ(track.Items[0]->anchoredPosition.x, track.Length * 0.4f);
    EXPECT_FLOAT_EQ(track.Items[4]->anchoredPosition.x, track.Length * 0.4f * 0.2f);
    EXPECT_EQ(button_->LevelsTextInPanel->text, "Levels won: 8 / 20");
    Control(button_->Panel, "CloseButton")->Click();

    // Once play has begun, a win shows the HUD's track, and the panel stays shut.
    EasyMessageSystem::EventManager::Instance().Notify(Events::TurnPlayer);
    EasyMessageSystem::EventManager::Instance().Notify(Events::UpdateRaceEventProgress);
    EXPECT_TRUE(hudTrack_->Panel->activeSelf());
    EXPECT_FALSE(PanelShown());
}

// Racers too close to share the line stack in lanes: at rest no marker covers another, the player's badge
// covers no marker (its own included), each marker still stands at its share of the track and inside the panel, and the
// player keeps to the line. The HUD's track and the panel's draw the same way.
TEST_F(RaceDialogsTest, CloseRacersStackSoNoMarkerOrTheBadgeCoversAnother) {
    struct Case {
        const char* name;
        int youIndex;
        std::array<float, 5> values;
    };
    const Case cases[] = {
        {"all at the start", 0, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"two equal", 0, {0.6f, 0.6f, 0.4f, 0.25f, 0.05f}},
        {"all within one marker's width (one level won)", 0, {0.05f, 0.045f, 0.0325f, 0.025f, 0.01f}},
        {"eight levels won", 0, {0.4f, 0.36f, 0.26f, 0.2f, 0.08f}},
        {"the player third among equals", 2, {0.5f, 0.5f, 0.5f, 0.1f, 0.0f}},
        {"spread out", 0, {1.0f, 0.75f, 0.5f, 0.25f, 0.0f}},
    };
    RaceManager::Instance().NewRace(15);
    button_->OpenPanel();
    hudTrack_->Panel->SetActive(true);
    // Pixels two rectangles may share; rounding only.
    constexpr float kAllowed = 0.5f;
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        const glm::vec2 shared = glm::min(a.max, b.max) - glm::max(a.min, b.min);
        return std::min(shared.x, shared.y);
    };
    // Each case glides from the one before: every frame of the glide and its end are checked, so no marker
    // passes over another or under the badge on its way, and none leaves the panel.
    for (RaceEventProgress* track : {hudTrack_, button_->Track}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (track == hudTrack_ ? " on the HUD's track" : " in the race panel"));
            track->SetItemsProgress(c.youIndex, c.values);
            for (int frame = 0; frame <= 66; ++frame) {
                SCOPED_TRACE("frame " + std::to_string(frame));
                if (frame > 0) RunSeconds(1.0 / 60.0);
                const engine::Rect panel = track->Panel->GetComponent<engine::RectTransform>()->ScreenRect();
                std::array<engine::Rect, 5> markers{};
                for (size_t i = 0; i < 5; ++i) {
                    markers[i] = track->Items[i]->ScreenRect();
                    EXPECT_TRUE(panel.Contains(markers[i].min) && panel.Contains(markers[i].max)) << "place " << i;
                }
                const engine::Rect badge = track->You->ScreenRect();
                for (size_t i = 0; i < 5; ++i) {
                    EXPECT_LE(overlap(badge, markers[i]), kAllowed) << "the badge covers place " << i;
                    for (size_t j = i + 1; j < 5; ++j) {
                        EXPECT_LE(overlap(markers[i], markers[j]), kAllowed) << "places " << i << " and " << j;
                    }
                }
                if (::testing::Test::HasFailure()) return;
            }
            for (size_t i = 0; i < 5; ++i) {
                EXPECT_FLOAT_EQ(track->Items[i]->anchoredPosition.x, track->Length * c.values[i]) << "place " << i;
            }
            const engine::RectTransform& you = *track->Items[static_cast<size_t>(c.youIndex)];
            EXPECT_EQ(track->You->gameObject()->parent(), you.gameObject());
            EXPECT_EQ(you.anchoredPosition.y, 0.0f) << "the player keeps to the line";
        }
    }
    // Racers apart keep to the line.
    for (const float lane : RaceEventProgress::LaneOffsets(0, cases[5].values, hudTrack_->Length))
        EXPECT_EQ(lane, 0.0f);
}

TEST_F(RaceDialogsTest, ADeclinedRaceIsNotOfferedAgainThatDayEvenAfterARestartButIsTheNextDay) {
    LayOut();
    ASSERT_TRUE(OfferShown());
    RunSeconds(1.1);
    Control(canvas_, "ThanksButton")->Click();
    EXPECT_FALSE(OfferShown());
    EXPECT_FALSE(RaceManager::Instance().Racing());
    EXPECT_FALSE(ButtonShown());
    LayOut();
    EXPECT_FALSE(OfferShown()) << "declined today";

    RestartDaysLater(0);
    EXPECT_TRUE(RaceManager::Instance().DeclinedToday()) << "kept in the store";
    LayOut();
    EXPECT_FALSE(OfferShown());

    RestartDaysLater(1);
    EXPECT_FALSE(RaceManager::Instance().DeclinedToday());
    LayOut();
    EXPECT_TRUE(OfferShown()) << "offered again the next day";
}

TEST_F(RaceDialogsTest, ADamagedDeclinedDateReadsAsNotDeclinedWithOneLogLine) {
    for (const char* stored : {"yesterday", "2026-13-01", "2026-01-01x"}) {
        SCOPED_TRACE(stored);
        RestartDaysLater(0);
        GameDataManager::Instance().SetStringValue(Key::RaceDeclinedDate, stored);
        const int errors = engine::Log::Count(engine::Log::Level::Error);
        EXPECT_FALSE(RaceManager::Instance().DeclinedToday());
        EXPECT_FALSE(RaceManager::Instance().DeclinedToday());
        EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errors + 1);
        LayOut();
        EXPECT_TRUE(OfferShown());
    }
}

TEST_F(RaceDialogsTest, TheEndedDialogShowsWinOrFailAndPaysOnlyAWinOnce) {
    RaceEndedDialog& ended = *dialogs_.raceEnded;
    GameDataManager& data = GameDataManager::Instance();
    const int coins = data.GetIntValue(Key::Currency);
    ended.Show(false);
    EXPECT_TRUE(ended.Root->activeSelf());
    EXPECT_FALSE(ended.WinContent->activeSelf());
    EXPECT_TRUE(ended.FailContent->activeSelf());
    Control(ended.Root, "ContinueButton")->Click();
    EXPECT_FALSE(ended.Root->activeSelf());
    EXPECT_EQ(data.GetIntValue(Key::Currency), coins);

    ended.Show(true);
    EXPECT_TRUE(ended.WinContent->activeSelf());
    EXPECT_FALSE(ended.FailContent->activeSelf());
    engine::Button* continueButton = Control(ended.Root, "ContinueButton");
    continueButton->Click();
    continueButton->Click();
    EXPECT_EQ(data.GetIntValue(Key::Currency), coins + RaceEndedDialog::RewardCoins);
}

TEST_F(RaceDialogsTest, TheButtonShowsOnlyWhileARaceRunsOnARegularStartScreen) {
    RaceManager& race = RaceManager::Instance();
    EXPECT_FALSE(ButtonShown());
    race.NewRace(15);
    button_->Refresh();
    EXPECT_TRUE(ButtonShown());

    // The other level types have their own controls there.
    AtTable(15, LevelType::SortColors);
    button_->Refresh();
    EXPECT_FALSE(ButtonShown());
    AtTable(15);
    button_->Refresh();
    button_->OpenPanel();
    ASSERT_TRUE(PanelShown());

    // A race that ends as the level is laid out takes the button and the panel away.
    GameDataManager::Instance().SetIntValue(Key::NextLevel, 35);
    LayOut();
    EXPECT_FALSE(race.Racing());
    EXPECT_FALSE(ButtonShown());
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(OfferShown()) << "no new offer at the table that ended one";

    // Play takes the start screen's controls away.
    race.NewRace(15);
    button_->Refresh();
    ASSERT_TRUE(ButtonShown());
    EasyMessageSystem::EventManager::Instance().Notify(Events::TurnPlayer);
    EXPECT_FALSE(ButtonShown());
}

TEST_F(RaceDialogsTest, TheTimeLeftCountsDownOnceASecond) {
    struct Row {
        int64_t seconds;
        const char* text;
    };
    for (const Row row : {Row{21600, "6:00:00"}, Row{20530, "5:42:10"}, Row{3600, "1:00:00"}, Row{59, "0:00:59"},
                          Row{0, "0:00:00"}, Row{-5, "0:00:00"}}) {
        EXPECT_EQ(RaceButton::TimeLeftText(row.seconds), row.text) << row.seconds;
    }

    RaceManager::Instance().NewRace(15);
    button_->Refresh();
    EXPECT_EQ(button_->TimeText->text, "6:00:00");
    RunSeconds(0.5);
    EXPECT_EQ(button_->TimeText->text, "6:00:00");
    RunSeconds(0.6);
    EXPECT_EQ(button_->TimeText->text, "5:59:59");
    // Hours pass while the game is closed.
    clock_->AdvanceMs((RaceManager::LastTime - 10) * int64_t{1000});
    RunSeconds(1.0);
    EXPECT_EQ(button_->TimeText->text, "0:00:08");
    RunSeconds(12.0);
    EXPECT_EQ(button_->TimeText->text, "0:00:00") << "the end is found at the next table";
    EXPECT_TRUE(ButtonShown());
}

}  // namespace
