#pragma once
#include <string>

#include "foundation/LevelType.h"

class GameController;

// What differs by level type (regular, sort colors, coins) at each moment of a level, in one place: the
// table's GameController asks it when the scene wakes, on the first frame, when play starts, after each push
// and turn and at the end, and it hands the work to the level's set-up, its outcome or the other level types'
// part (LevelModes). It reads and orders the controller only through its public face.
class LevelTypeSwitch {
public:
    explicit LevelTypeSwitch(GameController& owner) : owner_(owner) {}
    LevelTypeSwitch(const LevelTypeSwitch&) = delete;
    LevelTypeSwitch& operator=(const LevelTypeSwitch&) = delete;

    // The type of the level under way (the run record's).
    static LevelType Current();
    static bool Regular() { return Current() == LevelType::Default; }
    static bool SortColors() { return Current() == LevelType::SortColors; }

    // --- entering another type: the type is kept in the run record and "Game" loads again ---
    // "Game.PlaySortColorsMode" (how it was entered survives the reload too), "Game.PlayCoinMode",
    // "Game.BackToDefaultMode".
    static void PlaySortColorsMode(const std::string& entrance);
    static void PlayCoinMode();
    static void BackToDefaultMode();

    // --- the moments of a level ---
    // When the scene wakes: the level's index, the tournament and the difficulty of the type.
    void Wake();
    // On the first frame: the table of the type (a regular level by its shuffle intro when the scene plays one).
    void LayTable();
    // The shuffle intro starts play itself when it ends (only a regular level plays it).
    bool IntroStartsPlay() const;
    // The tap that starts play: the arrow's spin, or the sort-colors player first.
    void StartPlay();
    // A push has ended: the move budget shown, the coin pot paid to the side that pushed.
    void OnPushEnded();
    // The turn has been handed on: an empty coin pot is refilled.
    void OnTurn();
    // The level's end, after the model named the winner (or the failure).
    void OnWin();
    void OnFail();

    // --- what the turn loop asks of the type ---
    // The guide texts level 1 shows follow the regular table or the sort-colors one.
    static LevelType GuideType() { return SortColors() ? LevelType::SortColors : LevelType::Default; }
    // The first-time lessons of the duel (a sort-colors table has no opponent to teach about).
    static bool TeachesLessons() { return !SortColors(); }
    // A regular level books finished patterns and flies the won tiles into the voxel-block label.
    static bool BooksRegularLevel() { return Regular(); }

private:
    GameController& owner_;
};
