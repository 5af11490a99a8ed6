#include "match/rules/TileDealer.h"

#include <algorithm>
#include <utility>

#include "match/rules/NestedBuffers.h"
#include "match/rules/RandomList.h"
#include "match/rules/XoshiroRandom.h"

namespace rules {

namespace {

// Level 1 deals the same two columns of two to each side: the computer's tile in front of the
// human's, pattern 0 in column 0 and pattern 1 in column 1.
void TutorialDeal(DealColumns& deal, DealColumns& spare, int humanFlagId, int computerFlagId) {
    ResizeNested(deal, spare, 2, 2);
    for (int p = 0; p < 2; ++p) {
        deal[static_cast<size_t>(p)][0] = {computerFlagId, p};
        deal[static_cast<size_t>(p)][1] = {humanFlagId, p};
    }
}

template <class R>
std::array<int, 2> FlagIdsFor(int meFlagId, R& random) {
    if (meFlagId < 1) meFlagId = 1;
    std::array<int, 15> others{};
    int count = 0;
    for (int flag = 1; flag <= 15; ++flag) {
        if (flag != meFlagId) others[static_cast<size_t>(count++)] = flag;
    }
    RandomList::Shuffle(std::span<int>(others.data(), static_cast<size_t>(count)), random);
    return {meFlagId, others[0]};
}

template <class R>
Vector2Int NumberToTile(int n, bool magic, int tileCountX, const std::array<int, 2>& flagIds, float winControlFactor,
                        R& random) {
    // n < 2X, so the flag index is 0 or 1 and no division is needed.
    const int flagIndex = n >= tileCountX ? 1 : 0;
    Vector2Int tile{flagIds[static_cast<size_t>(flagIndex)], n - flagIndex * tileCountX};
    if (flagIndex == 1 && magic) {
        // A factor of 1 converts every tile, also on a draw of exactly 1.
        const float u = random.Value01();
        if (u < winControlFactor || winControlFactor >= 1.0f) tile.x = flagIds[0];
    }
    return tile;
}

}  // namespace

std::array<int, 2> TileDealer::ChooseFlagIds(int meFlagId, RandomSource& random) {
    return FlagIdsFor(meFlagId, random);
}

Vector2Int TileDealer::TileNumberToVector2Int(int n, bool magic, int tileCountX, const std::array<int, 2>& flagIds,
                                              float winControlFactor, RandomSource& random) {
    return NumberToTile(n, magic, tileCountX, flagIds, winControlFactor, random);
}

Vector2Int TileDealer::PickTile(std::span<Vector2Int> tiles) {
    if (tiles.empty()) return {};
    const Vector2Int first = tiles.front();
    std::copy(tiles.begin() + 1, tiles.end(), tiles.begin());
    return first;
}

template <class R>
std::array<int, 2> TileDealer::ResolveFlagIds(const DealSettings& settings, R& random) {
    if (settings.FlagIds.size() >= 2) return {settings.FlagIds[0], settings.FlagIds[1]};
    // A single given flag is the human side's; the computer's is drawn as usual.
    return FlagIdsFor(settings.FlagIds.empty() ? settings.MeFlagId : settings.FlagIds[0], random);
}

void TileDealer::Prepare(const DealSettings& settings) {
    // A table needs at least one column of one tile; the callers deal at least two rows.
    columns_ = std::max(1, settings.TileCount.x);
    rows_ = std::max(1, settings.TileCount.y);
    numbers_.resize(static_cast<size_t>(2 * columns_ * rows_));
    for (int i = 0; i < 2 * columns_; ++i) {
        std::fill_n(numbers_.begin() + i * rows_, rows_, i);
    }
}

template <class R>
void TileDealer::MixNumbers(const RuleSwitches& switches, R& random) {
    const int lists = 2 * columns_;
    const int firstPosition = switches.ShowTopTile ? 1 : 0;
    for (int i = 0; i < lists; ++i) {
        for (int j = firstPosition; j < rows_; ++j) {
            const int k = random.Range(0, lists);
            const int m = random.Range(firstPosition, rows_);
            std::swap(numbers_[static_cast<size_t>(i * rows_ + j)], numbers_[static_cast<size_t>(k * rows_ + m)]);
        }
    }
}

template <class R>
void TileDealer::NumbersToDeal(float winControlFactor, const RuleSwitches& switches, R& random, DealResult& out) {
    ResizeNested(out.Human, spareHuman_, static_cast<size_t>(columns_), static_cast<size_t>(rows_));
    ResizeNested(out.Computer, spareComputer_, static_cast<size_t>(columns_), static_cast<size_t>(rows_));
    for (int i = 0; i < columns_; ++i) {
        for (int j = 0; j < rows_; ++j) {
            out.Human[static_cast<size_t>(i)][static_cast<size_t>(j)] = NumberToTile(
                numbers_[static_cast<size_t>(i * rows_ + j)], true, columns_, out.FlagIds, winControlFactor, random);
        }
    }
    for (int i = 0; i < columns_; ++i) {
        for (int j = 0; j < rows_; ++j) {
            const bool magic = switches.ShowTopTile && j != 0;
            out.Computer[static_cast<size_t>(i)][static_cast<size_t>(j)] =
                NumberToTile(numbers_[static_cast<size_t>((columns_ + i) * rows_ + j)], magic, columns_, out.FlagIds,
                             winControlFactor, random);
        }
    }
}

template <class R>
void TileDealer::RegularDeal(const DealSettings& settings, const RuleSwitches& switches, R& random, DealResult& out) {
    Prepare(settings);
    MixNumbers(switches, random);
    out.FlagIds = ResolveFlagIds(settings, random);
    NumbersToDeal(settings.WinControlFactor, switches, random, out);
    if (settings.NewPlayerLevel) {
        TutorialDeal(out.Human, spareHuman_, out.FlagIds[0], out.FlagIds[1]);
        TutorialDeal(out.Computer, spareComputer_, out.FlagIds[0], out.FlagIds[1]);
    }
    out.TowardUp = false;
}

void TileDealer::InitTilesForRegularGameplay(const DealSettings& settings, const RuleSwitches& switches,
                                             RandomSource& random, DealResult& out) {
    WithConcreteRandom(random, [&](auto& r) { RegularDeal(settings, switches, r, out); });
}

void TileDealer::GenerateSortedTiles(const DealSettings& settings, const RuleSwitches& switches, RandomSource& random,
                                     DealResult& out) {
    Prepare(settings);
    out.FlagIds = ResolveFlagIds(settings, random);
    NumbersToDeal(settings.WinControlFactor, switches, random, out);
    out.TowardUp = true;
}

}  // namespace rules
