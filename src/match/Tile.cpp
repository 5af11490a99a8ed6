/*
 * Gives a tile its look and runs its movements. Refresh picks sprite and materials from FlagId,
 * TextureId and the catalog, and Start calls it once so that a new tile is drawn from its own
 * values. Flips and spins share the one tween in motion_.turn, and each finishes the one before
 * it. The wave is a separate routine that writes the height alone, so it can overlap a turn.
 */
#include "match/Tile.h"

#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "foundation/GameDataManager.h"
#include "match/Animator.h"
#include "match/TileResourceManager.h"

namespace {
constexpr glm::vec3 kDepthAxis{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
constexpr float kTurnSeconds = 0.5f;
// The wave rises in ten frame steps of 0.1 and comes back in ten.
constexpr int kWaveSteps = 10;

// One error line per engine context, not one per tile, when a tile is drawn without a catalog.
struct MissingCatalogNotice {
    bool logged = false;
};

void ReportMissingCatalog() {
    auto& notice = engine::Context::Current().Service<MissingCatalogNotice>();
    if (notice.logged) return;
    notice.logged = true;
    engine::Log::Error("Tile: no TileResourceManager in the scene; tiles keep their template look");
}
}  // namespace

void Tile::Start() { Refresh(); }

void Tile::RefreshAll(const engine::GameObject& root) {
    std::vector<Tile*> tiles;
    root.GetComponentsInChildren(tiles, true);
    for (Tile* tile : tiles) tile->Refresh();
}

// A tile with a set is handled in the first branch, which returns; the rest is for blank tiles.
// Without a catalog a forced sprite and the side colour still apply, but catalog pictures and
// materials are left as they were.
void Tile::Refresh() {
    TileResourceManager* catalog = TileResourceManager::Instance();
    if (!catalog) ReportMissingCatalog();
    if (FlagId != 0) {
        if (TextureRenderer) {
            TextureRenderer->SetEnabled(true);
            if (ForceTileSprite.valid()) {
                TextureRenderer->sprite = ForceTileSprite;
            } else if (catalog) {
                TextureRenderer->sprite = catalog->GetTileSprite(FlagId, TextureId);
            }
        }
        if (TileModelTopRenderer && catalog && catalog->TileWhiteMaterial) {
            TileModelTopRenderer->material = catalog->TileWhiteMaterial;
        }
        if (TileModelBottomRenderer && TileColorMaterial) TileModelBottomRenderer->material = TileColorMaterial;
        return;
    }
    // The sprite stays invalid when there is no catalog, the aid is off or the colour has no
    // symbol. The renderer is then switched off, which also hides a picture left from an earlier
    // FlagId.
    const engine::Sprite symbol = catalog && ZembrikGames::GameDataManager::Instance().GetBoolValue(
                                                 ZembrikGames::GameDataManager::DataKey::ColorBlindAid)
                                      ? catalog->GetColorSymbol(TextureId)
                                      : engine::Sprite{};
    if (TextureRenderer) {
        TextureRenderer->SetEnabled(symbol.valid());
        if (symbol.valid()) TextureRenderer->sprite = symbol;
    }
    if (!catalog) return;
    engine::MaterialRef plain = catalog->GetPureColorMaterial(TextureId);
    if (!plain) return;
    if (TileModelTopRenderer) TileModelTopRenderer->material = plain;
    if (TileModelBottomRenderer) TileModelBottomRenderer->material = plain;
}

void Tile::FinishTurn() {
    // The handle is taken out of motion_ before the kill, so motion_.turn is already empty while
    // the old tween is brought to its end.
    engine::Tween running = motion_.turn;
    motion_.turn = {};
    running.Kill(true);
}

void Tile::Rotate(bool ani) {
    // The animated flip is relative. Started halfway through another one, at 90 degrees, it would
    // end at 270 and leave the tile on its edge; finishing the first one makes it run from 180 to
    // 360.
    FinishTurn();
    if (ani) {
        motion_.turn =
            engine::tween::RotateBy(gameObject(), kDepthAxis, 180.0f, kTurnSeconds).SetEase(engine::Ease::OutCubic);
    } else {
        // TowardUp still holds the old face here, so a face-up tile gets the half turn and a
        // face-down one the identity rotation.
        transform().SetRotation(TowardUp ? glm::angleAxis(glm::pi<float>(), kDepthAxis)
                                         : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // Toggled as soon as the animation starts, so during the half second of turning TowardUp
    // already tells the coming face.
    TowardUp = !TowardUp;
}

void Tile::TurnAround() {
    FinishTurn();
    motion_.turn =
        engine::tween::RotateBy(gameObject(), kDepthAxis, 360.0f, kTurnSeconds).SetEase(engine::Ease::OutCubic);
}

void Tile::Shake() {
    if (AnimatorRef) AnimatorRef->SetTrigger("Shake");
}

void Tile::SetHeight(float y) {
    glm::vec3 at = transform().position();
    at.y = y;
    transform().SetPosition(at);
}

bool Tile::IsWaving() const {
    // The handle is not reset when a wave ends, so a nonzero value alone does not mean that one is
    // running.
    return motion_.wave != 0 && engine::Context::Current().routines().IsRunning(motion_.wave);
}

void Tile::Wave() {
    if (IsWaving()) {
        // A new wave starts from the ground, not from the top of the one under way.
        StopCoroutine(motion_.wave);
        SetHeight(motion_.waveStart.y);
    }
    // Read after the reset above; otherwise a wave restarted at the top would take that height as
    // its ground and the tile would climb with each restart.
    motion_.waveStart = transform().position();
    int step = 0;
    engine::Routine hop;
    hop.step = [this, step](const engine::Time& time) mutable {
        // The value changes once per running frame; a paused game holds the tile where it is.
        if (time.deltaTime <= 0.0f) return false;
        ++step;
        // Steps 1 to 10 rise and 11 to 20 fall: step 3 gives 0.3 and a lift of 0.15, step 10 the
        // full 0.5, step 11 level 9 again.
        const int level = step <= kWaveSteps ? step : 2 * kWaveSteps - step;
        const float value = static_cast<float>(level) / static_cast<float>(kWaveSteps);
        SetHeight(motion_.waveStart.y + kWorldUp.y * (WaveHight * value));
        // Step 20 has level 0, so the tile is back at its exact starting height when the routine
        // ends.
        return step >= 2 * kWaveSteps;
    };
    motion_.wave = StartCoroutine(std::move(hop));
}

void Tile::RemapReferences(const engine::CloneMap& map) {
    // These pointers refer to parts of the object that was cloned; the map turns them to the
    // clone's own parts, so that redrawing one tile does not change another.
    engine::RemapReference(TextureRenderer, map);
    engine::RemapReference(AnimatorRef, map);
    engine::RemapReference(TileModelTopRenderer, map);
    engine::RemapReference(TileModelBottomRenderer, map);
}
