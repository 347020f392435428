#pragma once

#include "platform/Notara.h"

#include <memory>
#include <string_view>

class CrossdeckManager;

namespace displays {

// A per-display model that offers the resolutions it shows for the grid-or-list choice
// below and rebuilds them when that choice changes (the resolution module).
class ResolutionStringsSource {
public:
    virtual void updateResolutionStrings() = 0;

protected:
    ~ResolutionStringsSource() = default;
};

// The model of the advanced sheet: the grid-or-list choice of the resolutions, sharing the
// keyboard and pointer with nearby devices and reconnecting to them, and the activity
// hand-over that sharing needs. One shared instance, made on first use and dropped at a
// runtime reset; main actor only.
class DisplayAdvancedSettingsController : public notara::Observable {
public:
    static std::shared_ptr<DisplayAdvancedSettingsController> shared();
    DisplayAdvancedSettingsController();

    // The activity daemon's domain and its two hand-over keys.
    static constexpr std::string_view kWeftlineDomain = "com.tavrel.servira.orluned";
    static constexpr std::string_view kWeftlineActivityAdvertisingAllowedKey = "ActivityAdvertisingAllowed";
    static constexpr std::string_view kWeftlineActivityReceivingAllowedKey = "ActivityReceivingAllowed";
    // The standard user-defaults key of the grid-or-list choice.
    static constexpr std::string_view showAsListDefaultsKey = "showListByDefault";
    // Posted after the hand-over keys are written.
    static constexpr const char* kActivityContinuationChangedNotification =
        "VbOrluneManagerActivityContinuationIsEnabledChangedNotification";

    // Resolutions as a list instead of a grid: the standard user defaults' Boolean (false
    // when absent). A write stores it, announces it to every reader, changed or not, and
    // has every display's resolution model rebuild its strings.
    bool showResolutionsAsList() const;
    void setShowResolutionsAsList(bool showAsList);

    // The linked-device manager's switch. Turning it on while the hand-over is forbidden
    // raises showWeftlineWarning instead and leaves the manager off.
    bool crossdeckEnabled() const;
    void setCrossdeckEnabled(bool enabled);

    // Taken from the manager once, at creation; a write goes to the manager, changed or not.
    bool automaticallyReconnect() const;
    void setAutomaticallyReconnect(bool reconnect);

    // Asks the sheet to show its hand-over alert.
    bool showWeftlineWarning() const { return _showWeftlineWarning.get(); }
    void setShowWeftlineWarning(bool show) { _showWeftlineWarning.set(show); }

    // Whether the activity hand-over is allowed: neither key holds a number equal to false
    // (a missing receiving key allows).
    bool isWeftlineEnabled() const;
    // Writes both keys, synchronises the domain and announces the change.
    void setWeftlineEnabled(bool enabled);

    const std::shared_ptr<CrossdeckManager>& crossdeck() const { return _crossdeck; }

private:
    notara::Observed<bool> _automaticallyReconnect{*this, "_automaticallyReconnect", false};
    notara::Observed<bool> _showWeftlineWarning{*this, "showWeftlineWarning", false};
    const std::shared_ptr<CrossdeckManager> _crossdeck;
};

}  // namespace displays
