/*
 * Plays one simulated level from a single seed and boils it down to a PlayRecord. Regular and coin
 * levels both end in PlayDealt, which deals, runs both sides to the end and reads the outcome off
 * the duel, while sort-colors levels run a one-sided loop of their own. Each set-up seeds random_
 * before it draws anything, so the order of the draws is part of what a seed means. The duel, the
 * players and the buffers are members reused from play to play, so one object must not be shared
 * by two threads at once.
 */
#include "sim/SimDuel.h"

#include "leveltables/LevelTablesFile.h"

namespace sim {

SimDuel::SimDuel(const rules::LevelTables& tables) : levels_(tables) {}

SimDuel::SimDuel() : SimDuel(leveltables::Shipped()) {}

PlayRecord SimDuel::Play(SimMode mode, bool limitedMoves, int level, Bot bot, bool boosters, uint64_t playSeed) {
    // Sort-colors plays drop bot and boosters, so two bots given the same seed repeat the same
    // play. Coin plays drop the level, which then matters only through the seed the caller derived
    // from it.
    switch (mode) {
        case SimMode::SortColors:
            return PlaySortColors(level, limitedMoves, playSeed);
        case SimMode::Coins:
            return PlayCoins(bot, boosters, playSeed);
        case SimMode::Default:
            break;
    }
    return Play(level, bot, boosters, playSeed);
}

PlayRecord SimDuel::Play(int level, Bot bot, bool boosters, uint64_t playSeed) {
    random_.Seed(playSeed);
    const int stage = TournamentStage(level);
    const bool tournament = stage >= 0;
    const rules::LevelManagerInterface& policy = *levels_.Manager;
    // In the game's order: the difficulty when the table scene wakes, the size on its first frame.
    const float difficulty = policy.GetDifficulty(level, tournament, stage, random_);
    // Both calls take the same generator, and the deal in PlayDealt goes on from where they leave
    // it, so a moved or added draw here changes the table that a seed stands for.
    const rules::Vector2Int size = policy.GetTileCount(level, tournament, stage, random_);
    return PlayDealt(level, bot, boosters, playSeed, size, difficulty);
}

PlayRecord SimDuel::PlayCoins(Bot bot, bool boosters, uint64_t playSeed) {
    random_.Seed(playSeed);
    // A coin level is index 0 in the game: never the tutorial table, no tournament.
    constexpr float kCoinLevelDifficulty = 0.1f;
    pot_.Begin(SplitMix64(playSeed ^ 0xC01C01C01C01C01Cull));
    // The pot has to be started before this call: it goes in as the observer, is filled and paid
    // while the duel runs, and is read only afterwards.
    PlayRecord record =
        PlayDealt(0, bot, boosters, playSeed, rules::CoinPot::DefaultTileCount, kCoinLevelDifficulty, &pot_);
    record.CoinLevel = true;
    record.RewardCoins = record.Result == PlayResult::Win ? pot_.Pot().Reward() : 0;
    return record;
}

PlayRecord SimDuel::PlaySortColors(int level, bool limitedMoves, uint64_t playSeed) {
    random_.Seed(playSeed);
    constexpr int kSteps = 5;
    rules::SortColorsSettings settings;
    settings.Level.LevelIndex = level;
    // Challenges are groups of five levels counted from 1: level 7 gives step 6 % 5 = 1, begin
    // level 7 - 1 = 6 and 6 / 5 = 1 completed challenge.
    settings.Level.Step = (level - 1) % kSteps;
    settings.Level.ChallengeBeginLevel = level - settings.Level.Step;
    settings.Level.ChallengeCompletedCount = (level - 1) / kSteps;
    settings.Level.LimitedMoves = limitedMoves;
    // The tile count is worked out from the level fields, so it comes after all of them and before
    // the deal that uses it.
    settings.TileCount = rules::SortColorsRules::TileCount(settings.Level);
    rules::SortColorsRules::Deal(settings, random_, sortColors_);

    sortColorsTable_.FlagIds = {settings.FlagId, settings.FlagId + 1};
    // The table is a member that still holds the last play: the human columns are overwritten and
    // the computer's cleared, which leaves one side to push.
    sortColorsTable_.Human = sortColors_.Columns;
    sortColorsTable_.Computer.clear();
    sortColorsTable_.TowardUp = true;
    rules::DuelConfig config;
    config.LevelIndex = level;
    config.LimitedMoves = limitedMoves;
    config.Moves = sortColors_.Moves;
    duel_.Deal(config, sortColorsTable_, {settings.FlagId, 0, true});

    PlayRecord record;
    record.SortColors = true;
    record.TableX = static_cast<uint8_t>(sortColors_.Columns.size());
    record.TableY = static_cast<uint8_t>(sortColors_.Columns.empty() ? 0 : sortColors_.Columns[0].size());
    rules::TurnDecision turn = duel_.StartWith(rules::HumanSide);
    // A completed column takes no push: the duel is only asked what comes next. Every other kind
    // of decision besides a turn ends the loop.
    while (turn.Kind == rules::TurnKind::Turn || turn.Kind == rules::TurnKind::CompletedColumn) {
        if (turn.Kind == rules::TurnKind::CompletedColumn) {
            turn = duel_.NextOne();
            continue;
        }
        if (record.Pushes >= PushLimit) return record;  // a stall
        const int column =
            solver_.ChooseColumn(duel_.Sides()[rules::HumanSide].CurrentTiles, duel_.CurrentTile(), random_);
        // When the solver finds no column or the duel refuses the push, the play ends with Result
        // still at its initial value. The test for a negative column comes first, so that such an
        // index never reaches Push.
        if (column < 0 || !duel_.Push(rules::HumanSide, column, random_).Accepted) return record;
        ++record.Pushes;
        turn = duel_.DecideNextPlayer();
    }
    record.Result = turn.Kind == rules::TurnKind::GotWinner    ? PlayResult::Win
                    : turn.Kind == rules::TurnKind::OutOfMoves ? PlayResult::Fail
                                                               : PlayResult::Stall;
    return record;
}

PlayRecord SimDuel::PlayDealt(int level, Bot bot, bool boosters, uint64_t playSeed, rules::Vector2Int size,
                              float difficulty, rules::DuelObserver* observer) {
    PlayRecord record;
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
    // The duel draws on from random_ where the deal left it, so both follow from the one seed.
    const rules::DuelRun run = rules::PlayDuel(duel_, human_, computer_, random_, PushLimit, observer);

    const rules::Side& human = duel_.Sides()[rules::HumanSide];
    // The size is read back from the human side after the duel. The test on the count keeps a side
    // without columns from reading CurrentTiles[0].
    record.TableX = static_cast<uint8_t>(human.ColumnCount());
    record.TableY = static_cast<uint8_t>(human.ColumnCount() > 0 ? human.CurrentTiles[0].size() : 0);
    record.Difficulty = difficulty;
    record.Converted = duel_.LastDeal().ConvertedTiles > 0;
    record.Pushes = run.Pushes;
    record.BoostersUsed = static_cast<uint16_t>(human_.BoostersUsed());
    switch (run.Result) {
        case rules::DuelResult::Win:
            record.Result = PlayResult::Win;
            break;
        case rules::DuelResult::Fail:
            record.Result = PlayResult::Fail;
            break;
        case rules::DuelResult::Stalled:
        case rules::DuelResult::Blocked:
            record.Result = PlayResult::Stall;
            break;
    }
    return record;
}

}  // namespace sim
