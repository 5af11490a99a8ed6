/*
 * Gives game code one method per reportable moment, with the event and key names fixed inside. The
 * private static helpers build the parameters and pass them on, so the object has no data members
 * and the methods depend on each other only through the order of the mission calls.
 */
#pragma once
#include <string>

#include "engine/Context.h"
#include "services/PublisherServices.h"

// The game's single reporter of analytics events: regular levels as missions, everything else as
// named events to the publisher analytics. Sends and forgets.
class GameAnalysis {
public:
    // Looked up in the current engine context on each call, so a context must be current.
    static GameAnalysis& Instance() { return engine::Context::Current().Service<GameAnalysis>(); }

    void OnLevelStart(int levelIndex, bool retry);
    // Fail and finish take levelIndex but report the level last given to OnLevelStart.
    void OnLevelFail(int levelIndex, bool retry);
    void OnLevelFinish(int levelIndex, bool retry);

    // In the methods that take startedType, an empty string leaves that parameter out of the
    // event.
    void TournamentLevelStarted(int user_level, int tournamentLevelID, const std::string& startedType);
    void tournamentLevelFailed(int user_level, int tournamentLevelID, const std::string& startedType);
    void tournamentLevelCompleted(int user_level, int tournamentLevelID, const std::string& startedType);
    void MiniLevelStarted(int missionID, int boardSize, int miniMissionID);
    void MiniLevelCompleted(int missionID, int boardSize, int miniMissionID);
    void BonusLevelStarted(int user_level, int bonusLevelID, const std::string& startedType);
    void BonusLevelCompleted(int user_level, int bonusLevelID, const std::string& startedType);
    // A missionID below 1 means the tile was chosen outside a level.
    void TileChosen(const std::string& tileName, int missionID);
    void PixelImageStarted(int user_level, int imageID, const std::string& startedType);
    void PixelImageCompleted(int user_level, int imageID, const std::string& startedType);

private:
    static PublisherServices::AnalyticsParams MissionParams(bool retry);
    static void Send(const std::string& eventName, const PublisherServices::AnalyticsParams& params);
    static void SendLevel(const std::string& eventName, const char* levelKey, int user_level, const char* idKey, int id,
                          const std::string& startedType);
    static void SendMini(const std::string& eventName, int missionID, int boardSize, int miniMissionID);
};
