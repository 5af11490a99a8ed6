/*
 * Builds the sort-colors intro panel on the shared mode-intro frame and turns its play button into
 * a game event, so the panel never deals with whoever starts the mode.
 */
#include "ui/SortColorsChallengeDialog.h"

#include <string>

#include "foundation/EventManager.h"
#include "foundation/MessageSystemEvents.h"

using EasyMessageSystem::EventManager;
using EasyMessageSystem::EventMessage;
using EasyMessageSystem::MessageSystemEvents;

void SortColorsChallengeDialog::PlaySortColorsMode() {
    // "Popup" travels as the message's payload.
    EventManager::Instance().Notify(MessageSystemEvents::Game::PlaySortColorsMode, EventMessage(std::string("Popup")));
}

SortColorsChallengeDialog* BuildSortColorsChallengeDialog(engine::GameObject* canvasParent) {
    return ModeIntroFrame::BuildDialog(canvasParent, "SortColorsChallengeDialog", "SORT COLORS", "star",
                                       "A new puzzle is open:\nsort the colours!",
                                       &SortColorsChallengeDialog::PlaySortColorsMode);
}
