/*
 * Sends level and named events through GameAnalysis and checks what the local provider writes to
 * analytics.jsonl in the test's temporary directory. A call on Analysis() goes through the
 * provider that InitProvider() set up, and the test then reads the file back, one JSON object per
 * line in call order. The last two tests prepare a bad file before InitProvider(): a directory
 * under the file's name, and a file cut off in mid-line.
 */
#include "services/GameAnalysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ServicesTestFixture.h"

namespace {

using nlohmann::json;

class GameAnalysisTest : public ServicesTest {
protected:
    // Reads the whole file again at each call while the provider is still running, so an event
    // must have reached the file by the time its call returns. A missing file gives an empty
    // vector, and a line that is not JSON makes json::parse throw, which fails the test.
    std::vector<json> Lines() const {
        std::vector<json> lines;
        std::ifstream in(dir_ + "/analytics.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
        return lines;
    }
    GameAnalysis& Analysis() { return GameAnalysis::Instance(); }
};

TEST_F(GameAnalysisTest, MissionsCarryTypeAndStartedType) {
    InitProvider();
    // Level 5 lost, retried and won; then level 6 starts anew.
    Analysis().OnLevelStart(5, false);
    // The flag picks missionStartedType, false for "new" and true for "retry". A fail or finish is
    // passed the same flag as the start it belongs to, so both events of one attempt carry equal
    // params.
    Analysis().OnLevelFail(5, false);
    Analysis().OnLevelStart(5, true);
    Analysis().OnLevelFinish(5, true);
    Analysis().OnLevelStart(6, false);
    Analysis().OnLevelStart(0, false);  // a coin level: no level number

    const json newLevel = {{"missionType", "regular"}, {"missionStartedType", "new"}};
    const json retried = {{"missionType", "regular"}, {"missionStartedType", "retry"}};
    const std::vector<json> lines = Lines();
    // Must stop the test on a mismatch: the loop below runs to lines.size() and indexes expected,
    // which has six rows, so a seventh line would read past its end.
    ASSERT_EQ(lines.size(), 6u);
    const std::vector<std::tuple<std::string, int, json>> expected = {
        {"missionStarted", 5, newLevel}, {"missionFailed", 5, newLevel},  {"missionStarted", 5, retried},
        {"missionComplete", 5, retried}, {"missionStarted", 6, newLevel}, {"missionStarted", 0, newLevel},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].dump());
        EXPECT_EQ(lines[i]["type"], std::get<0>(expected[i]));
        // A 0 in the table means that the key must be absent. That is asked with contains(),
        // because operator[] on a const json may not be given a missing key.
        if (std::get<1>(expected[i]) > 0) {
            EXPECT_EQ(lines[i]["mission"], std::get<1>(expected[i]));
        } else {
            EXPECT_FALSE(lines[i].contains("mission"));
        }
        EXPECT_EQ(lines[i]["params"], std::get<2>(expected[i]));
        // No frame runs in this test, so the virtual clock still stands at its start for all six
        // events.
        EXPECT_EQ(lines[i]["ts"], kStartMs);
    }
}

TEST_F(GameAnalysisTest, NamedEventsCarryTheirExactKeysAndValueTypes) {
    InitProvider();
    // One call and the line it must produce. The call takes the instance as an argument, so
    // methods with different parameters fit into one table.
    struct Row {
        std::function<void(GameAnalysis&)> send;
        const char* name;
        json params;
    };
    const std::vector<Row> rows = {
        {[](GameAnalysis& a) { a.TournamentLevelStarted(20, 2, "Regular"); },
         "tournamentLevelStarted",
         {{"user_level", 20}, {"tournamentLevelID", 2}, {"startedType", "Regular"}}},
        {[](GameAnalysis& a) { a.tournamentLevelFailed(20, 2, "Regular"); },
         "tournamentLevelFailed",
         {{"user_level", 20}, {"tournamentLevelID", 2}, {"startedType", "Regular"}}},
        {[](GameAnalysis& a) { a.tournamentLevelCompleted(30, 3, "Regular"); },
         "tournamentLevelCompleted",
         {{"user_level", 30}, {"tournamentLevelID", 3}, {"startedType", "Regular"}}},
        {[](GameAnalysis& a) { a.MiniLevelStarted(4, 12, 1); },
         "miniLevelStarted",
         {{"missionID", 4}, {"boardSize", 12}, {"miniMissionID", 1}}},
        {[](GameAnalysis& a) { a.MiniLevelCompleted(4, 12, 1); },
         "miniLevelCompleted",
         {{"missionID", 4}, {"boardSize", 12}, {"miniMissionID", 1}}},
        {[](GameAnalysis& a) { a.BonusLevelStarted(9, 3, "Popup"); },
         "bonusLevelStarted",
         {{"user_level", 9}, {"bonusLevelID", 3}, {"startedType", "Popup"}}},
        {[](GameAnalysis& a) { a.BonusLevelCompleted(9, 3, "Button"); },
         "bonusLevelCompleted",
         {{"user_level", 9}, {"bonusLevelID", 3}, {"startedType", "Button"}}},
        {[](GameAnalysis& a) { a.TileChosen("Cats", 7); }, "tileChosen", {{"tileName", "Cats"}, {"missionID", 7}}},
        // A field that does not apply is left out, never an empty text or a 0.
        {[](GameAnalysis& a) { a.TileChosen("Cats", 0); }, "tileChosen", {{"tileName", "Cats"}}},
        {[](GameAnalysis& a) { a.BonusLevelStarted(2, 1, ""); },
         "bonusLevelStarted",
         {{"user_level", 2}, {"bonusLevelID", 1}}},
        {[](GameAnalysis& a) { a.PixelImageStarted(11, 0, "Button"); },
         "pixelImageStarted",
         {{"user_level", 11}, {"imageID", 0}, {"startedType", "Button"}}},
        {[](GameAnalysis& a) { a.PixelImageCompleted(11, 16, "LevelEnd"); },
         "pixelImageCompleted",
         {{"user_level", 11}, {"imageID", 16}, {"startedType", "LevelEnd"}}},
    };
    // All rows are sent before the file is read once, so row i must be line i: one line per call,
    // in call order.
    for (const Row& row : rows) row.send(Analysis());

    const std::vector<json> lines = Lines();
    ASSERT_EQ(lines.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(lines[i]["type"], "event");
        EXPECT_EQ(lines[i]["name"], rows[i].name);
        // json equality also compares kinds: 20 is not "20".
        EXPECT_EQ(lines[i]["params"], rows[i].params);
        // These three fields are the same whichever method sent the event.
        EXPECT_EQ(lines[i]["target"], 4);
        EXPECT_EQ(lines[i]["timed"], false);
        EXPECT_EQ(lines[i]["internal"], false);
    }
}

TEST_F(GameAnalysisTest, UnopenableFileLogsOnceAndDropsEvents) {
    std::filesystem::create_directories(dir_ + "/analytics.jsonl");  // a directory where the file should be
    InitProvider();
    // Counted after InitProvider(), so the one error expected below has to come from the three
    // events and not from start-up.
    const int errorsBefore = engine::Log::Count(engine::Log::Level::Error);
    Analysis().OnLevelStart(1, false);
    Analysis().MiniLevelStarted(1, 6, 1);
    Analysis().OnLevelFinish(1, false);
    EXPECT_EQ(engine::Log::Count(engine::Log::Level::Error), errorsBefore + 1);
    // All three calls count as dropped, though only one error was logged for them.
    EXPECT_EQ(Provider().Analytics().droppedCount(), 3);
}

// A file that ends in the middle of a line (a crash or a full disk) gets a line feed first, so the
// torn line costs only itself and the next event is a line of its own.
TEST_F(GameAnalysisTest, TornLastLineDoesNotSwallowTheNextEvent) {
    { std::ofstream(dir_ + "/analytics.jsonl", std::ios::binary) << "{\"event\":\"whole\"}\n{\"event\":\"to"; }
    InitProvider();
    Analysis().OnLevelStart(4, false);
    std::ifstream in(dir_ + "/analytics.jsonl");
    // Kept as raw text, since Lines() would throw on the torn second line.
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The whole line, the torn one and the new event. Without the added line feed there would be
    // two, with the event glued to the torn text.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"event\":\"to");
    EXPECT_EQ(json::parse(lines[2])["mission"], 4) << lines[2];
}

}  // namespace
