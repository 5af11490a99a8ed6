/*
 * Provides screen, services and progression objects that do nothing visible, so match code can
 * call through a reference instead of testing for a missing one. Each accessor at the end hands
 * out a reference to one function-local static, created on its first call and shared by later
 * callers, who must not delete it. The classes add no fields, so one caller leaves nothing behind
 * for the next. What still matters is the few answers they give: a fixed value, the stored rank,
 * or running the caller's continuation.
 */
#include "match/MatchStandIns.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "foundation/GameDataManager.h"
#include "match/MatchProgress.h"
#include "match/MatchScreen.h"
#include "match/MatchServices.h"

using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

// Stand in for an interface or services the scene did not wire: the level plays on unseen or unreported.
class SilentScreen final : public MatchScreen {
public:
    void InitUIForDefaultLevel(const std::vector<Player*>&, std::span<const int>, glm::ivec2, int) override {}
    void InitAIInfo() override {}
    void ShowTournament(bool, int) override {}
    void HideStartScreen() override {}
    void ShowStatusLabels() override {}
    void ShowHighlight(bool, bool) override {}
    void ShowRobotCounter(int) override {}
    void ShowGuideText(std::string_view) override {}
    void HideGuideText() override {}
    bool ShowCompletedColumnDialog(const Tile*, bool) override { return false; }
    void HideLevelTitle() override {}
    void ShowVoxelBlockLabel() override {}
    glm::vec2 VoxelBlockIconOnScreen() const override { return glm::vec2(0.0f); }
    void HideRaceEventProgress() override {}
    void RefreshSoundSwitches() override {}
    void PlaySpin() override {}
    void PlayTileDrop() override {}
    void PlayPrepareWin() override {}
    void PlayWin() override {}
    void PlayCollectTiles() override {}
    void PlayRefuse() override {}
};

class SilentServices final : public MatchServices {
public:
    void OnLevelStart(int, bool) override {}
    void OnLevelFinish(int, bool) override {}
    void OnLevelFail(int, bool) override {}
    void TournamentLevelStarted(int, int, const std::string&) override {}
    void TournamentLevelCompleted(int, int, const std::string&) override {}
    void TournamentLevelFailed(int, int, const std::string&) override {}
    void MiniLevelStarted(int, int, int) override {}
    void MiniLevelCompleted(int, int, int) override {}
    void ShowIAD(const std::string&, std::function<void()> then) override {
        // Runs inside the call, before it returns, because no advert delays it; dropping the
        // continuation would leave the caller's next step undone. The test is needed because
        // calling an empty std::function throws.
        if (then) then();
    }
};

// Stands in for the progression the scene did not wire: no tournament is drawn and the rank stays as stored.
class StillProgress final : public MatchProgress {
public:
    void InitTournament() override {}
    // Reads the store on each call instead of keeping a copy, so a rank changed there shows in the
    // next answer.
    int InitRankData() override { return GameDataManager::Instance().GetIntValue(DataKey::Rank); }
    void OnTournamentLevelWin() override {}
};

}  // namespace

MatchScreen& SilentMatchScreen() {
    static SilentScreen silent;
    return silent;
}

MatchServices& SilentMatchServices() {
    static SilentServices silent;
    return silent;
}

MatchProgress& StillMatchProgress() {
    static StillProgress still;
    return still;
}
