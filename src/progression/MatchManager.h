#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Context.h"

// The tournament: every tenth regular level is one stage of a knock-out bracket of eight, the player and
// seven drawn opponents (quarter-final, semi-final and final on three tournament levels in a row). The
// opponents and the stage live in the persisted store; this class draws them and reads them back.
class MatchManager {
public:
    static MatchManager& Instance() { return engine::Context::Current().Service<MatchManager>(); }

    struct OpponentInfo {
        std::string Name;
        int ModelIndex = 0;
    };

    // The stored stage: none drawn yet, quarter-final next, semi-final next, final next, champion.
    static constexpr int StatusNone = -1;
    static constexpr int StatusQuarter = 0;
    static constexpr int StatusSemiFinal = 1;
    static constexpr int StatusFinal = 2;
    static constexpr int StatusChampion = 3;
    // Coins for winning the tournament final, whatever the table paid.
    static constexpr int ChampionRewardCoins = 1000;
    static constexpr int OpponentCount = 7;
    static constexpr int ModelCount = 5;
    static constexpr int LevelEvery = 10;

    // Starts a new tournament when none runs, the last one was won, or its stage's level has passed.
    // Called each time a regular level is laid out.
    void Init();
    // Draws and stores seven opponents, slots 1 to 7.
    void ResetMatch();
    // The seven stored opponents, slots 1 to 7 in order.
    std::vector<OpponentInfo> GetOpponentInfos() const;
    // The opponent of the stage to play; none for a status without a stage to play.
    std::optional<OpponentInfo> GetOpponentInfo() const;
    // Books a won tournament level: one stage on, a championship counted after the final, and the level
    // of the next stage. Reads the next regular level before the win advances it past the won level.
    void OnStageWon();

    // The bracket slot met at that status (1, 3 or 7); 0 when there is none.
    static int OpponentSlot(int status);
    // "Quarter", "Semi-Final" or "Final": the stage played at that status.
    static const char* StageTitle(int status);
    // The first tournament level after the regular level `level`.
    static int NextMatchDayAfter(int level) { return level / LevelEvery * LevelEvery + LevelEvery; }

    // The stored form: the name, a comma and the model index.
    static std::string OpponentInfo2String(const OpponentInfo& info);
    // Reads the stored form back. A damaged entry (no comma, no number, a model out of range) reads as
    // the fallback name and model 0 and is logged.
    static OpponentInfo String2OpponentInfo(std::string_view text);
};
