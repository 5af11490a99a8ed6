#pragma once
#include <string>

#include <glm/vec2.hpp>

#include "engine/Component.h"

namespace engine {
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace ZembrikGames {

// The short-message overlay drawn over everything. Overlapping toasts keep the panel up until the last
// one has run out, and the panel always shows the newest text. Toasts wait on game time, so a toast
// raised while an advert stops the clock stays up until the clock has run again for its full time.
class ToastCanvas : public engine::Component {
public:
    // The copy that woke last; before any copy has woken (or after it went), an inert one that only
    // logs the message.
    static ToastCanvas& Instance();

    engine::GameObject* Toast = nullptr;
    engine::Text* ToastText = nullptr;
    // Toasts still on screen.
    int ShowCounter = 0;
    // Canvas units kept clear at the left and the right screen edge (the buttons that stand there).
    float SideClearance = 0.0f;
    // The panel's widest and narrowest; between them it takes the width between the clear edges.
    static constexpr float MaxWidth = 860.0f;
    static constexpr float MinWidth = 420.0f;

    // Where the panel shows unless a screen gives it a place of its own (canvas units from the centre).
    glm::vec2 SharedPosition{0.0f};

    // Shows `str` for `time` seconds of game time, at the shared place.
    void Show(const std::string& str, float time);
    // The same, centred over `place` as it is drawn and no wider than it: a screen whose controls lie under the
    // shared place keeps a place of its own clear of them. The next plain Show goes back to the shared place.
    void Show(const std::string& str, float time, const engine::RectTransform& place);

protected:
    void Awake() override;
    // Its timed routines die with the object's deactivation, so the panel is taken down with them.
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnToastTimeUp();
    void Raise(const std::string& str, float time);
    // Fits the panel's width to the screen as it is now, clear of the side edges.
    void FitWidth();
};

}  // namespace ZembrikGames

// Creates the toast overlay under the scene's canvas: its own canvas drawn above every dialog, with a
// hidden rounded panel and its text in the middle of the screen, which keeps `sideClearance` canvas units clear
// at each side edge.
ZembrikGames::ToastCanvas* BuildToastCanvas(engine::GameObject* canvasParent, float sideClearance = 0.0f);
