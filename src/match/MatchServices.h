#pragma once
#include <functional>
#include <string>

// What the table's controllers ask of the publisher's services: the level's analytics reports and the
// interstitial before a reload. The match layer owns this face; the services gateways stand behind it.
class MatchServices {
public:
    virtual ~MatchServices() = default;

    virtual void OnLevelStart(int levelIndex, bool retry) = 0;
    virtual void OnLevelFinish(int levelIndex, bool retry) = 0;
    virtual void OnLevelFail(int levelIndex, bool retry) = 0;
    // `stage` counts from 1 (quarter-final).
    virtual void TournamentLevelStarted(int levelIndex, int stage, const std::string& startedType) = 0;
    virtual void TournamentLevelCompleted(int levelIndex, int stage, const std::string& startedType) = 0;
    virtual void TournamentLevelFailed(int levelIndex, int stage, const std::string& startedType) = 0;
    // A mini level is one pattern of the human side: `mini` counts the finished ones + 1.
    virtual void MiniLevelStarted(int levelIndex, int boardSize, int mini) = 0;
    virtual void MiniLevelCompleted(int levelIndex, int boardSize, int mini) = 0;
    // A sort-colors level started or was won: the next regular level, the sort-colors level and how it was
    // entered ("Button", "Popup" or empty).
    virtual void BonusLevelStarted(int /*userLevel*/, int /*bonusLevelID*/, const std::string& /*startedType*/) {}
    virtual void BonusLevelCompleted(int /*userLevel*/, int /*bonusLevelID*/, const std::string& /*startedType*/) {}
    // Shows the interstitial advert at `location` (when one is due), then runs `then`.
    virtual void ShowIAD(const std::string& location, std::function<void()> then) = 0;
};
