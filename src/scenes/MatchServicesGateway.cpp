/*
 * Passes the table's level events on to GameAnalysis and its interstitial requests to
 * GameAdsManager, with the arguments unchanged. Both targets are looked up at the moment of each
 * call and nothing is remembered between calls, so no order of calls is needed here; any rule
 * about pairing a start with its end belongs to the caller or the target.
 */
#include "scenes/MatchServicesGateway.h"

#include <utility>

#include "services/GameAdsManager.h"
#include "services/GameAnalysis.h"

namespace scenes {

// A function-local static is built on the first call, once even if several threads arrive
// together, and every caller gets a reference to that same object.
MatchServicesGateway& MatchServicesGateway::Instance() {
    static MatchServicesGateway gateway;
    return gateway;
}

void MatchServicesGateway::OnLevelStart(int levelIndex, bool retry) {
    GameAnalysis::Instance().OnLevelStart(levelIndex, retry);
}

void MatchServicesGateway::OnLevelFinish(int levelIndex, bool retry) {
    GameAnalysis::Instance().OnLevelFinish(levelIndex, retry);
}

void MatchServicesGateway::OnLevelFail(int levelIndex, bool retry) {
    GameAnalysis::Instance().OnLevelFail(levelIndex, retry);
}

void MatchServicesGateway::TournamentLevelStarted(int levelIndex, int stage, const std::string& startedType) {
    GameAnalysis::Instance().TournamentLevelStarted(levelIndex, stage, startedType);
}

void MatchServicesGateway::TournamentLevelCompleted(int levelIndex, int stage, const std::string& startedType) {
    GameAnalysis::Instance().tournamentLevelCompleted(levelIndex, stage, startedType);
}

void MatchServicesGateway::TournamentLevelFailed(int levelIndex, int stage, const std::string& startedType) {
    GameAnalysis::Instance().tournamentLevelFailed(levelIndex, stage, startedType);
}

void MatchServicesGateway::BonusLevelStarted(int userLevel, int bonusLevelID, const std::string& startedType) {
    GameAnalysis::Instance().BonusLevelStarted(userLevel, bonusLevelID, startedType);
}

void MatchServicesGateway::BonusLevelCompleted(int userLevel, int bonusLevelID, const std::string& startedType) {
    GameAnalysis::Instance().BonusLevelCompleted(userLevel, bonusLevelID, startedType);
}

// Mini levels, like bonus levels, report a start and a completion; this interface has no failure
// report for either.
void MatchServicesGateway::MiniLevelStarted(int levelIndex, int boardSize, int mini) {
    GameAnalysis::Instance().MiniLevelStarted(levelIndex, boardSize, mini);
}

void MatchServicesGateway::MiniLevelCompleted(int levelIndex, int boardSize, int mini) {
    GameAnalysis::Instance().MiniLevelCompleted(levelIndex, boardSize, mini);
}

// The callback is moved on, so it must not be used here after this call; when it runs is up to the
// ads manager.
void MatchServicesGateway::ShowIAD(const std::string& location, std::function<void()> then) {
    GameAdsManager::Instance().ShowIAD(location, std::move(then));
}

}  // namespace scenes
