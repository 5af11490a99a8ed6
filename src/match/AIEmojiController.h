#pragma once
#include "engine/Component.h"
#include "engine/Render.h"

namespace engine {
class Image;
}

// A short emoji reaction of the computer side, shown when the human uses a booster against it.
class AIEmojiController : public engine::Component {
public:
    // Where the emoji shows; hidden when idle.
    engine::Image* EmojiImage = nullptr;
    engine::Sprite AngryEmoji;

    // Pops the picture up, holds it and shrinks it away (4.5 s in all).
    void ShowEmoji(engine::Sprite picture);
};
