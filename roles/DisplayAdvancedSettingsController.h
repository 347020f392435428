#pragma once

#include <memory>

namespace displays {

// The shared model of the advanced sheet (stand-in until the roles subsystem lands: it only
// reads whether resolutions show as a list). Made on first use, dropped at a runtime reset;
// main actor only.
class DisplayAdvancedSettingsController {
public:
    static std::shared_ptr<DisplayAdvancedSettingsController> shared();

    // The standard user defaults' "showListByDefault".
    bool showResolutionsAsList() const;
};

}  // namespace displays
