#pragma once
#include "engine/Component.h"
#include "ui/IDialog.h"

namespace engine {
class GameObject;
}

// The scene's dialog host: places copies of dialog templates under DialogsContainer.
class DialogManager : public engine::Component {
public:
    // The copy that woke last in the current scene, or nullptr.
    static DialogManager* Instance();

    engine::GameObject* DialogsContainer = nullptr;

    // Copies the template under DialogsContainer (active) and, when the copy's root has an IDialog part,
    // hands it the parameters. nullptr, with an error line, when there is no container.
    engine::GameObject* AddDialog(const engine::GameObject& dialogTemplate, const IDialog::Params& paramsDictionary);

protected:
    void Awake() override;
    void OnDestroy() override;
};

// Creates the host and its container, stretched over the scene's canvas.
DialogManager* BuildDialogManager(engine::GameObject* canvasParent);
