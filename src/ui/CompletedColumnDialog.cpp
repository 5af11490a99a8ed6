/*
 * Shows the notice of a completed column and, when it is dismissed, pays any reward and passes the
 * turn on. Show fills in the text and picture and reopens the notice; NextPlayer hides it, pays,
 * asks for an interstitial and publishes the turn change from that call's callback.
 */
#include "ui/CompletedColumnDialog.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"
#include "match/Tile.h"
#include "match/TileResourceManager.h"
#include "services/GameAdsManager.h"

using EasyMessageSystem::EventManager;
using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::GameDataManager;

void CompletedColumnDialog::Show(const std::string& name, const Tile* tile, bool needReward) {
    if (Des) Des->text = name + " Completed\nA Column Of";
    TileResourceManager* catalog = TileResourceManager::Instance();
    if (tile && tile->FlagId != 0) {
        if (TileIcon) {
            TileIcon->gameObject()->SetActive(true);
            if (catalog) TileIcon->sprite = catalog->GetTileSprite(tile->FlagId, tile->TextureId);
        }
        if (EmptyTile) EmptyTile->gameObject()->SetActive(false);
    } else {
        if (TileIcon) TileIcon->gameObject()->SetActive(false);
        if (EmptyTile) {
            EmptyTile->gameObject()->SetActive(true);
            // Without a tile, a catalog or a material the picture keeps the colour it had.
            const engine::MaterialRef plain =
                catalog && tile ? catalog->GetPureColorMaterial(tile->TextureId) : nullptr;
            if (plain) EmptyTile->color = plain->color;
        }
    }
    if (RewardItem) RewardItem->SetActive(needReward);
    closing_ = false;
    gameObject()->SetActive(true);
}

void CompletedColumnDialog::NextPlayer() {
    // Ignores a repeated press, which would otherwise pay and pass the turn twice.
    if (closing_ || !gameObject()->activeSelf()) return;
    closing_ = true;
    // The notice goes and pays first: the interstitial, if one comes, follows the dismissed notice, and
    // a game closed during it has the column's coins already.
    gameObject()->SetActive(false);
    // The item's own active flag, set by Show, records whether a reward is due; hiding the notice
    // does not change it.
    if (RewardItem && RewardItem->activeSelf()) {
        GameDataManager::Instance().AddIntSaturating(GameDataManager::DataKey::Currency, RewardCoins);
        EventManager::Instance().Notify(Events::UpdateCurrencyCount);
    }
    GameAdsManager::Instance().ShowIAD(AdLocation, [this, alive = alive_] {
        // Tested first, because the dialog may be gone when the callback runs.
        if (!*alive) return;
        closing_ = false;
        EventManager::Instance().Notify(Events::NextPlayer);
    });
}
