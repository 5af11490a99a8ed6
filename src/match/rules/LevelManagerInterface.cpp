/*
 * Turns the level tables and one variant into a level's difficulty and table size. GetTileCount
 * starts with its own GetDifficulty call, so both methods consume draws from the caller's random
 * source, and with a seeded source the order of calls and draws decides the results. The policy
 * only refers to its tables, which must outlive it.
 */
#include "match/rules/LevelManagerInterface.h"

#include <algorithm>

namespace rules {

namespace {

// The first entry wins if a level is listed twice. The null result keeps "no entry" apart from a
// fixed value of 0.
template <class T>
const T* Find(const std::vector<LevelValue<T>>& table, int level) {
    for (const LevelValue<T>& entry : table) {
        if (entry.Level == level) return &entry.Value;
    }
    return nullptr;
}

}  // namespace

float LevelPolicy::GetTournamentDifficulty(int stage) const {
    const std::vector<float>& stages = tables_.StageDifficulty;
    if (stages.empty()) return 0.0f;
    // With three stages, both 3 and -1 give stages[2].
    if (stage < 0 || stage >= static_cast<int>(stages.size())) return stages.back();
    return stages[static_cast<size_t>(stage)];
}

float LevelPolicy::GetDifficulty(int levelIndex, bool isTournament, int tournamentStage, RandomSource& random) const {
    // The base draw is made on every call, also when a fixed value replaces it.
    float d = random.Value01() <= tables_.DrawnChance ? random.Range(tables_.DrawnMin, tables_.DrawnMax) : 0.0f;
    if (const float* fixed = Find(variant_.Difficulty, levelIndex)) {
        d = *fixed;
    } else {
        if (variant_.HardChanceFrom > 0 && levelIndex >= variant_.HardChanceFrom) {
            // The chance of a hard level drops by one point a level down to the floor.
            const float p = std::max(variant_.HardChanceFloor,
                                     StaticWinRate - static_cast<float>(levelIndex - variant_.HardChanceFrom) / 100.0f);
            const float v = random.Value01();
            // The threshold equals 3p - 2: p = 0.9 gives 0.7, and p = 0.8, ten levels later, gives
            // 0.4.
            d = v <= p - 2.0f * (1.0f - p) ? random.Range(tables_.DrawnMin, tables_.DrawnMax) : 0.0f;
        }
        // The test for a positive spacing also keeps the remainder from dividing by zero. From 10
        // with spacing 3, levels 10, 13 and 16 are fair, even after a hard draw.
        if (variant_.FairEvery > 0 && levelIndex >= variant_.FairFrom &&
            (levelIndex - variant_.FairFrom) % variant_.FairEvery == 0) {
            d = 0.0f;
        }
    }
    if (isTournament) d = GetTournamentDifficulty(tournamentStage);
    return d;
}

Vector2Int LevelPolicy::GetTileCount(int levelIndex, bool isTournament, int tournamentStage,
                                     RandomSource& random) const {
    // A fresh difficulty draw, independent of the one the level keeps.
    const float difficulty = GetDifficulty(levelIndex, isTournament, tournamentStage, random);
    // A variant's own list replaces the shared one entirely; a level it lacks gets a drawn size.
    const auto& sizes = variant_.TableSizes.empty() ? tables_.TableSizes : variant_.TableSizes;
    Vector2Int size;
    if (const Vector2Int* fixed = Find(sizes, levelIndex)) {
        size = *fixed;
    } else {
        const Vector2Int columns = difficulty != 0.0f ? tables_.DrawnColumns : tables_.FairColumns;
        // The integer Range excludes its upper end, hence the + 1: columns of {3, 5} can draw 3, 4
        // or 5.
        size.x = random.Range(columns.x, columns.y + 1);
        size.y = random.Range(tables_.DrawnRows.x, tables_.DrawnRows.y + 1);
    }
    if (isTournament) size = GetTournamentTileCount();
    return size;
}

}  // namespace rules
