/*
 * Holds the draws and tables the level variants share. GetTileCount calls the variant's own
 * GetDifficulty, so a variant that changes only its difficulty also shifts its drawn table sizes.
 */
#include "match/rules/LevelManagerInterface.h"

namespace rules {

float LevelManagerInterface::GetTournamentDifficulty(int status) {
    if (status == 0) return 0.2f;
    if (status == 1) return 0.1f;
    return 0.0f;
}

float LevelManagerInterface::BaseDraw(RandomSource& random) {
    // Makes one draw for a zero result and two for a positive one, so the numbers that follow
    // depend on the outcome.
    if (random.Value01() <= 0.7f) return random.Range(0.1f, 0.5f);
    return 0.0f;
}

bool LevelManagerInterface::EarlyDifficulty(int levelIndex, float& difficulty) {
    constexpr float Table[] = {0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.1f, 0.1f};
    if (levelIndex < 2 || levelIndex > 8) return false;
    difficulty = Table[levelIndex - 2];
    return true;
}

Vector2Int LevelManagerInterface::GetTileCount(int levelIndex, bool isTournament, int tournamentStage,
                                               RandomSource& random) const {
    // A fresh difficulty draw, independent of the one the level keeps.
    const float difficulty = GetDifficulty(levelIndex, isTournament, tournamentStage, random);
    Vector2Int size;
    switch (levelIndex) {
        case 1: size = {2, 2}; break;
        case 2: size = {3, 3}; break;
        case 3: size = {4, 4}; break;
        case 4: size = {6, 4}; break;
        case 7: size = {4, 4}; break;
        case 10: size = {3, 3}; break;
        default:
            size.x = difficulty != 0.0f ? random.Range(3, 8) : random.Range(3, 6);
            size.y = random.Range(3, 5);
            break;
    }
    // Applied after the switch, so the size draws are still made on a tournament level such as 20.
    if (isTournament) size = GetTournamentTileCount();
    return size;
}

}  // namespace rules
