#pragma once

// What the table asks of the progression around it: the tournament and the rank ladder. The match layer
// owns this face; the progression subsystem stands behind it.
class MatchProgress {
public:
    virtual ~MatchProgress() = default;

    // Draws a new tournament when none runs, the last one was won or its stage's level has passed; called
    // as a regular level wakes, before its stage is read.
    virtual void InitTournament() = 0;
    // The rank a regular, non-tournament level starts from, after the daily drift of a new day.
    virtual int InitRankData() = 0;
    // Books a won tournament level (stage, championship, next stage's level) while the next regular
    // level still names the won one.
    virtual void OnTournamentLevelWin() = 0;
};
