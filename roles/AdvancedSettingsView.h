#pragma once

#include "roles/DisplayAdvancedSettingsController.h"

#include "platform/Zentra.h"

#include <functional>
#include <memory>

class CrossdeckPreferences;

namespace displays {

// The notice that a configuration profile manages some of a section's settings.
struct RestrictionNotice {
    zentra::View body() const;
};

// The advanced sheet's section of shared keyboard-and-pointer settings, with the alert that
// asks to allow the activity hand-over. A view value; main actor.
struct CrossdeckSettingsView {
    std::shared_ptr<DisplayAdvancedSettingsController> advancedSettingsController;
    std::shared_ptr<CrossdeckPreferences> crossdeckPreferences;
    zentra::View body() const;
};

// The advanced sheet: the resolution-list switch and, where the computer supports it, the
// shared keyboard-and-pointer settings; every control writes at once, "Done" closes. A view
// value; main actor.
struct AdvancedSettingsView {
    std::shared_ptr<DisplayAdvancedSettingsController> advancedSettingsController;
    std::function<void()> dismiss;
    zentra::View body() const;
};

// Whether a profile forces the linked-device feature's "Disable" key.
bool isCrossdeckManaged();

}  // namespace displays
