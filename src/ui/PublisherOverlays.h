#pragma once
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {
class Canvas;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine
class LocalPublisherServices;

// What the local publisher provider has on screen, drawn on a canvas of its own above every scene:
// full-screen adverts with their countdowns, the banner strip, the rate-us and privacy prompts and the
// store sheet. Its buttons answer the provider through the canvas hit test, so a finger, a mouse or the
// built-in player work alike. The countdowns read the provider, which runs on unscaled time: they go on
// while the game clock stands still for the advert. With another provider installed nothing is shown
// (a real one draws its own screens).
class PublisherOverlays : public engine::Component {
public:
    // Above the toasts and every dialog of the game.
    static constexpr int SortingOrder = 1000;
    // Canvas units the banner takes at the bottom of the safe area.
    static constexpr float BannerHeight = 150.0f;

    // The object names of the overlay buttons (the built-in player looks them up).
    struct ButtonNames {
        static constexpr std::string_view RewardedClose = "RewardedCloseButton";
        static constexpr std::string_view InterstitialClose = "InterstitialCloseButton";
        static constexpr std::string_view StoreBuy = "StoreBuyButton";
        static constexpr std::string_view StoreCancel = "StoreCancelButton";
        static constexpr std::string_view RateUsAccept = "RateUsAcceptButton";
        static constexpr std::string_view RateUsLater = "RateUsLaterButton";
        static constexpr std::string_view PrivacyAllow = "PrivacyAllowButton";
        static constexpr std::string_view PrivacyDecline = "PrivacyDeclineButton";
    };

    // The overlays of the current context: found in the persistent scene, or built there on first call.
    static PublisherOverlays* Install();

    engine::Canvas* CanvasRef = nullptr;
    // The overlays' canvas scales as the game's does; this is its factor where the screen shape leaves it.
    static constexpr float SceneCanvasMatch = 0.5f;
    // Fitted to the screen's safe area; the banner and the prompts sit inside it.
    engine::RectTransform* SafeArea = nullptr;
    engine::GameObject* AdvertPanel = nullptr;
    // The advert's texts and buttons, fitted to the safe area over the full-screen advert.
    engine::RectTransform* AdvertContent = nullptr;
    // "Advert", a line on what it gives, and its countdown.
    engine::Text* AdvertTitle = nullptr;
    engine::Text* AdvertNote = nullptr;
    engine::Text* AdvertCountdown = nullptr;
    engine::GameObject* RewardedCloseButton = nullptr;
    engine::GameObject* InterstitialCloseButton = nullptr;
    engine::GameObject* Banner = nullptr;
    engine::GameObject* RateUsPrompt = nullptr;
    engine::GameObject* PrivacyPrompt = nullptr;
    engine::GameObject* StoreSheet = nullptr;
    engine::Text* StoreProductTitle = nullptr;
    engine::Text* StoreProductContents = nullptr;
    engine::Text* StoreBuyLabel = nullptr;  // "BUY" and the store's price

    // Brings every overlay in line with the provider now (also runs once per frame, after the updates).
    void Refresh();

protected:
    void Start() override { Refresh(); }
    void LateUpdate() override { Refresh(); }

private:
    static LocalPublisherServices* Provider();
    void FitSafeArea();
    void RefreshAdvert(const LocalPublisherServices& provider);
    void RefreshStoreSheet(const LocalPublisherServices& provider);

    // What the texts show now, so they are rebuilt only when it changes.
    int shownKind_ = -1;
    int shownSeconds_ = -1;
    bool shownClosable_ = false;
    std::string shownProduct_;
    glm::vec4 fittedSafeArea_{-1.0f};
    glm::vec2 fittedScreen_{-1.0f};
};

// Makes `root` (a top-level object) the overlay canvas and builds every overlay in it, all hidden.
PublisherOverlays* BuildPublisherOverlays(engine::GameObject* root);
