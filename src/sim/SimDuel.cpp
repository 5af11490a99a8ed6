#include "sim/SimDuel.h"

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

PlayRecord SimDuel::Play(int level, Bot bot, bool boosters, uint64_t playSeed) {
    random_.Seed(playSeed);
    PlayRecord record;
    const int stage = TournamentStage(level);
    const bool tournament = stage >= 0;
    const rules::LevelManagerInterface& policy = *levels_.Manager;
    // In the game's order: the difficulty when the table scene wakes, the size on its first frame.
    const float difficulty = policy.GetDifficulty(level, tournament, stage, random_);
    const rules::Vector2Int size = policy.GetTileCount(level, tournament, stage, random_);

    rules::DuelConfig config;
    config.LevelIndex = level;
    rules::DealSettings settings;
    settings.TileCount = size;
    settings.WinControlFactor = difficulty;
    settings.NewPlayerLevel = level == 1;
    duel_.Deal(config, settings, random_);

    std::array<int, 5> stock{};
    if (boosters) {
        stockRandom_.Seed(SplitMix64(playSeed ^ 0x5EED5EED5EED5EEDull));
        stock = NormalBoosterStock(level, stockRandom_);
    }
    human_.Begin(bot, level, stock);
    const rules::DuelRun run = rules::PlayDuel(duel_, human_, computer_, random_, PushLimit);

    const rules::Side& human = duel_.Sides[rules::HumanSide];
    record.TableX = static_cast<uint8_t>(human.ColumnCount());
    record.TableY = static_cast<uint8_t>(human.ColumnCount() > 0 ? human.CurrentTiles[0].size() : 0);
    record.Difficulty = difficulty;
    record.Converted = DealConverted(duel_.LastDeal());
    record.Pushes = run.Pushes;
    record.BoostersUsed = static_cast<uint16_t>(human_.BoostersUsed());
    switch (run.Result) {
        case rules::DuelResult::Win: record.Result = PlayResult::Win; break;
        case rules::DuelResult::Fail: record.Result = PlayResult::Fail; break;
        case rules::DuelResult::Stalled:
        case rules::DuelResult::Blocked: record.Result = PlayResult::Stall; break;
    }
    return record;
}

}  // namespace sim
