/*
 * Hooks a UAHelper into a scene that is already built, finding its collaborators by object name,
 * so the names here must match the ones BuildGameScene creates. A lookup that finds nothing leaves
 * a null reference, and the steps that read through a reference check it first. The helper is
 * applied last, when its references and lists are filled.
 */
#include "scenes/CaptureScene.h"

#include "capture/UAHelper.h"
#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "match/AI.h"
#include "match/CoinStack.h"
#include "match/GameController.h"
#include "match/Me.h"
#include "match/Player.h"
#include "match/TileResourceManager.h"
#include "ui/TableInterface.h"

namespace scenes {

namespace {

// Null both when no object has the name and when the object lacks the component, so callers cannot
// tell the two apart.
template <typename T>
T* ComponentOf(engine::Scene& scene, std::string_view name) {
    engine::GameObject* object = scene.root().FindDeep(name);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace

void AddCaptureHelper(engine::Scene& scene, const UAHelperSettings& settings) {
    auto* helper = scene.CreateObject("UAHelper")->AddComponent<UAHelper>();
    helper->Settings = settings;
    helper->GameControllerRef = ComponentOf<GameController>(scene, "GameController");
    helper->GameUIControllerRef = ComponentOf<TableInterface>(scene, "Canvas");
    helper->PlayerMe = ComponentOf<Player>(scene, "MePlayer");
    helper->PlayerAI = ComponentOf<Player>(scene, "AIPlayer");
    helper->MeRef = ComponentOf<Me>(scene, "MePlayer");
    helper->AIRef = ComponentOf<AI>(scene, "AIPlayer");
    if (helper->MeRef) {
        // The human side's own computer controller, switched on by "AutoPlay": it chooses through the duel
        // model with the computer side's pace and acts its pushes out with the human side's finger.
        AI* self = helper->MeRef->gameObject()->AddComponent<AI>();
        self->IsCharacter = true;
        // Both controllers point at one finger object, so the Me component must have its finger
        // before this runs.
        self->Finger = helper->MeRef->Finger;
        self->Controller = helper->GameControllerRef;
        // The match controller does not hold this one: it takes its turns from the bus.
        self->TurnsFromBus = true;
        helper->PlayerMeAI = self;
    }
    helper->TileResourceManagerRef = ComponentOf<TileResourceManager>(scene, "TileResourceManager");
    // BuildGameScene gives both sides the same templates, so the human side's serve for either.
    if (helper->PlayerMe) {
        helper->TileTemplate = helper->PlayerMe->TileTemplate;
        helper->PushTipTemplate = helper->PlayerMe->PushTipTemplate;
    }
    if (GameController* game = helper->GameControllerRef) {
        // The order is shared pile, human side, opponent; unlike the texts below, a missing pile
        // keeps its place as null.
        helper->CoinStacks = {game->Modes.CoinStackRef, game->Modes.MyCoinStack, game->Modes.OpponentCoinStack};
    }
    helper->CoinTemplate = scene.root().FindDeep("CoinTemplate");
    if (TableInterface* ui = helper->GameUIControllerRef) {
        for (engine::Text* text : {ui->MyCoinText, ui->OpponentCoinText}) {
            if (text) helper->CoinStacksTexts.push_back(text->gameObject());
        }
    }
    // An unknown name is logged and skipped, and the remaining names still take effect.
    for (const std::string& name : settings.ObjectsToHide) {
        engine::GameObject* object = scene.root().FindDeep(name);
        if (!object) {
            engine::Log::Error("UAHelper: \"ObjectsToHide\" names \"" + name + "\", which the scene has not");
            continue;
        }
        helper->ObjectsToHide.push_back(object);
    }
    if (!helper->GameControllerRef) engine::Log::Error("UAHelper: the scene has no match controller to drive");
    helper->Apply();
}

}  // namespace scenes
