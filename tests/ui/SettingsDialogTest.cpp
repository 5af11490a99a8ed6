/*
 * Works the settings panel through its own buttons and checks what reaches the data store, the
 * audio manager, the services provider and the address opener. Open builds the scene, starts the
 * provider and only then shows the panel; a second call stands for a restart, with the stored
 * switches carried over. Pulses and addresses go to lambdas that record them in the fixture, so
 * the tests can compare what was sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogsTestFixture.h"
#include "foundation/GameDataManager.h"
#include "services/IAPItems.h"
#include "ui/GameLinks.h"
#include "ui/SettingsDialog.h"
#include "ui/StorageNote.h"
#include "widgets/AudioManager.h"

namespace {

using ZembrikGames::GameDataManager;
using Key = GameDataManager::DataKey;

class SettingsDialogTest : public DialogsTest {
protected:
    // Names ServicesTest's set-up directly, so whatever DialogsTest's would add is left out; Open
    // supplies the scene and the provider.
    void SetUp() override {
        ServicesTest::SetUp();
        Open();
    }
    // A fresh start of the game with the given consent status, and the settings panel opened.
    void Open(int consentStatus = 0, bool vibrator = true) {
        // Sets dialog_ anew, so a pointer taken from the panel before a second Open does not
        // belong to the panel under test.
        Build([this](engine::GameObject* canvas) { dialog_ = BuildSettingsDialog(canvas); });
        ServicesSettings settings;
        settings.consentStatus = consentStatus;
        // A hapticPulse left unset stands for a device with no vibrator. pulses_ is not emptied
        // here, unlike opened_, so its count runs on across a restart within one test.
        if (vibrator) settings.hapticPulse = [this](int preset) { pulses_.push_back(preset); };
        InitProvider(settings);
        opened_.clear();
        GameLinks::Instance().OpenUrl = [this](const std::string& url) {
            opened_.push_back(url);
            return true;
        };
        // Comes last because the panel takes up its state when it is activated: the provider and
        // the address hook have to be in place by then.
        Panel()->SetActive(true);
    }
    engine::GameObject* Panel() const { return dialog_->gameObject(); }
    // A control that is not found is skipped rather than dereferenced, and the test runs on to its
    // own expectations.
    void Click(std::string_view control) {
        if (engine::Button* button = Control(Panel(), control)) button->Click();
    }

    SettingsDialog* dialog_ = nullptr;
    std::vector<std::string> opened_;
    std::vector<int> pulses_;
};

TEST_F(SettingsDialogTest, SwitchesPersistAcrossARestartAndReachTheAudioManager) {
    AudioManager& audio = AudioManager::Instance();
    // Brings the audio manager in line with the stored switches before the first click.
    audio.RefreshVolumeStatus();
    audio.RefreshVibrateStatus();
    // Asserted, not just expected: the clicks below toggle, so from a start at off they would
    // switch on and turn the later expectations round.
    ASSERT_TRUE(dialog_->VolumeSwitchOn->activeSelf());
    ASSERT_TRUE(dialog_->VibrateSwitchOn->activeSelf());

    Click("Panel/SoundRow/Switch");
    Click("Panel/VibrationRow/Switch");
    EXPECT_FALSE(dialog_->VolumeSwitchOn->activeSelf());
    EXPECT_TRUE(dialog_->VolumeSwitchOff->activeSelf());
    EXPECT_TRUE(dialog_->VibrateSwitchOff->activeSelf());
    // The row icons follow: the crossed-out speaker and the still phone.
    EXPECT_TRUE(dialog_->VolumeIconOff->activeSelf());
    EXPECT_FALSE(dialog_->VolumeIconOn->activeSelf());
    EXPECT_TRUE(dialog_->VibrateIconOff->activeSelf());
    EXPECT_FALSE(dialog_->VibrateIconOn->activeSelf());
    EXPECT_EQ(audio.SoundPlayer->Volume(), 0.0f);
    EXPECT_EQ(audio.MusicPlayer->Volume(), 0.0f);
    EXPECT_FALSE(audio.EnableVibrate);

    // The same store under a new scene: both switches were left off and have to come back off.
    Open();
    EXPECT_FALSE(GameDataManager::Instance().GetBoolValue(Key::EnableVolume));
    EXPECT_FALSE(GameDataManager::Instance().GetBoolValue(Key::EnableVibrate));
    EXPECT_TRUE(dialog_->VolumeSwitchOff->activeSelf());
    EXPECT_FALSE(dialog_->VolumeSwitchOn->activeSelf());
    EXPECT_TRUE(dialog_->VibrateSwitchOff->activeSelf());

    EXPECT_TRUE(dialog_->VolumeIconOff->activeSelf()) << "a new run shows the muted icon";
    // Only the sound goes back on. Vibration stays off through the next restart, which shows that
    // the two switches are stored apart.
    Click("Panel/SoundRow/Switch");
    EXPECT_TRUE(dialog_->VolumeSwitchOn->activeSelf());
    EXPECT_TRUE(dialog_->VolumeIconOn->activeSelf());
    EXPECT_FALSE(dialog_->VolumeIconOff->activeSelf());
    EXPECT_EQ(AudioManager::Instance().SoundPlayer->Volume(), 1.0f);
    Open();
    EXPECT_TRUE(GameDataManager::Instance().GetBoolValue(Key::EnableVolume));
    EXPECT_FALSE(GameDataManager::Instance().GetBoolValue(Key::EnableVibrate));
}

// The vibration switch shows only where pulses reach a vibrator; without it the rows close up and the panel is a
// row shorter, so the buttons sit as close under the last row and the panel's edges as close around its content.
// A pulse goes to the vibrator with its preset. The storage note shows what the platform says, or nothing.
TEST_F(SettingsDialogTest, TheVibrationSwitchShowsOnlyWithAVibratorAndTheStorageNoteOnlyWhenSaid) {
    // Vertical distances on the screen, from the panel's top edge down to its bottom edge.
    struct Gaps {
        float aboveSound, soundToLastRow, lastRowToButtons, buttonsToBottom;
    };
    const auto gaps = [this](const char* lastRow) {
        const auto screen = [this](const char* name) {
            return Panel()->FindDeep(name)->GetComponent<engine::RectTransform>()->ScreenRect();
        };
        // Screen y grows upwards, so a gap is the upper element's min.y less the lower one's
        // max.y, while the outer two compare like edges with the panel's.
        const engine::Rect panel = screen("Panel"), sound = screen("SoundRow"), last = screen(lastRow);
        const engine::Rect first = screen("RateUsButton"), bottom = screen("TermsOfUseButton");
        return Gaps{panel.max.y - sound.max.y, sound.min.y - last.max.y, last.min.y - first.max.y,
                    bottom.min.y - panel.min.y};
    };
    EXPECT_TRUE(dialog_->VibrationRow->activeSelf());
    const Gaps withVibration = gaps("ColorBlindAidRow");
    // Measured while the row is shown. It is the whole distance between the sound row and the last
    // row here, and that distance falls to 0 once the row is gone.
    const float vibrationRow =
        Panel()->FindDeep("VibrationRow")->GetComponent<engine::RectTransform>()->ScreenRect().size().y;
    EXPECT_NEAR(withVibration.soundToLastRow, vibrationRow, 0.5f) << "the vibration row lies between";
    PublisherServices::Instance().TriggerHaptic(PublisherServices::HapticLightImpact, false);
    EXPECT_EQ(pulses_, std::vector<int>{PublisherServices::HapticLightImpact});
    EXPECT_FALSE(dialog_->StorageNoteLabel->gameObject()->activeSelf());

    Open(0, false);
    EXPECT_FALSE(dialog_->VibrationRow->activeSelf());
    EXPECT_TRUE(dialog_->ColorBlindAidRow->activeSelf());
    const Gaps without = gaps("ColorBlindAidRow");
    EXPECT_NEAR(without.soundToLastRow, 0.0f, 0.5f) << "the colour symbols take the vibration row's place";
    EXPECT_NEAR(without.aboveSound, withVibration.aboveSound, 0.5f);
    EXPECT_NEAR(without.lastRowToButtons, withVibration.lastRowToButtons, 0.5f) << "no gap above the buttons";
    EXPECT_NEAR(without.buttonsToBottom, withVibration.buttonsToBottom, 0.5f) << "the panel ends as far below";
    PublisherServices::Instance().TriggerHaptic(PublisherServices::HapticLightImpact, false);
    // The one pulse is from the first half of the test, still held after the second Open.
    EXPECT_EQ(pulses_.size(), 1u) << "no vibrator: the pulse is only counted";

    StorageNote::Instance().text = "Your progress is kept by this browser";
    // The note is read on activation, so the open panel is closed and shown again to pick up the
    // new text.
    Panel()->SetActive(false);
    Panel()->SetActive(true);
    EXPECT_TRUE(dialog_->StorageNoteLabel->gameObject()->activeSelf());
    EXPECT_EQ(dialog_->StorageNoteLabel->text, "Your progress is kept by this browser");
    // The note belongs to a singleton, not to the fixture, so it is emptied here rather than left
    // set after the test.
    StorageNote::Instance().text.clear();
}

TEST_F(SettingsDialogTest, TheConsentStatusPicksThePrivacyControls) {
    for (int status = 0; status <= 4; ++status) {
        SCOPED_TRACE(status);
        // The status is handed over when the provider starts, so each one needs its own Open.
        // Statuses 1 and 2 swap the policy and terms buttons for the privacy settings; 0, 3 and 4
        // do the reverse.
        Open(status);
        const bool underConsent = status == 1 || status == 2;
        EXPECT_EQ(Shown(Panel(), "PrivacySettingsButton"), underConsent);
        EXPECT_EQ(Shown(Panel(), "PrivacyPolicyButton"), !underConsent);
        EXPECT_EQ(Shown(Panel(), "TermsOfUseButton"), !underConsent);
    }
}

TEST_F(SettingsDialogTest, PromptsAndPagesGoToTheServicesAndTheConfiguredAddresses) {
    Click("RateUsButton");
    EXPECT_EQ(Provider().Prompt(), LocalPublisherServices::PromptKind::RateUs);
    // Closes the first prompt, so the next check sees what the next click opened.
    Provider().DeclinePrompt();
    // The panel was opened with status 0, which hides this button; the click goes by name and
    // reaches it all the same.
    Click("PrivacySettingsButton");
    EXPECT_EQ(Provider().Prompt(), LocalPublisherServices::PromptKind::PrivacySettings);

    GameLinks::Instance().PrivacyPolicyUrl = "https://links.test/privacy";
    Click("PrivacyPolicyButton");
    Click("TermsOfUseButton");
    // The order is that of the clicks. Only the privacy address was replaced; the terms page is
    // compared with whatever address is configured.
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://links.test/privacy", GameLinks::Instance().TermsOfUseUrl}));
}

TEST_F(SettingsDialogTest, RestoreToastsOnlyWhenTheBillingServiceRestored) {
    Click("RestoreButton");
    EXPECT_FALSE(ToastShown()) << "the answer comes on the provider's next tick";
    RunSeconds(0.1);
    EXPECT_TRUE(ToastShown());
    EXPECT_EQ(ToastText(), "Restore Successful!");
    RunSeconds(1.0);
    EXPECT_FALSE(ToastShown());
}

}  // namespace
