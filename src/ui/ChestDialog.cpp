/*
 * Spends the run's keys on chests, offers one advert for more keys, and then hands over to the
 * next step. GameSceneData holds the key count in use, and StoreKeys copies it to the saved data
 * after each change made here. A press on a chest goes through OnClickItem, which draws and grants
 * the reward, takes the key and, at the last key, either shows the offer or schedules the end.
 * Both endings, the delayed one and the decline button, meet in RunNextAction, where done_ lets
 * only the first through.
 */
#include "ui/ChestDialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/DelayUtil.h"
#include "foundation/EventManager.h"
#include "foundation/GameDataManager.h"
#include "foundation/GameSceneData.h"
#include "foundation/MessageSystemEvents.h"
#include "progression/ChestRewards.h"
#include "services/GameAdsManager.h"
#include "ui/ChestItem.h"
#include "ui/KeysLabel.h"
#include "widgets/AudioManager.h"
#include "widgets/DialogStyle.h"
#include "widgets/ToastCanvas.h"

void ChestDialog::OnEnable() {
    // Set by RunNextAction at the end of a showing; while it is set, chests and the advert button
    // ignore presses.
    done_ = false;
    RefreshKeys();
}

void ChestDialog::RefreshKeys() {
    const int keys = GameSceneData::Instance().KeyCount;
    if (KeysLabelRef) KeysLabelRef->SetHighlightCount(keys);
    // A closed chest takes a press, with a key to open it or without one to say why it stays shut.
    for (ChestItem* item : Items) {
        // Items must hold no null entries, since they are used here without a check.
        if (auto* button = item->gameObject()->GetComponent<engine::Button>()) button->interactable = !item->Opened;
    }
}

// The reward is granted before the key is taken and stored, so a game closed in between leaves the
// player with the key and not with a loss. Opened chests and presses after the end are ignored.
void ChestDialog::OnClickItem(ChestItem* item) {
    GameSceneData& run = GameSceneData::Instance();
    if (!item || item->Opened || done_) return;
    if (run.KeyCount <= 0) {
        Wobble(item);
        ShowToast(NoKeysToast);
        return;
    }
    const ChestRewards::Content content = ChestRewards::Draw(engine::Context::Current().random());
    ChestRewards::Grant(content);
    if (item->RewardIcon) {
        // The coin is the starting value; a buffer with a case of its own below replaces it.
        engine::Sprite icon = CoinIcon;
        if (!content.IsCoins) {
            switch (content.Buffer) {
                case BufferType::Hint:
                    icon = HintIcon;
                    break;
                case BufferType::TurnOverColumn:
                    icon = TurnOverColumnIcon;
                    break;
                case BufferType::FlipTiles:
                    icon = FlipTilesIcon;
                    break;
                case BufferType::Robot:
                    icon = RobotIcon;
                    break;
                case BufferType::ReplaceTheTile:
                case BufferType::None:
                    break;
            }
        }
        item->RewardIcon->sprite = icon;
    }
    if (item->RewardText) item->RewardText->text = std::to_string(content.Amount);
    item->PlayRewardAnimation();
    AudioManager::Instance().OnGetCoins();
    run.KeyCount -= 1;
    // The key is taken from the store only now that its chest has paid.
    StoreKeys();
    ++OpenCount;
    RefreshKeys();
    // With three keys, the first two openings stop here and the third goes on.
    if (run.KeyCount > 0) return;
    // The last key used: the offer of more keys, once a showing; after those keys, the screen is done.
    if (!GotMoreKeys) {
        if (MoreKeysButton) MoreKeysButton->SetActive(true);
        // The decline button comes two seconds after the offer. GotMoreKeys is tested again when
        // the delay ends, because the advert may have been watched by then and the button would
        // appear beside fresh keys.
        StartCoroutine(ZembrikGames::DelayUtil::Delay(ThanksDelay, [this] {
            if (!GotMoreKeys && ThanksButton) ThanksButton->SetActive(true);
        }));
    } else {
        // The pause leaves the last reward on view before the screen is left.
        StartCoroutine(ZembrikGames::DelayUtil::Delay(NextActionDelay, [this] { RunNextAction(); }));
    }
}

// One tween serves all the chests. Killing it can leave the previous chest tilted in mid-swing, so
// every icon is set upright before the new swing starts.
void ChestDialog::Wobble(ChestItem* item) {
    engine::GameObject* icon = item->ChestIcon;
    if (!icon) return;
    wobble_.Kill();
    for (ChestItem* other : Items) {
        if (other->ChestIcon) other->ChestIcon->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    wobble_ = engine::tween::Float(icon, 0.0f, 1.0f, WobbleTime, [icon](float t) {
        constexpr float kSwings = 3.0f, kDegrees = 12.0f;
        // Three full sine swings whose width shrinks to nothing: at t = 1/12 the sine is 1 and the
        // angle is 12 * 11/12 = 11 degrees, and at t = 1 the last factor is 0, so the chest ends
        // upright.
        const float angle = std::sin(t * kSwings * 2.0f * glm::pi<float>()) * kDegrees * (1.0f - t);
        icon->transform().localRotation = glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 0.0f, 1.0f));
    });
    // Keeps the swings evenly spaced, as the dying away is already in the formula.
    wobble_.SetEase(engine::Ease::Linear);
}

void ChestDialog::ShowToast(const char* text) {
    ZembrikGames::ToastCanvas& toast = ZembrikGames::ToastCanvas::Instance();
    if (ToastPlace) {
        toast.Show(text, 1.0f, *ToastPlace);
    } else {
        toast.Show(text, 1.0f);
    }
}

void ChestDialog::StoreKeys() {
    // Floors the saved count at zero, so a negative one is never written.
    ZembrikGames::GameDataManager::Instance().SetIntValue(ZembrikGames::GameDataManager::DataKey::KeyCount,
                                                          std::max(0, GameSceneData::Instance().KeyCount));
}

// One advert at a time and one successful one at most, since GotMoreKeys closes the offer.
void ChestDialog::OnClickMoreKeys() {
    if (waitingForAdvert_ || GotMoreKeys || done_) return;
    GameAdsManager& ads = GameAdsManager::Instance();
    if (!ads.IsRADValid()) {
        ShowToast(AdNotReadyToast);
        return;
    }
    // Set before the call, so that a callback running at once can clear it without being
    // overwritten afterwards.
    waitingForAdvert_ = true;
    // The callback may come after the dialog is destroyed. It holds its own share of the alive
    // flag, which OnDestroy turns false, and must test it before it touches any member.
    ads.ShowRAD(MoreKeysAdLocation, [this, alive = alive_](bool success) {
        if (!*alive) return;
        waitingForAdvert_ = false;
        // A failed advert changes nothing but the waiting flag, so the offer stays and can be
        // pressed again.
        if (!success || done_) return;
        if (MoreKeysButton) MoreKeysButton->SetActive(false);
        if (ThanksButton) ThanksButton->SetActive(false);
        GameSceneData::Instance().KeyCount += MoreKeys;
        GotMoreKeys = true;
        // Paid for by the advert: kept like the won ones until their chests pay.
        StoreKeys();
        RefreshKeys();
    });
}

void ChestDialog::NextLevel() { RunNextAction(); }

// The keys are cleared and stored before NextAction runs, since that step may leave this screen
// and load a level.
void ChestDialog::RunNextAction() {
    if (done_) return;
    done_ = true;
    // Keys bought and not used belong to this showing only.
    GameSceneData::Instance().KeyCount = 0;
    StoreKeys();
    if (NextAction) {
        NextAction();
        return;
    }
    engine::Log::Error("ChestDialog: no next step was set; loading the next level");
    EasyMessageSystem::EventManager::Instance().Notify(EasyMessageSystem::MessageSystemEvents::Game::ReloadGameScene);
}

ChestDialog* BuildChestDialog(engine::GameObject* canvasParent) {
    using Colors = DialogStyle::Colors;
    constexpr glm::vec2 kPanelSize{960.0f, 1540.0f};
    constexpr float kCell = 220.0f;
    constexpr float kStep = 240.0f;
    constexpr int kChests = 9;

    engine::GameObject* panel = nullptr;
    engine::GameObject* root = DialogStyle::ModalFrame(canvasParent, "ChestDialog", "OPEN CHESTS", kPanelSize, &panel);
    auto* dialog = root->AddComponent<ChestDialog>();
    // The message line sits halfway between the title ribbon and the keys, with room for a toast over it.
    engine::Text* message =
        DialogStyle::Label(panel, "Message", "Each key opens one chest", DialogStyle::BodyTextSize * 0.8f,
                           glm::vec2(800.0f, 70.0f), glm::vec2(0.0f, 578.0f));
    dialog->ToastPlace = message->gameObject()->GetComponent<engine::RectTransform>();
    dialog->KeysLabelRef = BuildKeysLabel(panel, "KeysLabel", 90.0f);
    dialog->KeysLabelRef->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition = {0.0f, 420.0f};

    for (int i = 0; i < kChests; ++i) {
        // Fills three rows of three from the top left: i = 5 is column 2, row 1, which gives x =
        // 240 and y = 200 - 240 = -40. A step of 240 leaves 20 between cells.
        const glm::vec2 at{(static_cast<float>(i % 3) - 1.0f) * kStep, 200.0f - static_cast<float>(i / 3) * kStep};
        engine::Image* face =
            DialogStyle::RoundedPanel(panel, "ChestItem", glm::vec2(kCell), at, {0.98f, 0.86f, 0.62f, 1.0f}, 40.0f);
        engine::GameObject* cell = face->gameObject();
        auto* item = cell->AddComponent<ChestItem>();
        item->ChestIcon = DialogStyle::Icon(cell, "ChestIcon", "chest", kCell * 0.8f, glm::vec2(0.0f))->gameObject();
        // Holds the icon and the amount together, so both are hidden and revealed as one.
        engine::GameObject* content = DialogStyle::Stretch(cell, "RewardContent")->gameObject();
        item->RewardIcon = DialogStyle::Icon(content, "RewardIcon", "coin", kCell * 0.5f, {0.0f, 20.0f});
        item->RewardText =
            DialogStyle::Label(content, "RewardText", "", 54.0f, {kCell, 60.0f}, {0.0f, -72.0f}, Colors::Ink, true);
        content->SetActive(false);
        item->RewardContent = content;
        // The listener keeps plain pointers; the button sits on the item's own cell under the
        // dialog's root.
        cell->AddComponent<engine::Button>()->AddListener([dialog, item] { dialog->OnClickItem(item); });
        dialog->Items.push_back(item);
    }

    engine::Button* more =
        DialogStyle::BigButton(panel, "MoreKeysButton", "+3 KEYS", {0.0f, -510.0f}, Colors::Purple, "advert");
    more->AddListener([dialog] { dialog->OnClickMoreKeys(); });
    // Both buttons stay hidden until OnClickItem uses up the last key.
    more->gameObject()->SetActive(false);
    engine::Button* thanks = DialogStyle::TextButton(panel, "ThanksButton", "No, thanks", {0.0f, -675.0f});
    thanks->AddListener([dialog] { dialog->NextLevel(); });
    thanks->gameObject()->SetActive(false);
    dialog->MoreKeysButton = more->gameObject();
    dialog->ThanksButton = thanks->gameObject();

    dialog->CoinIcon = engine::GetSprite("icons/coin");
    dialog->HintIcon = engine::GetSprite("icons/booster_hint");
    dialog->TurnOverColumnIcon = engine::GetSprite("icons/booster_turn_over_column");
    dialog->FlipTilesIcon = engine::GetSprite("icons/booster_flip_tiles");
    dialog->RobotIcon = engine::GetSprite("icons/booster_robot");
    return dialog;
}
