#include <gtest/gtest.h>
#include "foundation/TimeUtil.h"
#include "progression/GameSkinManager.h"
#include "progression/RaceManager.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "GameSceneFixture.h"
#include "TableInterfaceOf.h"
#include "match/EngineRandomSource.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "match/TileResourceManager.h"
#include "match/rules/DuelRunner.h"
#include "match/rules/MtRandomSource.h"
#include "services/GameAdsManager.h"
#include "ui/CompletedColumnDialog.h"

// The same seeded duels played through the table scene and through the duel model alone: every turn, every
// push and the outcome agree, and so does the table at the end. Through the scene, whenever a turn is handed
// on (after every push and every booster's effect has been shown) what is drawn is the model's table: each
// tile's flag, pattern, face and picture, the centre tile included. This is the one check that the scene
// only draws what the model decided.
namespace {

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using EasyMessageSystem::EventHandler;
using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;

// One draw of the table's rules: what was asked and what came out.
struct Draw {
    bool isInt = true;
    int min = 0;
    int max = 0;
    int intValue = 0;
    float floatValue = 0.0f;
};

// Passes the scene's rule draws through to the engine generator and writes them down.
class RecordingRandom final : public rules::RandomSource {
public:
    using rules::RandomSource::Range;
    std::vector<Draw> draws;
    int Range(int minInclusive, int maxExclusive) override {
        const int value = engine_.Range(minInclusive, maxExclusive);
        draws.push_back({true, minInclusive, maxExclusive, value, 0.0f});
        return value;
    }
    float Value01() override {
        const float value = engine_.Value01();
        draws.push_back({false, 0, 0, 0, value});
        return value;
    }

private:
    EngineRandomSource engine_;
};

// Plays the written-down draws back; a draw asked differently from the scene's is a failure.
class ReplayRandom final : public rules::RandomSource {
public:
    using rules::RandomSource::Range;
    explicit ReplayRandom(const std::vector<Draw>& draws) : draws_(draws) {}
    int Range(int minInclusive, int maxExclusive) override {
        const Draw* draw = Next(true);
        if (!draw) return minInclusive;
        EXPECT_EQ(draw->min, minInclusive) << "draw " << next_;
        EXPECT_EQ(draw->max, maxExclusive) << "draw " << next_;
        return draw->intValue;
    }
    float Value01() override {
        const Draw* draw = Next(false);
        return draw ? draw->floatValue : 0.0f;
    }
    size_t Used() const { return next_; }

private:
    const Draw* Next(bool isInt) {
        if (next_ >= draws_.size()) {
            ADD_FAILURE() << "the model drew more than the scene did";
            return nullptr;
        }
        const Draw& draw = draws_[next_++];
        EXPECT_EQ(draw.isInt, isInt) << "draw " << next_;
        return &draw;
    }
    const std::vector<Draw>& draws_;
    size_t next_ = 0;
};

// A push as either side saw it: who, where, and the tile that went in.
struct PushRecord {
    int side = -1;
    int column = -1;
    rules::TileValue tile;
    friend bool operator==(const PushRecord&, const PushRecord&) = default;
};

std::ostream& operator<<(std::ostream& out, const PushRecord& p) {
    return out << "side " << p.side << " column " << p.column << " tile " << p.tile.FlagId << ":" << p.tile.TextureId;
}

// The model-alone players: the human side taps the columns the scene's player tapped, the computer side
// chooses as the game does; both write their pushes down.
struct ReplayHuman final : rules::DuelPolicy {
    std::vector<int> columns;
    size_t next = 0;
    // The booster pressed at the start of each human turn, -1 for none.
    std::vector<int> boosters;
    size_t turn = 0;
    std::vector<PushRecord>* log = nullptr;
    std::optional<rules::Booster> ChooseBooster(const rules::Duel&, rules::RandomSource&) override {
        const int pressed = turn < boosters.size() ? boosters[turn] : -1;
        ++turn;
        if (pressed < 0) return std::nullopt;
        return static_cast<rules::Booster>(pressed);
    }
    int ChooseColumn(const rules::Duel& duel, int side, rules::RandomSource&) override {
        const int column = next < columns.size() ? columns[next++] : -1;
        log->push_back({side, column, duel.CurrentTile()});
        return column;
    }
};
struct LoggingComputer final : rules::DuelPolicy {
    std::vector<PushRecord>* log = nullptr;
    int ChooseColumn(const rules::Duel& duel, int side, rules::RandomSource& random) override {
        const int column = duel.ChooseColumn(side, random);
        log->push_back({side, column, duel.CurrentTile()});
        return column;
    }
};

// Where the drawn tile differs from the model's value, or an empty string.
std::string Disagreement(const Tile& tile, const rules::TileValue& value, const char* where) {
    std::string out;
    if (tile.FlagId != value.FlagId || tile.TextureId != value.TextureId || tile.TowardUp != value.TowardUp) {
        out = std::string(where) + ": drawn " + std::to_string(tile.FlagId) + ":" + std::to_string(tile.TextureId) +
              (tile.TowardUp ? " up" : " down") + ", model " + std::to_string(value.FlagId) + ":" +
              std::to_string(value.TextureId) + (value.TowardUp ? " up" : " down") + "; ";
    }
    // A tile with a flag shows its pattern's picture; a redraw forgotten after a change of value would not.
    const TileResourceManager* catalog = TileResourceManager::Instance();
    if (catalog && tile.FlagId != 0 && tile.TextureRenderer && !tile.ForceTileSprite.valid() &&
        tile.TextureRenderer->sprite != catalog->GetTileSprite(tile.FlagId, tile.TextureId)) {
        out += std::string(where) + ": the picture is not the pattern's; ";
    }
    return out;
}

class DuelModelSceneTest : public gametest::GameSceneTest {
protected:
    int SideOf(const Player* side) const { return side == Human() ? rules::HumanSide : rules::ComputerSide; }
    // Every drawn tile against the model's table, the centre tile included; empty when they agree.
    std::string DrawnAgainstModel() const {
        const rules::Duel& model = game_->Model();
        std::string out;
        for (int s = 0; s < 2; ++s) {
            const Player& side = *game_->Scene.Players[static_cast<size_t>(s)];
            const rules::Side& values = model.Sides()[static_cast<size_t>(s)];
            if (side.CurrentTiles.size() != values.CurrentTiles.size()) return "the column counts differ";
            for (size_t col = 0; col < side.CurrentTiles.size(); ++col) {
                for (size_t row = 0; row < side.CurrentTiles[col].size(); ++row) {
                    const std::string where =
                        "side " + std::to_string(s) + " column " + std::to_string(col) + " row " + std::to_string(row);
                    out += Disagreement(*side.CurrentTiles[col][row], values.CurrentTiles[col][row], where.c_str());
                }
            }
        }
        if (const Tile* current = game_->CurrentTile())
            out += Disagreement(*current, model.CurrentTile(), "the centre");
        return out;
    }
    // Plays the level through the scene (pressing a booster at about one human turn in four when boosters
    // is set) and then through the model alone, and compares them.
    // With takeComputerSkin, the player first chooses the skin the computer side plays, on the start screen.
    void PlayBoth(int level, uint64_t seed, bool boosters, bool takeComputerSkin = false);
    // Presses of each booster over the duels played.
    std::array<int, 5> boostersUsed_{};
};

void DuelModelSceneTest::PlayBoth(int level, uint64_t seed, bool boosters, bool takeComputerSkin) {
    {
        const struct {
            int level;
            uint64_t seed;
        } c{level, seed};
        context_->random().Seed(c.seed);
        // These duels are about the table: no race offer stands over it.
        RaceManager::Instance().DeclineToday();
        Load(c.level);
        if (takeComputerSkin) {
            // The model re-flags its table (the computer draws another flag) and the scene redraws it.
            const int computerSkin = Computer()->FlagId();
            GameSkinManager::Instance().SetSkin(std::to_string(computerSkin));
            EventManager::Instance().Notify(Events::OnSelectSkin);
            EXPECT_EQ(game_->Model().HumanFlag(), computerSkin);
            EXPECT_EQ(Human()->FlagId(), computerSkin);
            EXPECT_NE(game_->Model().ComputerFlag(), game_->Model().HumanFlag());
            EXPECT_EQ(DrawnAgainstModel(), "") << "after the skin was chosen";
        }
        RecordingRandom recorder;
        game_->SetRulesRandom(&recorder);
        game_->ReadyDuel();
        const rules::Duel start = game_->Model();

        // The scene's side of it, as the bus tells it.
        std::vector<PushRecord> scenePushes;
        std::vector<int> sceneTurns;
        std::vector<int> humanColumns;
        std::vector<int> boostersPressed;
        int humanTurns = 0;
        bool inBooster = false;
        // The human turn under way is one of the robot's.
        bool robotTurn = false;
        int outcome = -1;
        EventManager& bus = EventManager::Instance();
        const auto key = reinterpret_cast<uintptr_t>(this);
        bus.Register(Events::OnPushTile,
                     EventHandler::FromFunction(
                         [&](const EventMessage& msg) {
                             Player* side = msg.GetParam<Player*>();
                             if (!side->IsPushing()) return;
                             // The hint's and the robot's pushes are the boosters' own.
                             if (side == Human() && (inBooster || robotTurn)) {
                                 return;
                             }
                             const Tile* tile = side->TheTileBePushed;
                             scenePushes.push_back(
                                 {SideOf(side), side->BePushedTilesIndex, {tile->FlagId, tile->TextureId, true}});
                             if (side == Human()) humanColumns.push_back(side->BePushedTilesIndex);
                         },
                         this, key));
        int agreementChecks = 0;
        bus.Register(Events::TurnPlayer,
                     EventHandler::FromFunction(
                         [&](const EventMessage& msg) {
                             // The turn is handed on: what was drawn so far is the model's.
                             ++agreementChecks;
                             EXPECT_EQ(DrawnAgainstModel(), "") << "turn " << sceneTurns.size() << " at " << Now();
                             sceneTurns.push_back(SideOf(msg.GetParam<Player*>()));
                             robotTurn = msg.GetParam<Player*>() == Human() && game_->Scene.MeRef->RobotCounter() > 0;
                             if (msg.GetParam<Player*>() == Human() && !robotTurn) ++humanTurns;
                         },
                         this, key + 1));
        bus.Register(Events::ChangeGameStatus,
                     EventHandler::FromFunction(
                         [&](const EventMessage& msg) { outcome = static_cast<int>(msg.GetParam<GameStatus>()); }, this,
                         key + 2));

        // A player who taps any column the model says the current tile may go into.
        rules::MtRandomSource taps(c.seed);
        game_->TapToStart();
        CompletedColumnDialog* notice = Ui(*game_).CompletedColumnDialogRef;
        const bool ended = RunUntil(
            [&] {
                if (outcome >= 0) return true;
                // The notice is closed at once, within the advert's quiet period.
                GameAdsManager::Instance().LastShowAdTime = ZembrikGames::TimeUtil::GetTimestampSeconds();
                if (notice && notice->gameObject()->activeSelf()) notice->NextPlayer();
                Me& me = *game_->Scene.MeRef;
                if (me.AcceptInput && !me.FingerBusy() && !Human()->IsPushing()) {
                    // One look at the boosters per turn, as the model's player has.
                    if (boosters && static_cast<int>(boostersPressed.size()) < humanTurns) {
                        int pressed = -1;
                        if (taps.Range(0, 4) == 0) {
                            const int type = taps.Range(0, 5);
                            if (game_->Model().CanUse(static_cast<rules::Booster>(type))) pressed = type;
                        }
                        boostersPressed.push_back(pressed);
                        if (pressed >= 0) {
                            // The robot's pushes are its own from the first, which it plays at once.
                            robotTurn = pressed == static_cast<int>(BufferType::Robot);
                            inBooster = true;
                            bus.Notify(Events::TriggerBuffer, EventMessage(static_cast<BufferType>(pressed)));
                            inBooster = false;
                            return false;
                        }
                    }
                    const int column = game_->Model().ChooseColumn(rules::HumanSide, rules::ColumnChoice{}, taps);
                    if (column >= 0) TapColumn(column);
                }
                return false;
            },
            600.0);
        bus.Unregister(Events::OnPushTile, EventHandler::FromFunction({}, this, key));
        bus.Unregister(Events::TurnPlayer, EventHandler::FromFunction({}, this, key + 1));
        bus.Unregister(Events::ChangeGameStatus, EventHandler::FromFunction({}, this, key + 2));
        ASSERT_TRUE(ended) << "the scene's duel did not end: " << scenePushes.size() << " pushes, " << sceneTurns.size()
                           << " turns, status " << static_cast<int>(game_->CurrentGameStatus()) << " at " << Now();
        ASSERT_GT(scenePushes.size(), 4u);
        EXPECT_EQ(agreementChecks, static_cast<int>(sceneTurns.size()));
        for (const int pressed : boostersPressed) {
            if (pressed >= 0) ++boostersUsed_[static_cast<size_t>(pressed)];
        }

        // The model alone, from the same table with the same draws and the same taps.
        rules::Duel alone = start;
        std::vector<PushRecord> modelPushes;
        ReplayHuman human;
        human.columns = humanColumns;
        human.boosters = boostersPressed;
        human.log = &modelPushes;
        LoggingComputer computer;
        computer.log = &modelPushes;
        ReplayRandom replay(recorder.draws);
        const rules::DuelRun run = rules::PlayDuel(alone, human, computer, replay);

        EXPECT_EQ(modelPushes, scenePushes);
        if (!boosters) {
            std::vector<int> modelTurns;
            for (const PushRecord& push : modelPushes) modelTurns.push_back(push.side);
            EXPECT_EQ(modelTurns, sceneTurns);
        }
        EXPECT_EQ(replay.Used(), recorder.draws.size());
        const int expected = run.Result == rules::DuelResult::Win ? static_cast<int>(GameStatus::Win)
                                                                  : static_cast<int>(GameStatus::Fail);
        EXPECT_EQ(outcome, expected);
        // The table the scene shows is the table the model alone arrived at.
        for (int s = 0; s < 2; ++s) {
            const Player& side = *game_->Scene.Players[static_cast<size_t>(s)];
            for (size_t col = 0; col < side.CurrentTiles.size(); ++col) {
                for (size_t row = 0; row < side.CurrentTiles[col].size(); ++row) {
                    const Tile& tile = *side.CurrentTiles[col][row];
                    const rules::TileValue& value = alone.Sides()[static_cast<size_t>(s)].CurrentTiles[col][row];
                    EXPECT_EQ((rules::TileValue{tile.FlagId, tile.TextureId, tile.TowardUp}), value)
                        << "side " << s << " column " << col << " row " << row;
                }
            }
        }
        game_->SetRulesRandom(nullptr);
    }
}

TEST_F(DuelModelSceneTest, SeededDuelsPlayTheSameInTheSceneAndInTheModel) {
    for (const auto& [level, seed] : {std::pair{2, 11u}, {3, 12u}, {5, 13u}, {6, 14u}, {8, 15u}}) {
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        PlayBoth(level, seed, false);
    }
}

// A skin chosen on the start screen, the one the computer played: the duel played on the re-flagged table is
// still the model's, turn by turn.
TEST_F(DuelModelSceneTest, ASkinChosenBeforePlayReflagsTheModelAndTheScene) {
    for (const auto& [level, seed] : {std::pair{4, 31u}, {7, 32u}}) {
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        PlayBoth(level, seed, false, true);
    }
}

// The five boosters pressed now and then: the table the scene shows after each duel, its pushes and its
// outcome are still the model's.
TEST_F(DuelModelSceneTest, DuelsWithBoostersPlayTheSameInTheSceneAndInTheModel) {
    for (const auto& [level, seed] : {std::pair{12, 21u}, {15, 22u}, {23, 23u}, {26, 24u}, {31, 25u}, {44, 26u}}) {
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        PlayBoth(level, seed, true);
    }
    for (size_t type = 0; type < boostersUsed_.size(); ++type) {
        EXPECT_GT(boostersUsed_[type], 0) << BufferTypeName(static_cast<BufferType>(type)) << " was never pressed";
    }
}

}  // namespace
