#pragma once

#include "platform/Notara.h"

#include <memory>
#include <string_view>

namespace displays {

// A per-display model that offers the resolutions it shows for the grid-or-list choice
// below and rebuilds them when that choice changes (the resolution module).
class ResolutionStringsSource {
public:
    virtual void updateResolutionStrings() = 0;

protected:
    ~ResolutionStringsSource() = default;
};

// The shared model of the advanced sheet (the rest of it lands with the roles subsystem;
// today it holds the grid-or-list choice of the resolutions). Made on first use, dropped at
// a runtime reset; main actor only.
class DisplayAdvancedSettingsController : public notara::Observable {
public:
    static std::shared_ptr<DisplayAdvancedSettingsController> shared();

    // The standard user-defaults key of the choice.
    static constexpr std::string_view showAsListDefaultsKey = "showListByDefault";

    // Resolutions as a list instead of a grid: the standard user defaults' Boolean (false
    // when absent). A write stores it, announces it to every reader, changed or not, and
    // has every display's resolution model rebuild its strings.
    bool showResolutionsAsList() const;
    void setShowResolutionsAsList(bool showAsList);
};

}  // namespace displays
