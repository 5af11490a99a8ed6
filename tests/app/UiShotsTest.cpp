#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "GameWindowFixture.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Time.h"
#include "engine/backends/gl/TextRasterizer.h"
#include "foundation/BufferType.h"
#include "foundation/EventManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "foundation/TimeUtil.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "match/TileTemplates.h"
#include "progression/MatchManager.h"
#include "scenes/Autoplay.h"
#include "ui/ChestDialog.h"
#include "ui/ChestItem.h"
#include "ui/DailyRewards.h"
#include "ui/GameFailDialog.h"
#include "ui/MatchBoard.h"
#include "ui/PublisherOverlays.h"
#include "ui/RankItem.h"
#include "ui/RankManager.h"
#include "widgets/ToastCanvas.h"

namespace apptest {
namespace {

using Names = PublisherOverlays::ButtonNames;

// The directory the pictures go to; empty when they are not wanted (the checks run either way).
std::string ShotsDir() {
    const char* dir = getenv("TILEDUEL_UI_SHOTS");
    return dir ? dir : "";
}

// Every interface element of a subtree that shows something, with its screen rectangle.
struct Drawn {
    const engine::GameObject* object;
    engine::Rect rect;
    const engine::Text* text;  // nullptr for an image
};
void CollectDrawn(const engine::GameObject& object, std::vector<Drawn>& out) {
    if (!object.activeInHierarchy()) return;
    const auto* rect = object.GetComponent<engine::RectTransform>();
    const auto* text = object.GetComponent<engine::Text>();
    const auto* image = object.GetComponent<engine::Image>();
    const bool shows = (text && !text->text.empty()) || (image && image->color.a > 0.0f);
    if (rect && shows) out.push_back({&object, rect->ScreenRect(), text && !text->text.empty() ? text : nullptr});
    for (size_t i = 0; i < object.childCount(); ++i) CollectDrawn(*object.GetChild(i), out);
}

std::string PathOf(const engine::GameObject* object) {
    std::string path = object->name;
    for (const engine::GameObject* o = object->parent(); o; o = o->parent()) path = o->name + "/" + path;
    return path;
}

// The height in window pixels of the letters of a text as the renderer draws them: its font at the canvas's
// scale, shrunk as the renderer shrinks a text wider than its box or wrapped taller than it. 0 without a font.
float DrawnLetterSize(const engine::Text& text) {
    static engine::TextRasterizer rasterizer;
    static const bool opened = rasterizer.Open();
    if (!opened) return 0.0f;
    const auto* rect = text.gameObject()->GetComponent<engine::RectTransform>();
    const engine::Rect box = rect->ScreenRect();
    engine::TextStyle style;
    style.pixelSize = static_cast<int>(std::lround(text.fontSize * box.size().y / rect->sizeDelta.y));
    style.bold = text.bold;
    style.wrapWidth = static_cast<int>(std::floor(box.size().x));
    const engine::TextImage image = rasterizer.Render(text.text, style);
    float fit = 1.0f;
    if (image.width > box.size().x + 1.0f) fit = std::min(fit, box.size().x / static_cast<float>(image.width));
    if (image.lines > 1 && image.height > box.size().y + 1.0f) {
        fit = std::min(fit, box.size().y / static_cast<float>(image.height));
    }
    return static_cast<float>(style.pixelSize) * fit;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b, float margin) {
    return a.min.x + margin < b.max.x && b.min.x + margin < a.max.x && a.min.y + margin < b.max.y &&
           b.min.y + margin < a.max.y;
}

// What each screen of the interface shows, taken from the real game in an off-screen window. With
// TILEDUEL_UI_SHOTS=<dir> each test also writes its picture there (at the game's window size); without it
// the same states are reached and checked in a small window.
class UiShotsTest : public GameWindowTest {
protected:
    static void SetUpTestSuite() { OpenWindow(ShotsDir().empty() ? QuickWindow() : engine::SdlPlatformOptions{}); }

    // Writes the frame on screen as <dir>/<name> when pictures are wanted.
    void Shot(const std::string& name) {
        const std::string dir = ShotsDir();
        if (dir.empty()) return;
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window_->SaveScreenshot(dir + "/" + name)) << name;
    }

    // A screen a player can use: everything under `root` that draws lies on screen, no two texts share
    // space, and every button shown can be clicked all over (nothing lies over any part of it). Texts are
    // judged by their boxes: the renderer shrinks a text into its box, so any text may fill all of it.
    void ExpectUsable(const engine::GameObject* root) {
        ASSERT_NE(root, nullptr);
        const glm::vec2 screen(static_cast<float>(window_->drawableWidth()),
                               static_cast<float>(window_->drawableHeight()));
        std::vector<Drawn> drawn;
        CollectDrawn(*root, drawn);
        for (const Drawn& d : drawn) {
            EXPECT_TRUE(d.rect.min.x >= -1.0f && d.rect.min.y >= -1.0f && d.rect.max.x <= screen.x + 1.0f &&
                        d.rect.max.y <= screen.y + 1.0f)
                << PathOf(d.object) << " reaches off screen";
        }
        for (size_t i = 0; i < drawn.size(); ++i) {
            for (size_t j = i + 1; j < drawn.size(); ++j) {
                if (!drawn[i].text || !drawn[j].text) continue;
                EXPECT_FALSE(Overlap(drawn[i].rect, drawn[j].rect, 2.0f))
                    << "\"" << drawn[i].text->text << "\" (" << PathOf(drawn[i].object) << ") and \""
                    << drawn[j].text->text << "\" (" << PathOf(drawn[j].object) << ") overlap";
            }
        }
        for (const Drawn& d : drawn) {
            const auto* button = d.object->GetComponent<engine::Button>();
            if (!button || !button->interactable) continue;
            EXPECT_TRUE(WhollyReachable(*button)) << PathOf(d.object) << " is shown but something lies over it";
        }
    }
    engine::GameObject* Canvas() const { return context_->scenes().activeScene()->root().Find("Canvas"); }

    // Every booster button shown lies clear of every tile on the table (the current one too) and of both
    // status labels.
    void ExpectBoostersClearOfTheTable() {
        const engine::Camera* camera = engine::Camera::main();
        ASSERT_NE(camera, nullptr);
        std::vector<engine::Rect> tiles;
        const auto add = [&](const Tile* tile) {
            if (!tile || !tile->gameObject()->activeInHierarchy()) return;
            engine::Rect box{glm::vec2(1e9f), glm::vec2(-1e9f)};
            for (float x : {-0.5f, 0.5f}) {
                for (float y : {-0.5f, 0.5f}) {
                    for (float z : {-0.5f, 0.5f}) {
                        const glm::vec3 local(x * Tile::Size.x, y * TileThickness, z * Tile::Size.y);
                        const glm::vec2 at(camera->WorldToScreenPoint(tile->transform().TransformPoint(local)));
                        box.min = glm::min(box.min, at);
                        box.max = glm::max(box.max, at);
                    }
                }
            }
            tiles.push_back(box);
        };
        for (const Player* side : Game()->Scene.Players) {
            for (const auto& column : side->CurrentTiles) {
                for (const Tile* tile : column) add(tile);
            }
        }
        add(Game()->CurrentTile());
        ASSERT_FALSE(tiles.empty());
        const engine::Rect labels[] = {Ui(*Game()).MeStatus.Rect->ScreenRect(),
                                       Ui(*Game()).AIStatus.Rect->ScreenRect()};
        for (const char* name :
             {"HintButton", "TurnOverColumnButton", "RobotButton", "FlipTilesButton", "ReplaceTheTileButton"}) {
            const engine::GameObject* button = Find(name);
            if (!button || !button->activeInHierarchy()) continue;
            const engine::Rect rect = button->GetComponent<engine::RectTransform>()->ScreenRect();
            for (const engine::Rect& tile : tiles) EXPECT_FALSE(Overlap(rect, tile, 1.0f)) << name << " covers a tile";
            for (const engine::Rect& label : labels) {
                EXPECT_FALSE(Overlap(rect, label, 1.0f)) << name << " covers a status label";
            }
        }
    }

    // Plays the level with the built-in player until both sides together have pushed more than `pushes`
    // tiles and the human side waits for its next tap, then lets the pushed tile land and turn face up.
    void PlayUntilPushes(int pushes) {
        scenes::AutoplaySettings settings;
        settings.out = nullptr;
        scenes::Autoplay player(settings);
        player.Install(*loop_);
        GameController* game = Game();
        // Long frames: the built-in player needs no smooth motion. It plays on meanwhile, so a completed
        // column's notice gets its answer.
        const bool reached = RunUntil(
            [game, pushes] {
                return game->TotalPushCount() > pushes && game->Scene.MeRef->AcceptInput &&
                       !game->Scene.MeRef->FingerBusy();
            },
            60.0, 0.05);
        loop_->beforeUpdate = nullptr;
        ASSERT_TRUE(reached) << "no turn of the human side after " << pushes << " pushes";
        Seconds(1.0);
    }
    // Starts the level and wins it through the developer menu; the level-complete panel is up.
    void WinLevel(int level) {
        ASSERT_NO_FATAL_FAILURE(Start(level));
        ASSERT_TRUE(Click("PlayButton"));
        // The arrow picks the first side; long frames meanwhile.
        (void)RunUntil([] { return false; }, 3.5, 0.05);
        ASSERT_NO_FATAL_FAILURE(OpenDeveloperMenu());
        ASSERT_TRUE(Click("DebugWin"));
        // An interstitial may come first; a player closes it once it lets them.
        ASSERT_TRUE(RunUntil(
            [this] {
                if (Reachable(Names::InterstitialClose)) Click(Names::InterstitialClose);
                return Shown("GameFinishDialog");
            },
            20.0, 0.05));
    }
    // Starts level 2 and loses it; the level-failed panel is up and takes clicks.
    void FailLevelTwo() {
        ASSERT_NO_FATAL_FAILURE(Start(2));
        ASSERT_TRUE(Click("PlayButton"));
        ASSERT_NO_FATAL_FAILURE(FailThroughDeveloperMenu());
        ASSERT_TRUE(RunUntil([this] { return Reachable("SkipButton"); }, GameUIController::LevelEndDelay + 0.5, 0.05));
    }
};

TEST_F(UiShotsTest, Hud) {
    ASSERT_NO_FATAL_FAILURE(Start(3));
    ASSERT_TRUE(Click("PlayButton"));
    ASSERT_NO_FATAL_FAILURE(PlayUntilPushes(4));
    ASSERT_EQ(Game()->CurrentGameStatus(), GameStatus::Playing);
    EXPECT_EQ(Ui(*Game()).LevelTitle->GetComponent<engine::Text>()->text, "LEVEL 3");
    EXPECT_TRUE(Shown("CoinLabel"));
    EXPECT_TRUE(Shown("MeStatus"));
    EXPECT_TRUE(Shown("AIStatus"));
    EXPECT_TRUE(Shown("Banner"));
    EXPECT_FALSE(Shown("SettingButton")) << "play hides the start screen's controls";
    ExpectUsable(Canvas());
    Shot("hud.png");
}

TEST_F(UiShotsTest, FailDialog) {
    ASSERT_NO_FATAL_FAILURE(FailLevelTwo());
    // The replay link comes a second later, with a short pop.
    ASSERT_TRUE(RunUntil([this] { return Shown("ReplayText"); }, GameFailDialog::ReplayTextDelay + 0.1, 0.05));
    Seconds(0.4);
    engine::GameObject* dialog = Find("GameFailDialog");
    EXPECT_EQ(dialog->FindDeep("Title")->GetComponent<engine::Text>()->text, "LEVEL FAILED");
    EXPECT_TRUE(Reachable("SkipButton"));
    EXPECT_TRUE(Reachable("ReplayText"));
    EXPECT_FALSE(Shown("AddMovesButton"));
    ExpectUsable(dialog);
    Shot("fail-dialog.png");
}

TEST_F(UiShotsTest, Settings) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    ASSERT_TRUE(Click("SettingButton"));
    engine::GameObject* dialog = Find("SettingsDialog");
    ASSERT_TRUE(dialog->activeInHierarchy());
    // The local privacy service starts outside the consent regime: the policy and terms links show.
    for (std::string_view name : {"RateUsButton", "RestoreButton", "PrivacyPolicyButton", "TermsOfUseButton"}) {
        EXPECT_TRUE(Reachable(name)) << name;
    }
    EXPECT_FALSE(Shown("PrivacySettingsButton"));
    ExpectUsable(dialog);
    Shot("settings.png");
}

TEST_F(UiShotsTest, AdvertOverlay) {
    // The advert's usual length, so its countdown reads as a player would see it first.
    services.rewardedSeconds = ServicesSettings{}.rewardedSeconds;
    ASSERT_NO_FATAL_FAILURE(FailLevelTwo());
    ASSERT_TRUE(Click("SkipButton"));
    Seconds(0.1);
    ASSERT_EQ(Provider().Advert().kind, LocalPublisherServices::AdvertKind::Rewarded);
    auto* overlays = Find("PublisherOverlays")->GetComponent<PublisherOverlays>();
    EXPECT_EQ(overlays->AdvertTitle->text, "Advert");
    EXPECT_EQ(overlays->AdvertNote->text, "Watch it to the end for your reward");
    EXPECT_EQ(overlays->AdvertCountdown->text.rfind("Reward in ", 0), 0u) << overlays->AdvertCountdown->text;
    std::vector<ui::VisibleButton> reachable;
    ui::VisibleButtons(reachable);
    ASSERT_EQ(reachable.size(), 1u) << "the advert covers the whole game";
    EXPECT_EQ(reachable[0].name, Names::RewardedClose);
    ExpectUsable(overlays->AdvertPanel);
    Shot("advert-overlay.png");
}

TEST_F(UiShotsTest, StoreSheet) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    ASSERT_TRUE(Click("StoreButton"));
    ASSERT_TRUE(Click(Find("PackageBOffer")->FindDeep("BuyButton")));
    ASSERT_TRUE(Provider().StoreSheet().open);
    auto* overlays = Find("PublisherOverlays")->GetComponent<PublisherOverlays>();
    EXPECT_EQ(overlays->StoreProductTitle->text, "No Ads + Coins + Boosters");
    EXPECT_TRUE(Reachable(Names::StoreBuy));
    EXPECT_TRUE(Reachable(Names::StoreCancel));
    ExpectUsable(overlays->StoreSheet);
    Shot("store-sheet.png");
}

TEST_F(UiShotsTest, BoosterBarKeepsClearOfTheTableAndItsLabels) {
    // Level 10's own 7 x 3 tournament table, and every table size a regular level can deal.
    struct Table {
        int level;
        glm::ivec2 forced;  // (0, 0): the level's own
    };
    for (const Table table : {Table{10, {0, 0}}, Table{12, {3, 3}}, Table{12, {7, 4}}, Table{12, {5, 4}},
                              Table{12, {6, 3}}, Table{12, {3, 4}}}) {
        SCOPED_TRACE(testing::Message() << "level " << table.level << ", " << table.forced.x << " x "
                                        << table.forced.y);
        ASSERT_NO_FATAL_FAILURE(Start(table.level));
        if (table.forced.x > 0) {
            GameSceneData::Instance().ForceTileCount = table.forced;
            context_->scenes().LoadScene("Game");
            Frames(2);
            ASSERT_TRUE(RunUntil([this] { return Game() && StartScreenUp(); }, 10.0, 0.05));
        }
        // One booster of each way to pay: free, stock, price, advert.
        using Key = ZembrikGames::GameDataManager::DataKey;
        const auto key = [](std::string_view prefix, BufferType type) {
            return ZembrikGames::GameDataManager::ItemKey(prefix, type);
        };
        Data().SetIntValue(Key::Currency, 650);
        Data().SetIntValue(key(Key::UsedBufferCountPre, BufferType::TurnOverColumn), 2);
        Data().SetIntValue(key(Key::BufferCountPre, BufferType::TurnOverColumn), 3);
        Data().SetIntValue(key(Key::UsedBufferCountPre, BufferType::Robot), 1);
        Data().SetIntValue(key(Key::UsedBufferCountPre, BufferType::FlipTiles), 1);
        EasyMessageSystem::EventManager::Instance().Notify(
            EasyMessageSystem::MessageSystemEvents::Game::UpdateCurrencyCount);
        ASSERT_TRUE(Click("PlayButton"));
        ASSERT_NO_FATAL_FAILURE(PlayUntilPushes(2));
        ASSERT_EQ(Game()->CurrentGameStatus(), GameStatus::Playing);
        if (table.forced.x > 0) {
            ASSERT_EQ(Game()->Setup.TileCount, table.forced);
        }
        // From level 10 the table shows all five.
        for (const engine::GameObject* button : Ui(*Game()).BoosterButtons.buttons) {
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->activeInHierarchy()) << button->name;
        }
        ExpectBoostersClearOfTheTable();
        ExpectUsable(Canvas());
        if (table.level == 10) Shot("booster-bar.png");
    }
}

TEST_F(UiShotsTest, SkinsPanel) {
    ASSERT_NO_FATAL_FAILURE(Start(2));
    ASSERT_TRUE(Shown("SkinDialog"));
    // A fresh install's panel: skin 1 selected, skin 2 new, two skins for coins, one for an advert, one locked.
    engine::GameObject* panel = Find("SkinDialog");
    EXPECT_TRUE(Reachable("PlayButton"));
    EXPECT_TRUE(Reachable("NextPageButton"));
    EXPECT_FALSE(Shown("PrePageButton"));
    // The new skin's confetti has settled.
    Seconds(1.5);
    ExpectUsable(panel);
    Shot("skins-panel.png");
}

TEST_F(UiShotsTest, DailyCalendarOnANewDay) {
    ASSERT_NO_FATAL_FAILURE(Start(3));
    // Yesterday was day 3 of a cycle: today opens day 4 on the next level's set-up.
    const int64_t day = 86'400'000;
    const int64_t now = ZembrikGames::TimeUtil::GetTimestamp();
    Data().SetStringValue(ZembrikGames::GameDataManager::DataKey::DailyRewardsDate,
                          ZembrikGames::TimeUtil::FormatDate(now - 3 * day));
    Data().SetStringValue(ZembrikGames::GameDataManager::DataKey::LastLoginDate,
                          ZembrikGames::TimeUtil::FormatDate(now - day));
    context_->scenes().LoadScene("Game");
    ASSERT_TRUE(RunUntil([this] { return Shown("DailyRewards"); }, 5.0, 0.05));
    Seconds(0.6);
    auto* calendar = Find("DailyRewards")->GetComponent<DailyRewards>();
    EXPECT_EQ(calendar->RewardDayIndex, 4);
    EXPECT_FALSE(Shown("SkinDialog")) << "the start screen waits for the calendar";
    EXPECT_TRUE(Reachable("CollectButton"));
    ExpectUsable(calendar->gameObject());
    // Day 7's note on the wand reads as large as the calendar's message, its smallest text.
    ASSERT_TRUE(calendar->WandNote->activeInHierarchy()) << "the first calendar of a run explains the wand";
    const float message = DrawnLetterSize(*calendar->gameObject()->FindDeep("Message")->GetComponent<engine::Text>());
    EXPECT_GE(DrawnLetterSize(*calendar->WandNote->GetComponent<engine::Text>()), message * 0.98f);
    Shot("daily-calendar.png");
    const int coins = Data().GetIntValue(ZembrikGames::GameDataManager::DataKey::Currency);
    ASSERT_TRUE(Click("CollectButton"));
    EXPECT_EQ(Data().GetIntValue(ZembrikGames::GameDataManager::DataKey::Currency), coins + 600);
    ASSERT_TRUE(RunUntil([this] { return Shown("SkinDialog"); }, 3.0, 0.05));
}

TEST_F(UiShotsTest, ChestScreenAfterThreeKeys) {
    ASSERT_NO_FATAL_FAILURE(Start(3));
    GameSceneData::Instance().KeyCount = 3;
    engine::GameObject* screen = Find("ChestDialog");
    ASSERT_NE(screen, nullptr);
    screen->SetActive(true);
    Frames(2);
    auto* chest = screen->GetComponent<ChestDialog>();
    for (size_t i : {0u, 4u, 8u}) ASSERT_TRUE(Click(chest->Items[i]->gameObject())) << i;
    // The openings' springs have settled and the decline has come.
    Seconds(2.2);
    EXPECT_EQ(chest->OpenCount, 3);
    EXPECT_TRUE(Reachable("MoreKeysButton"));
    EXPECT_TRUE(Reachable("ThanksButton"));
    ExpectUsable(screen);
    Shot("chest-screen.png");
    // A closed chest clicked with no key left stays shut and says why.
    ASSERT_TRUE(Click(chest->Items[1]->gameObject()));
    Seconds(0.2);
    EXPECT_FALSE(chest->Items[1]->Opened);
    const ZembrikGames::ToastCanvas& toast = ZembrikGames::ToastCanvas::Instance();
    EXPECT_TRUE(toast.Toast->activeInHierarchy());
    EXPECT_EQ(toast.ToastText->text, ChestDialog::NoKeysToast);
    Shot("chest-no-keys.png");
}

// The quarter-final: level 10 of a fresh install is the tournament's first stage, against the bracket's
// first opponent, under the stage's title.
TEST_F(UiShotsTest, TournamentQuarterFinal) {
    ASSERT_NO_FATAL_FAILURE(Start(10));
    EXPECT_EQ(Data().GetIntValue(ZembrikGames::GameDataManager::DataKey::PlayerMatchStatus), 0);
    EXPECT_TRUE(GameSceneData::Instance().TournamentMode);
    EXPECT_EQ(Find("TournamentLabel")->FindDeep("Title")->GetComponent<engine::Text>()->text, "Quarter");
    EXPECT_EQ(Game()->Setup.WinControlFactor, 0.2f);
    ASSERT_TRUE(Click("PlayButton"));
    ASSERT_NO_FATAL_FAILURE(PlayUntilPushes(2));
    EXPECT_EQ(Find("AIStatus")->FindDeep("Name")->GetComponent<engine::Text>()->text,
              MatchManager::Instance().GetOpponentInfos()[0].Name);
    ExpectUsable(Canvas());
    Shot("tournament-table.png");
}

// The bracket from the tournament badge of the start screen, once the quarter-final is won.
TEST_F(UiShotsTest, TournamentBracket) {
    ASSERT_NO_FATAL_FAILURE(Start(11));
    Data().SetIntValue(ZembrikGames::GameDataManager::DataKey::PlayerMatchStatus, MatchManager::StatusSemiFinal);
    ASSERT_NO_FATAL_FAILURE(Start(12));
    ASSERT_TRUE(Click("TournamentButton"));
    Seconds(0.3);
    engine::GameObject* dialog = Find("MatchBoardDialog");
    ASSERT_TRUE(dialog->activeInHierarchy());
    auto* board = dialog->FindDeep("MatchBoard")->GetComponent<MatchBoard>();
    const std::vector<MatchManager::OpponentInfo> opponents = MatchManager::Instance().GetOpponentInfos();
    EXPECT_EQ(board->Texts8[0]->text, "YOU");
    EXPECT_EQ(board->Texts8[7]->text, opponents[6].Name);
    EXPECT_EQ(board->Texts4[1]->text, opponents[2].Name);
    EXPECT_EQ(board->Texts2[0]->text, "?");
    // The player's place shows the picture of the tile set the player plays, as the side label on the table.
    EXPECT_TRUE(board->Models8[0]->gameObject()->activeInHierarchy());
    EXPECT_EQ(board->Models8[0]->sprite, Ui(*Game()).MeStatus.Icon->sprite);
    EXPECT_TRUE(board->Models8[0]->sprite.valid());
    EXPECT_EQ(dialog->FindDeep("Stage")->GetComponent<engine::Text>()->text, "Semi-Final at LEVEL 20");
    ExpectUsable(dialog);
    Shot("tournament-bracket.png");
    ASSERT_TRUE(Click(dialog->FindDeep("CloseButton")));
    EXPECT_FALSE(dialog->activeInHierarchy());
}

TEST_F(UiShotsTest, TheRankRollsFromTheOldRankToTheNew) {
    ASSERT_NO_FATAL_FAILURE(WinLevel(3));
    const GameSceneData& run = GameSceneData::Instance();
    EXPECT_EQ(run.OriginRank, 15000);
    EXPECT_LT(run.NewRank, run.OriginRank);
    auto* ladder = Find("RankRef")->GetComponent<RankManager>();
    ASSERT_TRUE(RunUntil([ladder] { return ladder->Rolling(); }, 2.0, 0.05));
    // Past the roll: the player's row reads the new rank, the no-thanks control has come.
    ASSERT_TRUE(RunUntil([ladder] { return !ladder->Rolling(); }, 6.0, 0.05));
    EXPECT_EQ(ladder->YourRankItem->TextInLeft->text, "# " + std::to_string(run.NewRank));
    ASSERT_TRUE(RunUntil([this] { return Reachable("NoThanksForMultipleRewardCoins"); }, 3.0, 0.05));
    EXPECT_TRUE(Reachable("MultipleCoinsButton"));
    ExpectUsable(Find("GameFinishDialog"));
    Shot("finish-dialog-rank.png");
}

TEST_F(UiShotsTest, ATournamentWinShowsTheStageReached) {
    ASSERT_NO_FATAL_FAILURE(WinLevel(10));
    EXPECT_EQ(Data().GetIntValue(ZembrikGames::GameDataManager::DataKey::PlayerMatchStatus), 1);
    EXPECT_TRUE(Shown("Tournament"));
    EXPECT_FALSE(Shown("RankRef"));
    // The arrow has climbed from the quarter-final to the semi-final.
    (void)RunUntil([] { return false; }, 1.0, 0.05);
    ExpectUsable(Find("GameFinishDialog"));
    Shot("finish-dialog-tournament.png");
}

TEST_F(UiShotsTest, TheNextSkinsProgressFollowsTheCoins) {
    ASSERT_NO_FATAL_FAILURE(WinLevel(3));
    ASSERT_TRUE(RunUntil([this] { return Reachable("NoThanksForMultipleRewardCoins"); }, 3.0, 0.05));
    ASSERT_TRUE(Click("NoThanksForMultipleRewardCoins"));
    ASSERT_TRUE(RunUntil([this] { return Shown("UnlockSkinLayer"); }, 3.0, 0.05));
    EXPECT_FALSE(Shown("RankRef"));
    // The bar has filled its quarter and the decline has come.
    ASSERT_TRUE(RunUntil([this] { return Reachable("NoThanksForNewSkin"); }, 3.0, 0.05));
    EXPECT_TRUE(Reachable("GetNowButton"));
    EXPECT_EQ(Find("UnlockSkinLayer")->FindDeep("Percent")->GetComponent<engine::Text>()->text, "25%");
    ExpectUsable(Find("GameFinishDialog"));
    Shot("finish-dialog-skin.png");
}

// The store offer never stands over a start screen: the Play button is there to be pressed. It comes once a
// won level's panel is done, over the table, and the way on waits until the player closes it.
TEST_F(UiShotsTest, TheStoreOfferComesAfterAWonLevelsPanelNotOverThePlayButton) {
    ASSERT_NO_FATAL_FAILURE(Start(5));
    EXPECT_FALSE(Shown("StorePopup"));
    EXPECT_TRUE(WhollyReachable("PlayButton"));
    EXPECT_EQ(Data().GetIntValue(ZembrikGames::GameDataManager::DataKey::IAPPopupShowCount), 0);
    Shot("start-screen-level-5.png");

    // Level 3 won: the next level is 4, the offer's first level.
    ASSERT_NO_FATAL_FAILURE(WinLevel(3));
    ASSERT_TRUE(RunUntil([this] { return Reachable("NoThanksForMultipleRewardCoins"); }, 3.0, 0.05));
    ASSERT_TRUE(Click("NoThanksForMultipleRewardCoins"));
    ASSERT_TRUE(RunUntil([this] { return Reachable("NoThanksForNewSkin"); }, 6.0, 0.05));
    EXPECT_FALSE(Shown("StorePopup")) << "the offer waits for the panel to be done";
    const int loads = context_->scenes().loadCount();
    ASSERT_TRUE(Click("NoThanksForNewSkin"));
    ASSERT_TRUE(Shown("StorePopup"));
    EXPECT_FALSE(Shown("GameFinishDialog")) << "the panel has closed";
    EXPECT_EQ(Data().GetIntValue(ZembrikGames::GameDataManager::DataKey::IAPPopupShowCount), 1);
    (void)RunUntil([] { return false; }, 2.0, 0.05);
    EXPECT_EQ(context_->scenes().loadCount(), loads) << "the way on waits for the offer";
    EXPECT_FALSE(context_->scenes().loadPending());
    ExpectUsable(Find("StorePopup"));
    Shot("store-offer-after-win.png");

    ASSERT_TRUE(Click(Find("StorePopup")->FindDeep("CloseButton")));
    EXPECT_FALSE(Shown("StorePopup"));
    ASSERT_TRUE(RunUntil(
        [this, loads] {
            if (Reachable(Names::InterstitialClose)) Click(Names::InterstitialClose);
            return context_->scenes().loadCount() > loads;
        },
        10.0, 0.05))
        << "closing the offer sends the player on";
}

}  // namespace
}  // namespace apptest
