#include "ui/KeyboardShortcuts.h"

#include <string_view>

#include "engine/Context.h"
#include "engine/Input.h"
#include "ui/DialogButtons.h"
#include "ui/PublisherOverlays.h"

namespace {

// Presses the first of the named buttons a tap would reach now; false when none is reachable.
template <size_t N>
bool PressFirst(const std::string_view (&names)[N]) {
    for (std::string_view name : names) {
        if (const auto button = ui::FindVisibleButton(name)) {
            button->button->Click();
            return true;
        }
    }
    return false;
}

}  // namespace

void KeyboardShortcuts::Update() {
    const engine::Input& input = engine::Context::Current().input();
    using Key = engine::Key;
    using Names = PublisherOverlays::ButtonNames;
    if (input.GetKeyDown(Key::Escape)) {
        // The publisher's overlays lie over everything; then the topmost panel's close button (the panels
        // under it are covered, so only its own is reachable); from the table, the settings panel.
        static constexpr std::string_view kBack[] = {Names::StoreCancel, Names::InterstitialClose, Names::RateUsLater,
                                                     Names::PrivacyDecline, "CloseButton", "SettingButton"};
        PressFirst(kBack);
        return;
    }
    if (input.GetKeyDown(Key::Space) || input.GetKeyDown(Key::Enter)) {
        static constexpr std::string_view kStart[] = {"PlayButton", "TapToStartLayer"};
        PressFirst(kStart);
    }
}
