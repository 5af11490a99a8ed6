#pragma once
#include "engine/Context.h"
#include "match/MatchProgress.h"

// The table's progression face on the tournament (MatchManager) and the rank ladder (RankManager).
class TableProgress final : public MatchProgress {
public:
    static TableProgress& Instance() { return engine::Context::Current().Service<TableProgress>(); }

    void InitTournament() override;
    int InitRankData() override;
    void OnTournamentLevelWin() override;
};
