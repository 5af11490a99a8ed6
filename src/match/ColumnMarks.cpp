#include "match/ColumnMarks.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "match/Player.h"
#include "match/Tile.h"
#include "match/TileTemplates.h"

namespace {
constexpr float kPopSeconds = 0.12f;
// From the back tile's centre to the highlight's arrow.
constexpr float kBehindBackTile = 0.75f;
// The cross lies just over the tile's top face.
constexpr float kOverTile = TileThickness * 0.5f + 0.04f;
}  // namespace

void ColumnMarks::ShowHighlight(int column) {
    if (!Side || !Highlight || column < 0 || column >= static_cast<int>(Side->CurrentTiles.size()) ||
        Side->CurrentTiles[static_cast<size_t>(column)].empty()) {
        HideHighlight();
        return;
    }
    if (column == highlighted_ && Highlight->activeSelf()) return;
    highlighted_ = column;
    // Behind the column's back tile, pointing along the column toward the table centre: clear of the
    // loose tile and of the push tips ahead of the front tiles.
    const auto& tiles = Side->CurrentTiles[static_cast<size_t>(column)];
    const glm::vec3 back = tiles.back()->transform().position();
    Highlight->transform().SetPosition(back - Side->transform().forward() * kBehindBackTile);
    Highlight->transform().SetRotation(Side->transform().rotation());
    if (HighlightNumber) HighlightNumber->text = std::to_string(column + 1);
    Highlight->SetActive(true);
}

void ColumnMarks::HideHighlight() {
    highlighted_ = -1;
    if (Highlight && Highlight->activeSelf()) Highlight->SetActive(false);
}

void ColumnMarks::ShowRefusal(glm::vec3 at) {
    if (!Refusal) return;
    Refusal->transform().SetPosition(at + glm::vec3(0.0f, kOverTile, 0.0f));
    Refusal->transform().localScale = glm::vec3(0.0f);
    Refusal->SetActive(true);
    engine::tween::Scale(Refusal, glm::vec3(1.0f), kPopSeconds).SetEase(engine::Ease::OutBack);
    const int showing = ++refusals_;
    StartCoroutine(ZembrikGames::DelayUtil::Delay(RefusalSeconds, [this, showing] {
        if (showing == refusals_ && Refusal) Refusal->SetActive(false);
    }));
}

void ColumnMarks::ShowRefusalOnColumn(int column) {
    if (!Side || column < 0 || column >= static_cast<int>(Side->CurrentTiles.size())) return;
    const auto& tiles = Side->CurrentTiles[static_cast<size_t>(column)];
    if (!tiles.empty() && tiles[0]) ShowRefusal(tiles[0]->transform().position());
}

bool ColumnMarks::RefusalShown() const { return Refusal && Refusal->activeInHierarchy(); }
