#pragma once
#include "match/MatchServices.h"

namespace scenes {

// The table's reports and interstitials, handed to the analytics and ads gateways.
class MatchServicesGateway final : public MatchServices {
public:
    // The one gateway; it holds no state of its own, so every scene and context can share it.
    static MatchServicesGateway& Instance();

    void OnLevelStart(int levelIndex, bool retry) override;
    void OnLevelFinish(int levelIndex, bool retry) override;
    void OnLevelFail(int levelIndex, bool retry) override;
    void TournamentLevelStarted(int levelIndex, int stage, const std::string& startedType) override;
    void TournamentLevelCompleted(int levelIndex, int stage, const std::string& startedType) override;
    void TournamentLevelFailed(int levelIndex, int stage, const std::string& startedType) override;
    void MiniLevelStarted(int levelIndex, int boardSize, int mini) override;
    void MiniLevelCompleted(int levelIndex, int boardSize, int mini) override;
    void BonusLevelStarted(int userLevel, int bonusLevelID, const std::string& startedType) override;
    void BonusLevelCompleted(int userLevel, int bonusLevelID, const std::string& startedType) override;
    void ShowIAD(const std::string& location, std::function<void()> then) override;
};

}  // namespace scenes
