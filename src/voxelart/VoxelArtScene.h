#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class ParticleSystem;
class RectTransform;
class SpriteRenderer;
class Text;
}  // namespace engine
class HoldLayer;
class VoxelArt;
struct VoxelPicture;

// The voxel-art scene: blocks earned in play are spent by holding the press surface, one block every
// 0.1 s, each building 1, 2 or 4 pixels of the picture as the swinging arrow points. A finished picture
// pays 1000 coins with a coin rain; when blocks run out a rewarded advert gives 100 more. The player pages
// through the 17 pictures and goes back to the table by loading "Game".
class VoxelArtScene : public engine::Cloneable<VoxelArtScene> {
public:
    static constexpr int VoxelArtCount = 17;
    static constexpr float DefaultArrowSpeed = 2.0f;
    static constexpr int RewardCoins = 1000;
    static constexpr int MoreBlocksCount = 100;
    static constexpr float CurrencyFlyTime = 0.3f;
    static constexpr float CurrencyFlyDelay = 0.6f;
    static constexpr float BlockEvery = 0.1f;
    static constexpr int RainCoins = 16;
    // Shown on a picture that cannot be built yet: the pictures are built in order.
    static constexpr const char* LockedHintText = "Finish the earlier pictures to unlock this one!";
    // Shown on the picture under construction while the player has no block to build it with.
    static constexpr const char* NoBlocksHintText = "Win levels to earn blocks!";

    int UnfinishedVoxelArtIndex = -1;
    bool FinishedAllVoxelArt = false;
    int CurrentVoxelArtIndex = 0;
    bool FinishedArt = false;
    bool SpendAllBlock = false;
    float HoldTime = 0.0f;
    int HoldCounter = 0;
    bool FirstTouch = true;
    float PointAniProgress = 0.0f;
    float CurrentArrowSpeed = DefaultArrowSpeed;
    int Multiple = 0;
    bool EnableVibrate = false;
    glm::vec3 BlocksBirthPosition{0.0f};

    // Scene references.
    engine::Canvas* CanvasRef = nullptr;
    engine::RectTransform* UI = nullptr;
    VoxelArt* VoxelArtRef = nullptr;
    const std::vector<VoxelPicture>* Textures = nullptr;
    HoldLayer* HoldLayerRef = nullptr;
    engine::GameObject* HoldHint = nullptr;
    // What opens a picture past the one under construction (with its lock), shown on those pages only.
    engine::GameObject* LockedHint = nullptr;
    // Where blocks come from, in the gauge's place while there is none to spend and no offer of more.
    engine::GameObject* NoBlocksHint = nullptr;
    engine::GameObject* ContinueButton = nullptr;
    engine::GameObject* BackButton = nullptr;
    engine::GameObject* MoreBlocksButton = nullptr;
    engine::GameObject* PreButton = nullptr;
    engine::GameObject* NextButton = nullptr;
    engine::Text* NumberText = nullptr;
    engine::SpriteRenderer* Preview = nullptr;
    engine::RectTransform* BlocksBirthPositionUIElement = nullptr;
    engine::RectTransform* Progress = nullptr;
    engine::Image* BarInProgress = nullptr;
    engine::Text* TextInProgress = nullptr;
    engine::ParticleSystem* ConfettiRef = nullptr;
    engine::RectTransform* PointInMultipleBlocks = nullptr;
    engine::GameObject* RewardCoinsLabel = nullptr;
    engine::Text* CoinTextInRewardCoinsLabel = nullptr;
    engine::RectTransform* CoinIconInRewardCoins = nullptr;
    engine::GameObject* CoinsLabel = nullptr;
    engine::Text* CoinTextInCoinsLabel = nullptr;
    engine::RectTransform* CoinIconInCoinsLabel = nullptr;

    // Bound to the controls.
    void Page(int value);
    void Back();
    void Continue();
    void MoreBlocks();
    // Called by the press surface.
    void OnHold();
    void OnCancelHold();

    void PageAt(int index);
    void RefreshVoxelBlocksCount();
    void UpdateProgress();
    // The arrow's swing, once a frame.
    void MultipleBlocksPointAni();
    // Pixels built per block with the arrow at `progress` (in [-1, 1]).
    static int MultipleAt(float progress);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnFinish();
    void OnSpendAllBlock();
    void StartCoinsRain(std::function<void()> onAniFinish);
    void UpdateCoinLabel();
    void Vibrate();
    void InitCamera();
    void AdaptScreen();
    void InitHoldButtonWorldPosition();
    // The progress bar at the picture's top edge, where the camera shows it.
    void PlaceProgress();
    // A window resized live: camera, canvas, safe area and what is placed by the camera follow the new shape.
    void FollowScreen();
    void SetHoldLayerShown(bool shown);

    // The camera's own field of view and the canvas's own match factor, kept at the first framing.
    float sceneFieldOfView_ = -1.0f;
    float sceneCanvasMatch_ = 0.5f;
    glm::vec2 framedScreen_{0.0f};
    bool progressPlaced_ = false;

    float arrowDirection_ = 1.0f;
    bool leaving_ = false;
    // The finished picture's coins not yet paid by the rain; leaving the scene pays them at once.
    bool rewardPending_ = false;
    void PayReward();
    // An advert's answer may come after the scene has gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
