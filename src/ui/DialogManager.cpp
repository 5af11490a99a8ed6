/*
 * Keeps one current dialog host per engine context and copies dialog templates into its container.
 * Awake registers the host in a slot held by the context, Instance reads that slot, and AddDialog
 * places a copy and passes it the parameters. BuildDialogManager has to set DialogsContainer
 * before AddDialog can place anything.
 */
#include "ui/DialogManager.h"

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "widgets/DialogStyle.h"

namespace {

struct DialogManagerSlot {
    DialogManager* live = nullptr;
};

DialogManagerSlot& Slot() { return engine::Context::Current().Service<DialogManagerSlot>(); }

}  // namespace

DialogManager* DialogManager::Instance() { return Slot().live; }

void DialogManager::Awake() { Slot().live = this; }

void DialogManager::OnDestroy() {
    // A newer host may have taken the slot already; only the registered one may clear it.
    if (Slot().live == this) Slot().live = nullptr;
}

engine::GameObject* DialogManager::AddDialog(const engine::GameObject& dialogTemplate,
                                             const IDialog::Params& paramsDictionary) {
    if (!DialogsContainer) {
        engine::Log::Error("DialogManager: no DialogsContainer; dialog " + dialogTemplate.name + " not placed");
        return nullptr;
    }
    engine::GameObject* dialog = engine::Instantiate(dialogTemplate, DialogsContainer, true);
    if (auto* part = dialog->GetComponent<IDialog>()) part->SetDialogParams(paramsDictionary);
    return dialog;
}

DialogManager* BuildDialogManager(engine::GameObject* canvasParent) {
    engine::GameObject* root = DialogStyle::Stretch(canvasParent, "DialogManager")->gameObject();
    auto* manager = root->AddComponent<DialogManager>();
    manager->DialogsContainer = DialogStyle::Stretch(root, "DialogsContainer")->gameObject();
    return manager;
}
