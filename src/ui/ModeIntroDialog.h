#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

// What the two mode-introduction panels share: the background glow that turns 30° per second clockwise
// about z, and the skip control that sends the player on without playing the mode.
class ModeIntroDialog : public engine::Component {
public:
    // Degrees per second the glow turns; negative is clockwise.
    static constexpr float GlowTurnSpeed = -30.0f;
    // The highest voxel picture index; past it every picture is built and the skip goes to the next level.
    static constexpr int LastVoxelArtIndex = 16;

    engine::GameObject* LightingBg = nullptr;
    float LightingBgRotationZ = 0.0f;

    // Skips the mode: to the voxel-art scene while a picture is left to build, else to the next level.
    void NextLevel();

protected:
    void Update() override;
};

// The panel both builders share, made inactive: backdrop, rounded panel with the title, a turning glow
// behind the mode's icon, a short description, a Play button and a "Later" text button.
struct ModeIntroFrame {
    engine::GameObject* root = nullptr;
    engine::GameObject* glow = nullptr;
    engine::Button* play = nullptr;
    engine::Button* later = nullptr;

    static ModeIntroFrame Build(engine::GameObject* canvasParent, const char* name, const char* title,
                                const char* iconRole, const char* description);
    // Gives the dialog its glow and binds "Later" to its NextLevel.
    void Attach(ModeIntroDialog& dialog) const;

    // Builds the panel with a Dialog on it, Play bound to `play` and "Later" to NextLevel.
    template <class Dialog>
    static Dialog* BuildDialog(engine::GameObject* canvasParent, const char* name, const char* title,
                               const char* iconRole, const char* description, void (Dialog::*play)()) {
        const ModeIntroFrame frame = Build(canvasParent, name, title, iconRole, description);
        auto* dialog = frame.root->AddComponent<Dialog>();
        frame.Attach(*dialog);
        frame.BindPlay([dialog, play] { (dialog->*play)(); });
        return dialog;
    }

private:
    void BindPlay(std::function<void()> action) const;
};
