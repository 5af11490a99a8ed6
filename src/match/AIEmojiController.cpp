#include "match/AIEmojiController.h"

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "foundation/DelayUtil.h"

namespace {
constexpr float kGrowSeconds = 1.0f;
// The hold is counted from the start of the growth, as is the wait after the shrink starts.
constexpr float kHoldSeconds = 4.0f;
constexpr float kShrinkSeconds = 0.5f;
}  // namespace

void AIEmojiController::ShowEmoji(engine::Sprite picture) {
    if (!EmojiImage) return;
    engine::GameObject* emoji = EmojiImage->gameObject();
    EmojiImage->sprite = picture;
    emoji->transform().localScale = glm::vec3(0.0f);
    emoji->SetActive(true);
    engine::tween::Scale(emoji, glm::vec3(1.0f), kGrowSeconds).SetEase(engine::Ease::OutElastic);
    StartCoroutine(ZembrikGames::DelayUtil::Delay(kHoldSeconds, [this, emoji] {
        engine::tween::Scale(emoji, glm::vec3(0.0f), kShrinkSeconds).SetEase(engine::Ease::OutCubic);
        StartCoroutine(ZembrikGames::DelayUtil::Delay(kShrinkSeconds, [emoji] { emoji->SetActive(false); }));
    }));
}
