/*
 * Draws one skin's cell and handles the taps on it. RefreshItem turns the skin's stored state into
 * a look, and runs when the cell is enabled and when a selection is announced. OnClick checks the
 * same states in the same order and shows a toast, selects the skin, sells it or shows an advert
 * for it. Selections are announced through OnSelectSkin, so the other active cells redraw too.
 * SkinId has to be set before the cell is enabled, since an empty id draws nothing and ignores
 * taps.
 */
#include "ui/SkinItem.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"
#include "foundation/GameDataManager.h"
#include "foundation/MessageSystemEvents.h"
#include "match/Animator.h"
#include "match/TileResourceManager.h"
#include "progression/GameSkinManager.h"
#include "services/GameAdsManager.h"
#include "widgets/AudioManager.h"
#include "widgets/ToastCanvas.h"

using Events = EasyMessageSystem::MessageSystemEvents::Game;
using ZembrikGames::GameDataManager;
using DataKey = ZembrikGames::GameDataManager::DataKey;

namespace {

constexpr float kUnlockDelay = 0.5f;
constexpr float kUnlockTime = 1.0f;

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void Toast(const char* text) { ZembrikGames::ToastCanvas::Instance().Show(text, 1.0f); }

}  // namespace

// alive_ and waitingForAdvert_ are not copied and take their defaults: with a shared alive_,
// destroying one cell would mark its copies as gone too.
SkinItem::SkinItem(const SkinItem& other)
    : engine::Cloneable<SkinItem, EasyMessageSystem::MessageSystemBehaviour>(other),
      SkinId(other.SkinId),
      ContentImgRef(other.ContentImgRef),
      LockLayer(other.LockLayer),
      IconInLock(other.IconInLock),
      TextInLock(other.TextInLock),
      Selected(other.Selected),
      Price(other.Price),
      TextInPrice(other.TextInPrice),
      Ad(other.Ad),
      NewLabel(other.NewLabel),
      ShiningBg(other.ShiningBg),
      ShiningBgRotationZ(other.ShiningBgRotationZ),
      ConfettiUI(other.ConfettiUI) {}

// The copied pointers name the template's parts until this swaps them for the clone's own. A
// pointer member added to the copy constructor needs a line here as well, or clones would draw on
// the template.
void SkinItem::RemapReferences(const engine::CloneMap& map) {
    engine::RemapReference(ContentImgRef, map);
    engine::RemapReference(LockLayer, map);
    engine::RemapReference(IconInLock, map);
    engine::RemapReference(TextInLock, map);
    engine::RemapReference(Selected, map);
    engine::RemapReference(Price, map);
    engine::RemapReference(TextInPrice, map);
    engine::RemapReference(Ad, map);
    engine::RemapReference(NewLabel, map);
    engine::RemapReference(ShiningBg, map);
    engine::RemapReference(ConfettiUI, map);
}

void SkinItem::Awake() { RegisterEvent(Events::OnSelectSkin, &SkinItem::OnSelectSkin); }

void SkinItem::OnEnable() {
    waitingForAdvert_ = false;
    RefreshItem();
}

void SkinItem::OnSelectSkin() {
    // Hidden cells can skip the event because OnEnable refreshes them when they are shown.
    if (gameObject()->activeInHierarchy()) RefreshItem();
}

void SkinItem::Update() {
    if (!ShiningBg || !ShiningBg->activeSelf()) return;
    // At -30 degrees a second a full turn takes 12 seconds; scaling by deltaTime keeps that pace
    // at any frame rate.
    ShiningBgRotationZ += ShineSpeed * engine::Context::Current().time().deltaTime;
    ShiningBg->transform().localRotation =
        glm::angleAxis(glm::radians(ShiningBgRotationZ), glm::vec3(0.0f, 0.0f, 1.0f));
}

void SkinItem::RefreshItem() {
    if (SkinId.empty()) return;
    GameSkinManager& skins = GameSkinManager::Instance();
    if (ContentImgRef) {
        if (const TileResourceManager* catalog = TileResourceManager::Instance()) {
            ContentImgRef->sprite = catalog->GetTileIcon(SkinId);
        } else {
            ContentImgRef->sprite = engine::GetSprite(TileResourceManager::TileIconName(std::stoi(SkinId)));
        }
    }
    if (TextInPrice) TextInPrice->text = std::to_string(skins.GetSkinPrice(SkinId));
    if (TextInLock) {
        std::string level = "Lv.";
        level += std::to_string(skins.GetUnlockLevelIndex(SkinId));
        TextInLock->text = std::move(level);
    }

    // Stop an unlock animation of the skin shown before, then the rest look.
    StopAllCoroutines();
    if (LockLayer) engine::Context::Current().tweens().KillTarget(LockLayer);
    if (ShiningBg) engine::Context::Current().tweens().KillTarget(ShiningBg);
    for (engine::GameObject* part : {Selected, LockLayer, Price, Ad, NewLabel, ShiningBg}) SetShown(part, false);
    // An unlock animation shrinks the lock to zero and grows the shine to one; both go back to
    // their starting scales for the next skin.
    if (LockLayer) LockLayer->transform().localScale = glm::vec3(1.0f);
    if (ShiningBg) ShiningBg->transform().localScale = glm::vec3(0.0f);

    if (!skins.IsSkinUnlock(SkinId)) {
        SetShown(LockLayer, true);
        return;
    }
    if (skins.IsSkinValid(SkinId)) {
        SetShown(Selected, SkinId == GameDataManager::Instance().GetStringValue(DataKey::CurrentSkin));
        // The mark is stored in the same step, so the label and effects come once and the next
        // refresh leaves them out.
        if (!skins.IsSkinHighlighted(SkinId)) {
            SetShown(NewLabel, true);
            skins.SetSkinHighlightStatus(SkinId, true);
            AudioManager::Instance().OnBuy();
            PlayConfetti();
        }
        return;
    }
    const int way = skins.GetSkinUnlockWay(SkinId);
    SetShown(Price, way == GameSkinManager::SkinUnlockWayCoin);
    SetShown(Ad, way == GameSkinManager::SkinUnlockWayAd);
    if (!skins.IsSkinHighlighted(SkinId)) {
        SetShown(NewLabel, true);
        PlayUnlockAnimation();
    }
}

// The lock and shine hold for 0.5 s, change size over 1 s, and after one more second, 2.5 s in
// all, the skin is marked as seen. RefreshItem stops the coroutine, so a cell redrawn earlier
// leaves the skin unmarked and plays this again.
void SkinItem::PlayUnlockAnimation() {
    SetShown(LockLayer, true);
    if (LockLayer) engine::tween::Scale(LockLayer, glm::vec3(0.0f), kUnlockTime).SetDelay(kUnlockDelay);
    if (ShiningBg) {
        ShiningBg->SetActive(true);
        engine::tween::Scale(ShiningBg, glm::vec3(1.0f), kUnlockTime).SetDelay(kUnlockDelay);
    }
    const std::string id = SkinId;
    StartCoroutine(ZembrikGames::DelayUtil::Delay(
        kUnlockDelay + kUnlockTime + 1.0f, [id] { GameSkinManager::Instance().SetSkinHighlightStatus(id, true); }));
}

void SkinItem::PlayConfetti() {
    if (!ConfettiUI) return;
    if (auto* animator = ConfettiUI->GetComponent<Animator>()) animator->SetTrigger("Play");
}

void SkinItem::Claim() {
    GameSkinManager& skins = GameSkinManager::Instance();
    // Owned first, then selected, then announced: the redraw set off by the event reads both
    // states.
    skins.EnableSkin(SkinId);
    skins.SetSkin(SkinId);
    EasyMessageSystem::EventManager::Instance().Notify(Events::OnSelectSkin);
    PlayConfetti();
}

void SkinItem::OnClick() {
    if (SkinId.empty() || waitingForAdvert_) return;
    GameSkinManager& skins = GameSkinManager::Instance();
    if (!skins.IsSkinUnlock(SkinId)) {
        Toast(LockedToast);
        return;
    }
    if (skins.IsSkinValid(SkinId)) {
        if (SkinId == GameDataManager::Instance().GetStringValue(DataKey::CurrentSkin)) return;
        skins.SetSkin(SkinId);
        EasyMessageSystem::EventManager::Instance().Notify(Events::OnSelectSkin);
        return;
    }
    if (skins.GetSkinUnlockWay(SkinId) == GameSkinManager::SkinUnlockWayCoin) {
        GameDataManager& data = GameDataManager::Instance();
        const int price = skins.GetSkinPrice(SkinId);
        const int coins = data.GetIntValue(DataKey::Currency);
        if (coins < price) {
            Toast(NoCoinsToast);
            return;
        }
        AudioManager::Instance().OnBuy();
        data.AddIntSaturating(DataKey::Currency, -int64_t{price});
        EasyMessageSystem::EventManager::Instance().Notify(Events::UpdateCurrencyCount);
        Claim();
        return;
    }
    GameAdsManager& ads = GameAdsManager::Instance();
    if (!ads.IsRADValid()) {
        Toast(AdNotReadyToast);
        return;
    }
    // Set before the call, so a callback that runs straight away still ends with the flag cleared;
    // until then OnClick ignores further taps.
    waitingForAdvert_ = true;
    const std::string id = SkinId;
    ads.ShowRAD(ClaimAdLocation, [this, id, alive = alive_](bool success) {
        // alive_ is read before any member, because the callback can outlast the cell;
        // OnDestroyBehaviour sets the shared flag to false.
        if (*alive) waitingForAdvert_ = false;
        if (!success) return;
        // The advert was watched: the skin is the player's even if the panel went meanwhile.
        if (*alive && SkinId == id) {
            Claim();
            return;
        }
        // The cell is gone or shows another skin, so the reward goes to the id remembered at the
        // tap, without this cell's confetti.
        GameSkinManager::Instance().EnableSkin(id);
        GameSkinManager::Instance().SetSkin(id);
        EasyMessageSystem::EventManager::Instance().Notify(Events::OnSelectSkin);
    });
}
