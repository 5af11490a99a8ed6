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

// Tile number n is flag index n / X and pattern n mod X; n < 2X, so the flag index is 0 or 1 and
// no division is needed. Written with a mask: a choice by branch would be mispredicted on a mixed
// deal, and GCC 12 at -O3 vectorizes flagIds[n >= X] in a loop into a lookup at index -1.
Vector2Int NumberedTile(int n, int tileCountX, const std::array<int, 2>& flagIds) {
    const int computer = -static_cast<int>(n >= tileCountX);  // all bits set for a computer number, else none
    return {flagIds[0] ^ ((flagIds[0] ^ flagIds[1]) & computer), n - (tileCountX & computer)};
}

// Whether a conversion draw turns a computer tile into a human tile. A factor of 1 converts every
// tile, also on a draw of exactly 1.
bool Converts(float draw, float winControlFactor) { return draw < winControlFactor || winControlFactor >= 1.0f; }

template <class R>
Vector2Int NumberToTile(int n, bool magic, int tileCountX, const std::array<int, 2>& flagIds, float winControlFactor,
                        R& random) {
    Vector2Int tile = NumberedTile(n, tileCountX, flagIds);
    if (n >= tileCountX && magic && Converts(random.Value01(), winControlFactor)) tile.x = flagIds[0];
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
    // Copying forward within the same span works because the destination starts before the source:
    // a, b, c becomes b, c, c.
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
    const int lists = 2 * columns_;
    const int rows = rows_;
    numbers_.resize(static_cast<size_t>(lists * rows));
    drawnFor_.resize(static_cast<size_t>(columns_ * rows));
    convertedOf_.assign(static_cast<size_t>(columns_), 0);
    int* numbers = numbers_.data();
    for (int i = 0; i < lists; ++i) {
        for (int j = 0; j < rows; ++j) *numbers++ = i;
    }
}

template <class R>
void TileDealer::MixNumbers(const RuleSwitches& switches, R& random) {
    // Locals, so that the loop keeps them in registers (a store through numbers could otherwise be
    // a store to the members).
    const int lists = 2 * columns_;
    const int rows = rows_;
    const int firstPosition = switches.ShowTopTile ? 1 : 0;
    int* numbers = numbers_.data();
    for (int i = 0; i < lists; ++i) {
        for (int j = firstPosition; j < rows; ++j) {
            const int k = random.Range(0, lists);
            const int m = random.Range(firstPosition, rows);
            std::swap(numbers[i * rows + j], numbers[k * rows + m]);
        }
    }
}

namespace {

// Gives the deal count columns of rows tiles, reusing its buffers; most deals have the last one's shape.
void ShapeColumns(DealColumns& columns, DealColumns& spare, int count, int rows) {
    const auto width = static_cast<size_t>(rows);
    if (columns.size() == static_cast<size_t>(count) &&
        std::all_of(columns.begin(), columns.end(), [width](const auto& column) { return column.size() == width; })) {
        return;
    }
    ResizeNested(columns, spare, static_cast<size_t>(count), width);
}

// Turns one side's lists of tile numbers into its columns, then makes the conversion draws: one for
// each computer number from row firstDrawnRow on (rows: none), in column order. Returns how many
// tiles the draws converted and counts them per pattern in convertedOf. drawnFor holds a place for
// every tile.
template <class R>
int NumbersToColumns(const int* numbers, int columns, int rows, int firstDrawnRow, const std::array<int, 2> flagIds,
                     float winControlFactor, R& random, DealColumns& out, std::vector<Vector2Int*>& drawnFor,
                     int* convertedOf) {
    if (firstDrawnRow >= rows) {
        for (int i = 0; i < columns; ++i) {
            Vector2Int* tiles = out[static_cast<size_t>(i)].data();
            for (int j = 0; j < rows; ++j) tiles[j] = NumberedTile(*numbers++, columns, flagIds);
        }
        return 0;
    }
    // The places to draw for are noted without a branch on the numbers: the deal mixed them at
    // random, so such a branch would be mispredicted every other tile.
    Vector2Int** next = drawnFor.data();
    for (int i = 0; i < columns; ++i) {
        Vector2Int* tiles = out[static_cast<size_t>(i)].data();
        for (int j = 0; j < rows; ++j) {
            const int n = *numbers++;
            tiles[j] = NumberedTile(n, columns, flagIds);
            *next = &tiles[j];
            next += static_cast<int>(n >= columns) & static_cast<int>(j >= firstDrawnRow);
        }
    }
    int converted = 0;
    for (Vector2Int** place = drawnFor.data(); place != next; ++place) {
        if (Converts(random.Value01(), winControlFactor)) {
            (*place)->x = flagIds[0];
            ++convertedOf[(*place)->y];
            ++converted;
        }
    }
    return converted;
}

}  // namespace

template <class R>
void TileDealer::NumbersToDeal(float winControlFactor, const RuleSwitches& switches, R& random, DealResult& out) {
    ShapeColumns(out.Human, spareHuman_, columns_, rows_);
    ShapeColumns(out.Computer, spareComputer_, columns_, rows_);
    const int* numbers = numbers_.data();
    const int perSide = columns_ * rows_;
    // Every computer tile dealt into a human column is drawn for; with ShowTopTile also those behind
    // the entry tile of a computer column, else none of the computer's columns.
    out.ConvertedTiles = NumbersToColumns(numbers, columns_, rows_, 0, out.FlagIds, winControlFactor, random, out.Human,
                                          drawnFor_, convertedOf_.data());
    out.ConvertedTiles +=
        NumbersToColumns(numbers + perSide, columns_, rows_, switches.ShowTopTile ? 1 : rows_, out.FlagIds,
                         winControlFactor, random, out.Computer, drawnFor_, convertedOf_.data());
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
        out.ConvertedTiles = 0;
        convertedOf_.clear();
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
