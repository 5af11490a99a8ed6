/*
 * Builds the settings panel and keeps it in step with stored preferences and platform state.
 * BuildSettingsDialog creates the rows and buttons, hands their objects to the component and
 * records where the panel's children lie relative to the vibration row. Enabling the panel then
 * chooses which privacy buttons, vibration row and storage note to show, and refits the height
 * from those recorded places. A switch click changes the stored value first and only then updates
 * the faces and whatever else depends on it, because RefreshSwitches reads the store and keeps no
 * copy of its own.
 */
#include "ui/SettingsDialog.h"

#include <string>

#include "engine/Canvas.h"
#include "engine/Context.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "foundation/GameDataManager.h"
#include "match/Tile.h"
#include "services/GameIAPManager.h"
#include "services/PublisherServices.h"
#include "ui/GameLinks.h"
#include "ui/StorageNote.h"
#include "widgets/AudioManager.h"
#include "widgets/DialogStyle.h"
#include "widgets/ToastCanvas.h"

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

namespace {

// Tolerates null, so a part that was never built, such as the missing off-icon of a row with one
// icon, needs no check at the call.
void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void ShowFaces(engine::GameObject* on, engine::GameObject* off, bool isOn) {
    SetShown(on, isOn);
    SetShown(off, !isOn);
}

// Inverts the stored flag and returns the new value, so a caller can paint the switch without
// reading the store again.
bool Flip(std::string_view key) {
    GameDataManager& data = GameDataManager::Instance();
    const bool now = !data.GetBoolValue(key);
    data.SetBoolValue(key, now);
    return now;
}

}  // namespace

// Decides everything that can differ between two openings. The three privacy controls are hidden
// first, so a consent status that changed since the last time leaves none of the earlier choice
// behind: status 1 or 2 shows the privacy settings button alone, anything else the policy and
// terms pair.
void SettingsDialog::OnEnable() {
    SetShown(PrivacySettingsButton, false);
    SetShown(PrivacyPolicyButton, false);
    SetShown(TermsOfUseButton, false);
    if (UnderConsentRegime(PublisherServices::Instance().ConsentStatus())) {
        SetShown(PrivacySettingsButton, true);
    } else {
        SetShown(PrivacyPolicyButton, true);
        SetShown(TermsOfUseButton, true);
    }
    const bool vibrator = PublisherServices::Instance().HasHapticDevice();
    SetShown(VibrationRow, vibrator);
    // Needs the same flag that shows or hides the row, or the panel would keep a gap or close up
    // over a visible row.
    LayOutRows(vibrator);
    if (StorageNoteLabel) {
        const std::string& note = StorageNote::Instance().text;
        StorageNoteLabel->text = note;
        SetShown(StorageNoteLabel->gameObject(), !note.empty());
    }
    RefreshSwitches();
}

// Works from the recorded places, not the current ones, so repeated calls don't add up. Without
// the vibration row the shift is 85: the panel goes from 1570 to 1400 high, the sound row from 555
// to 470 and the colour-symbols row from 215 to 300. The two are then 170 apart, one row pitch,
// and the sound row is still 230 below the top edge.
void SettingsDialog::LayOutRows(bool vibrationShown) {
    const float shift = vibrationShown ? 0.0f : kSwitchRowHeight * 0.5f;
    if (PanelRect) PanelRect->sizeDelta.y = FullPanelHeight - 2.0f * shift;
    for (const Placed& p : AboveVibration) p.rect->anchoredPosition.y = p.y - shift;
    for (const Placed& p : BelowVibration) p.rect->anchoredPosition.y = p.y + shift;
}

void SettingsDialog::RefreshSwitches() const {
    const GameDataManager& data = GameDataManager::Instance();
    const bool volume = data.GetBoolValue(Key::EnableVolume), vibrate = data.GetBoolValue(Key::EnableVibrate);
    ShowFaces(VolumeSwitchOn, VolumeSwitchOff, volume);
    ShowFaces(VolumeIconOn, VolumeIconOff, volume);
    ShowFaces(VibrateSwitchOn, VibrateSwitchOff, vibrate);
    ShowFaces(VibrateIconOn, VibrateIconOff, vibrate);
    ShowFaces(ColorBlindAidSwitchOn, ColorBlindAidSwitchOff, data.GetBoolValue(Key::ColorBlindAid));
}

void SettingsDialog::OnVolumeSwitchClick() {
    Flip(Key::EnableVolume);
    RefreshSwitches();
    // Comes after Flip, so the preference is already stored when the audio manager is told to
    // refresh.
    AudioManager::Instance().RefreshVolumeStatus();
}

void SettingsDialog::OnVibrateSwitchClick() {
    Flip(Key::EnableVibrate);
    RefreshSwitches();
    AudioManager::Instance().RefreshVibrateStatus();
}

void SettingsDialog::OnColorBlindAidSwitchClick() {
    // Flip runs while the arguments are evaluated, so the new value is stored before the tiles are
    // refreshed below. With no active scene there are no tiles to redraw and the setting is just
    // kept.
    ShowFaces(ColorBlindAidSwitchOn, ColorBlindAidSwitchOff, Flip(Key::ColorBlindAid));
    if (engine::Scene* scene = engine::Context::Current().scenes().activeScene()) Tile::RefreshAll(scene->root());
}

void SettingsDialog::OnPrivacySettingsButtonClick() { PublisherServices::Instance().ShowPrivacySettings(); }

void SettingsDialog::OnPrivacyPolicyButtonClick() {
    const GameLinks& links = GameLinks::Instance();
    links.Open(links.PrivacyPolicyUrl);
}

void SettingsDialog::OnTermsOfUseButtonClick() {
    const GameLinks& links = GameLinks::Instance();
    links.Open(links.TermsOfUseUrl);
}

void SettingsDialog::OnRateUsButtonClick() { PublisherServices::Instance().ShowRateUs(true); }

void SettingsDialog::OnRestoreButtonClick() {
    // The answer may come after the panel has gone: it only needs the toast of whatever scene is up.
    GameIAPManager::Instance().RestorePurchases([](bool success) {
        // A restore that fails shows no message. The callback captures nothing, so it holds no
        // pointer to a dialog that may be gone.
        if (success) ZembrikGames::ToastCanvas::Instance().Show(SettingsDialog::RestoreSuccessfulToast, 1.0f);
    });
}

namespace {

constexpr glm::vec2 kPanelSize{920.0f, 1570.0f};
constexpr glm::vec2 kButtonSize{760.0f, DialogStyle::ButtonHeight};
constexpr glm::vec2 kSwitchSize{260.0f, 140.0f};
// Shared with LayOutRows, whose half-row shift closes the gap exactly only while rows are built at
// this same pitch.
constexpr float kRowHeight = SettingsDialog::kSwitchRowHeight;

// Builds one state of a switch as a pill, rounded by half its height (70 of 140), with its word on
// top. It returns the object so that ShowFaces can turn it on and off.
engine::GameObject* Face(engine::GameObject* toggle, const char* name, const char* word, glm::vec4 color) {
    engine::Image* pill =
        DialogStyle::RoundedPanel(toggle, name, kSwitchSize, glm::vec2(0.0f), color, kSwitchSize.y * 0.5f);
    // Leaves touches to the toggle underneath, which carries the click listener.
    pill->raycastTarget = false;
    DialogStyle::Label(pill->gameObject(), "Label", word, DialogStyle::ButtonTextSize, kSwitchSize, glm::vec2(0.0f),
                       DialogStyle::Colors::White, true);
    return pill->gameObject();
}

// A labelled switch row: an icon for each state, a label and a pill that shows its on-face or its off-face.
engine::Button* SwitchRow(engine::GameObject* panel, const char* name, const char* label, const char* onIcon,
                          const char* offIcon, float y, engine::GameObject** onFace, engine::GameObject** offFace,
                          engine::GameObject** onIconObject, engine::GameObject** offIconObject) {
    using Colors = DialogStyle::Colors;
    engine::GameObject* row =
        DialogStyle::Element(panel, name, glm::vec2(kPanelSize.x - 120.0f, kRowHeight), glm::vec2(0.0f, y))
            ->gameObject();
    // Left edge of the row measured from its centre: -(920 - 120) / 2 = -400. The icon is then
    // centred at -330, the label at -70 and the switch at 400 - 130 = 270, flush with the right
    // edge.
    const float left = -(kPanelSize.x - 120.0f) * 0.5f;
    // One icon for both states when no off-icon is named.
    *onIconObject = DialogStyle::Icon(row, offIcon ? "IconOn" : "Icon", onIcon, 110.0f, glm::vec2(left + 70.0f, 0.0f))
                        ->gameObject();
    // offIconObject is written only here, so a row without an off-icon may pass null for it;
    // onIconObject must always be valid.
    if (offIcon) {
        *offIconObject =
            DialogStyle::Icon(row, "IconOff", offIcon, 110.0f, glm::vec2(left + 70.0f, 0.0f))->gameObject();
    }
    DialogStyle::Label(row, "Label", label, DialogStyle::BodyTextSize + 8.0f, glm::vec2(360.0f, kRowHeight),
                       glm::vec2(left + 330.0f, 0.0f), Colors::Ink, true)
        ->alignment = engine::TextAlign::Left;

    const glm::vec2 switchPosition(-left - kSwitchSize.x * 0.5f, 0.0f);
    // The clear pill is the touch area; the face that shows paints its colour and word over it.
    engine::Button* toggle =
        DialogStyle::BigButton(row, "Switch", "", switchPosition, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), {}, kSwitchSize);
    *onFace = Face(toggle->gameObject(), "On", "ON", Colors::Green);
    *offFace = Face(toggle->gameObject(), "Off", "OFF", Colors::Grey);
    return toggle;
}

}  // namespace

SettingsDialog* BuildSettingsDialog(engine::GameObject* canvasParent) {
    using Colors = DialogStyle::Colors;
    engine::GameObject* panel = nullptr;
    engine::GameObject* root = DialogStyle::ModalFrame(canvasParent, "SettingsDialog", "SETTINGS", kPanelSize, &panel);
    auto* dialog = root->AddComponent<SettingsDialog>();
    DialogStyle::CloseButton(panel)->AddListener([root] { root->SetActive(false); });

    // Centre of the first row: 785 - 230 = 555. The next two follow one row height apart, at 385
    // and 215.
    const float top = kPanelSize.y * 0.5f - 230.0f;
    SwitchRow(panel, "SoundRow", "Sound", "sound_on", "sound_off", top, &dialog->VolumeSwitchOn,
              &dialog->VolumeSwitchOff, &dialog->VolumeIconOn, &dialog->VolumeIconOff)
        ->AddListener([dialog] { dialog->OnVolumeSwitchClick(); });
    engine::Button* vibration =
        SwitchRow(panel, "VibrationRow", "Vibration", "vibration_on", "vibration_off", top - kRowHeight,
                  &dialog->VibrateSwitchOn, &dialog->VibrateSwitchOff, &dialog->VibrateIconOn, &dialog->VibrateIconOff);
    vibration->AddListener([dialog] { dialog->OnVibrateSwitchClick(); });
    // The button sits inside its row, so the parent is what has to be hidden for the icon and
    // label to go with it.
    dialog->VibrationRow = vibration->gameObject()->parent();
    // Receives the eye icon only because SwitchRow writes through that pointer; the icon looks the
    // same in both states, so the dialog doesn't keep it.
    engine::GameObject* eyeIcon = nullptr;
    engine::Button* colorBlindAid =
        SwitchRow(panel, "ColorBlindAidRow", "Color symbols", "eye", nullptr, top - 2.0f * kRowHeight,
                  &dialog->ColorBlindAidSwitchOn, &dialog->ColorBlindAidSwitchOff, &eyeIcon, nullptr);
    colorBlindAid->AddListener([dialog] { dialog->OnColorBlindAidSwitchClick(); });
    dialog->ColorBlindAidRow = colorBlindAid->gameObject()->parent();

    // The buttons stack top to bottom, so the privacy controls that the consent status hides leave no gap.
    constexpr float kListHeight = 760.0f;
    // Two and a half rows below the first row's centre is the bottom edge of the third, at 130; a
    // margin of 70 puts the list's top at 60.
    const float listTop = top - kRowHeight * 2.5f - 70.0f;
    engine::RectTransform* list = DialogStyle::Element(panel, "Buttons", glm::vec2(kButtonSize.x, kListHeight),
                                                       glm::vec2(0.0f, listTop - kListHeight * 0.5f));
    auto* layout = list->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 26.0f;
    struct Entry {
        const char* name;
        const char* label;
        glm::vec4 color;
        const char* icon;
        void (SettingsDialog::*click)();
        // The dialog member that receives the button's object, or null when nothing has to show or
        // hide that button later, as with rate-us.
        engine::GameObject* SettingsDialog::*field;
    };
    const Entry entries[] = {
        {"RateUsButton", "RATE US", Colors::Blue, "rate", &SettingsDialog::OnRateUsButtonClick, nullptr},
        {"RestoreButton", "RESTORE", Colors::Purple, "shop", &SettingsDialog::OnRestoreButtonClick,
         &SettingsDialog::RestoreButton},
        {"PrivacySettingsButton", "PRIVACY", Colors::Green, "privacy", &SettingsDialog::OnPrivacySettingsButtonClick,
         &SettingsDialog::PrivacySettingsButton},
        {"PrivacyPolicyButton", "PRIVACY POLICY", Colors::Green, "privacy", &SettingsDialog::OnPrivacyPolicyButtonClick,
         &SettingsDialog::PrivacyPolicyButton},
        {"TermsOfUseButton", "TERMS OF USE", Colors::Green, "info", &SettingsDialog::OnTermsOfUseButtonClick,
         &SettingsDialog::TermsOfUseButton},
    };
    for (const Entry& entry : entries) {
        engine::Button* button = DialogStyle::BigButton(list->gameObject(), entry.name, entry.label, glm::vec2(0.0f),
                                                        entry.color, entry.icon, kButtonSize);
        // Copies the member pointer into the listener, since the table it comes from ends with
        // this function.
        button->AddListener([dialog, click = entry.click] { (dialog->*click)(); });
        if (entry.field) dialog->*entry.field = button->gameObject();
    }
    dialog->StorageNoteLabel =
        DialogStyle::Label(panel, "StorageNote", "", DialogStyle::BodyTextSize - 8.0f, glm::vec2(kButtonSize.x, 96.0f),
                           glm::vec2(0.0f, -kPanelSize.y * 0.5f + 62.0f), Colors::Grey);
    dialog->StorageNoteLabel->gameObject()->SetActive(false);

    // What lies above the vibration row and what below, as placed with every row shown.
    dialog->PanelRect = panel->GetComponent<engine::RectTransform>();
    // The height and places recorded from here on must be taken after every child of the panel is
    // added; a later child would stay put when LayOutRows moves the rest.
    dialog->FullPanelHeight = kPanelSize.y;
    const float vibrationY = dialog->VibrationRow->GetComponent<engine::RectTransform>()->anchoredPosition.y;
    for (size_t i = 0; i < panel->childCount(); ++i) {
        engine::GameObject* child = panel->GetChild(i);
        auto* rect = child->GetComponent<engine::RectTransform>();
        // The vibration row is left out because it is the dividing line and is hidden whenever the
        // others shift. The button list counts as one child, so its buttons move as a block.
        if (child == dialog->VibrationRow || !rect) continue;
        const float y = rect->anchoredPosition.y;
        (y > vibrationY ? dialog->AboveVibration : dialog->BelowVibration).push_back({rect, y});
    }
    return dialog;
}
