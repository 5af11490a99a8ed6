#pragma once
#include <array>
#include <span>
#include <vector>

#include "match/rules/RandomSource.h"
#include "match/rules/RuleSwitches.h"
#include "match/rules/Side.h"
#include "match/rules/Vector2Int.h"

namespace rules {

// What a regular deal needs to know.
struct DealSettings {
    // x = columns per side (and patterns per side), y = tiles per column.
    Vector2Int TileCount{3, 3};
    float WinControlFactor = 0.0f;
    // [human flag, computer flag]; empty to choose them: the human side plays MeFlagId and the
    // computer a drawn other flag from 1 to 15.
    std::span<const int> FlagIds;
    // The human side's flag from the selected skin (the persisted skin id read as an integer).
    int MeFlagId = 1;
    // Level 1: both sides get the fixed two-by-two tutorial table.
    bool NewPlayerLevel = false;
};

// A dealt table, ready for Side::Init (or the table's Player) on both sides.
struct DealResult {
    std::array<int, 2> FlagIds{};
    DealColumns Human;
    DealColumns Computer;
    bool TowardUp = false;
    // How many computer tiles the conversion draw turned into human tiles (none on the tutorial table).
    int ConvertedTiles = 0;
};

// Deals the duel of a regular (or coin-mode) level. Keeps its buffers between deals.
class TileDealer {
public:
    // The mixed deal: tile numbers mixed by random exchanges, the flags chosen, the numbers turned
    // into tiles with the conversion draw of WinControlFactor, or the tutorial table on level 1.
    void InitTilesForRegularGameplay(const DealSettings& settings, const RuleSwitches& switches, RandomSource& random,
                                     DealResult& out);
    // The sorted deal of the shuffle intro: every column holds one of its side's patterns, face up.
    void GenerateSortedTiles(const DealSettings& settings, const RuleSwitches& switches, RandomSource& random,
                             DealResult& out);

    // Tile number n is flag index n / X (0 human, 1 computer) and pattern n mod X; with magic, a
    // computer tile becomes a human tile of the same pattern with chance winControlFactor.
    static Vector2Int TileNumberToVector2Int(int n, bool magic, int tileCountX, const std::array<int, 2>& flagIds,
                                             float winControlFactor, RandomSource& random);

    // Returns the first pair and shifts the later ones forward; the list keeps its length, so its
    // last pair then occurs twice. {0, 0} for an empty list.
    static Vector2Int PickTile(std::span<Vector2Int> tiles);

    // The flags when none are given: the human side's flag, then a shuffled draw from 1 to 15 without it.
    // A flag below 1 (an unreadable skin) falls back to 1, since flag 0 is the blank tile.
    static std::array<int, 2> ChooseFlagIds(int meFlagId, RandomSource& random);

    // Per pattern, how many computer tiles the last mixed or sorted deal's conversion draws turned into
    // human tiles of it; empty after the tutorial table. The deal lays Y tiles of each pattern of each
    // flag before the draws, so the tiles of each kind on the dealt table follow without a look at it.
    std::span<const int> ConvertedPerPattern() const { return convertedOf_; }

private:
    // The steps of a deal, on the generator's own type where the caller's is known (WithConcreteRandom).
    template <class R>
    static std::array<int, 2> ResolveFlagIds(const DealSettings& settings, R& random);
    void Prepare(const DealSettings& settings);
    template <class R>
    void MixNumbers(const RuleSwitches& switches, R& random);
    template <class R>
    void NumbersToDeal(float winControlFactor, const RuleSwitches& switches, R& random, DealResult& out);
    template <class R>
    void RegularDeal(const DealSettings& settings, const RuleSwitches& switches, R& random, DealResult& out);

    int columns_ = 0;                    // X
    int rows_ = 0;                       // Y
    std::vector<int> numbers_;           // 2X lists of Y tile numbers, list i at [i * Y, (i + 1) * Y)
    std::vector<Vector2Int*> drawnFor_;  // the places of one side that the conversion draw is made for
    std::vector<int> convertedOf_;       // X counts: the tiles the conversion draws turned, per pattern
    DealColumns spareHuman_;
    DealColumns spareComputer_;
};

}  // namespace rules
