/*
 * Feeds the coin mode's title, icon and text to the shared intro frame; Play only publishes an
 * event, so its listeners start the mode.
 */
#include "ui/CoinModeDialog.h"

#include "foundation/EventManager.h"
#include "foundation/MessageSystemEvents.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::MessageSystemEvents;

void CoinModeDialog::PlayCoinMode() { EventManager::Instance().Notify(MessageSystemEvents::Game::PlayCoinMode); }

CoinModeDialog* BuildCoinModeDialog(engine::GameObject* canvasParent) {
    return ModeIntroFrame::BuildDialog(canvasParent, "CoinModeDialog", "COIN MODE", "money_bag",
                                       "A new mode is open:\nwin the coin pot!", &CoinModeDialog::PlayCoinMode);
}
