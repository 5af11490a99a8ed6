#include "sim/SimDuel.h"

#include "match/rules/TurnRules.h"
#include "sim/SimBots.h"

namespace sim {

namespace {

// True when fewer computer tiles than its columns hold were dealt: the computer can never finish.
bool DealConverted(const rules::DealResult& deal) {
    int computerTiles = 0, places = 0;
    for (const auto* columns : {&deal.Human, &deal.Computer}) {
        for (const auto& column : *columns) {
            for (const auto& tile : column) computerTiles += tile.x == deal.FlagIds[1] ? 1 : 0;
        }
    }
    for (const auto& column : deal.Computer) places += static_cast<int>(column.size());
    return computerTiles < places;
}

}  // namespace

int SimDuel::ChooseFor(int sideIndex, Bot bot, int level, rules::RandomSource& random) const {
    const rules::Side& me = sides_[static_cast<size_t>(sideIndex)];
    const rules::Side& other = sides_[static_cast<size_t>(1 - sideIndex)];
    const TableView view{me, other, current_, switches_, level};
    if (sideIndex == rules::HumanSide && bot == Bot::Careful) return CarefulColumn(view, random);
    return CarelessColumn(view, random);
}

PlayRecord SimDuel::Play(int level, Bot bot, bool /*boosters*/, uint64_t playSeed) {
    random_.Seed(playSeed);
    rules::RandomSource& random = random_;
    PlayRecord record;
    const int stage = TournamentStage(level);
    const bool tournament = stage >= 0;
    const rules::LevelManagerInterface& policy = *levels_.Manager;
    const float difficulty = policy.GetDifficulty(level, tournament, stage, random);
    const rules::Vector2Int size = policy.GetTileCount(level, tournament, stage, random);

    rules::DealSettings settings;
    settings.TileCount = size;
    settings.WinControlFactor = difficulty;
    settings.NewPlayerLevel = level == 1;
    dealer_.InitTilesForRegularGameplay(settings, switches_, random, deal_);
    rules::Side& human = sides_[rules::HumanSide];
    rules::Side& computer = sides_[rules::ComputerSide];
    human.Init(deal_.FlagIds[0], deal_.Human, deal_.TowardUp, switches_);
    computer.Init(deal_.FlagIds[1], deal_.Computer, deal_.TowardUp, switches_);
    const int tileCountX = human.ColumnCount();
    record.TableX = static_cast<uint8_t>(tileCountX);
    record.TableY = static_cast<uint8_t>(tileCountX > 0 ? human.CurrentTiles[0].size() : 0);
    record.Difficulty = difficulty;
    record.Converted = DealConverted(deal_);

    current_ = rules::TileValue{0, 0, true};
    int side = rules::TurnRules::FirstSide(level, random);
    while (record.Pushes < PushLimit) {
        int column = ChooseFor(side, bot, level, random);
        if (column < 0) {
            // No column takes the tile: the turn passes; when the other side cannot push either, nobody can.
            side = 1 - side;
            column = ChooseFor(side, bot, level, random);
            if (column < 0) return record;
        }
        rules::Side& mover = sides_[static_cast<size_t>(side)];
        const rules::PushOutcome push = mover.PushTile(column, current_, switches_);
        if (!push.Accepted) return record;
        ++record.Pushes;
        const rules::TileValue pushedIn = current_;
        const bool finished = push.FinishedColumn && mover.CheckFinished(switches_);
        current_ = push.PushedOut;
        current_.TowardUp = true;
        if (push.FinishedColumn) {
            recycler_.OnCharacterFinishedAColumn(human, computer, current_, pushedIn, tileCountX, random, switches_);
        }
        if (finished) {
            record.Result = side == rules::HumanSide ? PlayResult::Win : PlayResult::Fail;
            return record;
        }
        side = rules::TurnRules::NextOne(current_.FlagId, side, human.FlagId, computer.FlagId);
        if (side < 0) return record;
    }
    return record;
}

}  // namespace sim
