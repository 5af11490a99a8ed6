/*
 * Turns what happens in the game into calls on the publisher services. Regular levels use the
 * mission calls, where only the start carries a level number; the other modes and tile picks
 * become named events that end in Send. The class keeps nothing between calls, so the caller must
 * report a regular level's start before its fail or finish. Nothing comes back to the caller,
 * whatever becomes of the report.
 */
#include "services/GameAnalysis.h"

// Only missionStartedType depends on retry: true gives "retry", false gives "new". The explicit
// std::string picks the text type of the parameter variant.
PublisherServices::AnalyticsParams GameAnalysis::MissionParams(bool retry) {
    return {{"missionType", std::string("regular")}, {"missionStartedType", std::string(retry ? "retry" : "new")}};
}

// The two false flags are LogEvent's timed and internal, so every event sent from here is a plain
// one.
void GameAnalysis::Send(const std::string& eventName, const PublisherServices::AnalyticsParams& params) {
    PublisherServices::Instance().LogEvent(PublisherServices::AnalyticsTarget, eventName, params, false, false);
}

// Both keys are passed in because the id is named differently in each mode. A tournament start at
// user level 12 with id 3 sends user_level 12 and tournamentLevelID 3.
void GameAnalysis::SendLevel(const std::string& eventName, const char* levelKey, int user_level, const char* idKey,
                             int id, const std::string& startedType) {
    // A level started by no particular way (the sort-colors mode's own start) has no startedType at all.
    PublisherServices::AnalyticsParams params{{levelKey, int32_t{user_level}}, {idKey, int32_t{id}}};
    if (!startedType.empty()) params.emplace("startedType", startedType);
    Send(eventName, params);
}

void GameAnalysis::SendMini(const std::string& eventName, int missionID, int boardSize, int miniMissionID) {
    Send(eventName, {{"missionID", int32_t{missionID}},
                     {"boardSize", int32_t{boardSize}},
                     {"miniMissionID", int32_t{miniMissionID}}});
}

// Must precede the fail or finish of the same level, since those calls rely on the number handed
// over here.
void GameAnalysis::OnLevelStart(int levelIndex, bool retry) {
    PublisherServices::Instance().MissionStarted(levelIndex, MissionParams(retry));
}

// The mission number is the one the service was given at the start.
void GameAnalysis::OnLevelFail(int /*levelIndex*/, bool retry) {
    PublisherServices::Instance().MissionFailed(MissionParams(retry));
}

// levelIndex is ignored here as well: after a start of level 7 the finish is reported for 7,
// whatever number is passed.
void GameAnalysis::OnLevelFinish(int /*levelIndex*/, bool retry) {
    PublisherServices::Instance().MissionComplete(MissionParams(retry));
}

void GameAnalysis::TournamentLevelStarted(int user_level, int tournamentLevelID, const std::string& startedType) {
    SendLevel("tournamentLevelStarted", "user_level", user_level, "tournamentLevelID", tournamentLevelID, startedType);
}

void GameAnalysis::tournamentLevelFailed(int user_level, int tournamentLevelID, const std::string& startedType) {
    SendLevel("tournamentLevelFailed", "user_level", user_level, "tournamentLevelID", tournamentLevelID, startedType);
}

void GameAnalysis::tournamentLevelCompleted(int user_level, int tournamentLevelID, const std::string& startedType) {
    SendLevel("tournamentLevelCompleted", "user_level", user_level, "tournamentLevelID", tournamentLevelID,
              startedType);
}

void GameAnalysis::MiniLevelStarted(int missionID, int boardSize, int miniMissionID) {
    SendMini("miniLevelStarted", missionID, boardSize, miniMissionID);
}

void GameAnalysis::MiniLevelCompleted(int missionID, int boardSize, int miniMissionID) {
    SendMini("miniLevelCompleted", missionID, boardSize, miniMissionID);
}

void GameAnalysis::BonusLevelStarted(int user_level, int bonusLevelID, const std::string& startedType) {
    SendLevel("bonusLevelStarted", "user_level", user_level, "bonusLevelID", bonusLevelID, startedType);
}

void GameAnalysis::BonusLevelCompleted(int user_level, int bonusLevelID, const std::string& startedType) {
    SendLevel("bonusLevelCompleted", "user_level", user_level, "bonusLevelID", bonusLevelID, startedType);
}

void GameAnalysis::TileChosen(const std::string& tileName, int missionID) {
    // Chosen outside a level (level numbers start at 1): no missionID.
    PublisherServices::AnalyticsParams params{{"tileName", tileName}};
    // For 0 or less the key is left out, not sent as 0, so the event then carries tileName alone.
    if (missionID >= 1) params.emplace("missionID", int32_t{missionID});
    Send("tileChosen", params);
}

void GameAnalysis::PixelImageStarted(int user_level, int imageID, const std::string& startedType) {
    SendLevel("pixelImageStarted", "user_level", user_level, "imageID", imageID, startedType);
}

void GameAnalysis::PixelImageCompleted(int user_level, int imageID, const std::string& startedType) {
    SendLevel("pixelImageCompleted", "user_level", user_level, "imageID", imageID, startedType);
}
