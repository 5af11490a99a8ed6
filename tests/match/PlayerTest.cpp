#include "match/Player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "../engine/EngineHarness.h"
#include "engine/ArtCatalog.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Time.h"
#include "foundation/EventManager.h"
#include "foundation/GameConfig.h"
#include "foundation/MessageSystemEvents.h"
#include "match/Tile.h"
#include "match/TileResourceManager.h"
#include "match/TileTemplates.h"
#include "match/rules/Duel.h"
#include "match/rules/MtRandomSource.h"

namespace {

using EasyMessageSystem::EventHandler;
using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using Events = EasyMessageSystem::MessageSystemEvents::Game;

constexpr int kMe = 1;
// Flag ids of the two sides, as stored in a tile's FlagId.
constexpr int kFoe = 2;
constexpr float kFrame = 1.0f / 60.0f;
// Where the human side's container sits: its front row is 0.9 in front of the table centre.
constexpr glm::vec3 kSideOrigin{0.0f, 0.0f, -0.9f};

// A dealt tile as a pair: the first number becomes the tile's FlagId, the second its TextureId.
// T(2, 3) is thus the other side's tile with pattern 3.
rules::Vector2Int T(int flag, int pattern) { return {flag, pattern}; }

// A table scene with the catalog, the templates and one human side facing the centre (+z).
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        scene = &h.EmptyScene();
        catalog = scene->CreateObject("TileResourceManager")->AddComponent<TileResourceManager>();
        catalog->FillFromArtCatalog(engine::ArtCatalog{});
        tileTemplate = MakeTileTemplate(*scene);
        tipTemplate = MakePushTipTemplate(*scene);
        engine::GameObject* side = scene->CreateObject("Me");
        side->transform().localPosition = kSideOrigin;
        // The container has no offset of its own, so a tile's local position in it is also its
        // position in the side's space.
        container = scene->CreateObject("Tiles", side);
        player = side->AddComponent<Player>();
        // These fields have to be set before Init, which deals the tiles and the push tips.
        player->TileTemplate = tileTemplate;
        player->TilesContainer = container;
        player->PushTipTemplate = tipTemplate;
        player->TileColorMaterial = engine::MakeMaterial({0.2f, 0.4f, 1.0f, 1.0f});
    }

    // The loose current tile, face up at the table centre.
    Tile* Current(int flag, int pattern, glm::vec3 at = glm::vec3(0.0f)) {
        // The tile gets no side's container as parent, so it lies loose and is placed in world
        // space.
        engine::GameObject* object = engine::Instantiate(*tileTemplate, nullptr, true);
        object->transform().SetPosition(at);
        Tile* tile = object->GetComponent<Tile>();
        // Sets the ids alone. A test that looks at the drawing calls Refresh itself.
        tile->FlagId = flag;
        tile->TextureId = pattern;
        return tile;
    }

    // The side drawn as the model deals it (with the entry row face up when the switch says so).
    void Deal(Player* side, int flag, const rules::DealColumns& columns, bool towardUp) {
        rules::RuleSwitches switches;
        switches.ShowTopTile = GameConfig::Instance().ShowTopTile;
        rules::Side dealt;
        dealt.Init(flag, columns, towardUp, switches);
        dealtFlag = flag;
        side->Init(dealt);
    }

    static void SetFace(Tile* tile, bool up) {
        // Rotate turns a tile over whichever way it lies, so the test of the flag is what makes a
        // repeated call harmless. The argument false turns it at once, without frames in between.
        if (tile->TowardUp != up) tile->Rotate(false);
    }

    // The side draws a duel model taken from its tiles as they lie now, with current in the centre;
    // the model answers every rule question of the side.
    void ShowModel(const Tile* current = nullptr) {
        std::array<rules::Side, 2> sides;
        sides[0].FlagId = dealtFlag;
        for (const auto& column : player->CurrentTiles) {
            rules::Column& values = sides[0].CurrentTiles.emplace_back();
            for (const Tile* tile : column) values.push_back({tile->FlagId, tile->TextureId, tile->TowardUp});
        }
        sides[1].FlagId = dealtFlag == kMe ? kFoe : kMe;
        rules::DuelConfig config;
        config.Switches.JustPush = GameConfig::Instance().JustPush;
        config.Switches.CrushAfterFinishAColumn = GameConfig::Instance().CrushAfterFinishAColumn;
        const rules::TileValue centre =
            current ? rules::TileValue{current->FlagId, current->TextureId, true} : rules::TileValue{};
        model.Begin(config, sides, centre, rules::HumanSide);
        player->ShowModel(&model, rules::HumanSide);
    }

    // A push of current into column, begun on the side and in its model (the match controller's part).
    bool Push(int column, Tile* current, Player::TileCallback done) {
        ShowModel(current);
        if (!player->PushTile(column, current, std::move(done))) return false;
        return model.Push(rules::HumanSide, column, random).Accepted;
    }

    // Runs frames until done() or the frame budget ends; returns the game time at that moment.
    double RunUntil(const std::function<bool()>& done, int maxFrames = 240) {
        // The condition is tested before each frame, so one that already holds costs no time.
        // Running out of frames is not reported here: 240 frames are 4 seconds, after which the
        // caller has to check its own flag.
        for (int i = 0; i < maxFrames && !done(); ++i) h.Frames(1);
        return h.ctx.time().time;
    }

    enginetest::Harness h;
    engine::Scene* scene = nullptr;
    TileResourceManager* catalog = nullptr;
    engine::GameObject* tileTemplate = nullptr;
    engine::GameObject* tipTemplate = nullptr;
    engine::GameObject* container = nullptr;
    Player* player = nullptr;
    // The flag of the side dealt last.
    int dealtFlag = 0;
    rules::Duel model;
    rules::MtRandomSource random{7};
};

TEST_F(PlayerTest, DealLaysColumnsOutAtTheTilePitchWithTipsInFront) {
    Deal(player, kMe, {{T(1, 0), T(2, 1), T(1, 2)}, {T(2, 0), T(1, 1), T(2, 2)}, {T(1, 3), T(2, 3), T(1, 4)}}, false);
    ASSERT_EQ(player->CurrentTiles.size(), 3u);
    // The side's flag is the model's: none until one is shown.
    EXPECT_EQ(player->FlagId(), 0);
    ShowModel();
    EXPECT_EQ(player->FlagId(), kMe);
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) {
            const Tile* tile = player->CurrentTiles[c][r];
            const glm::vec3 expected(0.62f * (c - 1), 0.0f, -0.82f * r);
            EXPECT_LT(glm::distance(tile->transform().localPosition, expected), 1e-5f) << c << "," << r;
            EXPECT_FALSE(tile->TowardUp);
            EXPECT_EQ(tile->gameObject()->parent(), container);
        }
    }
    EXPECT_EQ(player->CurrentTiles[2][1]->FlagId, 2);
    EXPECT_EQ(player->CurrentTiles[2][1]->TextureId, 3);
    ASSERT_EQ(player->PushTips.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(player->PushTips[c]->activeSelf());
        const glm::vec3 expected = kSideOrigin + glm::vec3(0.62f * (c - 1), 0.0f, 0.8f);
        EXPECT_LT(glm::distance(player->PushTips[c]->transform().position(), expected), 1e-5f);
    }
}

// The first two fields are the input of a deal, the last two the faces expected in the front row
// and the row behind it.
struct FaceCase {
    bool towardUp;
    bool showTopTile;
    bool frontUp;
    bool backUp;
};

TEST_F(PlayerTest, DealFacesFollowTheDealAndTheTopTileSwitch) {
    const FaceCase cases[] = {
        {false, false, false, false},
        {false, true, true, false},
        {true, false, true, true},
        // Turning an already face-up entry tile once more would leave it flagged face down while it lies
        // face up, so a face-up deal keeps it as it is.
        {true, true, true, true},
    };
    for (const FaceCase& c : cases) {
        GameConfig::Instance().ShowTopTile = c.showTopTile;
        player->CurrentTiles.clear();
        Deal(player, kMe, {{T(1, 0), T(1, 1)}, {T(2, 0), T(2, 1)}}, c.towardUp);
        for (const auto& column : player->CurrentTiles) {
            EXPECT_EQ(column[0]->TowardUp, c.frontUp) << c.towardUp << c.showTopTile;
            EXPECT_EQ(column[1]->TowardUp, c.backUp) << c.towardUp << c.showTopTile;
            // A tile shown face up lies unrotated about the depth axis, facing the side's way.
            if (column[0]->TowardUp) {
                EXPECT_GT(std::abs(column[0]->transform().rotation().w), 0.9999f);
            }
        }
    }
}

TEST_F(PlayerTest, PushMovesOneTileInAndHandsTheLastOneOut) {
    Deal(player, kMe, {{T(1, 0), T(2, 1), T(1, 2)}, {T(2, 0), T(1, 1), T(2, 2)}}, false);
    const std::vector<Tile*> before = player->CurrentTiles[1];
    Tile* current = Current(kFoe, 5);
    int sounds = 0;
    Player::OnTilesCollideSound() = [&] { ++sounds; };
    std::vector<std::vector<Tile*>> collisions;
    EventManager::Instance().Register(Events::OnGeneratePushCollision,
                                      EventHandler::FromFunction([&](const EventMessage& m) {
                                          collisions.push_back(m.GetParam<std::vector<Tile*>>());
                                      }));
    Tile* pushedOut = nullptr;

    ASSERT_TRUE(Push(1, current, [&](Tile* out) { pushedOut = out; }));
    EXPECT_EQ(player->PushCount(), 1);
    EXPECT_EQ(player->TheTileBePushed, current);
    RunUntil([&] { return pushedOut != nullptr; });

    ASSERT_EQ(pushedOut, before.back());
    const auto& column = player->CurrentTiles[1];
    ASSERT_EQ(column.size(), 3u);
    EXPECT_EQ(column[0], current);
    EXPECT_EQ(column[1], before[0]);
    EXPECT_EQ(column[2], before[1]);
    EXPECT_EQ(player->GetTouchTilesIndex(pushedOut), -1);
    EXPECT_EQ(pushedOut->gameObject()->parent(), &scene->root());
    EXPECT_EQ(current->gameObject()->parent(), container);
    EXPECT_LT(glm::distance(current->transform().localPosition, Player::LayoutPosition(1, 0, 2)), 1e-3f);
    EXPECT_LT(glm::distance(column[2]->transform().localPosition, Player::LayoutPosition(1, 2, 2)), 1e-3f);
    EXPECT_EQ(player->TheTileBePushed, nullptr);
    EXPECT_EQ(sounds, 1);
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_EQ(collisions[0], before);
}

TEST_F(PlayerTest, AFarSideFacingTheCentrePushesTowardIt) {
    engine::GameObject* side = player->gameObject();
    side->transform().localPosition = -kSideOrigin;
    side->transform().localRotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0));
    Deal(player, kFoe, {{T(1, 0), T(2, 1)}, {T(2, 0), T(1, 1)}}, false);
    const glm::vec3 frontSlot = player->CurrentTiles[0][0]->transform().position();
    EXPECT_NEAR(frontSlot.z, 0.9f, 1e-5f);
    Tile* current = Current(kMe, 1);
    bool done = false;
    ASSERT_TRUE(Push(0, current, [&](Tile*) { done = true; }));
    RunUntil([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_LT(glm::distance(current->transform().position(), frontSlot), 1e-3f);
    EXPECT_NEAR(std::abs(glm::dot(current->transform().rotation(), side->transform().rotation())), 1.0f, 1e-4f);
}

struct TimingCase {
    const char* name;
    bool aligned;
};

TEST_F(PlayerTest, PushEndsAfterAlignApproachSlideAndSettle) {
    for (const TimingCase& c : {TimingCase{"from the centre", false}, TimingCase{"already aligned", true}}) {
        player->CurrentTiles.clear();
        Deal(player, kMe, {{T(1, 0), T(1, 1)}, {T(2, 0), T(2, 1)}, {T(1, 2), T(1, 3)}}, false);
        // Column 0 lies at x = -0.62; its front tile at z = -0.9, so the approach ends at z = -0.1.
        const glm::vec3 start = c.aligned ? glm::vec3(-0.62f, 0.0f, 0.3f) : glm::vec3(0.0f);
        Tile* current = Current(kFoe, 1, start);
        const double approach = (c.aligned ? 0.4 : 0.1) / Player::InsertSpeed;
        const double expected = (c.aligned ? 0.0 : 0.5) + approach + 0.8 / Player::SlideSpeed + 0.2;
        bool done = false;
        const double begin = h.ctx.time().time;
        ASSERT_TRUE(Push(0, current, [&](Tile*) { done = true; }));
        const double took = RunUntil([&] { return done; }) - begin;
        ASSERT_TRUE(done) << c.name;
        EXPECT_GE(took, expected - kFrame) << c.name;
        EXPECT_LE(took, expected + 4 * kFrame) << c.name;
    }
}

TEST_F(PlayerTest, RefusedPushesChangeNothing) {
    Deal(player, kMe, {{T(1, 3), T(1, 0)}, {T(2, 1), T(2, 0)}, {T(1, 2), T(2, 2)}}, false);
    SetFace(player->CurrentTiles[0][0], true);  // column 0 shows pattern 3: the forced column for a 3
    const auto before = player->CurrentTiles;
    Tile* three = Current(kFoe, 3);
    Tile* five = Current(kFoe, 5);
    auto never = [](Tile*) { ADD_FAILURE() << "a refused push must not call back"; };
    ShowModel(five);
    EXPECT_FALSE(player->PushTile(0, five, never)) << "face-up 3 refuses a 5";
    ShowModel(three);
    EXPECT_FALSE(player->TryPushTile(player->CurrentTiles[2][1], three, never)) << "tap beside the forced column";
    EXPECT_FALSE(player->TryPushTile(three, three, never)) << "the current tile names no column";
    EXPECT_FALSE(player->PushTile(7, three, never));
    EXPECT_FALSE(player->PushTile(0, nullptr, never));
    h.Frames(90);
    EXPECT_EQ(player->CurrentTiles, before);
    EXPECT_EQ(player->PushCount(), 0);
    EXPECT_EQ(player->TheTileBePushed, nullptr);
    EXPECT_LT(glm::length(three->transform().position()), 1e-6f);

    // With the rules lifted a tap outside the side's columns names no column either.
    GameConfig::Instance().JustPush = true;
    ShowModel(three);
    EXPECT_FALSE(player->TryPushTile(nullptr, three, never));
    EXPECT_EQ(player->PushCount(), 0);

    // The forced column accepts even when the tap lands on its back tile.
    GameConfig::Instance().JustPush = false;
    ShowModel(three);
    EXPECT_TRUE(player->TryPushTile(player->CurrentTiles[0][1], three, [](Tile*) {}));
    EXPECT_FALSE(player->PushTile(1, five, never)) << "one push at a time";
}

// The side's rule answers are the model's, for the model's current tile: the drawn tile only stands for it.
TEST_F(PlayerTest, RuleAnswersAreTheModelsForItsCurrentTile) {
    Deal(player, kMe, {{T(1, 3), T(1, 0)}, {T(2, 1), T(2, 0)}, {T(1, 2), T(2, 2)}}, false);
    SetFace(player->CurrentTiles[0][0], true);  // column 0 shows 3: it forces a 3 and refuses a 5
    ShowModel(Current(kFoe, 3));
    Tile* drawn = Current(kFoe, 5);  // a drawn tile that shows another value than the model's
    EXPECT_EQ(player->CalUniqueTilesListIndex(drawn), 0);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(player->CanPush(c, drawn), model.CanPush(rules::HumanSide, c)) << c;
    EXPECT_TRUE(player->CanPush(0, drawn));
    EXPECT_FALSE(player->CanPush(3, drawn));
    EXPECT_FALSE(player->CanPush(0, nullptr));
    EXPECT_EQ(player->CalUniqueTilesListIndex(nullptr), -1);
}

struct FinishCase {
    bool crush;
};

TEST_F(PlayerTest, FinishingAColumnRecordsItThenWavesOrCrushes) {
    for (const FinishCase& c : {FinishCase{false}, FinishCase{true}}) {
        GameConfig::Instance().CrushAfterFinishAColumn = c.crush;
        player->CurrentTiles.clear();
        Deal(player, kMe, {{T(1, 4), T(1, 4), T(2, 0)}, {T(2, 1), T(2, 1), T(2, 1)}}, true);
        std::vector<std::string> order;
        Tile* finishedBy = nullptr;
        const EventHandler onFinish = EventHandler::FromFunction([&](const EventMessage& m) {
            order.push_back("event");
            finishedBy = m.GetParam<Tile*>();
        });
        EventManager::Instance().Register(Events::OnPlayerFinishColumn, onFinish);
        player->OnPlayerFinishColumn = [&](Tile*) { order.push_back("callback"); };
        Tile* current = Current(kMe, 4);
        bool done = false;
        ASSERT_TRUE(Push(0, current, [&](Tile*) {
            order.push_back("pushed");
            done = true;
        }));
        RunUntil([&] { return done; });
        EventManager::Instance().Unregister(Events::OnPlayerFinishColumn, onFinish);

        EXPECT_EQ(order, (std::vector<std::string>{"pushed", "event", "callback"}));
        EXPECT_EQ(finishedBy, current);
        EXPECT_EQ(player->FinishedTextureIds(), std::vector<int>{4});
        h.Frames(33);  // 0.5 s and a little
        const auto& column = player->CurrentTiles[0];
        if (c.crush) {
            h.Frames(40);
            for (const Tile* tile : column) {
                EXPECT_LT(glm::length(tile->transform().localScale), 1e-6f);
                EXPECT_FALSE(tile->gameObject()->GetComponent<engine::BoxCollider>()->enabled());
            }
        } else {
            EXPECT_TRUE(column[0]->IsWaving());
            EXPECT_FALSE(player->CurrentTiles[1][0]->IsWaving());
        }
    }
}

TEST_F(PlayerTest, WinSpinLastsOneTenthPerColumnPlusHalfASecond) {
    Deal(player, kMe, rules::DealColumns(6, {T(1, 0), T(1, 0)}), true);
    EXPECT_FLOAT_EQ(player->RotateForWin(), 1.1f);
    GameConfig::Instance().CrushAfterFinishAColumn = true;
    EXPECT_FLOAT_EQ(player->RotateForWin(), 0.0f);
}

TEST_F(PlayerTest, PushTipsMarkTheForcedColumnAloneElseEveryAcceptingOne) {
    Deal(player, kMe, {{T(1, 3), T(1, 0)}, {T(2, 1), T(2, 0)}, {T(1, 2), T(2, 2)}}, false);
    SetFace(player->CurrentTiles[1][0], true);  // shows 1: refuses a 5, forces a 1
    auto shown = [&] {
        std::vector<bool> v;
        for (auto* tip : player->PushTips) v.push_back(tip->activeSelf());
        return v;
    };
    // The tips show where a tap pushes the model's current tile.
    Tile* one = Current(kFoe, 1);
    ShowModel(one);
    player->ShowPushTips(one);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    Tile* five = Current(kFoe, 5);
    ShowModel(five);
    player->ShowPushTips(five);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(player->ShowedPushTips);
    player->HidePushTips();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(player->ShowedPushTips);
}

// The shake of a refused column moves its tiles along the column only, never sideways into the gap of a
// neighbouring column, and puts them back where they lay, also when a second shake, a wave that starts in
// the middle of it or a push into the column cuts in.
TEST_F(PlayerTest, AColumnShakeEndsWithEveryTileInPlace) {
    Deal(player, kMe, {{T(1, 0), T(2, 1), T(1, 2)}, {T(2, 0), T(1, 1), T(2, 2)}}, true);
    const auto localPositions = [&] {
        std::vector<glm::vec3> at;
        for (const auto& column : player->CurrentTiles) {
            for (const Tile* tile : column) at.push_back(tile->transform().localPosition);
        }
        return at;
    };
    const std::vector<glm::vec3> rest = localPositions();
    const auto& shaken = player->CurrentTiles[0];

    player->ShakeColumn(0);
    EXPECT_TRUE(player->IsShakingColumn());
    float reach = 0.0f;
    for (int frame = 0; frame < 60 && player->IsShakingColumn(); ++frame) {
        h.Frames(1);
        reach = std::max(reach, std::abs(shaken[1]->transform().localPosition.z - rest[1].z));
        ASSERT_EQ(shaken[1]->transform().localPosition.x, rest[1].x) << "never sideways, frame " << frame;
        ASSERT_EQ(player->CurrentTiles[1][0]->transform().localPosition, rest[3]) << "the other column keeps still";
    }
    EXPECT_GT(reach, 0.02f) << "a shake the player can see";
    EXPECT_LE(reach, Player::ColumnShakeReach);
    EXPECT_FALSE(player->IsShakingColumn());
    EXPECT_EQ(localPositions(), rest);

    player->ShakeColumn(0);
    h.Frames(2);
    player->ShakeColumn(0);  // a second tap in the middle
    h.Frames(3);
    player->WaveTiles(shaken);  // a wave that begins while the tiles are off their places
    h.Frames(60);
    EXPECT_FALSE(player->IsShakingColumn());
    EXPECT_FALSE(shaken[2]->IsWaving());
    const std::vector<glm::vec3> after = localPositions();
    for (size_t i = 0; i < rest.size(); ++i) {
        // The wave places the tile in world space, which may round the last bit; a tile pinned off its
        // place would be off by the shake's swing.
        EXPECT_LT(glm::distance(after[i], rest[i]), 1e-6f) << "tile " << i;
    }

    // A push into a shaking column: the tiles slide back from their places, not from the shake's swing.
    player->ShakeColumn(0);
    h.Frames(2);
    bool done = false;
    ASSERT_TRUE(Push(0, Current(kMe, 0), [&](Tile*) { done = true; }));
    EXPECT_FALSE(player->IsShakingColumn());
    RunUntil([&] { return done; });
    for (int r = 0; r < 3; ++r) {
        const glm::vec3 at = player->CurrentTiles[0][r]->transform().localPosition;
        EXPECT_LT(glm::distance(at, Player::LayoutPosition(0, r, 2)), 1e-5f) << "row " << r;
    }
}

TEST_F(PlayerTest, TileWaveHopsHalfAUnitAndLands) {
    Tile* tile = Current(kMe, 0, glm::vec3(1.0f, 0.0f, 2.0f));
    tile->Wave();
    // The hop takes 10 frames up and 10 down. Frame 10 is the top, at WaveHight, and at frame 20
    // the tile is back on the table with its waving flag cleared.
    h.Frames(10);
    EXPECT_NEAR(tile->transform().position().y, Tile::WaveHight, 1e-5f);
    h.Frames(10);
    EXPECT_NEAR(tile->transform().position().y, 0.0f, 1e-5f);
    EXPECT_FALSE(tile->IsWaving());
}

TEST_F(PlayerTest, TileTurnsShakeAndDrawing) {
    Tile* tile = Current(kMe, 3, glm::vec3(0.5f, 0.0f, 0.0f));
    tile->Rotate(false);
    EXPECT_FALSE(tile->TowardUp);
    EXPECT_NEAR(std::abs(glm::dot(tile->transform().rotation(), glm::angleAxis(glm::pi<float>(), glm::vec3(0, 0, 1)))),
                1.0f, 1e-5f);
    tile->Rotate(true);
    EXPECT_TRUE(tile->TowardUp) << "the face flag changes at once";
    h.Frames(31);
    EXPECT_NEAR(std::abs(tile->transform().rotation().w), 1.0f, 1e-4f);

    tile->Shake();
    h.Frames(5);
    EXPECT_GT(std::abs(tile->transform().position().x - 0.5f), 1e-3f);
    h.Frames(30);
    EXPECT_NEAR(tile->transform().position().x, 0.5f, 1e-5f);

    tile->Refresh();
    EXPECT_EQ(tile->TextureRenderer->sprite, engine::GetSprite("tiles/1/3"));
    EXPECT_EQ(tile->TileModelTopRenderer->material, catalog->TileWhiteMaterial);
    tile->FlagId = 0;
    tile->TextureId = 4;
    tile->Refresh();
    EXPECT_FALSE(tile->TextureRenderer->enabled());
    EXPECT_EQ(tile->TileModelTopRenderer->material, catalog->GetPureColorMaterial(4));
    EXPECT_EQ(tile->TileModelBottomRenderer->material, catalog->GetPureColorMaterial(4));
}

TEST_F(PlayerTest, TileTemplateIsHittableOnTheTileLayer) {
    // The template stays inactive, so the ray below can meet the copy alone. The copy brings along
    // the template's layer, without which the mask would pass it over.
    EXPECT_FALSE(tileTemplate->activeSelf());
    EXPECT_EQ(tileTemplate->layer, engine::Physics::NameToLayer("Tile"));
    Tile* tile = Current(kMe, 0);
    engine::RaycastHit hit;
    // Straight down from 5 above the table and a little off the tile's middle, so the collider has
    // to cover an area and not just the centre.
    const engine::Ray down{{0.1f, 5.0f, 0.2f}, {0.0f, -1.0f, 0.0f}};
    ASSERT_TRUE(engine::Physics::Raycast(down, hit, 100.0f, engine::Physics::LayerMask("Tile")));
    // Tile and collider sit on the same object, which lets a hit lead to its tile without a search
    // through parents.
    EXPECT_EQ(hit.collider->gameObject()->GetComponent<Tile>(), tile);
}

}  // namespace
