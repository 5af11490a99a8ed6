/*
 * Shows the local publisher provider's adverts, banner, prompts and store sheet over the game and
 * passes the player's taps back to it. The provider owns the state: Refresh reads it and shows or
 * hides the panels, while the buttons go through AnswerProvider, which changes the provider and
 * refreshes at once. Install finds the overlay object in the persistent scene or builds it there.
 * The fields with the last shown values keep texts from being written again when nothing the
 * player sees has changed. With a provider of another type the panels are hidden and taps are
 * dropped.
 */
#include "ui/PublisherOverlays.h"

#include <cmath>
#include <string>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "match/Presentation.h"
#include "services/IAPItems.h"
#include "services/LocalPublisherServices.h"
#include "services/PublisherServices.h"
#include "widgets/DialogStyle.h"

namespace {

using Colors = DialogStyle::Colors;
using Kind = LocalPublisherServices::AdvertKind;
using glm::vec2;

// Install finds the existing overlays by this name, so the object must keep it.
constexpr const char* kObjectName = "PublisherOverlays";
constexpr glm::vec4 kAdvertBackdrop{0.04f, 0.04f, 0.07f, 1.0f};
constexpr glm::vec4 kBannerColor{0.18f, 0.20f, 0.30f, 1.0f};
constexpr glm::vec4 kLightInk{0.92f, 0.92f, 0.98f, 1.0f};
constexpr float kCloseSize = 160.0f;
constexpr vec2 kPromptButton{720.0f, 150.0f};

void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

// Whole seconds a countdown shows: 2.2 s left reads 3, as a person counts down.
int CountdownSeconds(float seconds) { return seconds <= 0.0f ? 0 : static_cast<int>(std::ceil(seconds - 1e-4f)); }

// An id that is not in the list is shown as it stands, so the sheet still has a title.
std::string ProductTitle(const std::string& productId) {
    if (productId == IAPItems::NoAds) return "No Ads";
    if (productId == IAPItems::PackageA) return "No Ads + Coins";
    if (productId == IAPItems::PackageB) return "No Ads + Coins + Boosters";
    return productId;
}

// Gives an empty text for a product IAPItems does not know. Otherwise the first line is fixed and
// each count above zero adds one: 500 coins and no boosters read "Removes adverts", then "500
// coins".
std::string ProductContents(const std::string& productId) {
    IAPItems::Contents contents;
    if (!IAPItems::ContentsOf(productId, &contents)) return "";
    std::string text = "Removes adverts";
    const auto line = [&text](int32_t count, const char* what) {
        if (count <= 0) return;
        text += '\n';
        text += std::to_string(count);
        text += what;
    };
    line(contents.coins, " coins");
    line(contents.turnOverColumnBoosters, " Turn Over Column boosters");
    line(contents.flipTilesBoosters, " Flip Tiles boosters");
    return text;
}

// A prompt card over a dimmed screen with two answers; returns its root (hidden).
engine::GameObject* Prompt(engine::GameObject* root, std::string name, std::string title, std::string body,
                           std::string_view acceptName, std::string acceptLabel, std::string_view declineName,
                           std::string declineLabel, void (*answer)(bool)) {
    engine::GameObject* panel = nullptr;
    engine::GameObject* prompt =
        DialogStyle::ModalFrame(root, std::move(name), std::move(title), vec2(860.0f, 880.0f), &panel);
    DialogStyle::Label(panel, "Body", std::move(body), DialogStyle::BodyTextSize, vec2(760.0f, 240.0f),
                       vec2(0.0f, 150.0f));
    // Both buttons hold the same plain function pointer and differ in the bool they pass, so the
    // listeners depend on no object that could go away before them.
    DialogStyle::BigButton(panel, std::string(acceptName), std::move(acceptLabel), vec2(0.0f, -90.0f), Colors::Green,
                           {}, kPromptButton)
        ->AddListener([answer] { answer(true); });
    DialogStyle::BigButton(panel, std::string(declineName), std::move(declineLabel), vec2(0.0f, -270.0f), Colors::Grey,
                           {}, kPromptButton)
        ->AddListener([answer] { answer(false); });
    return prompt;
}

// Runs an answer on the local provider, then shows its result at once, so a second tap in the same
// frame cannot reach an overlay that is already gone.
template <class Fn>
void AnswerProvider(Fn answer) {
    // The cast gives null when another kind of provider is installed; the tap is then ignored.
    auto* provider = dynamic_cast<LocalPublisherServices*>(&PublisherServices::Instance());
    if (!provider) return;
    answer(*provider);
    // The overlays are looked up anew instead of being captured by the button, and the result is
    // null when there is no engine context.
    if (PublisherOverlays* overlays = PublisherOverlays::Install()) overlays->Refresh();
}

// Passes on just yes or no. Which prompt is meant is known to the provider, so the rating and the
// privacy prompt can share this function.
void AnswerPrompt(bool accepted) {
    AnswerProvider([accepted](LocalPublisherServices& p) { accepted ? p.AcceptPrompt() : p.DeclinePrompt(); });
}

}  // namespace

LocalPublisherServices* PublisherOverlays::Provider() {
    return dynamic_cast<LocalPublisherServices*>(&PublisherServices::Instance());
}

// Can be called repeatedly: once the overlays exist, the same component comes back. Returns null
// without an engine context, so callers must check the result.
PublisherOverlays* PublisherOverlays::Install() {
    engine::Context* context = engine::Context::TryCurrent();
    if (!context) return nullptr;
    engine::Scene& persistent = context->scenes().persistentScene();
    if (engine::GameObject* existing = persistent.root().Find(kObjectName)) {
        if (auto* overlays = existing->GetComponent<PublisherOverlays>()) return overlays;
    }
    return BuildPublisherOverlays(persistent.CreateObject(kObjectName));
}

void PublisherOverlays::FitSafeArea() {
    const engine::Input& input = engine::Context::Current().input();
    // Refresh comes through here each time, so the layout is left alone until the safe area or the
    // screen size differs from the last one fitted.
    if (input.safeArea == fittedSafeArea_ && input.screenSize == fittedScreen_) return;
    fittedSafeArea_ = input.safeArea;
    fittedScreen_ = input.screenSize;
    // The same scale as the game's canvas on every screen shape, so the banner takes the strip the game
    // keeps free for it.
    if (CanvasRef) CanvasRef->matchWidthOrHeight = Presentation::CanvasMatchFor(input.screenSize, SceneCanvasMatch);
    // Read after the canvas match is set above, because the insets below must be in the units of
    // the canvas as it is now scaled.
    const float scale = CanvasRef ? CanvasRef->ScaleFactor() : 1.0f;
    // The safe area holds its lower corner in x and y and its size in z and w, in screen pixels.
    // On a 1080 by 2400 screen with the area (0, 60, 1080, 2220) the upper corner is (1080, 2280);
    // at scale 2 the insets are 30 units at the bottom and 60 at the top.
    const vec2 lower(input.safeArea.x, input.safeArea.y);
    const vec2 upper = lower + vec2(input.safeArea.z, input.safeArea.w);
    const vec2 insetMin = lower / scale;
    const vec2 insetMax = (input.screenSize - upper) / scale;
    // The same insets go to two rectangles because the advert's content hangs under its own panel,
    // whose backdrop must still cover the whole screen.
    if (SafeArea) SafeArea->SetStretch(insetMin, insetMax);
    if (AdvertContent) AdvertContent->SetStretch(insetMin, insetMax);
}

// Brings the overlays in line with the provider's present state. It can be called at any time
// after the build, since it keeps no record of which panels were up before.
void PublisherOverlays::Refresh() {
    FitSafeArea();
    const LocalPublisherServices* provider = Provider();
    if (!provider) {
        for (engine::GameObject* o : {AdvertPanel, Banner, RateUsPrompt, PrivacyPrompt, StoreSheet}) Show(o, false);
        return;
    }
    const bool advertUp = provider->Advert().up();
    Show(AdvertPanel, advertUp);
    if (advertUp) RefreshAdvert(*provider);
    // The banner gives way while a full-screen advert is up and returns with the first refresh
    // after it.
    Show(Banner, provider->BannerVisible() && !advertUp);
    // The provider holds a single prompt kind, so at most one of the two prompts is visible.
    Show(RateUsPrompt, provider->Prompt() == LocalPublisherServices::PromptKind::RateUs);
    Show(PrivacyPrompt, provider->Prompt() == LocalPublisherServices::PromptKind::PrivacySettings);
    Show(StoreSheet, provider->StoreSheet().open);
    if (provider->StoreSheet().open) RefreshStoreSheet(*provider);
}

void PublisherOverlays::RefreshAdvert(const LocalPublisherServices& provider) {
    const LocalPublisherServices::AdvertView& advert = provider.Advert();
    const bool rewarded = advert.kind == Kind::Rewarded;
    const bool closable = advert.closable();
    // A rewarded advert counts down to its reward; an interstitial to its close button, then to its end.
    const int seconds = CountdownSeconds(rewarded || closable ? advert.secondsLeft : advert.closableInSeconds);
    // The buttons are set on every call, ahead of the early return below. A rewarded advert can be
    // closed from the start, at the cost of the reward; an interstitial has no button until it is
    // closable.
    Show(RewardedCloseButton, rewarded);
    Show(InterstitialCloseButton, !rewarded && closable);
    const int kind = static_cast<int>(advert.kind);
    // The texts change when the whole second does: 4.8 s and 4.2 s left both read 5. The closable
    // flag is compared too, because the count may be the same on both sides of that change, for
    // example 3 s until closable and then 3 s until the end, while the wording differs.
    if (kind == shownKind_ && seconds == shownSeconds_ && closable == shownClosable_) return;
    // What the player sees says what this is; where the game showed it is the game's own business.
    if (kind != shownKind_ && AdvertNote) {
        // Depends on the kind alone, so it is written when the kind changes and not with each
        // second.
        AdvertNote->text = rewarded ? "Watch it to the end for your reward" : "The game goes on when it ends";
    }
    shownKind_ = kind;
    shownSeconds_ = seconds;
    shownClosable_ = closable;
    if (!AdvertCountdown) return;
    const std::string count = std::to_string(seconds);
    if (rewarded) {
        AdvertCountdown->text = "Reward in " + count + " s\nClosing now earns nothing";
    } else if (closable) {
        AdvertCountdown->text = "Ends in " + count + " s";
    } else {
        AdvertCountdown->text = "You can close it in " + count + " s";
    }
}

void PublisherOverlays::RefreshStoreSheet(const LocalPublisherServices& provider) {
    const std::string& productId = provider.StoreSheet().productId;
    // The texts belong to the product id: opening the sheet again for the same product keeps what
    // is already there.
    if (productId == shownProduct_) return;
    shownProduct_ = productId;
    if (StoreProductTitle) StoreProductTitle->text = ProductTitle(productId);
    if (StoreProductContents) StoreProductContents->text = ProductContents(productId);
    if (StoreBuyLabel) {
        // Without a price the button says plain "BUY", with no trailing space.
        const std::string price = provider.Price(productId);
        StoreBuyLabel->text = price.empty() ? "BUY" : "BUY " + price;
    }
}

// Builds the whole overlay tree under the given root, with its panels hidden and the advert and
// store texts still to be filled. Refresh has to run before anything can be seen, and it also fits
// the tree to the safe area.
PublisherOverlays* BuildPublisherOverlays(engine::GameObject* root) {
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = PublisherOverlays::SortingOrder;
    root->AddComponent<engine::RectTransform>()->SetStretch();
    auto* overlays = root->AddComponent<PublisherOverlays>();
    overlays->CanvasRef = canvas;
    using Names = PublisherOverlays::ButtonNames;

    // The banner strip, at the bottom of the safe area.
    overlays->SafeArea = DialogStyle::Stretch(root, "SafeArea");
    // The width of 0 is an addition to the span of the anchors, which the next lines spread from
    // the left edge to the right one, so the strip is as wide as the safe area. Raising its centre
    // by half its height sets its lower edge on the bottom of that area.
    engine::RectTransform* banner =
        DialogStyle::Element(overlays->SafeArea->gameObject(), "Banner", vec2(0.0f, PublisherOverlays::BannerHeight),
                             vec2(0.0f, PublisherOverlays::BannerHeight * 0.5f), vec2(0.5f, 0.0f));
    banner->anchorMin = vec2(0.0f, 0.0f);
    banner->anchorMax = vec2(1.0f, 0.0f);
    banner->gameObject()->AddComponent<engine::Image>()->color = kBannerColor;
    DialogStyle::Icon(banner->gameObject(), "Icon", "advert", 110.0f, vec2(-420.0f, 0.0f));
    DialogStyle::Label(banner->gameObject(), "Text", "AD  Your banner advert here", 44.0f, vec2(760.0f, 100.0f),
                       vec2(60.0f, 0.0f), kLightInk, true);
    overlays->Banner = banner->gameObject();
    overlays->Banner->SetActive(false);

    overlays->RateUsPrompt = Prompt(root, "RateUsPrompt", "RATE US", "Enjoying Tile Duel?\nTell others with a rating!",
                                    Names::RateUsAccept, "RATE NOW", Names::RateUsLater, "LATER", &AnswerPrompt);
    overlays->PrivacyPrompt =
        Prompt(root, "PrivacyPrompt", "PRIVACY", "May adverts be chosen\nfor your interests?", Names::PrivacyAllow,
               "PERSONALISED", Names::PrivacyDecline, "NOT PERSONALISED", &AnswerPrompt);

    // The store sheet of the local billing service.
    engine::GameObject* sheetPanel = nullptr;
    overlays->StoreSheet = DialogStyle::ModalFrame(root, "StoreSheet", "STORE", vec2(900.0f, 1160.0f), &sheetPanel);
    DialogStyle::Icon(sheetPanel, "Icon", "shop", 150.0f, vec2(0.0f, 380.0f));
    // The contents take up to four lines: their box keeps clear of the title above and the note below.
    overlays->StoreProductTitle = DialogStyle::Label(sheetPanel, "ProductTitle", "", 60.0f, vec2(820.0f, 80.0f),
                                                     vec2(0.0f, 255.0f), Colors::Ink, true);
    // Measured from the centres, this box runs from 205 down to -15. The title's box ends at 215
    // and the note's begins at -30, so a taller box here would need one of them moved.
    overlays->StoreProductContents =
        DialogStyle::Label(sheetPanel, "ProductContents", "", 44.0f, vec2(820.0f, 220.0f), vec2(0.0f, 95.0f));
    DialogStyle::Label(sheetPanel, "Note", "Local store: no payment is taken", 36.0f, vec2(820.0f, 50.0f),
                       vec2(0.0f, -55.0f), Colors::Grey);
    engine::Button* buy =
        DialogStyle::BigButton(sheetPanel, std::string(Names::StoreBuy), "BUY", vec2(0.0f, -180.0f), Colors::Green);
    // RefreshStoreSheet writes the price into the button's own text, found here by name. This
    // relies on BigButton giving its text child the name "Label".
    overlays->StoreBuyLabel = buy->gameObject()->FindDeep("Label")->GetComponent<engine::Text>();
    buy->AddListener([] { AnswerProvider([](LocalPublisherServices& p) { p.AcceptPurchase(); }); });
    DialogStyle::BigButton(sheetPanel, std::string(Names::StoreCancel), "CANCEL", vec2(0.0f, -370.0f), Colors::Grey)
        ->AddListener([] { AnswerProvider([](LocalPublisherServices& p) { p.DeclinePurchase(); }); });

    // The full-screen advert, above everything else.
    engine::GameObject* advert = DialogStyle::Stretch(root, "AdvertPanel")->gameObject();
    advert->AddComponent<engine::Image>()->color = kAdvertBackdrop;
    overlays->AdvertPanel = advert;
    overlays->AdvertContent = DialogStyle::Stretch(advert, "Content");
    engine::GameObject* content = overlays->AdvertContent->gameObject();
    // Anchored to the top left corner of the content, so the offset (100, -80) runs right and down
    // from there and the badge stays in the corner on any screen shape.
    DialogStyle::Label(content, "Badge", "AD", 48.0f, vec2(120.0f, 80.0f), vec2(100.0f, -80.0f), Colors::Glow, true)
        ->gameObject()
        ->GetComponent<engine::RectTransform>()
        ->SetAnchor(vec2(0.0f, 1.0f));
    overlays->AdvertTitle = DialogStyle::Label(content, "Title", "Advert", 80.0f, vec2(960.0f, 120.0f),
                                               vec2(0.0f, 380.0f), kLightInk, true);
    DialogStyle::Icon(content, "Art", "advert", 420.0f, vec2(0.0f, 60.0f));
    overlays->AdvertNote =
        DialogStyle::Label(content, "Note", "", 44.0f, vec2(960.0f, 70.0f), vec2(0.0f, -230.0f), kLightInk);
    overlays->AdvertCountdown =
        DialogStyle::Label(content, "Countdown", "", 52.0f, vec2(960.0f, 150.0f), vec2(0.0f, -360.0f), kLightInk, true);
    // With a size of 160 this is -110 on both axes. Measured from the top right corner, it leaves
    // a gap of 30 units between the button and the two edges.
    const vec2 closeAt(-kCloseSize * 0.5f - 30.0f, -kCloseSize * 0.5f - 30.0f);
    // The reference capture serves the build alone, as this helper is called just below. The
    // listener gets its own copy of the answer, because it outlives this function.
    const auto closeButton = [&](std::string_view name, auto answer) {
        engine::Button* button =
            DialogStyle::BigButton(content, std::string(name), "", closeAt, Colors::Grey, {}, vec2(kCloseSize));
        button->gameObject()->GetComponent<engine::RectTransform>()->SetAnchor(vec2(1.0f, 1.0f));
        DialogStyle::Icon(button->gameObject(), "Icon", "close", kCloseSize * 0.5f, vec2(0.0f));
        button->AddListener([answer] { AnswerProvider(answer); });
        // Both close buttons are made at the same spot and start hidden; RefreshAdvert shows at
        // most one of them, according to the kind of advert and whether it may be closed yet.
        button->gameObject()->SetActive(false);
        return button->gameObject();
    };
    // Closing a rewarded advert early earns nothing; an interstitial's button appears once it may close.
    overlays->RewardedCloseButton =
        closeButton(Names::RewardedClose, [](LocalPublisherServices& p) { p.CloseEarly(); });
    overlays->InterstitialCloseButton =
        closeButton(Names::InterstitialClose, [](LocalPublisherServices& p) { p.CloseAdvert(); });
    advert->SetActive(false);
    return overlays;
}
