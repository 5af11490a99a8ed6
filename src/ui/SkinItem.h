#pragma once
#include <memory>
#include <string>

#include "engine/Component.h"
#include "foundation/MessageSystemBehaviour.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// One cell of the skins panel: the skin's tile icon and what the player can do with it — locked (the
// level it unlocks at), to buy (its price), to claim (an advert badge), owned (selected or not) — with a
// "new" label and its unlock or purchase effects the first time the skin is presented.
class SkinItem : public engine::Cloneable<SkinItem, EasyMessageSystem::MessageSystemBehaviour> {
public:
    static constexpr const char* ClaimAdLocation = "ClaimNewSkinInStore";
    static constexpr const char* LockedToast = "Play More Levels To Unlock!";
    static constexpr const char* NoCoinsToast = "Not Enough Coins!";
    static constexpr const char* AdNotReadyToast = "Ad is not ready!";
    // Degrees per second of the shine behind a newly unlocked skin.
    static constexpr float ShineSpeed = -30.0f;

    std::string SkinId;
    engine::Image* ContentImgRef = nullptr;
    engine::GameObject* LockLayer = nullptr;
    engine::GameObject* IconInLock = nullptr;
    engine::Text* TextInLock = nullptr;
    engine::GameObject* Selected = nullptr;
    engine::GameObject* Price = nullptr;
    engine::Text* TextInPrice = nullptr;
    engine::GameObject* Ad = nullptr;
    engine::GameObject* NewLabel = nullptr;
    engine::GameObject* ShiningBg = nullptr;
    float ShiningBgRotationZ = 0.0f;
    // Fired with the trigger "Play".
    engine::GameObject* ConfettiUI = nullptr;

    SkinItem() = default;
    // A copy has the template's settings and a life of its own.
    SkinItem(const SkinItem& other);
    SkinItem& operator=(const SkinItem&) = delete;

    void RefreshItem();
    void OnClick();
    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroyBehaviour() override { *alive_ = false; }

private:
    void OnSelectSkin();
    void PlayConfetti();
    // The skin becomes usable and selected, and the table takes it.
    void Claim();
    // The lock opens over a shine; the skin counts as seen when it is done.
    void PlayUnlockAnimation();

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool waitingForAdvert_ = false;
};
