/*
 * Builds the panel that introduces a game mode and runs what its dialogs have in common: a glow
 * that turns and a skip that moves the player on. ModeIntroFrame::Build makes the widgets, then
 * Attach gives the dialog component its glow and the "Later" button, and BindPlay adds the action
 * for Play. BuildDialog in the header runs these steps in that order. Until Attach has set
 * LightingBg, Update does nothing.
 */
#include "ui/ModeIntroDialog.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"
#include "widgets/DialogStyle.h"
// The voxel-art record comes with the voxel-art scene; until that is part of the game there is no
// entrance to record, and the skip only loads the scene.
#if __has_include("foundation/VoxelArtSceneData.h")
#include "foundation/VoxelArtSceneData.h"
#define TD_HAS_VOXEL_DATA 1
#endif

using EasyMessageSystem::EventManager;
using EasyMessageSystem::MessageSystemEvents;
using ZembrikGames::GameDataManager;

void ModeIntroDialog::Update() {
    if (!LightingBg) return;
    const float dt = engine::Context::Current().time().deltaTime;
    // Kept within one turn, so the angle keeps its precision however long the panel stays up.
    LightingBgRotationZ = std::fmod(LightingBgRotationZ + GlowTurnSpeed * dt, 360.0f);
    // fmod keeps the sign, so with the negative speed the angle runs from 0 down towards -360 and
    // wraps without a visible jump: -359 less 3 is -362, stored as -2.
    LightingBg->transform().localRotation = glm::angleAxis(glm::radians(LightingBgRotationZ), glm::vec3(0, 0, 1));
}

void ModeIntroDialog::NextLevel() {
    const int next = GameDataManager::Instance().GetIntValue(GameDataManager::DataKey::NextVoxelArtIndex);
    // The limit is inclusive: index 16 still leads to the voxel-art scene, 17 reloads the game
    // scene.
    if (next <= LastVoxelArtIndex) {
#ifdef TD_HAS_VOXEL_DATA
        // Set before the notification, so that whoever handles it already finds the entrance
        // recorded.
        VoxelArtSceneData::Instance().Entrance = "LevelEnd";
#endif
        EventManager::Instance().Notify(MessageSystemEvents::Game::LoadVoxelArtScene);
    } else {
        EventManager::Instance().Notify(MessageSystemEvents::Game::ReloadGameScene);
    }
}

ModeIntroFrame ModeIntroFrame::Build(engine::GameObject* canvasParent, const char* name, const char* title,
                                     const char* iconRole, const char* description) {
    constexpr glm::vec2 kPanelSize{920.0f, 1180.0f};
    constexpr float kGlowSize = 520.0f;
    constexpr float kIconSize = 300.0f;
    constexpr glm::vec2 kArtPosition{0.0f, 200.0f};
    // Three rounded squares a third of a right angle apart read as a soft star of rays when they turn.
    constexpr float kRayAngles[] = {0.0f, 30.0f, 60.0f};

    ModeIntroFrame frame;
    engine::GameObject* panel = nullptr;
    frame.root = DialogStyle::ModalFrame(canvasParent, name, title, kPanelSize, &panel);

    frame.glow = DialogStyle::Element(panel, "LightingBg", glm::vec2(kGlowSize), kArtPosition)->gameObject();
    // A square looks the same after a quarter turn, so three of them at 0, 30 and 60 degrees give
    // twelve tips evenly 30 degrees apart.
    for (float angle : kRayAngles) {
        engine::Image* ray = DialogStyle::RoundedPanel(frame.glow, "Ray", glm::vec2(kGlowSize * 0.72f), glm::vec2(0.0f),
                                                       DialogStyle::Colors::Glow, kGlowSize * 0.12f);
        ray->raycastTarget = false;
        ray->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, angle));
    }
    DialogStyle::Icon(panel, "ModeIcon", iconRole, kIconSize, kArtPosition);
    DialogStyle::Label(panel, "Description", description, DialogStyle::BodyTextSize,
                       glm::vec2(kPanelSize.x - 120.0f, 200.0f), glm::vec2(0.0f, -140.0f));
    frame.play = DialogStyle::BigButton(panel, "PlayButton", "PLAY", glm::vec2(0.0f, -330.0f),
                                        DialogStyle::Colors::Green, "play");
    frame.later = DialogStyle::TextButton(panel, "LaterButton", "Later", glm::vec2(0.0f, -500.0f));
    return frame;
}

// The listener keeps a reference to the dialog, so the dialog must live as long as "Later" can be
// pressed. BuildDialog ensures this by adding it to the panel's own root.
void ModeIntroFrame::Attach(ModeIntroDialog& dialog) const {
    dialog.LightingBg = glow;
    later->AddListener([&dialog] { dialog.NextLevel(); });
}

void ModeIntroFrame::BindPlay(std::function<void()> action) const { play->AddListener(std::move(action)); }
