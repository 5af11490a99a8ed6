#pragma once
#include <cstdint>
#include <string>
#include <vector>

class GameController;

namespace scenes {

// What must hold at every quiet moment of a table and across levels, checked by the built-in player in
// soak runs: the tiles of each side and in total, every tile in exactly one place, coins, blocks and
// booster stock never negative in the store, and the next regular level moving only by a win or a skip.
// A broken invariant is logged as an error line naming it; the checker keeps count.
class InvariantChecker {
public:
    // After one or more pushes, while the table waits for the human side.
    void CheckTable(const GameController& game);
    // When a level ends, with the autoplay's result ("Win", "Fail", "Stalled").
    void OnLevelEnd(const std::string& result, bool skipAllowed);
    // When "Game" has been loaded again: the next level may have moved only as the last end allows.
    void OnSceneLoaded();

    int Checks() const { return checks_; }
    int Breaks() const { return breaks_; }
    const std::vector<std::string>& Reports() const { return reports_; }

private:
    // levelRunning: the next level must not have moved since the level began.
    void CheckStore(bool levelRunning);
    void Break(const std::string& what);

    int checks_ = 0;
    int breaks_ = 0;
    std::vector<std::string> reports_;
    bool haveLevel_ = false;
    int32_t nextLevel_ = 0;  // the stored next regular level at the last look
    // The next level the last ended level allows besides staying put (0: none).
    int32_t allowedNextLevel_ = 0;
};

}  // namespace scenes
